#pragma once
// MQTT over QUIC through KavoSmartQUICClient. Each open() makes a new
// client on the transport's queue; close() stops and drops it. Errors are
// the client's own, in VXQUICErrorDomain. It keeps the connect timestamps and
// the client's success text for the connection monitor.

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "KavoSmartQUIC/KavoSmartQUICClient.h"
#include "vx/mqtt/Transport.h"

class VXMQTTQUICTransport : public vx::mqtt::Transport,
                            public KavoSmartQUICClientDelegate,
                            public std::enable_shared_from_this<VXMQTTQUICTransport> {
 public:
  // init: host "localhost", port 443, the main queue, version 43, verify on.
  VXMQTTQUICTransport();
  // Closes first.
  ~VXMQTTQUICTransport() override;

  // The IP address for the host, when known: the client connects to it.
  std::optional<std::string> ip() const;
  void setIp(std::optional<std::string> ip);
  std::uint64_t version() const;
  void setVersion(std::uint64_t version);
  bool verify() const;
  void setVerify(bool verify);

  // Seconds since 1970; 0 until stamped.
  double connectStartTime() const;
  double connectEndTime() const;
  // The text the client gave with its success report.
  std::optional<std::string> connectMessage() const;
  // The client of the current open(), if any.
  std::shared_ptr<KavoSmartQUICClient> client() const;

  void open() override;
  void close() override;
  // Always true, also without a client (the bytes are then dropped).
  bool send(const vx::Bytes& data) override;

  // "<VXMQTTQUICTransport host(ip):port state N>" for log lines.
  std::string description() const;

  // KavoSmartQUICClientDelegate, on the queue.
  void quicClient(KavoSmartQUICClient& client, const std::string& connectionSuccessWithMessage) override;
  void quicClient(KavoSmartQUICClient& client, const vx::Error& connectionError) override;
  void quicClient(KavoSmartQUICClient& client, const std::string& connectionClosed, const std::string& connectionId,
                  bool closedByPeer) override;
  void quicClient(KavoSmartQUICClient& client, const vx::Bytes& dataReceived) override;

 private:
  bool isCurrentClient(const KavoSmartQUICClient& client) const;

  mutable std::mutex mutex_;
  std::optional<std::string> ip_;
  std::uint64_t version_ = 43;
  bool verify_ = true;
  double connectStartTime_ = 0;
  double connectEndTime_ = 0;
  std::optional<std::string> connectMessage_;
  std::shared_ptr<KavoSmartQUICClient> client_;
};
