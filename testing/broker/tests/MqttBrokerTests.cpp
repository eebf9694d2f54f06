#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "vx/mqtt/Packet.h"
#include "vx/testing/MqttBroker.h"

namespace vx::testing {
namespace {

// A blocking loopback client: enough to see whether a listener answers MQTT.
class RawClient {
 public:
  explicit RawClient(std::uint16_t port) {
    fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(port);
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    connected_ = ::connect(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0;
  }
  ~RawClient() { ::close(fd_); }
  bool connected() const { return connected_; }

  // CONNECT, then the broker's answer (the first packet it sends).
  std::optional<mqtt::ConnAck> handshake(const std::string& clientId) {
    auto wire = mqtt::encode(mqtt::Connect{clientId, true, 30, {}, {}, {}});
    if (!wire.ok() || ::write(fd_, wire.value().data(), wire.value().size()) < 0) return std::nullopt;
    mqtt::Decoder decoder;
    std::uint8_t buf[256];
    for (;;) {
      const ssize_t n = ::read(fd_, buf, sizeof buf);
      if (n <= 0) return std::nullopt;
      auto packets = decoder.feed(buf, static_cast<std::size_t>(n));
      if (!packets.ok()) return std::nullopt;
      for (auto& p : packets.value())
        if (auto* ack = std::get_if<mqtt::ConnAck>(&p)) return *ack;
    }
  }

 private:
  int fd_ = -1;
  bool connected_ = false;
};

TEST(MqttBroker, ServesOnDistinctLoopbackPortsAndRestartsOnTheSamePorts) {
  auto started = MqttBroker::start();
  ASSERT_TRUE(started.ok()) << started.error().description();
  MqttBroker& broker = *started.value();
  EXPECT_EQ(broker.host(), "127.0.0.1");
  EXPECT_NE(broker.port(), broker.tlsPort());
  EXPECT_NE(broker.tlsPort(), broker.otherTlsPort());
  EXPECT_NE(broker.caCertificatePem(), broker.otherCaCertificatePem());
  EXPECT_TRUE(broker.isRunning());
  {
    RawClient client(broker.port());
    ASSERT_TRUE(client.connected());
    auto ack = client.handshake("broker-test");
    ASSERT_TRUE(ack.has_value()) << broker.log();
    EXPECT_EQ(ack->returnCode, 0);
  }

  const std::uint16_t port = broker.port();
  ASSERT_TRUE(broker.stop().ok());
  EXPECT_FALSE(broker.isRunning());
  EXPECT_FALSE(RawClient(port).connected());
  ASSERT_TRUE(broker.stop().ok());  // stopping twice is harmless

  ASSERT_TRUE(broker.restart().ok()) << broker.log();
  EXPECT_EQ(broker.port(), port);
  RawClient again(port);
  ASSERT_TRUE(again.connected());
  auto ack = again.handshake("broker-test-2");
  ASSERT_TRUE(ack.has_value());
  EXPECT_EQ(ack->returnCode, 0);
}

TEST(MqttBroker, RequiredPasswordRefusesAnonymousClients) {
  MqttBrokerOptions options;
  options.requiredUserName = "device";
  options.requiredPassword = "secret";
  auto started = MqttBroker::start(options);
  ASSERT_TRUE(started.ok()) << started.error().description();
  RawClient client(started.value()->port());
  ASSERT_TRUE(client.connected());
  auto ack = client.handshake("anonymous");
  ASSERT_TRUE(ack.has_value());
  EXPECT_EQ(ack->returnCode, 5);  // not authorized
}

TEST(MqttBroker, MissingExecutableFailsToStart) {
  MqttBrokerOptions options;
  options.executable = "/nonexistent/mosquitto";
  auto started = MqttBroker::start(options);
  EXPECT_FALSE(started.ok());
}

}  // namespace
}  // namespace vx::testing
