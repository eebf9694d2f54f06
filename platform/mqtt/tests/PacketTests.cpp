#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "SessionRecorder.h"
#include "vx/mqtt/Packet.h"

namespace vx::mqtt {
namespace {

using testsupport::bytesOf;

Bytes cat(std::initializer_list<Bytes> parts) {
  Bytes out;
  for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

Result<std::vector<Packet>> decodeAll(const Bytes& wire, std::uint32_t max = kMaxRemainingLength) {
  Decoder d(max);
  return d.feed(wire.data(), wire.size());
}

struct Golden {
  const char* name;
  Packet packet;
  Bytes wire;
};

std::vector<Golden> goldens() {
  Connect full;
  full.clientId = "c";
  full.cleanSession = false;
  full.keepAliveSeconds = 10;
  full.userName = "u";
  full.password = bytesOf("p");
  full.will = Will{"w", bytesOf("x"), QoS::AtLeastOnce, true};

  Publish qos1;
  qos1.topic = "a/b";
  qos1.packetId = 10;
  qos1.qos = QoS::AtLeastOnce;
  qos1.retain = true;
  qos1.dup = true;
  qos1.payload = bytesOf("hi");

  return {
      {"connect minimal", Connect{"c1", true, 60, {}, {}, {}},
       cat({{0x10, 0x0E, 0x00, 0x04}, bytesOf("MQTT"), {0x04, 0x02, 0x00, 0x3C, 0x00, 0x02},
            bytesOf("c1")})},
      {"connect with will and credentials", full,
       cat({{0x10, 0x19, 0x00, 0x04}, bytesOf("MQTT"),
            {0x04, 0xEC, 0x00, 0x0A, 0x00, 0x01, 'c', 0x00, 0x01, 'w', 0x00, 0x01, 'x', 0x00, 0x01,
             'u', 0x00, 0x01, 'p'}})},
      {"connack session present", ConnAck{true, 0}, {0x20, 0x02, 0x01, 0x00}},
      {"connack refused", ConnAck{false, 5}, {0x20, 0x02, 0x00, 0x05}},
      {"publish qos0", Publish{"a/b", 0, QoS::AtMostOnce, false, false, bytesOf("hi")},
       {0x30, 0x07, 0x00, 0x03, 'a', '/', 'b', 'h', 'i'}},
      {"publish qos1 dup retain", qos1,
       {0x3B, 0x09, 0x00, 0x03, 'a', '/', 'b', 0x00, 0x0A, 'h', 'i'}},
      {"publish empty payload", Publish{"t", 0, QoS::AtMostOnce, false, false, {}},
       {0x30, 0x03, 0x00, 0x01, 't'}},
      {"puback", PubAck{7}, {0x40, 0x02, 0x00, 0x07}},
      {"subscribe", Subscribe{1, {{"a/#", QoS::AtLeastOnce}, {"b", QoS::AtMostOnce}}},
       {0x82, 0x0C, 0x00, 0x01, 0x00, 0x03, 'a', '/', '#', 0x01, 0x00, 0x01, 'b', 0x00}},
      {"suback with failure", SubAck{1, {0x00, 0x01, kSubAckFailure}},
       {0x90, 0x05, 0x00, 0x01, 0x00, 0x01, 0x80}},
      {"unsubscribe", Unsubscribe{2, {"a"}}, {0xA2, 0x05, 0x00, 0x02, 0x00, 0x01, 'a'}},
      {"unsuback", UnsubAck{0x1234}, {0xB0, 0x02, 0x12, 0x34}},
      {"pingreq", PingReq{}, {0xC0, 0x00}},
      {"pingresp", PingResp{}, {0xD0, 0x00}},
      {"disconnect", Disconnect{}, {0xE0, 0x00}},
  };
}

TEST(MqttPacket, GoldenEncodeAndDecode) {
  for (const auto& g : goldens()) {
    SCOPED_TRACE(g.name);
    auto encoded = encode(g.packet);
    ASSERT_TRUE(encoded.ok());
    EXPECT_EQ(encoded.value(), g.wire);
    auto decoded = decodeAll(g.wire);
    ASSERT_TRUE(decoded.ok()) << decoded.error().description();
    ASSERT_EQ(decoded.value().size(), 1u);
    EXPECT_EQ(decoded.value()[0], g.packet);
  }
}

TEST(MqttPacket, RoundTripsUnusualValues) {
  Publish binary{"", 0xFFFF, QoS::AtLeastOnce, false, false, Bytes{0x00, 0xFF, 0x10, 0x00}};
  Connect emptyPassword;
  emptyPassword.clientId = "";
  emptyPassword.userName = "";
  emptyPassword.password = Bytes{};
  Connect willNoRetain;
  willNoRetain.clientId = "id";
  willNoRetain.will = Will{"t", Bytes{}, QoS::AtMostOnce, false};
  const std::vector<Packet> packets = {binary, emptyPassword, willNoRetain,
                                       Publish{std::string(300, 'x'), 0, QoS::AtMostOnce, true,
                                               false, Bytes(1000, 0xAB)}};
  for (const auto& p : packets) {
    auto wire = encode(p);
    ASSERT_TRUE(wire.ok());
    auto decoded = decodeAll(wire.value());
    ASSERT_TRUE(decoded.ok()) << decoded.error().description();
    ASSERT_EQ(decoded.value().size(), 1u);
    EXPECT_EQ(decoded.value()[0], p);
  }
}

TEST(MqttPacket, EncodeRejectsFieldsTooLongForTheirLengthPrefix) {
  Publish p;
  p.topic = std::string(65536, 't');
  EXPECT_FALSE(encode(p).ok());
  Connect c;
  c.password = Bytes(65536, 1);
  EXPECT_FALSE(encode(c).ok());
}

TEST(MqttDecoder, EverySplitPointYieldsTheSamePackets) {
  Bytes stream;
  std::vector<Packet> expected;
  for (const auto& g : goldens()) {
    stream.insert(stream.end(), g.wire.begin(), g.wire.end());
    expected.push_back(g.packet);
  }
  for (std::size_t split = 0; split <= stream.size(); ++split) {
    SCOPED_TRACE(split);
    Decoder d;
    auto first = d.feed(stream.data(), split);
    ASSERT_TRUE(first.ok());
    auto second = d.feed(stream.data() + split, stream.size() - split);
    ASSERT_TRUE(second.ok());
    std::vector<Packet> got = first.value();
    got.insert(got.end(), second.value().begin(), second.value().end());
    EXPECT_EQ(got, expected);
    EXPECT_EQ(d.pendingBytes(), 0u);
  }
}

TEST(MqttDecoder, ByteAtATimeHoldsPartialPacketsUntilComplete) {
  Bytes stream;
  for (const auto& g : goldens()) stream.insert(stream.end(), g.wire.begin(), g.wire.end());
  Decoder d;
  std::size_t count = 0;
  for (std::uint8_t b : stream) {
    auto r = d.feed(&b, 1);
    ASSERT_TRUE(r.ok());
    count += r.value().size();
  }
  EXPECT_EQ(count, goldens().size());
  EXPECT_EQ(d.pendingBytes(), 0u);
}

// Remaining lengths at each boundary of the variable-length encoding.
TEST(MqttPacket, RemainingLengthBoundaries) {
  struct Case {
    std::size_t length;
    Bytes header;
  };
  const Case cases[] = {
      {0, {0x00}},
      {127, {0x7F}},
      {128, {0x80, 0x01}},
      {16383, {0xFF, 0x7F}},
      {16384, {0x80, 0x80, 0x01}},
      {2097151, {0xFF, 0xFF, 0x7F}},
      {2097152, {0x80, 0x80, 0x80, 0x01}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.length);
    // A QoS 0 PUBLISH with an empty topic has remaining length 2 + payload.
    const std::size_t payload = c.length < 2 ? 0 : c.length - 2;
    Packet p = Publish{"", 0, QoS::AtMostOnce, false, false, Bytes(payload, 0x5A)};
    if (c.length == 0) p = PingReq{};
    auto wire = encode(p);
    ASSERT_TRUE(wire.ok());
    ASSERT_EQ(wire.value().size(), 1 + c.header.size() + c.length);
    EXPECT_EQ(Bytes(wire.value().begin() + 1, wire.value().begin() + 1 + c.header.size()),
              c.header);
    auto decoded = decodeAll(wire.value());
    ASSERT_TRUE(decoded.ok()) << decoded.error().description();
    ASSERT_EQ(decoded.value().size(), 1u);
    EXPECT_EQ(decoded.value()[0], p);
  }
}

TEST(MqttDecoder, LargestRemainingLengthIsAcceptedAndAwaitsItsBody) {
  Decoder d;
  const Bytes header = {0x30, 0xFF, 0xFF, 0xFF, 0x7F};
  auto r = d.feed(header.data(), header.size());
  ASSERT_TRUE(r.ok());
  EXPECT_TRUE(r.value().empty());
  EXPECT_FALSE(d.failed());
}

TEST(MqttDecoder, MalformedInputStopsWithError) {
  struct Case {
    const char* name;
    Bytes wire;
    ErrorCode code;
    std::uint32_t max = kMaxRemainingLength;
  };
  const Case cases[] = {
      {"pingreq flag bit", {0xC1, 0x00}, ErrorCode::ReservedFlags},
      {"subscribe flags 0", {0x80, 0x06, 0x00, 0x01, 0x00, 0x01, 'a', 0x00}, ErrorCode::ReservedFlags},
      {"puback flags", {0x42, 0x02, 0x00, 0x01}, ErrorCode::ReservedFlags},
      {"connack reserved ack flag", {0x20, 0x02, 0x02, 0x00}, ErrorCode::ReservedFlags},
      {"connect reserved flag", cat({{0x10, 0x0C, 0x00, 0x04}, bytesOf("MQTT"), {0x04, 0x03, 0x00, 0x00, 0x00, 0x00}}), ErrorCode::ReservedFlags},
      {"subscription option bits", {0x82, 0x06, 0x00, 0x01, 0x00, 0x01, 'a', 0x04}, ErrorCode::ReservedFlags},
      {"dup at qos0", {0x38, 0x03, 0x00, 0x01, 't'}, ErrorCode::ReservedFlags},
      {"type 0", {0x00, 0x00}, ErrorCode::UnknownType},
      {"type 15", {0xF0, 0x00}, ErrorCode::UnknownType},
      {"pubrec unsupported", {0x50, 0x02, 0x00, 0x01}, ErrorCode::UnknownType},
      {"publish qos3", {0x36, 0x05, 0x00, 0x01, 't', 0x00, 0x01}, ErrorCode::InvalidQoS},
      {"publish qos2", {0x34, 0x05, 0x00, 0x01, 't', 0x00, 0x01}, ErrorCode::InvalidQoS},
      {"subscription qos3", {0x82, 0x06, 0x00, 0x01, 0x00, 0x01, 'a', 0x03}, ErrorCode::InvalidQoS},
      {"will qos3", cat({{0x10, 0x0C, 0x00, 0x04}, bytesOf("MQTT"), {0x04, 0x1C, 0x00, 0x00, 0x00, 0x00}}), ErrorCode::InvalidQoS},
      {"puback id 0", {0x40, 0x02, 0x00, 0x00}, ErrorCode::ZeroPacketId},
      {"unsuback id 0", {0xB0, 0x02, 0x00, 0x00}, ErrorCode::ZeroPacketId},
      {"publish qos1 id 0", {0x32, 0x05, 0x00, 0x01, 't', 0x00, 0x00}, ErrorCode::ZeroPacketId},
      {"subscribe id 0", {0x82, 0x06, 0x00, 0x00, 0x00, 0x01, 'a', 0x00}, ErrorCode::ZeroPacketId},
      {"suback id 0", {0x90, 0x03, 0x00, 0x00, 0x00}, ErrorCode::ZeroPacketId},
      {"topic longer than packet", {0x30, 0x03, 0x00, 0x05, 'a'}, ErrorCode::Truncated},
      {"topic length cut", {0x30, 0x01, 0x00}, ErrorCode::Truncated},
      {"client id longer than packet", cat({{0x10, 0x0E, 0x00, 0x04}, bytesOf("MQTT"), {0x04, 0x02, 0x00, 0x00, 0x00, 0x09, 'a', 'b'}}), ErrorCode::Truncated},
      {"filter longer than packet", {0x82, 0x06, 0x00, 0x01, 0x00, 0x09, 'a', 0x00}, ErrorCode::Truncated},
      {"filter missing qos", {0x82, 0x05, 0x00, 0x01, 0x00, 0x01, 'a'}, ErrorCode::Truncated},
      {"puback too short", {0x40, 0x01, 0x00}, ErrorCode::Truncated},
      {"pingreq with body", {0xC0, 0x01, 0x00}, ErrorCode::TrailingBytes},
      {"puback too long", {0x40, 0x03, 0x00, 0x01, 0x00}, ErrorCode::TrailingBytes},
      {"remaining length five bytes", {0x30, 0xFF, 0xFF, 0xFF, 0xFF, 0x01}, ErrorCode::RemainingLengthTooLong},
      {"over configured maximum", {0x30, 0x0B}, ErrorCode::PacketTooLarge, 10},
      {"over maximum by multibyte length", {0x30, 0x80, 0x01}, ErrorCode::PacketTooLarge, 127},
      {"subscribe without filters", {0x82, 0x02, 0x00, 0x01}, ErrorCode::InvalidField},
      {"unsubscribe without filters", {0xA2, 0x02, 0x00, 0x01}, ErrorCode::InvalidField},
      {"suback bad code", {0x90, 0x03, 0x00, 0x01, 0x03}, ErrorCode::InvalidField},
      {"connect protocol level 3", cat({{0x10, 0x0C, 0x00, 0x04}, bytesOf("MQTT"), {0x03, 0x02, 0x00, 0x00, 0x00, 0x00}}), ErrorCode::InvalidField},
      {"connect password without user", cat({{0x10, 0x0F, 0x00, 0x04}, bytesOf("MQTT"), {0x04, 0x42, 0x00, 0x00, 0x00, 0x00, 0x00, 0x01, 'p'}}), ErrorCode::InvalidField},
  };
  const Bytes ping = {0xC0, 0x00};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A good packet before the bad one is still delivered on its own feed;
    // the bad one stops the decoder for everything after it.
    Decoder d(c.max);
    auto before = d.feed(ping.data(), ping.size());
    ASSERT_TRUE(before.ok());
    EXPECT_EQ(before.value().size(), 1u);
    auto r = d.feed(c.wire.data(), c.wire.size());
    ASSERT_FALSE(r.ok());
    EXPECT_EQ(r.error().domain(), kErrorDomain);
    EXPECT_EQ(r.error().code(), static_cast<std::int64_t>(c.code)) << r.error().description();
    EXPECT_TRUE(d.failed());
    auto after = d.feed(ping.data(), ping.size());
    ASSERT_FALSE(after.ok());
    EXPECT_EQ(after.error(), r.error());
  }
}

}  // namespace
}  // namespace vx::mqtt
