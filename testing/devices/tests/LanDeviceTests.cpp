// The simulated LAN device on its own: it answers a request written by the
// app's frame encoder with a frame the app's decoder reads, refuses (and
// counts) frames that fail their checks, and announces itself in every
// discovery form.

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "KavoSmartSocketChannelKit/KavoSmartSocketChannel.h"
#include "KavoSmartSocketChannelKit/KavoSmartSocketReadModel.h"
#include "KavoSmartSocketChannelKit/KavoSmartSocketWriteModel.h"
#include "DeviceTestSupport.h"
#include "vx/socket/TcpSocket.h"
#include "vx/socket/UdpSocket.h"
#include "vx/sys/DispatchQueue.h"
#include "vx/sys/RunLoop.h"
#include "vx/testing/SimulatedLanDevice.h"

namespace vx::testing {
namespace {


std::shared_ptr<SimulatedLanDevice> startDevice(const std::string& lpv) {
  SimulatedLanDeviceOptions options;
  options.devId = "d1";
  options.localKey = kKey;
  options.lpv = lpv;
  options.dps = {{"1", true}};
  options.broadcastKey = Bytes(16, 0x42);
  return SimulatedLanDevice::start(options).value();
}

// A raw client of the device's port that collects what it is sent.
struct RawClient {
  TcpSocketPtr socket = TcpSocket::create(DispatchQueue::main());
  Bytes received;
  bool connected = false;
  explicit RawClient(std::uint16_t port) {
    socket->setConnectedHandler([this] { connected = true; });
    socket->setDataHandler([this](const Bytes& chunk) { received.insert(received.end(), chunk.begin(), chunk.end()); });
    EXPECT_TRUE(socket->connect("127.0.0.1", port).ok());
  }
  ~RawClient() { socket->close(); }
};

TEST(SimulatedLanDevice, AnswersWhatTheAppEncodesAndRefusesWhatFailsItsChecks) {
  auto device = startDevice("3.3");
  ASSERT_NE(device->port(), 0);
  RawClient client(device->port());
  ASSERT_TRUE(waitFor([&] { return client.connected && device->linkCount() == 1; }));

  KavoSmartSocketWriteModel query;
  query.setType(10);
  query.setIndex(7);
  query.setLpv("3.3");
  query.setLocalKey(kKey);
  query.setBody(Dictionary{{"gwId", "d1"}});
  Bytes frame = query.buildRequestData().value();

  Bytes corrupted = frame;
  corrupted[corrupted.size() - 5] ^= 0x01;  // CRC
  ASSERT_TRUE(client.socket->write(corrupted).ok());
  ASSERT_TRUE(waitFor([&] { return device->badFrameCount() == 1; }));
  EXPECT_TRUE(device->received().empty());

  ASSERT_TRUE(client.socket->write(frame).ok());
  ASSERT_TRUE(waitFor([&] { return !client.received.empty(); }));
  auto answers = KavoSmartSocketReadModel::tcpResponseWithData(client.received, "d1", "3.3", kKey, {});
  ASSERT_TRUE(answers && answers->size() == 1);
  EXPECT_EQ(answers->front()->index(), 7);
  EXPECT_EQ(answers->front()->type(), 10);
  EXPECT_EQ(answers->front()->body().at("dps"), Value::dict({{"1", true}}));
  ASSERT_EQ(device->received().size(), 1u);
  EXPECT_EQ(device->received()[0].body, (Dictionary{{"gwId", "d1"}}));
}

TEST(SimulatedLanDevice, AnnouncesItselfInEveryDiscoveryForm) {
  KavoSmartSocketChannelSettings settings;
  settings.broadcastKey = Bytes(16, 0x42);
  KavoSmartSocketChannel::sharedInstance().setSettings(settings);
  auto device = startDevice("3.5");
  std::vector<Bytes> datagrams;
  auto listener = UdpSocket::bind(DispatchQueue::main(), "127.0.0.1", 0).value();
  listener->setReceiveHandler([&](const Bytes& datagram, const SocketAddress&) { datagrams.push_back(datagram); });
  for (std::int32_t type : {0, 19, 35}) {
    SCOPED_TRACE(type);
    datagrams.clear();
    ASSERT_TRUE(device->announce(listener->localPort(), type).ok());
    ASSERT_TRUE(waitFor([&] { return !datagrams.empty(); }));
    auto frames = KavoSmartSocketReadModel::udpResponseWithData(datagrams.front());
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_EQ(frames[0]->type(), type);
    EXPECT_EQ(frames[0]->body().at("gwId"), Value("d1"));
    EXPECT_EQ(frames[0]->body().at("ip"), Value("127.0.0.1"));
    EXPECT_EQ(frames[0]->body().at("active"), Value(2));
  }
  listener->close();
  KavoSmartSocketChannel::sharedInstance().resetForTesting();
}

}  // namespace
}  // namespace vx::testing
