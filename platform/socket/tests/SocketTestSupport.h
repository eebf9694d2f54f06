#pragma once
// Helpers for socket tests: waiting on the main loop with a real-time guard,
// counting descriptors and threads, and an echo listener.

#include <dirent.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "vx/socket/TcpListener.h"
#include "vx/sys/RunLoop.h"

namespace vx::sockettest {

inline constexpr auto kGuard = std::chrono::seconds(5);

// Runs the main loop until the predicate holds. A short ticker makes the
// loop look again at state that other threads change (a socket on a serial
// queue, a descriptor the I/O thread releases); the guard only bounds a
// failing test.
inline bool waitFor(const std::function<bool()>& predicate) {
  ScopedTimer ticker = RunLoop::main().scheduleRepeating(std::chrono::milliseconds(1), [] {});
  return RunLoop::main().runUntil(predicate, kGuard);
}

inline std::size_t countEntries(const char* path) {
  std::size_t count = 0;
  if (DIR* dir = opendir(path)) {
    while (dirent* entry = readdir(dir)) {
      if (entry->d_name[0] != '.') ++count;
    }
    closedir(dir);
  }
  return count;
}
inline std::size_t openDescriptorCount() { return countEntries("/proc/self/fd"); }
inline std::size_t threadCount() { return countEntries("/proc/self/task"); }

inline std::string text(const Bytes& bytes) { return std::string(bytes.begin(), bytes.end()); }

// A listener on 127.0.0.1 that echoes every byte back and keeps its
// connections until closed.
class EchoServer {
 public:
  explicit EchoServer(TcpListenerOptions options = {}, DispatchQueuePtr queue = DispatchQueue::main()) {
    auto listener = TcpListener::listen(
        std::move(queue), "127.0.0.1", 0,
        [this](const TcpSocketPtr& socket) {
          std::weak_ptr<TcpSocket> weak = socket;
          socket->setDataHandler([weak](const Bytes& chunk) {
            if (auto s = weak.lock()) (void)s->write(chunk);
          });
          connections.push_back(socket);
        },
        std::move(options));
    if (listener) this->listener = listener.value();
    else error = listener.error();
  }
  ~EchoServer() {
    for (auto& connection : connections) connection->close();
    if (listener) listener->close();
  }
  std::uint16_t port() const { return listener ? listener->port() : 0; }

  TcpListenerPtr listener;
  Error error;
  std::vector<TcpSocketPtr> connections;
};

}  // namespace vx::sockettest
