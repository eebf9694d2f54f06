#include <fcntl.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cstring>
#include <future>

#include "SocketTestSupport.h"
#include "vx/socket/TcpListener.h"
#include "vx/socket/TcpSocket.h"
#include "vx/sys/Clock.h"

namespace vx {
namespace {

using sockettest::EchoServer;
using sockettest::text;
using sockettest::waitFor;

// A bare listening socket on a free loopback port, for tests that play the
// peer with system calls; -1 when it cannot be had.
int rawLoopbackListener(int backlog, sockaddr_in& address) {
  const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  address = sockaddr_in{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
      ::listen(fd, backlog) != 0 || ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
    if (fd >= 0) ::close(fd);
    return -1;
  }
  return fd;
}

struct ClientLog {
  bool connected = false;
  std::string received;
  std::optional<Error> error;
  bool closedByPeer = false;
  int reports = 0;

  void attach(const TcpSocketPtr& socket) {
    socket->setConnectedHandler([this] { connected = true; });
    socket->setDataHandler([this](const Bytes& chunk) {
      received += text(chunk);
      ++reports;
    });
    socket->setErrorHandler([this](const Error& e) { error = e; });
    socket->setClosedHandler([this] { closedByPeer = true; });
  }
};

TEST(TcpSocketTest, ConnectsToLiteralsAndHostNamesAndEchoes) {
  EchoServer server;
  ASSERT_TRUE(server.listener) << server.error.description();
  for (const std::string host : {"127.0.0.1", "localhost"}) {
    SCOPED_TRACE(host);
    auto socket = TcpSocket::create(DispatchQueue::main());
    ClientLog log;
    log.attach(socket);
    ASSERT_TRUE(socket->connect(host, server.port()));
    // Bytes written before the connection is up go out once it is.
    ASSERT_TRUE(socket->write(std::string("hello ")));
    ASSERT_TRUE(waitFor([&] { return log.connected; }));
    EXPECT_TRUE(socket->isConnected());
    ASSERT_TRUE(socket->write(std::string("world")));
    ASSERT_TRUE(waitFor([&] { return log.received == "hello world"; })) << log.received;
    EXPECT_EQ(socket->remoteAddress()->port, server.port());
    EXPECT_EQ(socket->host(), host);
    socket->close();
    EXPECT_FALSE(socket->isConnected());
    EXPECT_FALSE(log.error.has_value());
  }
}

TEST(TcpSocketTest, ReportsOnTheQueueItIsGiven) {
  EchoServer server;
  auto queue = DispatchQueue::serial("test.socket.serial");
  auto socket = TcpSocket::create(queue);
  std::atomic<bool> connectedOnQueue{false}, dataOnQueue{false};
  queue->sync([&] {
    socket->setConnectedHandler([&] { connectedOnQueue = queue->isCurrent(); });
    socket->setDataHandler([&](const Bytes&) { dataOnQueue = queue->isCurrent(); });
    ASSERT_TRUE(socket->connect("127.0.0.1", server.port()));
    ASSERT_TRUE(socket->write(std::string("x")));
  });
  ASSERT_TRUE(waitFor([&] { return dataOnQueue.load(); }));
  EXPECT_TRUE(connectedOnQueue.load());
  queue->sync([&] { socket->close(); });
}

TEST(TcpSocketTest, RefusedConnectionReportsTheSystemError) {
  // A port that was just ours and is closed now refuses.
  std::uint16_t port = 0;
  {
    auto listener = TcpListener::listen(DispatchQueue::main(), "127.0.0.1", 0, [](const TcpSocketPtr&) {});
    ASSERT_TRUE(listener);
    port = listener.value()->port();
    listener.value()->close();
  }
  ASSERT_TRUE(waitFor([&] {  // the I/O thread releases the port
    auto probe = TcpListener::listen(DispatchQueue::main(), "127.0.0.1", port, [](const TcpSocketPtr&) {});
    return probe.ok();
  }));
  auto socket = TcpSocket::create(DispatchQueue::main());
  ClientLog log;
  log.attach(socket);
  ASSERT_TRUE(socket->connect("127.0.0.1", port));
  ASSERT_TRUE(waitFor([&] { return log.error.has_value(); }));
  EXPECT_EQ(log.error->domain(), kSocketErrorDomain);
  EXPECT_EQ(log.error->code(), ECONNREFUSED);
  EXPECT_FALSE(log.connected);
  EXPECT_TRUE(socket->isClosed());
  EXPECT_FALSE(socket->write(std::string("late")));
}

TEST(TcpSocketTest, ArgumentErrorsAreReturnedAtOnce) {
  struct Case {
    std::string host;
    std::uint16_t port;
    std::int64_t code;
  };
  const Case cases[] = {{"", 80, kSocketErrorInvalidArgument}, {"127.0.0.1", 0, kSocketErrorInvalidArgument}};
  for (const auto& c : cases) {
    auto socket = TcpSocket::create(DispatchQueue::main());
    auto status = socket->connect(c.host, c.port);
    ASSERT_FALSE(status);
    EXPECT_EQ(status.error().code(), c.code);
  }
  EchoServer server;
  auto socket = TcpSocket::create(DispatchQueue::main());
  ASSERT_TRUE(socket->connect("127.0.0.1", server.port()));
  auto again = socket->connect("127.0.0.1", server.port());
  ASSERT_FALSE(again);
  EXPECT_EQ(again.error().code(), kSocketErrorBusy);
}

// The system's address parsers and resolver read C strings: a host with a 0
// byte would be read up to it ("127.0.0.1\0.example" as 127.0.0.1), so such
// a host is no address and connecting to it fails at once.
TEST(TcpSocketTest, HostsWithA0ByteAreRefusedNotCut) {
  using namespace std::string_literals;
  struct Literal {
    std::string text;
    bool ipv4;
    bool ip;
  };
  const Literal literals[] = {
      {"127.0.0.1", true, true},
      {"::1", false, true},
      {"127.0.0.1\0.example"s, false, false},
      {"1.2.3.4\0"s, false, false},
      {"::1\0evil"s, false, false},
      {"\0"s, false, false},
  };
  for (const auto& l : literals) {
    SCOPED_TRACE(l.text.c_str());
    EXPECT_EQ(isIPv4Literal(l.text), l.ipv4);
    EXPECT_EQ(isIpLiteral(l.text), l.ip);
  }

  EchoServer server;
  ASSERT_TRUE(server.listener) << server.error.description();
  struct Connect {
    const char* what;
    std::string host;
    bool tls;
    std::string serverName;
    std::string verifyName;
  };
  const Connect connects[] = {
      {"address", "127.0.0.1\0.example"s, false, "", ""},
      {"host name", "localhost\0.example"s, false, "", ""},
      {"TLS name to check", "127.0.0.1", true, "", "localhost\0.evil"s},
      {"TLS server name", "127.0.0.1", true, "localhost\0.evil"s, ""},
  };
  for (const auto& c : connects) {
    SCOPED_TRACE(c.what);
    TcpSocketOptions options;
    if (c.tls) {
      options.tls.emplace();
      options.tls->serverName = c.serverName;
      options.tls->verifyName = c.verifyName;
    }
    auto socket = TcpSocket::create(DispatchQueue::main(), options);
    const Status status = socket->connect(c.host, server.port());
    ASSERT_FALSE(status) << "connected to " << c.host.c_str();
    EXPECT_EQ(status.error().code(), kSocketErrorInvalidArgument);
    EXPECT_NE(status.error().description().find("0 byte"), std::string::npos) << status.error().description();
    socket->close();
  }

  auto listener = TcpListener::listen(DispatchQueue::main(), "127.0.0.1\0.example"s, 0, [](const TcpSocketPtr&) {});
  ASSERT_FALSE(listener);
  EXPECT_EQ(listener.error().code(), kSocketErrorInvalidArgument);
}

TEST(TcpSocketTest, UnknownHostNameFails) {
  auto socket = TcpSocket::create(DispatchQueue::main());
  ClientLog log;
  log.attach(socket);
  ASSERT_TRUE(socket->connect("no-such-host.invalid", 1883));
  ASSERT_TRUE(waitFor([&] { return log.error.has_value(); }));
  EXPECT_EQ(log.error->code(), kSocketErrorHostNotFound);
}

// A listener whose accept queue is full drops further handshakes, so the
// connect stays pending and only the time-out (a timer on the manual
// clock) ends it.
TEST(TcpSocketTest, ConnectTimesOutOnTheClock) {
  sockaddr_in addr{};
  const int server = rawLoopbackListener(0, addr);
  ASSERT_GE(server, 0);
  std::vector<int> fillers;
  {  // one connection fills an accept queue of length 0
    const int filler = ::socket(AF_INET, SOCK_STREAM, 0);
    timeval guard{2, 0};
    setsockopt(filler, SOL_SOCKET, SO_SNDTIMEO, &guard, sizeof guard);
    ASSERT_EQ(::connect(filler, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
    fillers.push_back(filler);
  }
  auto clock = std::make_shared<ManualClock>();
  Clock::setShared(clock);
  TcpSocketOptions options;
  options.connectTimeout = std::chrono::seconds(5);
  auto socket = TcpSocket::create(DispatchQueue::main(), options);
  ClientLog log;
  log.attach(socket);
  ASSERT_TRUE(socket->connect("127.0.0.1", ntohs(addr.sin_port)));
  RunLoop::main().advance(std::chrono::milliseconds(4900));
  EXPECT_FALSE(log.error.has_value());
  RunLoop::main().advance(std::chrono::milliseconds(200));
  Clock::setShared(nullptr);
  ASSERT_TRUE(log.error.has_value());
  EXPECT_EQ(log.error->code(), ETIMEDOUT);
  EXPECT_FALSE(log.connected);
  for (int fd : fillers) ::close(fd);
  ::close(server);
}

TEST(TcpSocketTest, PeerCloseReportsClosedOnce) {
  TcpSocketPtr accepted;
  auto listener = TcpListener::listen(DispatchQueue::main(), "127.0.0.1", 0,
                                      [&](const TcpSocketPtr& socket) { accepted = socket; });
  ASSERT_TRUE(listener);
  auto socket = TcpSocket::create(DispatchQueue::main());
  ClientLog log;
  log.attach(socket);
  ASSERT_TRUE(socket->connect("127.0.0.1", listener.value()->port()));
  ASSERT_TRUE(waitFor([&] { return log.connected && accepted; }));
  ASSERT_TRUE(accepted->write(std::string("bye")));
  ASSERT_TRUE(waitFor([&] { return log.received == "bye"; }));
  accepted->close();
  ASSERT_TRUE(waitFor([&] { return log.closedByPeer; }));
  EXPECT_FALSE(log.error.has_value());
  EXPECT_TRUE(socket->isClosed());
}

TEST(TcpSocketTest, NoHandlerRunsAfterCloseOnItsQueue) {
  TcpSocketPtr accepted;
  auto listener = TcpListener::listen(DispatchQueue::main(), "127.0.0.1", 0,
                                      [&](const TcpSocketPtr& socket) { accepted = socket; });
  ASSERT_TRUE(listener);
  auto socket = TcpSocket::create(DispatchQueue::main());
  int afterClose = 0;
  bool closed = false;
  socket->setDataHandler([&](const Bytes&) {
    if (closed) ++afterClose;
    socket->close();  // from inside a handler
    closed = true;
  });
  socket->setClosedHandler([&] { if (closed) ++afterClose; });
  socket->setErrorHandler([&](const Error&) { if (closed) ++afterClose; });
  ASSERT_TRUE(socket->connect("127.0.0.1", listener.value()->port()));
  ASSERT_TRUE(waitFor([&] { return accepted != nullptr; }));
  // Many separate chunks, then the end of the stream: all of it is in
  // flight when the first chunk closes the socket.
  for (int i = 0; i < 50; ++i) ASSERT_TRUE(accepted->write(std::string(1000, 'a')));
  ASSERT_TRUE(waitFor([&] { return closed; }));
  accepted->close();
  RunLoop::main().runUntil([] { return false; }, std::chrono::milliseconds(100));
  EXPECT_EQ(afterClose, 0);
}

TEST(TcpSocketTest, SendBufferIsBounded) {
  TcpSocketOptions options;
  options.maxSendBufferBytes = 10;
  auto socket = TcpSocket::create(DispatchQueue::main(), options);
  // Not connected yet: bytes wait in the buffer, up to the bound.
  ASSERT_TRUE(socket->write(std::string(8, 'a')));
  auto over = socket->write(std::string(3, 'b'));
  ASSERT_FALSE(over);
  EXPECT_EQ(over.error().code(), kSocketErrorSendBufferFull);
  EXPECT_EQ(socket->pendingSendBytes(), 8u);
  ASSERT_TRUE(socket->write(std::string(2, 'c')));
  socket->close();
  auto closed = socket->write(std::string("x"));
  ASSERT_FALSE(closed);
  EXPECT_EQ(closed.error().code(), kSocketErrorNotConnected);
}

TEST(TcpSocketTest, LargeTransfersArriveWhole) {
  EchoServer server;
  auto socket = TcpSocket::create(DispatchQueue::main());
  ClientLog log;
  log.attach(socket);
  ASSERT_TRUE(socket->connect("127.0.0.1", server.port()));
  std::string payload;
  for (int i = 0; i < 300000; ++i) payload.push_back(static_cast<char>('a' + i % 26));
  ASSERT_TRUE(socket->write(payload));
  ASSERT_TRUE(waitFor([&] { return log.received.size() >= payload.size(); }));
  EXPECT_EQ(log.received, payload);
  socket->close();
}

// A peer that sends faster than the socket's owner takes the bytes (its
// queue is busy): the socket stops reading at its backlog bound, so the peer
// is slowed by TCP instead of this process holding all it sends; once the
// owner takes the bytes, reading resumes and every byte arrives in order.
TEST(TcpSocketTest, APeerSendingFasterThanTheOwnerTakesIsSlowedNotBuffered) {
  sockaddr_in address{};
  const int listening = rawLoopbackListener(1, address);
  ASSERT_GE(listening, 0);

  auto queue = DispatchQueue::serial("socket.tests.busy-owner");
  TcpSocketOptions options;
  options.maxReceiveBacklogBytes = 256 * 1024;
  auto socket = TcpSocket::create(queue, options);
  std::atomic<std::size_t> received{0};
  std::atomic<bool> inOrder{true};
  auto patternAt = [](std::size_t offset) { return static_cast<std::uint8_t>(offset % 251); };
  queue->sync([&] {
    socket->setDataHandler([&](const Bytes& chunk) {
      const std::size_t start = received.load();
      for (std::size_t i = 0; i < chunk.size(); ++i) {
        if (chunk[i] != patternAt(start + i)) inOrder = false;
      }
      received += chunk.size();
    });
  });
  ASSERT_TRUE(socket->connect("127.0.0.1", ntohs(address.sin_port)));
  const int peer = ::accept4(listening, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
  ASSERT_GE(peer, 0);
  std::promise<void> release;
  queue->async([busy = release.get_future().share()] { busy.wait(); });

  // Send until the socket stops taking bytes: the kernel's buffers on both
  // sides and the backlog fill, and the peer's writes stall.
  constexpr std::size_t kCap = 64 * 1024 * 1024;
  std::size_t sent = 0;
  std::vector<std::uint8_t> chunk(64 * 1024);
  while (sent < kCap) {
    for (std::size_t i = 0; i < chunk.size(); ++i) chunk[i] = patternAt(sent + i);
    const ssize_t n = ::send(peer, chunk.data(), chunk.size(), MSG_NOSIGNAL);
    if (n > 0) {
      sent += static_cast<std::size_t>(n);
      continue;
    }
    ASSERT_TRUE(errno == EAGAIN || errno == EINTR) << std::strerror(errno);
    pollfd writable{peer, POLLOUT, 0};
    if (::poll(&writable, 1, 200) == 0) break;  // stalled: nothing was read for a while
  }
  EXPECT_LT(sent, kCap / 2) << "the socket kept reading for an owner that took nothing";

  release.set_value();
  EXPECT_TRUE(waitFor([&] { return received.load() == sent; })) << received.load() << " of " << sent;
  EXPECT_TRUE(inOrder.load());
  queue->sync([&] { socket->close(); });
  ::close(peer);
  ::close(listening);
}

TEST(TcpSocketTest, ClosingLeavesNoDescriptorOrThread) {
  {  // the I/O thread and the worker pool exist before counting
    EchoServer warm;
    auto socket = TcpSocket::create(DispatchQueue::main());
    bool done = false;
    socket->setConnectedHandler([&] { done = true; });
    ASSERT_TRUE(socket->connect("localhost", warm.port()));
    ASSERT_TRUE(waitFor([&] { return done; }));
  }
  const std::size_t threads = sockettest::threadCount();
  RunLoop::main().runUntil([] { return false; }, std::chrono::milliseconds(50));
  const std::size_t baseline = sockettest::openDescriptorCount();
  for (int round = 0; round < 3; ++round) {
    EchoServer server;
    std::vector<TcpSocketPtr> sockets;
    int connected = 0;
    for (int i = 0; i < 5; ++i) {
      auto socket = TcpSocket::create(DispatchQueue::main());
      socket->setConnectedHandler([&] { ++connected; });
      ASSERT_TRUE(socket->connect("127.0.0.1", server.port()));
      sockets.push_back(socket);
    }
    ASSERT_TRUE(waitFor([&] { return connected == 5 && server.connections.size() == 5; }));
    for (auto& s : sockets) s->close();
  }
  EXPECT_TRUE(waitFor([&] { return sockettest::openDescriptorCount() == baseline; }))
      << sockettest::openDescriptorCount() << " vs " << baseline;
  EXPECT_LE(sockettest::threadCount(), threads);
}

}  // namespace
}  // namespace vx
