#pragma once
// The QUIC client the MQTT transport races against TLS. This build carries
// the byte stream over a plain TCP connection to a peer that speaks a small
// greeting (see KavoSmartQUICLoopbackPeer): the race, the callbacks and the
// errors are what the transport relies on, not the QUIC wire format.
//
// The client connects only to the address it is given: `ip` when present,
// else `host`. Every callback arrives on the client's queue; after
// stopConnect() returns on that queue no callback arrives.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "vx/runtime/Error.h"
#include "vx/runtime/Value.h"
#include "vx/sys/Clock.h"
#include "vx/sys/DispatchQueue.h"

// Error domain of every error the client reports.
inline constexpr const char* VXQUICErrorDomain = "VXQUICErrorDomain";

// Codes of VXQUICErrorDomain.
enum VXQUICErrorCode : std::int64_t {
  VXQUICErrorConnectFailed = 1,     // the connection could not be made (refused, unreachable, bad address)
  VXQUICErrorHandshakeFailed = 2,   // the peer refused the greeting, or answered nonsense
  VXQUICErrorTimedOut = 3,          // no answer within the connect time-out
  VXQUICErrorConnectionLost = 4,    // reset or failed after the connection was up
  VXQUICErrorInvalidArgument = 5,   // empty host and ip, port 0, already started
};

class KavoSmartQUICClient;

class KavoSmartQUICClientDelegate {
 public:
  static constexpr std::string_view kProtocolName = "KavoSmartQUICClientDelegate";
  virtual ~KavoSmartQUICClientDelegate() = default;

  // quicClient:connectionSuccessWithMessage: — the connection is up; the
  // message is the peer's greeting text.
  virtual void quicClient(KavoSmartQUICClient& client, const std::string& connectionSuccessWithMessage) = 0;
  // quicClient:connectionError: — connecting failed, or the connection
  // broke; nothing more arrives afterwards.
  virtual void quicClient(KavoSmartQUICClient& client, const vx::Error& connectionError) = 0;
  // quicClient:connectionClosed:connectionId:closedByPeer: — the connection
  // ended in order (reason text, connection id); nothing more arrives.
  virtual void quicClient(KavoSmartQUICClient& client, const std::string& connectionClosed,
                          const std::string& connectionId, bool closedByPeer) = 0;
  // quicClient:dataReceived: — bytes of the stream, in order.
  virtual void quicClient(KavoSmartQUICClient& client, const vx::Bytes& dataReceived) = 0;
};

class KavoSmartQUICClient : public std::enable_shared_from_this<KavoSmartQUICClient> {
 public:
  KavoSmartQUICClient();  // init; calls back on the main queue until setQueue
  ~KavoSmartQUICClient(); // stops
  KavoSmartQUICClient(const KavoSmartQUICClient&) = delete;
  KavoSmartQUICClient& operator=(const KavoSmartQUICClient&) = delete;

  void setQueue(vx::DispatchQueuePtr queue);
  const vx::DispatchQueuePtr& queue() const;
  void setDelegate(std::weak_ptr<KavoSmartQUICClientDelegate> delegate);
  // How long connecting (with the greeting) may take; 10 s by default.
  void setConnectTimeout(vx::Clock::Duration timeout);

  // startConnect:ip:port:version:verify:. Connects to `ip` when given (and
  // not empty), else to `host`; `host` is always what the greeting names.
  // The result arrives later as success or error. A second start without
  // stopConnect() reports VXQUICErrorInvalidArgument.
  void startConnect(const std::string& host, const std::optional<std::string>& ip, std::uint32_t port,
                    std::uint64_t version, bool verify);
  // Stops; on the client's queue no callback arrives after it returns.
  void stopConnect();
  // Queues bytes for the peer (dropped when not connected). Any thread.
  void sendData(const vx::Bytes& data);

  bool isConnected() const;
  // Random per start, reported with connectionClosed.
  const std::string& connectionId() const;

 private:
  struct Impl;
  std::shared_ptr<Impl> impl_;
};
