#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "KavoSmartSocketChannelKit/KavoSmartSocketChannelKit.h"
#include "vx/sys/RunLoop.h"

namespace {

class ScriptedEngine : public KavoSmartSocketChannelEngine {
 public:
  vx::Status openUdpServer(std::uint16_t port) override {
    udpOpened.push_back(port);
    return vx::okStatus();
  }
  void closeUdpServer(std::uint16_t port) override { udpClosed.push_back(port); }
  void connectTcp(const std::string& devId, const std::string& host, std::uint16_t port, double timeout,
                  const vx::Dictionary&) override {
    connects.push_back(devId + "@" + host + ":" + std::to_string(port));
    timeoutSeen = timeout;
  }
  void disconnectTcp(const std::string& devId) override {
    KavoSmartSocketChannel::sharedInstance().engineTcpDidDisconnect(devId, std::nullopt);
  }
  void sendTcp(const std::shared_ptr<KavoSmartSocketWriteModel>& request) override {
    auto answer = std::make_shared<KavoSmartSocketReadModel>();
    answer->setType(request->type());
    request->successBlock()(answer);
  }
  std::vector<std::uint16_t> udpOpened, udpClosed;
  std::vector<std::string> connects;
  double timeoutSeen = 0;
};

class RecordingDelegate : public KavoSmartSocketChannelDelegate {
 public:
  void socketDidTcpConnected(KavoSmartSocketChannel&, const std::string& devId) override {
    events.push_back("connected " + devId);
  }
  void socketDidTcpDisconnect(KavoSmartSocketChannel&, const std::string& devId,
                              const std::optional<vx::Error>& error) override {
    events.push_back("disconnected " + devId + (error ? " error" : ""));
  }
  void socket(KavoSmartSocketChannel&, const std::shared_ptr<KavoSmartSocketReadModel>& data, std::int64_t tag,
              const std::string& devId) override {
    events.push_back("tcp " + devId + " type " + std::to_string(data->type()) + " tag " + std::to_string(tag));
  }
  void socket(KavoSmartSocketChannel&, const std::shared_ptr<KavoSmartSocketReadModel>& data) override {
    events.push_back("udp type " + std::to_string(data->type()));
  }
  std::vector<std::string> events;
};

class SocketChannelTest : public ::testing::Test {
 protected:
  void SetUp() override {
    channel().resetForTesting();
    engine = std::make_shared<ScriptedEngine>();
    channel().setEngine(engine);
    delegate = std::make_shared<RecordingDelegate>();
    channel().addDelegate(delegate);
  }
  void TearDown() override {
    channel().resetForTesting();
    vx::RunLoop::main().runUntilIdle();
  }
  static KavoSmartSocketChannel& channel() { return KavoSmartSocketChannel::sharedInstance(); }
  std::shared_ptr<ScriptedEngine> engine;
  std::shared_ptr<RecordingDelegate> delegate;
};

TEST_F(SocketChannelTest, OneClientPerIdWhileOpeningAndAfterwards) {
  const vx::Dictionary info{{"gwId", "gw1"}, {"localKey", "k"}, {"lpv", "3.3"}, {"encrypt", true}};
  EXPECT_FALSE(channel().hasTcpClientWithDevId("gw1"));
  EXPECT_FALSE(channel().hasTcpClientWithDevId(""));
  channel().initTcpClientWithHost("127.0.0.1", info);
  channel().initTcpClientWithHost("127.0.0.1", info);  // opening: nothing new
  EXPECT_TRUE(channel().hasTcpClientWithDevId("gw1"));
  EXPECT_FALSE(channel().isTcpConnected("gw1"));
  channel().engineTcpDidConnect("gw1");
  channel().initTcpClientWithHost("127.0.0.1", info);  // open: reused
  EXPECT_EQ(engine->connects, std::vector<std::string>{"gw1@127.0.0.1:6668"});
  EXPECT_DOUBLE_EQ(engine->timeoutSeen, 5.0);
  EXPECT_TRUE(channel().isTcpConnected("gw1"));
  EXPECT_EQ(delegate->events, std::vector<std::string>{"connected gw1"});
}

TEST_F(SocketChannelTest, ClosingForgetsTheLinkAndReportsTheDisconnection) {
  for (const char* id : {"a", "b"}) {
    channel().initTcpClientWithHost("127.0.0.1", {{"gwId", id}});
    channel().engineTcpDidConnect(id);
  }
  delegate->events.clear();
  channel().closeTcpClientWithDevId("a");
  EXPECT_FALSE(channel().hasTcpClientWithDevId("a"));
  EXPECT_TRUE(channel().hasTcpClientWithDevId("b"));
  channel().closeAllTcpClient();
  EXPECT_FALSE(channel().hasTcpClientWithDevId("b"));
  EXPECT_EQ(delegate->events, (std::vector<std::string>{"disconnected a", "disconnected b"}));
  channel().engineTcpDidDisconnect("c", vx::Error("net", 1));
  EXPECT_EQ(delegate->events.back(), "disconnected c error");
}

TEST_F(SocketChannelTest, RequestsNeedAnOpenLink) {
  auto request = std::make_shared<KavoSmartSocketWriteModel>();
  request->setGwId("gw1");
  request->setType(7);
  std::optional<vx::Error> failed;
  std::shared_ptr<KavoSmartSocketReadModel> answer;
  auto send = [&] {
    channel().sendTcpWithRequest(request, [&](const auto& a) { answer = a; },
                                 [&](const vx::Error& e) { failed = e; });
  };
  send();
  ASSERT_TRUE(failed);
  EXPECT_EQ(failed->code(), kKavoSmartSocketChannelErrorNoLink);
  channel().initTcpClientWithHost("127.0.0.1", {{"gwId", "gw1"}});
  failed.reset();
  send();
  EXPECT_TRUE(failed) << "a link still opening takes no request";
  channel().engineTcpDidConnect("gw1");
  failed.reset();
  send();
  EXPECT_FALSE(failed);
  ASSERT_TRUE(answer);
  EXPECT_EQ(answer->type(), 7);
}

TEST_F(SocketChannelTest, FramesAndBroadcastsReachDelegatesOnTheMainThread) {
  auto frame = std::make_shared<KavoSmartSocketReadModel>();
  frame->setType(8);
  std::thread engineThread([&] {
    channel().engineDidReceiveTcpData("gw1", frame, 3);
    channel().engineDidReceiveUdpData(frame);
  });
  engineThread.join();
  EXPECT_TRUE(delegate->events.empty());
  vx::RunLoop::main().runUntilIdle();
  EXPECT_EQ(delegate->events, (std::vector<std::string>{"tcp gw1 type 8 tag 3", "udp type 8"}));
}

TEST_F(SocketChannelTest, UdpListenersAndInactiveList) {
  channel().initUdpServerWithPort(6666);
  channel().initUdpServerWithPort(6667);
  channel().closeUdpServerWithPort(6666);
  channel().closeUdpServerWithPort(6666);
  EXPECT_EQ(engine->udpClosed, std::vector<std::uint16_t>{6666});
  EXPECT_EQ(channel().udpPorts(), std::set<std::uint16_t>{6667});
  channel().engineMarkInactiveDevice("d1");
  EXPECT_TRUE(channel().isInactiveDevice("d1"));
  channel().removeInactiveDevice("d1");
  EXPECT_FALSE(channel().isInactiveDevice("d1"));
}

}  // namespace
