#pragma once
// The peer of KavoSmartQUICClient for tests and local runs: listens on
// 127.0.0.1 (a free port), answers the client's greeting, and then carries
// the stream on to a TCP port on 127.0.0.1 (for example a broker's plain
// listener), so that "MQTT over QUIC" reaches a real broker. It can also
// refuse the greeting, hold it until told (so a race against another
// transport can be decided either way), or drop its connections.

#include <cstdint>
#include <memory>
#include <string>

#include "vx/runtime/Result.h"
#include "vx/sys/DispatchQueue.h"

class KavoSmartQUICLoopbackPeer {
 public:
  enum class Mode {
    Forward,  // accept the greeting and forward to forwardPort
    Refuse,   // answer the greeting with an error (code and text below)
    Hold,     // keep greetings unanswered until release() or refuseHeld()
  };

  // forwardPort: the 127.0.0.1 port the stream is carried on to; 0 makes
  // the peer echo the stream back instead.
  static vx::Result<std::shared_ptr<KavoSmartQUICLoopbackPeer>> start(vx::DispatchQueuePtr queue,
                                                                     std::uint16_t forwardPort);
  ~KavoSmartQUICLoopbackPeer();
  KavoSmartQUICLoopbackPeer(const KavoSmartQUICLoopbackPeer&) = delete;
  KavoSmartQUICLoopbackPeer& operator=(const KavoSmartQUICLoopbackPeer&) = delete;

  std::uint16_t port() const;
  void setMode(Mode mode);
  // Error code and text of refused greetings (Refuse, refuseHeld()).
  void setRefusal(std::int64_t code, std::string message);
  // Text sent with an accepted greeting.
  void setSuccessMessage(std::string message);

  // Greetings received so far (host, version and verify of the last one).
  std::size_t greetingCount() const;
  std::size_t heldCount() const;
  std::string lastGreetingHost() const;
  std::uint64_t lastGreetingVersion() const;
  bool lastGreetingVerify() const;

  void release();     // accept every held greeting (forwarding starts)
  void refuseHeld();  // refuse every held greeting
  // Ends every connection in order (the clients see closedByPeer).
  void closeConnections();
  // Stops listening and drops every connection.
  void stop();

 private:
  KavoSmartQUICLoopbackPeer();
  struct Impl;
  std::shared_ptr<Impl> impl_;
};
