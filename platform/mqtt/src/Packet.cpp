#include "vx/mqtt/Packet.h"

#include <cstring>
#include <type_traits>

namespace vx::mqtt {
namespace {

enum Type : std::uint8_t {
  kConnect = 1, kConnAck = 2, kPublish = 3, kPubAck = 4, kSubscribe = 8, kSubAck = 9,
  kUnsubscribe = 10, kUnsubAck = 11, kPingReq = 12, kPingResp = 13, kDisconnect = 14,
};

Error makeError(ErrorCode code, std::string message) {
  return Error(kErrorDomain, static_cast<std::int64_t>(code), std::move(message));
}

// ---- encoding ----

class Writer {
 public:
  void u8(std::uint8_t v) { out_.push_back(v); }
  void u16(std::uint16_t v) {
    out_.push_back(static_cast<std::uint8_t>(v >> 8));
    out_.push_back(static_cast<std::uint8_t>(v & 0xFF));
  }
  void raw(const std::uint8_t* p, std::size_t n) { out_.insert(out_.end(), p, p + n); }
  // Length-prefixed field; anything past 65535 bytes cannot be expressed.
  void field(const std::uint8_t* p, std::size_t n) {
    if (n > 0xFFFF) {
      tooLong_ = true;
      return;
    }
    u16(static_cast<std::uint16_t>(n));
    raw(p, n);
  }
  void string(const std::string& s) {
    field(reinterpret_cast<const std::uint8_t*>(s.data()), s.size());
  }
  void bytes(const Bytes& b) { field(b.data(), b.size()); }
  bool tooLong() const { return tooLong_; }
  Bytes& out() { return out_; }

 private:
  Bytes out_;
  bool tooLong_ = false;
};

struct Encoded {
  std::uint8_t firstByte;
  Writer body;
};

void encodeBody(const Connect& p, Encoded& e) {
  e.firstByte = kConnect << 4;
  Writer& w = e.body;
  w.string("MQTT");
  w.u8(4);  // protocol level 3.1.1
  std::uint8_t flags = 0;
  if (p.cleanSession) flags |= 0x02;
  if (p.will) {
    flags |= 0x04;
    flags |= static_cast<std::uint8_t>(static_cast<std::uint8_t>(p.will->qos) << 3);
    if (p.will->retain) flags |= 0x20;
  }
  if (p.password) flags |= 0x40;
  if (p.userName) flags |= 0x80;
  w.u8(flags);
  w.u16(p.keepAliveSeconds);
  w.string(p.clientId);
  if (p.will) {
    w.string(p.will->topic);
    w.bytes(p.will->message);
  }
  if (p.userName) w.string(*p.userName);
  if (p.password) w.bytes(*p.password);
}

void encodeBody(const ConnAck& p, Encoded& e) {
  e.firstByte = kConnAck << 4;
  e.body.u8(p.sessionPresent ? 1 : 0);
  e.body.u8(p.returnCode);
}

void encodeBody(const Publish& p, Encoded& e) {
  e.firstByte = static_cast<std::uint8_t>((kPublish << 4) | (p.dup ? 0x08 : 0) |
                                          (static_cast<std::uint8_t>(p.qos) << 1) |
                                          (p.retain ? 0x01 : 0));
  e.body.string(p.topic);
  if (p.qos != QoS::AtMostOnce) e.body.u16(p.packetId);
  e.body.raw(p.payload.data(), p.payload.size());
}

void encodeBody(const PubAck& p, Encoded& e) {
  e.firstByte = kPubAck << 4;
  e.body.u16(p.packetId);
}

void encodeBody(const Subscribe& p, Encoded& e) {
  e.firstByte = (kSubscribe << 4) | 0x02;
  e.body.u16(p.packetId);
  for (const auto& s : p.subscriptions) {
    e.body.string(s.topicFilter);
    e.body.u8(static_cast<std::uint8_t>(s.qos));
  }
}

void encodeBody(const SubAck& p, Encoded& e) {
  e.firstByte = kSubAck << 4;
  e.body.u16(p.packetId);
  e.body.raw(p.returnCodes.data(), p.returnCodes.size());
}

void encodeBody(const Unsubscribe& p, Encoded& e) {
  e.firstByte = (kUnsubscribe << 4) | 0x02;
  e.body.u16(p.packetId);
  for (const auto& f : p.topicFilters) e.body.string(f);
}

void encodeBody(const UnsubAck& p, Encoded& e) {
  e.firstByte = kUnsubAck << 4;
  e.body.u16(p.packetId);
}

void encodeBody(const PingReq&, Encoded& e) { e.firstByte = kPingReq << 4; }
void encodeBody(const PingResp&, Encoded& e) { e.firstByte = kPingResp << 4; }
void encodeBody(const Disconnect&, Encoded& e) { e.firstByte = kDisconnect << 4; }

// ---- decoding ----

class Reader {
 public:
  Reader(const std::uint8_t* p, std::size_t n) : p_(p), n_(n) {}
  std::size_t remaining() const { return n_ - pos_; }
  bool u8(std::uint8_t& v) {
    if (remaining() < 1) return false;
    v = p_[pos_++];
    return true;
  }
  bool u16(std::uint16_t& v) {
    if (remaining() < 2) return false;
    v = static_cast<std::uint16_t>((p_[pos_] << 8) | p_[pos_ + 1]);
    pos_ += 2;
    return true;
  }
  bool bytes(Bytes& out) {
    std::uint16_t len = 0;
    if (!u16(len) || remaining() < len) return false;
    out.assign(p_ + pos_, p_ + pos_ + len);
    pos_ += len;
    return true;
  }
  bool string(std::string& out) {
    std::uint16_t len = 0;
    if (!u16(len) || remaining() < len) return false;
    out.assign(reinterpret_cast<const char*>(p_ + pos_), len);
    pos_ += len;
    return true;
  }
  void rest(Bytes& out) {
    out.assign(p_ + pos_, p_ + n_);
    pos_ = n_;
  }

 private:
  const std::uint8_t* p_;
  std::size_t n_;
  std::size_t pos_ = 0;
};

Error truncated(const char* what) {
  return makeError(ErrorCode::Truncated, std::string(what) + " runs past the end of the packet");
}

Result<Packet> finish(Packet packet, const Reader& r) {
  if (r.remaining() != 0) return makeError(ErrorCode::TrailingBytes, "packet has trailing bytes");
  return packet;
}

template <class Ack>
Result<Packet> decodeIdOnly(Reader& r, const char* name) {
  Ack p;
  if (!r.u16(p.packetId)) return truncated(name);
  if (p.packetId == 0)
    return makeError(ErrorCode::ZeroPacketId, std::string(name) + " has packet id 0");
  return finish(std::move(p), r);
}

Result<Packet> decodeConnect(Reader& r) {
  std::string protocol;
  std::uint8_t level = 0, flags = 0;
  Connect p;
  if (!r.string(protocol) || !r.u8(level) || !r.u8(flags) || !r.u16(p.keepAliveSeconds))
    return truncated("CONNECT header");
  if (protocol != "MQTT" || level != 4)
    return makeError(ErrorCode::InvalidField, "unsupported protocol name or level");
  if (flags & 0x01) return makeError(ErrorCode::ReservedFlags, "CONNECT reserved flag set");
  const bool hasWill = flags & 0x04;
  const std::uint8_t willQos = (flags >> 3) & 0x03;
  if (willQos == 3) return makeError(ErrorCode::InvalidQoS, "will QoS 3");
  if (willQos == 2) return makeError(ErrorCode::InvalidQoS, "will QoS 2 is not supported");
  if (!hasWill && (willQos != 0 || (flags & 0x20)))
    return makeError(ErrorCode::InvalidField, "will QoS or retain set without a will");
  if ((flags & 0x40) && !(flags & 0x80))
    return makeError(ErrorCode::InvalidField, "password without user name");
  p.cleanSession = flags & 0x02;
  if (!r.string(p.clientId)) return truncated("client id");
  if (hasWill) {
    Will will;
    will.qos = static_cast<QoS>(willQos);
    will.retain = flags & 0x20;
    if (!r.string(will.topic) || !r.bytes(will.message)) return truncated("will");
    p.will = std::move(will);
  }
  if (flags & 0x80) {
    std::string user;
    if (!r.string(user)) return truncated("user name");
    p.userName = std::move(user);
  }
  if (flags & 0x40) {
    Bytes password;
    if (!r.bytes(password)) return truncated("password");
    p.password = std::move(password);
  }
  return finish(std::move(p), r);
}

Result<Packet> decodeConnAck(Reader& r) {
  std::uint8_t ackFlags = 0;
  ConnAck p;
  if (!r.u8(ackFlags) || !r.u8(p.returnCode)) return truncated("CONNACK");
  if (ackFlags & 0xFE) return makeError(ErrorCode::ReservedFlags, "CONNACK reserved flag set");
  p.sessionPresent = ackFlags & 0x01;
  return finish(std::move(p), r);
}

Result<Packet> decodePublish(std::uint8_t flags, Reader& r) {
  Publish p;
  const std::uint8_t qos = (flags >> 1) & 0x03;
  if (qos == 3) return makeError(ErrorCode::InvalidQoS, "PUBLISH QoS 3");
  if (qos == 2) return makeError(ErrorCode::InvalidQoS, "PUBLISH QoS 2 is not supported");
  p.qos = static_cast<QoS>(qos);
  p.dup = flags & 0x08;
  p.retain = flags & 0x01;
  if (p.dup && p.qos == QoS::AtMostOnce)
    return makeError(ErrorCode::ReservedFlags, "PUBLISH with DUP at QoS 0");
  if (!r.string(p.topic)) return truncated("topic");
  if (p.qos != QoS::AtMostOnce) {
    if (!r.u16(p.packetId)) return truncated("packet id");
    if (p.packetId == 0) return makeError(ErrorCode::ZeroPacketId, "PUBLISH has packet id 0");
  }
  r.rest(p.payload);
  return Packet(std::move(p));
}

Result<Packet> decodeSubscribe(Reader& r) {
  Subscribe p;
  if (!r.u16(p.packetId)) return truncated("packet id");
  if (p.packetId == 0) return makeError(ErrorCode::ZeroPacketId, "SUBSCRIBE has packet id 0");
  while (r.remaining() > 0) {
    Subscription s;
    std::uint8_t qos = 0;
    if (!r.string(s.topicFilter) || !r.u8(qos)) return truncated("topic filter");
    if (qos & 0xFC) return makeError(ErrorCode::ReservedFlags, "subscription option bits set");
    if (qos == 3) return makeError(ErrorCode::InvalidQoS, "subscription QoS 3");
    if (qos == 2) return makeError(ErrorCode::InvalidQoS, "subscription QoS 2 is not supported");
    s.qos = static_cast<QoS>(qos);
    p.subscriptions.push_back(std::move(s));
  }
  if (p.subscriptions.empty())
    return makeError(ErrorCode::InvalidField, "SUBSCRIBE without topic filters");
  return Packet(std::move(p));
}

Result<Packet> decodeSubAck(Reader& r) {
  SubAck p;
  if (!r.u16(p.packetId)) return truncated("packet id");
  if (p.packetId == 0) return makeError(ErrorCode::ZeroPacketId, "SUBACK has packet id 0");
  std::uint8_t code = 0;
  while (r.u8(code)) {
    if (code > 2 && code != kSubAckFailure)
      return makeError(ErrorCode::InvalidField, "invalid SUBACK return code");
    p.returnCodes.push_back(code);
  }
  if (p.returnCodes.empty()) return makeError(ErrorCode::InvalidField, "SUBACK without codes");
  return Packet(std::move(p));
}

Result<Packet> decodeUnsubscribe(Reader& r) {
  Unsubscribe p;
  if (!r.u16(p.packetId)) return truncated("packet id");
  if (p.packetId == 0) return makeError(ErrorCode::ZeroPacketId, "UNSUBSCRIBE has packet id 0");
  while (r.remaining() > 0) {
    std::string filter;
    if (!r.string(filter)) return truncated("topic filter");
    p.topicFilters.push_back(std::move(filter));
  }
  if (p.topicFilters.empty())
    return makeError(ErrorCode::InvalidField, "UNSUBSCRIBE without topic filters");
  return Packet(std::move(p));
}

// Flag bits each type must carry; PUBLISH alone gives them meaning.
std::optional<std::uint8_t> requiredFlags(std::uint8_t type) {
  switch (type) {
    case kSubscribe:
    case kUnsubscribe:
      return 0x02;
    case kConnect: case kConnAck: case kPubAck: case kSubAck: case kUnsubAck:
    case kPingReq: case kPingResp: case kDisconnect:
      return 0x00;
    default:
      return std::nullopt;
  }
}

// Type and flag checks need only the first byte, so the stream decoder runs
// them before waiting for a body that may never be worth buffering.
std::optional<Error> checkFirstByte(std::uint8_t firstByte) {
  const std::uint8_t type = firstByte >> 4;
  if (type == kPublish) return std::nullopt;
  const auto required = requiredFlags(type);
  if (!required)
    return makeError(ErrorCode::UnknownType, "unknown packet type " + std::to_string(type));
  if ((firstByte & 0x0F) != *required)
    return makeError(ErrorCode::ReservedFlags,
                     "reserved flag bits wrong for packet type " + std::to_string(type));
  return std::nullopt;
}

}  // namespace

Result<Bytes> encode(const Packet& packet) {
  Encoded e{0, {}};
  std::visit([&](const auto& p) { encodeBody(p, e); }, packet);
  if (e.body.tooLong())
    return makeError(ErrorCode::InvalidField, "string or binary field longer than 65535 bytes");
  const Bytes& body = e.body.out();
  if (body.size() > kMaxRemainingLength)
    return makeError(ErrorCode::PacketTooLarge, "packet exceeds the maximum remaining length");
  Bytes out;
  out.reserve(body.size() + 5);
  out.push_back(e.firstByte);
  // Remaining length: 7 bits per byte, least significant first, high bit = more.
  std::size_t len = body.size();
  do {
    std::uint8_t digit = len & 0x7F;
    len >>= 7;
    if (len > 0) digit |= 0x80;
    out.push_back(digit);
  } while (len > 0);
  out.insert(out.end(), body.begin(), body.end());
  return out;
}

Result<Packet> decodeBody(std::uint8_t firstByte, const std::uint8_t* body, std::size_t size) {
  if (auto error = checkFirstByte(firstByte)) return *std::move(error);
  const std::uint8_t type = firstByte >> 4;
  const std::uint8_t flags = firstByte & 0x0F;
  Reader r(body, size);
  switch (type) {
    case kConnect: return decodeConnect(r);
    case kConnAck: return decodeConnAck(r);
    case kPublish: return decodePublish(flags, r);
    case kPubAck: return decodeIdOnly<PubAck>(r, "PUBACK");
    case kSubscribe: return decodeSubscribe(r);
    case kSubAck: return decodeSubAck(r);
    case kUnsubscribe: return decodeUnsubscribe(r);
    case kUnsubAck: return decodeIdOnly<UnsubAck>(r, "UNSUBACK");
    case kPingReq: return finish(PingReq{}, r);
    case kPingResp: return finish(PingResp{}, r);
    default: return finish(Disconnect{}, r);
  }
}

Result<std::vector<Packet>> Decoder::feed(const std::uint8_t* data, std::size_t size) {
  if (error_) return *error_;
  if (size > 0) buffer_.insert(buffer_.end(), data, data + size);
  std::vector<Packet> packets;
  std::size_t pos = 0;
  while (buffer_.size() - pos >= 1) {
    if (auto error = checkFirstByte(buffer_[pos])) {
      error_ = *std::move(error);
      buffer_.clear();
      return *error_;
    }
    // Remaining length: up to four 7-bit digits.
    std::uint32_t length = 0;
    std::size_t digits = 0;
    bool complete = false;
    while (pos + 1 + digits < buffer_.size()) {
      const std::uint8_t digit = buffer_[pos + 1 + digits];
      length |= static_cast<std::uint32_t>(digit & 0x7F) << (7 * digits);
      ++digits;
      if (!(digit & 0x80)) {
        complete = true;
        break;
      }
      if (digits == 4) {
        error_ = makeError(ErrorCode::RemainingLengthTooLong,
                           "remaining length longer than four bytes");
        buffer_.clear();
        return *error_;
      }
    }
    if (!complete) break;
    if (length > maxRemainingLength_) {
      error_ = makeError(ErrorCode::PacketTooLarge,
                         "remaining length " + std::to_string(length) + " exceeds maximum " +
                             std::to_string(maxRemainingLength_));
      buffer_.clear();
      return *error_;
    }
    const std::size_t headerSize = 1 + digits;
    if (buffer_.size() - pos - headerSize < length) break;
    auto packet = decodeBody(buffer_[pos], buffer_.data() + pos + headerSize, length);
    if (!packet) {
      error_ = packet.error();
      buffer_.clear();
      return *error_;
    }
    packets.push_back(std::move(packet).value());
    pos += headerSize + length;
  }
  buffer_.erase(buffer_.begin(), buffer_.begin() + static_cast<std::ptrdiff_t>(pos));
  return packets;
}

}  // namespace vx::mqtt
