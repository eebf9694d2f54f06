#pragma once
// The channel's default session: the MQTT client's session (vx::mqtt::Session)
// over a fresh racing transport (VXMQTTConcurrentTransport) per connection
// attempt. Each connect makes a new session with the channel's settings:
// keep-alive 60 s, clean session, no will, protocol level 4, callbacks on the
// channel's queue, and the default server-trust policy with its domain name
// set to the configuration's mbHost (the socket may go to an HTTP-DNS
// address while the certificate names the broker). The session's events,
// messages and delivery reports go to KavoSmartMQTTChannel; those of a
// replaced or detached session are dropped.

#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "KavoSmartMQTTChannelKit/KavoSmartMQTTChannelEngine.h"
#include "vx/mqtt/ServerTrustPolicy.h"
#include "vx/mqtt/Session.h"
#include "vx/mqtt/Transport.h"
#include "vx/sys/DispatchQueue.h"

class VXMQTTConfig;

class VXMQTTSessionEngine final : public KavoSmartMQTTChannelEngine {
 public:
  // The transport of one connection attempt, working on the queue.
  using TransportFactory =
      std::function<std::shared_ptr<vx::mqtt::Transport>(const VXMQTTConfig& config, const vx::DispatchQueuePtr& queue)>;

  // `queue`: the channel's serial queue. Without a factory each attempt gets
  // a VXMQTTConcurrentTransport.
  static std::shared_ptr<VXMQTTSessionEngine> create(vx::DispatchQueuePtr queue, TransportFactory factory = {});
  ~VXMQTTSessionEngine() override;

  // The server-trust policy of a connection attempt: the default policy for
  // mbHost. The same settings as the TLS transport's own policy.
  static vx::mqtt::ServerTrustPolicyPtr serverTrustPolicyForConfig(const VXMQTTConfig& config);

  void connect(const VXMQTTConfig& config) override;
  void disconnect() override;
  std::int64_t connectState() const override;
  void subscribe(const std::string& topic, Completion completion) override;
  void unsubscribe(const std::string& topic, Completion completion) override;
  std::uint16_t publish(const vx::Bytes& data, const std::string& topic, int qos, bool retain,
                        Completion completion) override;
  // The host of the transport in use; while none won the race, the address
  // the TCP/TLS transport tried.
  std::string host() const override;
  // Also closes a session that is still connecting: nobody would hear it.
  void detach() override;
  std::optional<VXMQTTApmLinkFacts> linkFacts() const override;

  // The current session; none before the first connect.
  std::shared_ptr<vx::mqtt::Session> session() const;

 private:
  class Relay;
  VXMQTTSessionEngine(vx::DispatchQueuePtr queue, TransportFactory factory);

  const vx::DispatchQueuePtr queue_;
  const TransportFactory factory_;
  mutable std::mutex mutex_;
  std::shared_ptr<vx::mqtt::Session> session_;
  std::shared_ptr<Relay> relay_;  // the delegate of session_
};
