#pragma once
// The transport the channel's session holds: it races MQTT over TCP with
// TLS against MQTT over QUIC and keeps the first one that opens (the current
// transport); the other is closed when it opens later, and its failures go
// only to the connection monitor.
//
// The QUIC transport exists only when the SDK switch "quicEnabled" is on at
// creation and the configuration allows QUIC with a host and a port; it is
// opened only when the switch is still on at open(). The TCP/TLS transport
// always exists and goes to the HTTP-DNS address of mbHost (mbHost itself
// when none is known), checked against mbHost.
//
// When every transport that was opened fails before any of them opens, the
// session is told did fail (with the TCP/TLS transport's error), so the
// channel's reconnect rules run; the state becomes 3 as for a failure of the
// current transport.
//
// All of it works on the channel's serial queue; close() is synchronous on
// it and runs inline when called from it.

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "KavoSmartMQTTChannelKit/VXMQTTConfig.h"
#include "KavoSmartMQTTChannelKit/VXMQTTQUICTransport.h"
#include "KavoSmartMQTTChannelKit/VXMQTTTCPSSLTransport.h"
#include "vx/mqtt/Transport.h"
#include "vx/sys/DispatchQueue.h"

class VXMQTTConcurrentTransport : public vx::mqtt::Transport,
                                  public vx::mqtt::TransportDelegate,
                                  public std::enable_shared_from_this<VXMQTTConcurrentTransport> {
 public:
  // initWithConfig:queue:. `queue` is the channel's serial queue.
  static std::shared_ptr<VXMQTTConcurrentTransport> initWithConfig(const VXMQTTConfig& config,
                                                                    vx::DispatchQueuePtr queue);
  ~VXMQTTConcurrentTransport() override;

  const VXMQTTConfig& config() const { return config_; }
  bool useQuic() const { return useQuic_; }
  const std::shared_ptr<VXMQTTTCPSSLTransport>& tcpTransport() const { return tcpTransport_; }
  // None unless the QUIC conditions held at creation.
  const std::shared_ptr<VXMQTTQUICTransport>& quicTransport() const { return quicTransport_; }
  // The current transport: none until one opens and after it closes.
  std::shared_ptr<vx::mqtt::Transport> transport() const;

  // The current transport's host and port ("" and 0 while there is none).
  std::string host() const override;
  void setHost(std::string host) override;  // ignored: not stored
  std::uint32_t port() const override;
  void setPort(std::uint32_t port) override;  // ignored: not stored

  void open() override;
  void close() override;
  // The current transport's send; false without one.
  bool send(const vx::Bytes& data) override;

  std::string description() const;

  // TransportDelegate: the inner transports' reports, on the queue.
  void transportDidOpen(vx::mqtt::Transport& transport) override;
  void transportDidReceiveMessage(vx::mqtt::Transport& transport, const vx::Bytes& data) override;
  void transportDidClose(vx::mqtt::Transport& transport) override;
  void transportDidFail(vx::mqtt::Transport& transport, const vx::Error& error) override;

  // Where the transports find the address of a host: the HTTP-DNS lookup
  // (KavoSmartHTTPDNS getIpWithHost:) unless replaced. Tests replace it so
  // that nothing asks a DNS service; an empty function restores the lookup.
  using HostResolver = std::function<std::optional<std::string>(const std::string& host)>;
  static void setHostResolverForTesting(HostResolver resolver);

 private:
  VXMQTTConcurrentTransport(const VXMQTTConfig& config, vx::DispatchQueuePtr queue);
  void createInnerTransports();
  bool isInner(const vx::mqtt::Transport& transport, bool* isQuic) const;
  std::shared_ptr<vx::mqtt::Transport> innerShared(const vx::mqtt::Transport& transport) const;

  const VXMQTTConfig config_;
  bool useQuic_ = false;
  std::shared_ptr<VXMQTTTCPSSLTransport> tcpTransport_;
  std::shared_ptr<VXMQTTQUICTransport> quicTransport_;

  mutable std::mutex raceMutex_;
  std::weak_ptr<vx::mqtt::Transport> current_;
  // The race as seen by open(): which transports were opened, which failed
  // before any opened, and the TCP/TLS error to pass on if all did.
  bool tcpOpened_ = false;
  bool quicOpened_ = false;
  bool tcpFailed_ = false;
  bool quicFailed_ = false;
  bool anyOpened_ = false;
  bool allFailedReported_ = false;
  std::optional<vx::Error> tcpError_;
  std::optional<vx::Error> quicError_;
};
