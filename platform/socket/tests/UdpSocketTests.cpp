#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <utility>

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
      {{std::string("127.0.0.1\0.example", 18), first.value()->localPort()}, kSocketErrorInvalidArgument},
  };
  for (const auto& c : cases) {
    auto status = first.value()->sendTo(Bytes{1}, c.to);
    ASSERT_FALSE(status) << c.to.ip;
    EXPECT_EQ(status.error().code(), c.code);
  }
  auto cutAddress = UdpSocket::bind(DispatchQueue::main(), std::string("127.0.0.1\0.example", 18), 0);
  ASSERT_FALSE(cutAddress);
  EXPECT_EQ(cutAddress.error().code(), kSocketErrorInvalidArgument);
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

TEST(UdpSocketTest, ADatagramLongerThanTheBufferIsDroppedNotCut) {
  auto receiver = UdpSocket::bind(DispatchQueue::main(), "127.0.0.1", 0, {.maxDatagramBytes = 8});
  auto sender = UdpSocket::bind(DispatchQueue::main(), "127.0.0.1", 0);
  ASSERT_TRUE(receiver && sender);
  std::vector<std::string> got;
  receiver.value()->setReceiveHandler(
      [&](const Bytes& datagram, const SocketAddress&) { got.push_back(sockettest::text(datagram)); });
  const SocketAddress to{"127.0.0.1", receiver.value()->localPort()};
  for (const std::string datagram : {"nine byte", "eight by"}) {
    ASSERT_TRUE(sender.value()->sendTo(Bytes(datagram.begin(), datagram.end()), to));
  }
  ASSERT_TRUE(waitFor([&] { return !got.empty(); }));
  EXPECT_EQ(got, std::vector<std::string>{"eight by"});
  EXPECT_EQ(receiver.value()->droppedDatagramCount(), 1u);
  receiver.value()->close();
  sender.value()->close();
}

// A flood on a listening port while the owner's queue is busy: datagrams wait
// for the receive handler only up to the socket's bound, the rest are
// dropped and counted, and once the owner takes what waits the socket
// receives again. Each datagram is sent once the previous one was either
// queued or dropped, so nothing is lost to the kernel's own buffer.
TEST(UdpSocketTest, DatagramsPastTheBacklogBoundAreDroppedWhileTheOwnerIsBusy) {
  auto queue = DispatchQueue::serial("socket.tests.busy-udp-owner");
  UdpSocketOptions options;
  options.maxReceiveBacklogBytes = 4 * 1024;
  auto receiver = UdpSocket::bind(queue, "127.0.0.1", 0, options);
  auto sender = UdpSocket::bind(DispatchQueue::main(), "127.0.0.1", 0);
  ASSERT_TRUE(receiver && sender);
  const UdpSocketPtr socket = receiver.value();
  std::atomic<std::size_t> received{0};
  queue->sync([&] { socket->setReceiveHandler([&](const Bytes&, const SocketAddress&) { ++received; }); });
  std::promise<void> release;
  queue->async([busy = release.get_future().share()] { busy.wait(); });
  struct Releaser {
    std::promise<void>& promise;
    bool done = false;
    void operator()() {
      if (!std::exchange(done, true)) promise.set_value();
    }
    ~Releaser() { (*this)(); }
  } releaser{release};

  const SocketAddress to{"127.0.0.1", socket->localPort()};
  const Bytes datagram(512, 0x5a);
  constexpr std::size_t kSent = 64;
  auto state = [&] { return std::pair(socket->receiveBacklogBytes(), socket->droppedDatagramCount()); };
  for (std::size_t i = 0; i < kSent; ++i) {
    const auto before = state();
    ASSERT_TRUE(sender.value()->sendTo(datagram, to));
    ASSERT_TRUE(waitFor([&] { return state() != before; }));
    EXPECT_LE(socket->receiveBacklogBytes(), options.maxReceiveBacklogBytes);
  }
  const std::size_t dropped = socket->droppedDatagramCount();
  EXPECT_GT(dropped, 0u) << "every datagram waited for the busy owner";
  ASSERT_LT(dropped, kSent);
  const std::size_t queued = kSent - dropped;
  EXPECT_LE(queued * datagram.size(), options.maxReceiveBacklogBytes);

  releaser();
  ASSERT_TRUE(waitFor([&] { return received.load() == queued && socket->receiveBacklogBytes() == 0; }))
      << received.load() << " of " << queued;
  ASSERT_TRUE(sender.value()->sendTo(datagram, to));
  ASSERT_TRUE(waitFor([&] { return received.load() == queued + 1; }));
  EXPECT_EQ(socket->droppedDatagramCount(), dropped);
  queue->sync([&] { socket->close(); });
  sender.value()->close();
}

}  // namespace
}  // namespace vx
