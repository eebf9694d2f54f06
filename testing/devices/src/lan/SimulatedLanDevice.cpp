#include "vx/testing/SimulatedLanDevice.h"

#include <zlib.h>

#include <array>
#include <cmath>
#include <cstdlib>
#include <mutex>
#include <utility>

#include "KavoSmartUtil/VXSDKValue.h"
#include "vx/crypto/Aes.h"
#include "vx/crypto/Digest.h"
#include "vx/crypto/Random.h"
#include "vx/socket/SocketAddress.h"
#include "vx/socket/TcpListener.h"
#include "vx/socket/UdpSocket.h"
#include "vx/sys/Clock.h"

namespace vx::testing {

namespace {

using Magic = std::array<std::uint8_t, 4>;
constexpr Magic kLegacyMagic{0x00, 0x00, 0x55, 0xAA};
constexpr Magic kLegacyTail{0x00, 0x00, 0xAA, 0x55};
constexpr Magic kGcmMagic{0x00, 0x00, 0x66, 0x99};
constexpr Magic kGcmTail{0x00, 0x00, 0x99, 0x66};

constexpr std::int32_t kNegotiationStart = 3;
constexpr std::int32_t kNegotiationAnswer = 4;
constexpr std::int32_t kNegotiationFinish = 5;
constexpr std::int32_t kDpCommand = 7;
constexpr std::int32_t kStatusReport = 8;
constexpr std::int32_t kHeartbeat = 9;
constexpr std::int32_t kQuery = 10;
constexpr std::int32_t kGroupCommand = 13;
constexpr std::int32_t kEncryptedDiscovery = 19;
constexpr std::int32_t kGcmDiscovery = 35;

void putU32(Bytes& out, std::uint32_t value) {
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<std::uint8_t>(value >> shift));
}
std::uint32_t readU32(const Bytes& bytes, std::size_t offset) {
  return (std::uint32_t{bytes[offset]} << 24) | (std::uint32_t{bytes[offset + 1]} << 16) |
         (std::uint32_t{bytes[offset + 2]} << 8) | std::uint32_t{bytes[offset + 3]};
}
bool hasAt(const Bytes& bytes, std::size_t offset, const Magic& magic) {
  if (offset + 4 > bytes.size()) return false;
  for (std::size_t i = 0; i < 4; ++i) {
    if (bytes[offset + i] != magic[i]) return false;
  }
  return true;
}
void append(Bytes& out, const Bytes& more) { out.insert(out.end(), more.begin(), more.end()); }
Bytes slice(const Bytes& bytes, std::size_t from, std::size_t count) {
  return Bytes(bytes.begin() + static_cast<std::ptrdiff_t>(from),
               bytes.begin() + static_cast<std::ptrdiff_t>(from + count));
}
Bytes textBytes(const std::string& text) { return Bytes(text.begin(), text.end()); }

// The version in whole tenths, rounded down ("3.3" -> 33, "3.49" -> 34): a
// device below 3.5 speaks the older frames, whatever its second decimal.
int tenths(const std::string& lpv) {
  return static_cast<int>(std::floor(std::strtod(lpv.c_str(), nullptr) * 10 + 1e-9));
}

std::optional<Bytes> aesEncrypt(const Bytes& key, const Bytes& data) {
  auto out = crypto::aesEcbEncrypt(key, data, crypto::Padding::Pkcs7);
  if (!out) return std::nullopt;
  return std::move(out).value();
}
std::optional<Bytes> aesDecrypt(const Bytes& key, const Bytes& data) {
  if (data.empty()) return std::nullopt;
  auto out = crypto::aesEcbDecrypt(key, data, crypto::Padding::Pkcs7);
  if (!out) return std::nullopt;
  return std::move(out).value();
}
Bytes hmac(const Bytes& key, const Bytes& data) {
  auto out = crypto::hmacSha256(key, data);
  return out ? std::move(out).value() : Bytes{};
}
Bytes random(std::size_t count) {
  auto out = crypto::randomBytes(count);
  if (!out) std::abort();
  return std::move(out).value();
}
std::uint32_t crcOf(const Bytes& data) {
  return static_cast<std::uint32_t>(::crc32(::crc32(0L, Z_NULL, 0), data.data(), static_cast<uInt>(data.size())));
}

std::string jsonOf(const Dictionary& body) { return vxsdk_JSONString(Value(body)).value_or("{}"); }
Dictionary objectOf(const Bytes& bytes) {
  Value value = vxsdk_objectFromJSONString(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
  return value.isDictionary() ? value.asDictionary() : Dictionary{};
}

// The 15-byte header of commands 7, 13 and reports, then `rest`.
Bytes versioned(const std::string& version, std::int64_t s, std::int64_t o, const Bytes& rest) {
  Bytes out;
  for (std::size_t i = 0; i < 3; ++i) out.push_back(i < version.size() ? static_cast<std::uint8_t>(version[i]) : 0);
  putU32(out, 0);
  putU32(out, static_cast<std::uint32_t>(s));
  putU32(out, static_cast<std::uint32_t>(o));
  append(out, rest);
  return out;
}

// A frame of the device: legacy response (return code before the payload,
// CRC-32), with the payload given as it travels.
Bytes legacyResponse(std::int32_t type, std::int32_t sequence, std::int32_t code, const Bytes& payload) {
  Bytes out(kLegacyMagic.begin(), kLegacyMagic.end());
  putU32(out, static_cast<std::uint32_t>(sequence));
  putU32(out, static_cast<std::uint32_t>(type));
  putU32(out, static_cast<std::uint32_t>(payload.size() + 12));
  putU32(out, static_cast<std::uint32_t>(code));
  append(out, payload);
  putU32(out, crcOf(out));
  out.insert(out.end(), kLegacyTail.begin(), kLegacyTail.end());
  return out;
}

Bytes hmacResponse(std::int32_t type, std::int32_t sequence, std::int32_t code, const Bytes& payload,
                   const Bytes& key) {
  Bytes out(kLegacyMagic.begin(), kLegacyMagic.end());
  putU32(out, static_cast<std::uint32_t>(sequence));
  putU32(out, static_cast<std::uint32_t>(type));
  putU32(out, static_cast<std::uint32_t>(payload.size() + 40));
  putU32(out, static_cast<std::uint32_t>(code));
  append(out, payload);
  append(out, hmac(key, out));
  out.insert(out.end(), kLegacyTail.begin(), kLegacyTail.end());
  return out;
}

Bytes gcmFrame(std::int32_t type, std::int32_t sequence, const Bytes& plaintext, const Bytes& key) {
  Bytes out(kGcmMagic.begin(), kGcmMagic.end());
  out.push_back(0);
  out.push_back(0);
  putU32(out, static_cast<std::uint32_t>(sequence));
  putU32(out, static_cast<std::uint32_t>(type));
  putU32(out, static_cast<std::uint32_t>(12 + plaintext.size() + 16));
  const Bytes nonce = random(12);
  const Bytes aad = slice(out, 4, 14);
  append(out, nonce);
  auto sealed = crypto::aesGcmEncrypt(key, nonce, plaintext, aad);
  if (!sealed) std::abort();
  append(out, sealed.value());
  out.insert(out.end(), kGcmTail.begin(), kGcmTail.end());
  return out;
}

Bytes codeThen(std::int32_t code, const Bytes& payload) {
  Bytes out;
  putU32(out, static_cast<std::uint32_t>(code));
  append(out, payload);
  return out;
}

}  // namespace

struct SimulatedLanDevice::Link {
  vx::TcpSocketPtr socket;
  Bytes buffer;
  Bytes aPrime;      // the app's nonce as both sides use it
  Bytes b;           // the device's nonce
  Bytes sessionKey;  // empty until agreed
};

struct SimulatedLanDevice::Impl {
  SimulatedLanDeviceOptions options;
  DispatchQueuePtr queue;
  Bytes key;  // the local key's bytes
  int version = 0;
  TcpListenerPtr listener;

  mutable std::mutex mutex;
  std::vector<std::shared_ptr<Link>> links;
  bool answersHeartbeats = true;
  bool answersCommands = true;
  bool answersQueries = true;
  bool answersNegotiation = true;
  bool wrongProof = false;
  Dictionary dps;
  std::vector<SimulatedLanFrame> received;
  std::size_t badFrames = 0;
  std::size_t reports = 0;
  std::int64_t reportS = 0;       // the device's own counter
  std::int64_t lastCommandS = 0;  // "o" of the next report
  Bytes lastSent;

  bool gcm() const { return version >= 35; }
  bool hmacFrames() const { return version == 34; }
  bool negotiates() const { return version >= 34 && !options.localKey.empty(); }
};

vx::Result<std::shared_ptr<SimulatedLanDevice>> SimulatedLanDevice::start(SimulatedLanDeviceOptions options) {
  std::shared_ptr<SimulatedLanDevice> device(new SimulatedLanDevice(std::move(options)));
  std::weak_ptr<SimulatedLanDevice> weak = device;
  auto listener = TcpListener::listen(
      device->impl_->queue, device->impl_->options.host, device->impl_->options.port,
      [weak](const TcpSocketPtr& socket) {
        auto self = weak.lock();
        if (!self) return;
        auto link = std::make_shared<Link>();
        link->socket = socket;
        self->accept(link);
      });
  if (!listener) return listener.error();
  device->impl_->listener = listener.value();
  return device;
}

SimulatedLanDevice::SimulatedLanDevice(SimulatedLanDeviceOptions options) : impl_(std::make_unique<Impl>()) {
  impl_->queue = options.queue ? options.queue : DispatchQueue::main();
  impl_->key = textBytes(options.localKey);
  impl_->version = tenths(options.lpv);
  impl_->dps = options.dps;
  impl_->options = std::move(options);
}

SimulatedLanDevice::~SimulatedLanDevice() { stop(); }

void SimulatedLanDevice::stop() {
  TcpListenerPtr listener;
  std::vector<std::shared_ptr<Link>> links;
  {
    std::lock_guard lock(impl_->mutex);
    listener = std::move(impl_->listener);
    links.swap(impl_->links);
  }
  if (listener) listener->close();
  for (const auto& link : links) link->socket->close();
}

std::uint16_t SimulatedLanDevice::port() const { return impl_->listener ? impl_->listener->port() : 0; }
const std::string& SimulatedLanDevice::devId() const { return impl_->options.devId; }
const std::string& SimulatedLanDevice::lpv() const { return impl_->options.lpv; }

vx::Dictionary SimulatedLanDevice::devInfo() const {
  return {{"gwId", impl_->options.devId},
          {"lpv", impl_->options.lpv},
          {"localKey", impl_->options.localKey},
          {"encrypt", impl_->options.encrypt}};
}

void SimulatedLanDevice::setAnswersHeartbeats(bool answers) {
  std::lock_guard lock(impl_->mutex);
  impl_->answersHeartbeats = answers;
}
void SimulatedLanDevice::setAnswersCommands(bool answers) {
  std::lock_guard lock(impl_->mutex);
  impl_->answersCommands = answers;
}
void SimulatedLanDevice::setAnswersQueries(bool answers) {
  std::lock_guard lock(impl_->mutex);
  impl_->answersQueries = answers;
}
void SimulatedLanDevice::setAnswersNegotiation(bool answers) {
  std::lock_guard lock(impl_->mutex);
  impl_->answersNegotiation = answers;
}
void SimulatedLanDevice::setProvesWithWrongKey(bool wrong) {
  std::lock_guard lock(impl_->mutex);
  impl_->wrongProof = wrong;
}

void SimulatedLanDevice::accept(const std::shared_ptr<Link>& link) {
  std::weak_ptr<SimulatedLanDevice> weak = weak_from_this();
  std::weak_ptr<Link> weakLink = link;
  auto forget = [weak, weakLink] {
    auto self = weak.lock();
    auto l = weakLink.lock();
    if (!self || !l) return;
    std::lock_guard lock(self->impl_->mutex);
    std::erase(self->impl_->links, l);
  };
  link->socket->setDataHandler([weak, weakLink](const Bytes& chunk) {
    auto self = weak.lock();
    auto l = weakLink.lock();
    if (self && l) self->onBytes(l, chunk);
  });
  link->socket->setClosedHandler(forget);
  link->socket->setErrorHandler([forget](const Error&) { forget(); });
  std::lock_guard lock(impl_->mutex);
  impl_->links.push_back(link);
}

void SimulatedLanDevice::onBytes(const std::shared_ptr<Link>& link, const Bytes& chunk) {
  append(link->buffer, chunk);
  const bool gcm = impl_->gcm();
  const Magic& magic = gcm ? kGcmMagic : kLegacyMagic;
  const std::size_t header = gcm ? 18 : 16;
  while (true) {
    std::size_t start = 0;
    while (start < link->buffer.size() && !hasAt(link->buffer, start, magic)) ++start;
    if (start > 0) {
      if (start >= link->buffer.size()) start = link->buffer.size() > 3 ? link->buffer.size() - 3 : 0;
      link->buffer.erase(link->buffer.begin(), link->buffer.begin() + static_cast<std::ptrdiff_t>(start));
    }
    if (link->buffer.size() < header) return;
    const std::size_t length = readU32(link->buffer, gcm ? 14 : 12);
    const std::size_t whole = header + length + (gcm ? 4 : 0);
    if (length > 64 * 1024) {
      link->buffer.erase(link->buffer.begin(), link->buffer.begin() + 4);
      std::lock_guard lock(impl_->mutex);
      ++impl_->badFrames;
      continue;
    }
    if (link->buffer.size() < whole) return;
    Bytes frame = slice(link->buffer, 0, whole);
    link->buffer.erase(link->buffer.begin(), link->buffer.begin() + static_cast<std::ptrdiff_t>(whole));
    onFrame(link, frame);
  }
}

void SimulatedLanDevice::onFrame(const std::shared_ptr<Link>& link, const Bytes& frame) {
  auto bad = [this] {
    std::lock_guard lock(impl_->mutex);
    ++impl_->badFrames;
  };
  const std::size_t n = frame.size();
  if (impl_->gcm()) {
    if (n < 50 || !hasAt(frame, n - 4, kGcmTail)) return bad();
    const auto type = static_cast<std::int32_t>(readU32(frame, 10));
    const auto sequence = static_cast<std::int32_t>(readU32(frame, 6));
    const std::size_t length = readU32(frame, 14);
    const bool underLocalKey = type == kNegotiationStart || type == kNegotiationFinish || link->sessionKey.empty();
    const Bytes& key = underLocalKey ? impl_->key : link->sessionKey;
    auto plain = crypto::aesGcmDecrypt(key, slice(frame, 18, 12), slice(frame, 30, length - 12), slice(frame, 4, 14));
    if (!plain) return bad();
    onRequest(link, type, sequence, plain.value());
    return;
  }
  if (n < 24 || !hasAt(frame, n - 4, kLegacyTail)) return bad();
  const auto sequence = static_cast<std::int32_t>(readU32(frame, 4));
  const auto type = static_cast<std::int32_t>(readU32(frame, 8));
  const std::size_t length = readU32(frame, 12);
  if (impl_->hmacFrames() && impl_->negotiates()) {
    if (length < 36 || n != length + 16) return bad();
    const bool underLocalKey = type == kNegotiationStart || type == kNegotiationFinish || link->sessionKey.empty();
    const Bytes& key = underLocalKey ? impl_->key : link->sessionKey;
    const Bytes mac = hmac(key, slice(frame, 0, n - 36));
    if (!crypto::constantTimeEquals(mac, slice(frame, n - 36, 32))) return bad();
    onRequest(link, type, sequence, slice(frame, 16, length - 36));
    return;
  }
  if (length < 8 || n != length + 16) return bad();
  if (crcOf(slice(frame, 0, n - 8)) != readU32(frame, n - 8)) return bad();
  onRequest(link, type, sequence, slice(frame, 16, length - 8));
}

void SimulatedLanDevice::onRequest(const std::shared_ptr<Link>& link, std::int32_t type, std::int32_t sequence,
                                   const Bytes& payload) {
  if (type == kNegotiationStart || type == kNegotiationFinish) return negotiate(link, type, sequence, payload);
  const int version = impl_->version;
  const std::string versionText = impl_->options.lpv.substr(0, 3);
  const bool versionedCommand = type == kDpCommand || type == kGroupCommand;
  SimulatedLanFrame request{type, sequence, {}};
  std::int64_t commandS = -1;

  auto readVersioned = [&](const Bytes& plain, bool decryptRest) -> bool {
    if (plain.size() < 15 || std::string(plain.begin(), plain.begin() + 3) != versionText) return false;
    commandS = readU32(plain, 7);
    Bytes rest = slice(plain, 15, plain.size() - 15);
    if (decryptRest) {
      auto opened = aesDecrypt(impl_->key, rest);
      if (!opened) return false;
      rest = std::move(*opened);
    }
    request.body = objectOf(rest);
    return true;
  };

  if (impl_->negotiates()) {
    Bytes plain = payload;
    if (!link->sessionKey.empty() && version == 34 && !plain.empty()) {
      auto opened = aesDecrypt(link->sessionKey, plain);
      if (!opened) {
        std::lock_guard lock(impl_->mutex);
        ++impl_->badFrames;
        return;
      }
      plain = std::move(*opened);
    }
    if (versionedCommand && !link->sessionKey.empty()) {
      if (!readVersioned(plain, false)) {
        std::lock_guard lock(impl_->mutex);
        ++impl_->badFrames;
        return;
      }
    } else {
      request.body = objectOf(plain);
    }
  } else if (versionedCommand && impl_->options.encrypt && version >= 32) {
    if (!readVersioned(payload, true)) {
      std::lock_guard lock(impl_->mutex);
      ++impl_->badFrames;
      return;
    }
  } else if (version >= 33 && !payload.empty()) {
    // Encrypted under the local key, except a body sent empty, which travels
    // as plain "{}".
    auto opened = aesDecrypt(impl_->key, payload);
    request.body = opened ? objectOf(*opened) : objectOf(payload);
  } else {
    request.body = objectOf(payload);
  }

  bool answer = false;
  {
    std::lock_guard lock(impl_->mutex);
    impl_->received.push_back(request);
    if (commandS >= 0) impl_->lastCommandS = commandS;
    switch (type) {
      case kHeartbeat: answer = impl_->answersHeartbeats; break;
      case kQuery: answer = impl_->answersQueries; break;
      case kDpCommand: answer = impl_->answersCommands; break;
      default: break;
    }
  }
  if (!answer) return;
  if (type == kHeartbeat) return respond(link, kHeartbeat, sequence, 0, {});
  if (type == kQuery) {
    const Dictionary body{{"devId", impl_->options.devId}, {"dps", dps()}};
    Bytes json = textBytes(jsonOf(body));
    if (!impl_->negotiates() && version >= 33) json = aesEncrypt(impl_->key, json).value_or(Bytes{});
    return respond(link, kQuery, sequence, 0, json);
  }
  // A DP command: apply what it sets; version 3.4 and up nest the DPs in "data".
  Value body(request.body);
  const Value* data = body.find("data");
  const Value* dps = (data && data->isDictionary()) ? data->find("dps") : body.find("dps");
  if (dps && dps->isDictionary()) {
    std::lock_guard lock(impl_->mutex);
    for (const auto& [id, value] : dps->asDictionary()) impl_->dps[id] = value;
  }
  // The report of a command carries the command's sequence.
  sendReport(link, sequence);
}

void SimulatedLanDevice::negotiate(const std::shared_ptr<Link>& link, std::int32_t type, std::int32_t sequence,
                                   const Bytes& payload) {
  const bool gcm = impl_->gcm();
  const Bytes& key = impl_->key;
  auto bad = [this] {
    std::lock_guard lock(impl_->mutex);
    ++impl_->badFrames;
  };
  bool answers = true;
  bool wrongProof = false;
  {
    std::lock_guard lock(impl_->mutex);
    impl_->received.push_back({type, sequence, {}});
    answers = impl_->answersNegotiation;
    wrongProof = impl_->wrongProof;
  }
  if (type == kNegotiationStart) {
    // 3.4 uses the app's nonce A itself; 3.5 the first block of AES(A, K),
    // which is what travels.
    Bytes aPrime;
    if (gcm) {
      if (payload.size() < 16) return bad();
      aPrime = slice(payload, 0, 16);
    } else {
      auto a = aesDecrypt(key, payload);
      if (!a || a->size() != 16) return bad();
      aPrime = std::move(*a);
    }
    link->aPrime = aPrime;
    link->b = random(16);
    link->sessionKey.clear();
    if (!answers) return;
    const Bytes proofKey = wrongProof ? textBytes("not-the-localkey") : key;
    Bytes answer = link->b;
    append(answer, hmac(proofKey, aPrime));
    if (!gcm) answer = aesEncrypt(key, answer).value_or(Bytes{});
    return respond(link, kNegotiationAnswer, sequence, 0, answer, true);
  }
  // Finish: the app proves B; then both derive S from A' xor B.
  if (link->b.size() != 16 || link->aPrime.size() != 16) return bad();
  Bytes proof = payload;
  if (!gcm) {
    auto opened = aesDecrypt(key, payload);
    if (!opened) return bad();
    proof = std::move(*opened);
  }
  if (!crypto::constantTimeEquals(proof, hmac(key, link->b))) return bad();
  Bytes x(16);
  for (std::size_t i = 0; i < 16; ++i) x[i] = link->aPrime[i] ^ link->b[i];
  Bytes sealed;
  if (gcm) {
    auto out = crypto::aesGcmEncrypt(key, slice(link->aPrime, 0, 12), x);
    if (!out) return bad();
    sealed = std::move(out).value();
  } else {
    sealed = aesEncrypt(key, x).value_or(Bytes{});
  }
  if (sealed.size() < 16) return bad();
  link->sessionKey = slice(sealed, 0, 16);
}

void SimulatedLanDevice::sendReport(const std::shared_ptr<Link>& link, std::int32_t sequence) {
  std::int64_t s = 0;
  std::int64_t o = 0;
  Dictionary dps;
  {
    std::lock_guard lock(impl_->mutex);
    s = ++impl_->reportS;
    o = impl_->lastCommandS;
    dps = impl_->dps;
    ++impl_->reports;
  }
  const auto t = static_cast<std::int64_t>(Clock::shared()->wallTime().secondsSince1970);
  Bytes payload;
  if (impl_->negotiates()) {
    const Dictionary data{{"devId", impl_->options.devId}, {"dps", dps}, {"t", t}};
    const Dictionary body{{"protocol", 4}, {"t", t}, {"data", data}};
    payload = versioned(impl_->gcm() ? "3.5" : "3.4", s, o, textBytes(jsonOf(body)));
  } else {
    const Dictionary body{{"devId", impl_->options.devId}, {"dps", dps}, {"t", t}};
    const Bytes json = textBytes(jsonOf(body));
    payload = impl_->version >= 32
                  ? versioned(impl_->options.lpv.substr(0, 3), s, o, aesEncrypt(impl_->key, json).value_or(Bytes{}))
                  : json;
  }
  respond(link, kStatusReport, sequence, 0, payload);
}

void SimulatedLanDevice::respond(const std::shared_ptr<Link>& link, std::int32_t type, std::int32_t sequence,
                                 std::int32_t code, const Bytes& payload, bool underLocalKey) {
  Bytes frame;
  if (!impl_->negotiates()) {
    frame = legacyResponse(type, sequence, code, payload);
  } else {
    const bool local = underLocalKey || link->sessionKey.empty();
    const Bytes& key = local ? impl_->key : link->sessionKey;
    if (impl_->gcm()) {
      frame = gcmFrame(type, sequence, codeThen(code, payload), key);
    } else {
      Bytes data = payload;
      if (!local && !data.empty()) data = aesEncrypt(key, data).value_or(Bytes{});
      frame = hmacResponse(type, sequence, code, data, key);
    }
  }
  {
    std::lock_guard lock(impl_->mutex);
    impl_->lastSent = frame;
  }
  (void)link->socket->write(frame);
}

void SimulatedLanDevice::pushReport(const vx::Dictionary& dps) {
  std::weak_ptr<SimulatedLanDevice> weak = weak_from_this();
  impl_->queue->async([weak, dps] {
    auto self = weak.lock();
    if (!self) return;
    std::vector<std::shared_ptr<Link>> links;
    {
      std::lock_guard lock(self->impl_->mutex);
      for (const auto& [id, value] : dps) self->impl_->dps[id] = value;
      links = self->impl_->links;
    }
    for (const auto& link : links) {
      // A report of the device's own (sequence 0) answers no request.
      if (!self->impl_->negotiates() || !link->sessionKey.empty()) self->sendReport(link, 0);
    }
  });
}

void SimulatedLanDevice::sendRaw(const vx::Bytes& bytes) {
  std::weak_ptr<SimulatedLanDevice> weak = weak_from_this();
  impl_->queue->async([weak, bytes] {
    auto self = weak.lock();
    if (!self) return;
    std::vector<std::shared_ptr<Link>> links;
    {
      std::lock_guard lock(self->impl_->mutex);
      links = self->impl_->links;
    }
    for (const auto& link : links) (void)link->socket->write(bytes);
  });
}

void SimulatedLanDevice::resendLastFrame() { sendRaw(lastFrameSent()); }

void SimulatedLanDevice::dropLinks() {
  std::weak_ptr<SimulatedLanDevice> weak = weak_from_this();
  impl_->queue->async([weak] {
    auto self = weak.lock();
    if (!self) return;
    std::vector<std::shared_ptr<Link>> links;
    {
      std::lock_guard lock(self->impl_->mutex);
      links.swap(self->impl_->links);
    }
    for (const auto& link : links) link->socket->close();
  });
}

vx::Status SimulatedLanDevice::announce(std::uint16_t port, std::int32_t type) {
  const Dictionary body{{"gwId", impl_->options.devId}, {"ip", "127.0.0.1"},
                        {"active", impl_->options.active}, {"version", impl_->options.lpv},
                        {"encrypt", impl_->options.encrypt}, {"productKey", "pk-" + impl_->options.devId},
                        {"token", false}};
  const Bytes json = textBytes(jsonOf(body));
  Bytes datagram;
  if (type == kGcmDiscovery) {
    datagram = gcmFrame(type, 0, codeThen(0, json), impl_->options.broadcastKey);
  } else if (type == kEncryptedDiscovery) {
    datagram = legacyResponse(type, 0, 0, aesEncrypt(impl_->options.broadcastKey, json).value_or(Bytes{}));
  } else {
    datagram = legacyResponse(type, 0, 0, json);
  }
  auto socket = UdpSocket::bind(impl_->queue, "127.0.0.1", 0);
  if (!socket) return socket.error();
  auto sent = socket.value()->sendTo(datagram, SocketAddress{"127.0.0.1", port});
  socket.value()->close();
  return sent;
}

std::size_t SimulatedLanDevice::linkCount() const {
  std::lock_guard lock(impl_->mutex);
  return impl_->links.size();
}

bool SimulatedLanDevice::isAgreed() const {
  std::lock_guard lock(impl_->mutex);
  for (const auto& link : impl_->links) {
    if (!link->sessionKey.empty()) return true;
  }
  return false;
}

vx::Dictionary SimulatedLanDevice::dps() const {
  std::lock_guard lock(impl_->mutex);
  return impl_->dps;
}

std::vector<SimulatedLanFrame> SimulatedLanDevice::received() const {
  std::lock_guard lock(impl_->mutex);
  return impl_->received;
}

std::size_t SimulatedLanDevice::receivedOfType(std::int32_t type) const {
  std::lock_guard lock(impl_->mutex);
  std::size_t count = 0;
  for (const auto& frame : impl_->received) count += frame.type == type ? 1 : 0;
  return count;
}

std::size_t SimulatedLanDevice::badFrameCount() const {
  std::lock_guard lock(impl_->mutex);
  return impl_->badFrames;
}

std::size_t SimulatedLanDevice::reportsSent() const {
  std::lock_guard lock(impl_->mutex);
  return impl_->reports;
}

vx::Bytes SimulatedLanDevice::lastFrameSent() const {
  std::lock_guard lock(impl_->mutex);
  return impl_->lastSent;
}

}  // namespace vx::testing
