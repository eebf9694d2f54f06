#include <gtest/gtest.h>

#include "SocketTestSupport.h"
#include "vx/socket/UdpSocket.h"

namespace vx {
namespace {

using sockettest::waitFor;

TEST(UdpSocketTest, SendsToAndReceivesWithTheSender) {
  for (const std::string ip : {"127.0.0.1", "::1"}) {
    SCOPED_TRACE(ip);
    auto receiver = UdpSocket::bind(DispatchQueue::main(), ip, 0);
    if (!receiver && ip == "::1") GTEST_SKIP() << "no IPv6 loopback here";
    ASSERT_TRUE(receiver) << receiver.error().description();
    auto sender = UdpSocket::bind(DispatchQueue::main(), ip, 0);
    ASSERT_TRUE(sender);
    std::vector<std::pair<std::string, SocketAddress>> got;
    receiver.value()->setReceiveHandler(
        [&](const Bytes& datagram, const SocketAddress& from) { got.emplace_back(sockettest::text(datagram), from); });
    const SocketAddress to{ip, receiver.value()->localPort()};
    ASSERT_TRUE(sender.value()->sendTo(Bytes{'o', 'n', 'e'}, to));
    ASSERT_TRUE(sender.value()->sendTo(Bytes{'t', 'w', 'o'}, to));
    ASSERT_TRUE(waitFor([&] { return got.size() == 2; }));
    EXPECT_EQ(got[0].first, "one");  // datagrams keep their bounds
    EXPECT_EQ(got[1].first, "two");
    EXPECT_EQ(got[0].second, (SocketAddress{ip, sender.value()->localPort()}));
    receiver.value()->close();
    sender.value()->close();
  }
}

TEST(UdpSocketTest, SharesAPortWithReuseAddressAndRefusesBadTargets) {
  auto first = UdpSocket::bind(DispatchQueue::main(), "127.0.0.1", 0, {.reuseAddress = true, .reusePort = true});
  ASSERT_TRUE(first);
  auto second = UdpSocket::bind(DispatchQueue::main(), "127.0.0.1", first.value()->localPort(),
                                {.reuseAddress = true, .reusePort = true});
  EXPECT_TRUE(second) << second.error().description();

  struct Case {
    SocketAddress to;
    std::int64_t code;
  };
  const Case cases[] = {
      {{"not-an-address", 1}, kSocketErrorInvalidArgument},
      {{"::1", 1}, kSocketErrorInvalidArgument},  // other family
  };
  for (const auto& c : cases) {
    auto status = first.value()->sendTo(Bytes{1}, c.to);
    ASSERT_FALSE(status) << c.to.ip;
    EXPECT_EQ(status.error().code(), c.code);
  }
  first.value()->close();
  auto closed = first.value()->sendTo(Bytes{1}, {"127.0.0.1", 9});
  ASSERT_FALSE(closed);
  EXPECT_EQ(closed.error().code(), kSocketErrorNotConnected);
}

TEST(UdpSocketTest, NothingIsReportedAfterClose) {
  auto receiver = UdpSocket::bind(DispatchQueue::main(), "127.0.0.1", 0);
  auto sender = UdpSocket::bind(DispatchQueue::main(), "127.0.0.1", 0);
  ASSERT_TRUE(receiver && sender);
  int count = 0;
  receiver.value()->setReceiveHandler([&](const Bytes&, const SocketAddress&) {
    ++count;
    receiver.value()->close();
  });
  for (int i = 0; i < 20; ++i) ASSERT_TRUE(sender.value()->sendTo(Bytes{1}, {"127.0.0.1", receiver.value()->localPort()}));
  ASSERT_TRUE(waitFor([&] { return count > 0; }));
  RunLoop::main().runUntil([] { return false; }, std::chrono::milliseconds(50));
  EXPECT_EQ(count, 1);
}

}  // namespace
}  // namespace vx
