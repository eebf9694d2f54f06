#pragma once
// MQTT 3.1.1 control packets as plain values, their wire encoding, and a
// stream decoder that accepts bytes in whatever pieces the transport delivers.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "vx/runtime/Error.h"
#include "vx/runtime/Result.h"
#include "vx/runtime/Value.h"

namespace vx::mqtt {

// Every error of the MQTT client's own layers (packet codec and session)
// carries this domain. Connection refusals keep the broker's CONNACK return
// code (1..5) as their code; the codec's and the session's own codes start
// at 100 so the two can never be mistaken for each other.
inline constexpr const char* kErrorDomain = "MQTT";

enum class ErrorCode : std::int64_t {
  // CONNACK return codes, as the broker sent them.
  RefusedProtocolVersion = 1,
  RefusedIdentifierRejected = 2,
  RefusedServerUnavailable = 3,
  RefusedBadUserNameOrPassword = 4,
  RefusedNotAuthorized = 5,

  // Malformed input (the stream decoder).
  ReservedFlags = 101,    // fixed-header flag bits differ from what the type requires
  RemainingLengthTooLong, // more than four length bytes
  PacketTooLarge,         // remaining length over the decoder's maximum
  Truncated,              // a field runs past the end of its packet
  TrailingBytes,          // the packet holds more than its fields
  InvalidQoS,             // QoS 3
  ZeroPacketId,           // packet id 0 where one is required
  UnknownType,            // type 0, 15, or a type this codec does not handle
  InvalidField,           // bad protocol name/level, connect flags, empty filter list...

  // The session.
  UnexpectedPacket = 201,   // a packet a broker never sends to a client, or out of turn
  QoSNotSupported,          // QoS 2 asked of a session that speaks QoS 0 and 1 only
  NotConnected,             // an operation that needs a connected session
  SessionClosed,            // the session ended before the answer came
  KeepAliveTimeout,         // no PINGRESP within the keep-alive interval
  ConnectTimeout,           // no CONNACK within the connect time-out
  TransportFailed,          // the transport could not send a packet
  SubscriptionRefused,      // SUBACK return code 0x80
  TooManyInFlight,          // every packet id is taken by a message in flight
  InvalidArgument,          // empty topic, wildcard in a publish topic, ...
  ClosedByBroker,           // the broker ended the connection
};

enum class QoS : std::uint8_t { AtMostOnce = 0, AtLeastOnce = 1 };

struct Will {
  std::string topic;
  Bytes message;
  QoS qos = QoS::AtMostOnce;
  bool retain = false;
  friend bool operator==(const Will&, const Will&) = default;
};

struct Connect {
  std::string clientId;
  bool cleanSession = true;
  std::uint16_t keepAliveSeconds = 0;
  std::optional<std::string> userName;
  std::optional<Bytes> password;
  std::optional<Will> will;
  friend bool operator==(const Connect&, const Connect&) = default;
};

struct ConnAck {
  bool sessionPresent = false;
  std::uint8_t returnCode = 0;  // 0 accepted, 1..5 refused
  friend bool operator==(const ConnAck&, const ConnAck&) = default;
};

struct Publish {
  std::string topic;
  std::uint16_t packetId = 0;  // present on the wire only when qos > 0
  QoS qos = QoS::AtMostOnce;
  bool retain = false;
  bool dup = false;
  Bytes payload;
  friend bool operator==(const Publish&, const Publish&) = default;
};

struct PubAck {
  std::uint16_t packetId = 0;
  friend bool operator==(const PubAck&, const PubAck&) = default;
};

struct Subscription {
  std::string topicFilter;
  QoS qos = QoS::AtMostOnce;
  friend bool operator==(const Subscription&, const Subscription&) = default;
};

struct Subscribe {
  std::uint16_t packetId = 0;
  std::vector<Subscription> subscriptions;
  friend bool operator==(const Subscribe&, const Subscribe&) = default;
};

inline constexpr std::uint8_t kSubAckFailure = 0x80;

struct SubAck {
  std::uint16_t packetId = 0;
  std::vector<std::uint8_t> returnCodes;  // granted QoS 0..2, or kSubAckFailure
  friend bool operator==(const SubAck&, const SubAck&) = default;
};

struct Unsubscribe {
  std::uint16_t packetId = 0;
  std::vector<std::string> topicFilters;
  friend bool operator==(const Unsubscribe&, const Unsubscribe&) = default;
};

struct UnsubAck {
  std::uint16_t packetId = 0;
  friend bool operator==(const UnsubAck&, const UnsubAck&) = default;
};

struct PingReq {
  friend bool operator==(const PingReq&, const PingReq&) = default;
};
struct PingResp {
  friend bool operator==(const PingResp&, const PingResp&) = default;
};
struct Disconnect {
  friend bool operator==(const Disconnect&, const Disconnect&) = default;
};

using Packet = std::variant<Connect, ConnAck, Publish, PubAck, Subscribe, SubAck, Unsubscribe,
                            UnsubAck, PingReq, PingResp, Disconnect>;

// Wire form of a packet. Strings longer than 65535 bytes and packets longer
// than the protocol's 268435455-byte limit are caller errors; they are
// reported rather than silently truncated.
Result<Bytes> encode(const Packet& packet);

// The largest remaining length the four-byte length field can express.
inline constexpr std::uint32_t kMaxRemainingLength = 268435455;

// Splits an incoming byte stream into packets. Bytes may arrive in any split;
// a packet is returned once it is whole. The first malformed packet stops the
// decoder for good: the stream cannot be resynchronised, so the connection
// must be dropped.
class Decoder {
 public:
  explicit Decoder(std::uint32_t maxRemainingLength = kMaxRemainingLength)
      : maxRemainingLength_(maxRemainingLength) {}

  // Appends bytes and returns every packet completed by them, or the error
  // that stopped the decoder (also on every later call).
  Result<std::vector<Packet>> feed(const std::uint8_t* data, std::size_t size);

  bool failed() const noexcept { return error_.has_value(); }
  // Bytes held for a packet not yet complete.
  std::size_t pendingBytes() const noexcept { return buffer_.size(); }

 private:
  std::uint32_t maxRemainingLength_;
  Bytes buffer_;
  std::optional<Error> error_;
};

// Parses exactly one packet from its fixed-header first byte and body.
Result<Packet> decodeBody(std::uint8_t firstByte, const std::uint8_t* body, std::size_t size);

}  // namespace vx::mqtt
