#include "KavoSmartSocketChannelKit/KavoSmartSocketReadModel.h"

#include <array>
#include <atomic>

#include "KavoSmartBaseKit/VXSDKLog.h"
#include "KavoSmartSocketChannelKit/KavoSmartSocketChannel.h"
#include "KavoSmartSocketChannelKit/KavoSmartSocketWriteModel.h"
#include "frame/LanFrameSplitter.h"
#include "frame/LanFrameSupport.h"
#include "vx/runtime/Base64.h"

using namespace vxlanframe;


namespace {

std::array<std::atomic<std::uint64_t>, static_cast<std::size_t>(KavoSmartSocketFrameDrop::Count_)> gDrops{};
std::atomic<std::uint64_t> gToleratedCrc{0};

const char* dropName(KavoSmartSocketFrameDrop reason) {
  switch (reason) {
    case KavoSmartSocketFrameDrop::Magic: return "magic";
    case KavoSmartSocketFrameDrop::Length: return "length";
    case KavoSmartSocketFrameDrop::Crc: return "crc";
    case KavoSmartSocketFrameDrop::Hmac: return "hmac";
    case KavoSmartSocketFrameDrop::Tag: return "tag";
    case KavoSmartSocketFrameDrop::Command: return "command";
    case KavoSmartSocketFrameDrop::Key: return "key";
    case KavoSmartSocketFrameDrop::Count_: break;
  }
  return "?";
}

// Counts and logs a dropped frame; gives the decoders' "nothing".
std::shared_ptr<KavoSmartSocketReadModel> dropped(KavoSmartSocketFrameDrop reason, std::size_t length) {
  KavoSmartSocketFrameCounters::record(reason);
  VXSDKLogWarn(kKavoSmartSocketChannelLogModule, "drop lan frame (%s), %zu bytes", dropName(reason), length);
  return nullptr;
}

std::shared_ptr<KavoSmartSocketReadModel> checkFailed(const char* message) {
  VXSDKLogError(kKavoSmartSocketChannelLogModule, "%s", message);
  auto out = std::make_shared<KavoSmartSocketReadModel>();
  out->setCode(-1);
  out->setError(message);
  return out;
}

// The JSON object of decrypted bytes, empty when they hold none.
vx::Dictionary objectOf(View bytes) {
  const std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  return jsonObject(text).value_or(vx::Dictionary{});
}

// The JSON object of a payload under a key; empty when the payload is empty,
// does not decrypt or holds no object. The frame itself passed its checks,
// so it stays a frame of the device (its sequence and command still settle
// a waiting request); only its body is missing, which the log shows.
vx::Dictionary decryptedObject(View payload, const vx::Bytes& key, std::int32_t command) {
  if (payload.empty()) return {};
  auto plain = aesDecrypt(payload, key);
  if (!plain) {
    VXSDKLogWarn(kKavoSmartSocketChannelLogModule, "lan frame type %d: payload does not decrypt, no body", command);
    return {};
  }
  return objectOf(*plain);
}

// The body of a version-3.1 status report: the version (3 characters), the
// signature (16) and base64 text B of the sealed JSON. A report too short to
// hold them, or whose signature does not match, has no body; the frame is
// kept either way, as its sequence and command are still the device's.
vx::Dictionary signedReportBody(const std::string& text, const std::string& localKey) {
  if (text.size() < 20) return {};
  const std::string versionText = text.substr(0, 3);
  const std::string signature = text.substr(3, 16);
  const std::string b = text.substr(19);
  if (!constantTimeEqual(bytesOfText(signature),
                         bytesOfText(KavoSmartSocketWriteModel::signWithData(b, versionText, localKey)))) {
    VXSDKLogWarn(kKavoSmartSocketChannelLogModule, "lan report signature mismatch, no body");
    return {};
  }
  auto sealed = vx::base64Decode(b);
  if (!sealed) return {};
  return decryptedObject(*sealed, bytesOfText(localKey), kStatusReport);
}

}  // namespace

void KavoSmartSocketFrameCounters::record(KavoSmartSocketFrameDrop reason) {
  const auto i = static_cast<std::size_t>(reason);
  if (i < gDrops.size()) gDrops[i].fetch_add(1, std::memory_order_relaxed);
}

std::uint64_t KavoSmartSocketFrameCounters::count(KavoSmartSocketFrameDrop reason) {
  const auto i = static_cast<std::size_t>(reason);
  return i < gDrops.size() ? gDrops[i].load(std::memory_order_relaxed) : 0;
}

std::uint64_t KavoSmartSocketFrameCounters::total() {
  std::uint64_t sum = 0;
  for (const auto& c : gDrops) sum += c.load(std::memory_order_relaxed);
  return sum;
}

void KavoSmartSocketFrameCounters::resetForTesting() {
  for (auto& c : gDrops) c.store(0, std::memory_order_relaxed);
  gToleratedCrc.store(0, std::memory_order_relaxed);
}

void KavoSmartSocketFrameCounters::recordToleratedCrc() { gToleratedCrc.fetch_add(1, std::memory_order_relaxed); }

std::uint64_t KavoSmartSocketFrameCounters::toleratedCrcCount() {
  return gToleratedCrc.load(std::memory_order_relaxed);
}

std::shared_ptr<KavoSmartSocketReadModel> KavoSmartSocketReadModel::copy() const {
  auto out = std::make_shared<KavoSmartSocketReadModel>();
  out->index_ = index_;
  out->type_ = type_;
  out->code_ = code_;
  out->body_ = body_;
  out->error_ = error_;
  return out;
}

vx::Dictionary KavoSmartSocketReadModel::attribute() const {
  return {{"index", static_cast<std::int64_t>(index_)},
          {"type", static_cast<std::int64_t>(type_)},
          {"code", static_cast<std::int64_t>(code_)},
          {"body", body_},
          {"error", error_}};
}

std::string KavoSmartSocketReadModel::signWithData(std::string_view data, std::string_view lpv,
                                                   std::string_view localKey) {
  return KavoSmartSocketWriteModel::signWithData(data, lpv, localKey);
}

std::vector<vx::Bytes> KavoSmartSocketReadModel::splitFrames(const vx::Bytes& data, KavoSmartSocketFrameFamily family) {
  LanFrameSplitter splitter(family);
  return splitter.feed(data);
}

std::optional<KavoSmartSocketReadModelList> KavoSmartSocketReadModel::tcpResponseWithData(
    const vx::Bytes& data, const std::string& gwId, const std::string& lpv, const std::string& localKey,
    const vx::Bytes& localKeyData) {
  return responseWithData(data, gwId, lpv, localKey, localKeyData);
}

std::optional<KavoSmartSocketReadModelList> KavoSmartSocketReadModel::responseWithData(
    const vx::Bytes& data, const std::string& gwId, const std::string& lpv, const std::string& localKey,
    const vx::Bytes& localKeyData) {
  if (versionAbove(lpv, "3.5")) {
    VXSDKLogError(kKavoSmartSocketChannelLogModule, "unsupport lpv: %s", lpv.c_str());
    return std::nullopt;
  }
  const auto family = versionIs(lpv, "3.5") ? KavoSmartSocketFrameFamily::Gcm : KavoSmartSocketFrameFamily::Legacy;
  KavoSmartSocketReadModelList out;
  for (const auto& frame : splitFrames(data, family)) {
    auto decoded = family == KavoSmartSocketFrameFamily::Gcm
                       ? _3_5_responseWithFrame(frame, gwId, localKey, localKeyData)
                       : _legacy_responseWithFrame(frame, gwId, lpv, localKey, localKeyData, true);
    if (decoded) out.push_back(std::move(decoded));
  }
  return out;
}

KavoSmartSocketReadModelList KavoSmartSocketReadModel::udpResponseWithData(const vx::Bytes& data) {
  auto frame = responseWithFrame(data);
  if (!frame) return {};
  return {std::move(frame)};
}

std::shared_ptr<KavoSmartSocketReadModel> KavoSmartSocketReadModel::responseWithFrame(const vx::Bytes& frame) {
  if (startsWith(frame, 0, kLegacyMagic)) return legacyResponseWithFrame(frame, false, "", "", "");
  if (startsWith(frame, 0, kGcmMagic)) {
    if (frame.size() < 14) return dropped(KavoSmartSocketFrameDrop::Length, frame.size());
    const std::int64_t command = readU32(frame, 10);
    const bool discovery = command == kDiscoveryEncrypted || command == kDiscoveryNew;
    return _3_5_responseWithFrame(frame, "", "", discovery ? broadcastKey() : sendKey());
  }
  return dropped(KavoSmartSocketFrameDrop::Magic, frame.size());
}

std::shared_ptr<KavoSmartSocketReadModel> KavoSmartSocketReadModel::_legacy_responseWithFrame(
    const vx::Bytes& frame, const std::string& gwId, const std::string& lpv, const std::string& localKey,
    const vx::Bytes& localKeyData, bool isTcp) {
  if (versionAtLeast(lpv, "3.4") && isTcp && !localKey.empty()) return _3_4_responseWithFrame(frame, localKeyData);
  return legacyResponseWithFrame(frame, isTcp, gwId, lpv, localKey);
}

std::shared_ptr<KavoSmartSocketReadModel> KavoSmartSocketReadModel::_3_4_responseWithFrame(
    const vx::Bytes& frame, const vx::Bytes& localKeyData) {
  const std::size_t n = frame.size();
  constexpr std::size_t kEmptyResponse = kLegacyHeaderSize + 4 + kHmacSize + 4;  // 56
  if (n < kEmptyResponse) return dropped(KavoSmartSocketFrameDrop::Length, n);
  if (n > kDefaultMaxFrameLength) return dropped(KavoSmartSocketFrameDrop::Length, n);
  if (!startsWith(frame, 0, kLegacyMagic) || !startsWith(frame, n - 4, kLegacyTail)) {
    KavoSmartSocketFrameCounters::record(KavoSmartSocketFrameDrop::Magic);
    return checkFailed("header or footer not 0x55aa");
  }
  const View all(frame);
  const vx::Bytes mac = hmacSha256(localKeyData, all.first(n - 36));
  if (!constantTimeEqual(mac, all.subspan(n - 36, kHmacSize))) {
    KavoSmartSocketFrameCounters::record(KavoSmartSocketFrameDrop::Hmac);
    return checkFailed("sha256 error");
  }
  const std::int32_t command = readI32(frame, 8);
  if (!isKnownCommand(command)) return dropped(KavoSmartSocketFrameDrop::Command, n);
  const std::uint32_t length = readU32(frame, 12);
  // The payload must end where the HMAC begins.
  if (length < 40 || std::size_t{length} - 40 > n - 36 - 20) {
    KavoSmartSocketFrameCounters::record(KavoSmartSocketFrameDrop::Length);
    return checkFailed("data length is error");
  }
  auto out = std::make_shared<KavoSmartSocketReadModel>();
  out->setIndex(readI32(frame, 4));
  out->setType(command);
  out->setCode(readI32(frame, 16));
  out->setData(vx::Bytes(frame.begin() + 20, frame.begin() + 20 + (length - 40)));
  return out;
}

std::shared_ptr<KavoSmartSocketReadModel> KavoSmartSocketReadModel::legacyResponseWithFrame(
    const vx::Bytes& frame, bool isTcp, const std::string& gwId, const std::string& lpv,
    const std::string& localKey) {
  (void)gwId;
  const std::size_t n = frame.size();
  if (n < 20 || n > kDefaultMaxFrameLength) return dropped(KavoSmartSocketFrameDrop::Length, n);
  if (!startsWith(frame, 0, kLegacyMagic) || !startsWith(frame, n - 4, kLegacyTail)) {
    return dropped(KavoSmartSocketFrameDrop::Magic, n);
  }
  const std::uint32_t length = readU32(frame, 12);
  if (std::size_t{length} + 16 != n || length < 12) {
    VXSDKLogError(kKavoSmartSocketChannelLogModule, "SocketModel: size有误");
    return dropped(KavoSmartSocketFrameDrop::Length, n);
  }
  const View all(frame);
  // TCP frames of version 3.2 and later must carry a good CRC-32. Datagrams
  // and older links are read whatever their CRC says, as the devices of
  // those generations are known to rely on; a mismatch there is logged and
  // counted so that it shows, but the frame still goes on.
  if (crc32Of(all.first(n - 8)) != readU32(frame, n - 8)) {
    if (isTcp && versionAtLeast(lpv, "3.2")) return dropped(KavoSmartSocketFrameDrop::Crc, n);
    KavoSmartSocketFrameCounters::recordToleratedCrc();
    VXSDKLogWarn(kKavoSmartSocketChannelLogModule, "lan frame crc mismatch tolerated (%s), %zu bytes",
                 isTcp ? "tcp" : "udp", n);
  }
  const std::int32_t command = readI32(frame, 8);
  if (!isKnownCommand(command)) return dropped(KavoSmartSocketFrameDrop::Command, n);

  auto out = std::make_shared<KavoSmartSocketReadModel>();
  out->setIndex(readI32(frame, 4));
  out->setType(command);
  out->setCode(readI32(frame, 16));
  const View payload = all.subspan(20, length - 12);
  const vx::Bytes key = bytesOfText(localKey);

  if (out->code() != 0) {
    if (versionAtLeast(lpv, "3.3") && !payload.empty()) {
      auto plain = aesDecrypt(payload, key);
      out->setError(plain ? repairedText(*plain) : std::string());
    } else {
      out->setError(repairedText(payload));
    }
    return out;
  }

  // Past the frame checks every frame is kept: a payload that does not
  // decrypt or holds no JSON object leaves the body empty, it does not
  // unmake the frame.
  if (!isTcp) {
    if (command == kDiscoveryEncrypted || command == kDiscoveryNew || command == kUdpMessage) {
      out->setBody(decryptedObject(payload, command == kUdpMessage ? sendKey() : broadcastKey(), command));
      return out;
    }
    out->setBody(objectOf(payload));
    out->setData(vx::Bytes(payload.begin(), payload.end()));
    return out;
  }

  if (command == kStatusReport && versionAtLeast(lpv, "3.2")) {
    if (payload.size() < 16) return dropped(KavoSmartSocketFrameDrop::Length, n);
    // The version text of the header is not held against the link's: a
    // device writes its own there, and the report is no less its report.
    vx::Dictionary body = decryptedObject(payload.subspan(kVersionedHeaderSize), key, command);
    body["s"] = static_cast<std::int64_t>(readU32(payload, 7));
    body["o"] = static_cast<std::int64_t>(readU32(payload, 11));
    out->setBody(std::move(body));
    return out;
  }
  if (versionAtLeast(lpv, "3.3")) {
    out->setBody(decryptedObject(payload, key, command));
    out->setData(vx::Bytes(payload.begin(), payload.end()));
    return out;
  }
  if (command == kStatusReport && versionAtLeast(lpv, "3.1")) {
    out->setBody(signedReportBody(repairedText(payload), localKey));
    return out;
  }
  out->setBody(objectOf(payload));
  out->setData(vx::Bytes(payload.begin(), payload.end()));
  return out;
}

std::shared_ptr<KavoSmartSocketReadModel> KavoSmartSocketReadModel::_3_5_responseWithFrame(
    const vx::Bytes& frame, const std::string& gwId, const std::string& localKey, const vx::Bytes& localKeyData) {
  (void)gwId;
  (void)localKey;
  const std::size_t n = frame.size();
  if (n < 22) return dropped(KavoSmartSocketFrameDrop::Length, n);
  if (!startsWith(frame, 0, kGcmMagic)) {
    VXSDKLogError(kKavoSmartSocketChannelLogModule, "header not match 0x6699");
    return dropped(KavoSmartSocketFrameDrop::Magic, n);
  }
  const std::uint32_t length = readU32(frame, 14);
  if (length < kNonceSize + kTagSize + 4 || std::size_t{length} > kDefaultMaxFrameLength ||
      n < std::size_t{length} + 22) {
    VXSDKLogError(kKavoSmartSocketChannelLogModule, "wrong length");
    return dropped(KavoSmartSocketFrameDrop::Length, n);
  }
  if (!startsWith(frame, 18 + length, kGcmTail)) {
    VXSDKLogError(kKavoSmartSocketChannelLogModule, "tail not match 0x9966");
    return dropped(KavoSmartSocketFrameDrop::Magic, n);
  }
  const std::int32_t command = readI32(frame, 10);
  if (!isKnownCommand(command)) return dropped(KavoSmartSocketFrameDrop::Command, n);
  const View all(frame);
  auto plain = gcmDecrypt(localKeyData, all.subspan(18, kNonceSize), all.subspan(30, length - kNonceSize),
                          all.subspan(4, 14));
  if (!plain) {
    VXSDKLogError(kKavoSmartSocketChannelLogModule, "vxsdk_aes128GCMDencrypt error: %s", "authentication failed");
    return dropped(KavoSmartSocketFrameDrop::Tag, n);
  }
  if (plain->size() < 4) return dropped(KavoSmartSocketFrameDrop::Length, n);
  auto out = std::make_shared<KavoSmartSocketReadModel>();
  out->setIndex(readI32(frame, 6));
  out->setType(command);
  out->setCode(readI32(*plain, 0));
  vx::Bytes data(plain->begin() + 4, plain->end());
  out->setBody(objectOf(data));
  out->setData(std::move(data));
  return out;
}
