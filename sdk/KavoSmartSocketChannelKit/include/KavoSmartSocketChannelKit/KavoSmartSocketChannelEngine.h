#pragma once
// The part of the LAN channel that owns the sockets: UDP listeners, TCP
// clients, framing and encryption. The channel object keeps what callers
// rely on (the table of clients, the delegates on the main thread, the
// inactive list) and hands the wire work to an engine, which reports back
// through the KavoSmartSocketChannel::engine... calls. Tests install a
// scripted engine; without one no link ever opens.

#include <cstdint>
#include <memory>
#include <string>

#include "vx/runtime/Result.h"
#include "vx/runtime/Value.h"

class KavoSmartSocketWriteModel;

class KavoSmartSocketChannelEngine {
 public:
  virtual ~KavoSmartSocketChannelEngine() = default;

  virtual vx::Status openUdpServer(std::uint16_t port) = 0;
  virtual void closeUdpServer(std::uint16_t port) = 0;
  // Opens the TCP link of devId; reports engineTcpDidConnect or
  // engineTcpDidDisconnect (with an error) later.
  virtual void connectTcp(const std::string& devId, const std::string& host, std::uint16_t port,
                          double timeoutSeconds, const vx::Dictionary& devInfo) = 0;
  // Closes the link; reports engineTcpDidDisconnect.
  virtual void disconnectTcp(const std::string& devId) = 0;
  // Numbers, frames, encrypts and sends the request on its link, then calls
  // exactly one of the request's blocks with the answer or the error.
  virtual void sendTcp(const std::shared_ptr<KavoSmartSocketWriteModel>& request) = 0;
};
