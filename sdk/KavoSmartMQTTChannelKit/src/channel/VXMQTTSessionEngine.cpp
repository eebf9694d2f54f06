#include "KavoSmartMQTTChannelKit/VXMQTTSessionEngine.h"

#include <atomic>
#include <typeinfo>
#include <utility>

#include "KavoSmartMQTTChannelKit/KavoSmartMQTTChannel.h"
#include "KavoSmartMQTTChannelKit/VXMQTTConfig.h"
#include "KavoSmartMQTTChannelKit/VXMQTTConcurrentTransport.h"

// Hands what one session hears to the channel until it is cut off (the
// session was replaced or the channel closed).
class VXMQTTSessionEngine::Relay final : public vx::mqtt::SessionDelegate {
 public:
  void cutOff() { attached_ = false; }

  void handleEvent(vx::mqtt::Session&, vx::mqtt::SessionEvent event, const std::optional<vx::Error>& error) override {
    if (attached_) KavoSmartMQTTChannel::sharedInstance().sessionHandleEvent(static_cast<std::int64_t>(event), error);
  }
  void newMessage(vx::mqtt::Session&, const vx::Bytes& data, const std::string& topic, vx::mqtt::QosLevel, bool,
                  std::uint16_t) override {
    if (attached_) KavoSmartMQTTChannel::sharedInstance().sessionNewMessage(data, topic);
  }
  void messageDelivered(vx::mqtt::Session&, std::uint16_t messageId) override {
    if (attached_) KavoSmartMQTTChannel::sharedInstance().sessionMessageDelivered(messageId);
  }

 private:
  std::atomic<bool> attached_{true};
};

namespace {

vx::Error noSessionError() {
  return vx::Error(vx::mqtt::kErrorDomain, 0, "no MQTT session");
}

// The racing transport itself, not a kind derived from it; none otherwise.
VXMQTTConcurrentTransport* exactlyRacing(vx::mqtt::Transport* transport) {
  if (!transport) return nullptr;
  const vx::mqtt::Transport& t = *transport;
  if (typeid(t) != typeid(VXMQTTConcurrentTransport)) return nullptr;
  return static_cast<VXMQTTConcurrentTransport*>(transport);
}

vx::mqtt::Session::Completion relayCompletion(KavoSmartMQTTChannelEngine::Completion completion) {
  if (!completion) return {};
  return [completion = std::move(completion)](const std::optional<vx::Error>& error) { completion(error); };
}

}  // namespace

std::shared_ptr<VXMQTTSessionEngine> VXMQTTSessionEngine::create(vx::DispatchQueuePtr queue, TransportFactory factory) {
  return std::shared_ptr<VXMQTTSessionEngine>(new VXMQTTSessionEngine(std::move(queue), std::move(factory)));
}

VXMQTTSessionEngine::VXMQTTSessionEngine(vx::DispatchQueuePtr queue, TransportFactory factory)
    : queue_(std::move(queue)), factory_(std::move(factory)) {}

VXMQTTSessionEngine::~VXMQTTSessionEngine() { detach(); }

vx::mqtt::ServerTrustPolicyPtr VXMQTTSessionEngine::serverTrustPolicyForConfig(const VXMQTTConfig& config) {
  auto policy = vx::mqtt::ServerTrustPolicy::defaultPolicy();
  policy->setDomainName(config.mbHost());
  return policy;
}

void VXMQTTSessionEngine::connect(const VXMQTTConfig& config) {
  vx::mqtt::SessionOptions options;
  options.clientId = config.clientId();
  options.userName = config.userName();
  options.password = config.password();
  options.keepAliveInterval = 60;
  options.cleanSession = true;
  options.willFlag = false;
  options.willQoS = vx::mqtt::QosLevel::AtMostOnce;
  options.willRetainFlag = false;
  options.protocolLevel = 4;
  options.queue = queue_;
  options.securityPolicy = serverTrustPolicyForConfig(config);
  auto session = vx::mqtt::Session::create(std::move(options));
  auto relay = std::make_shared<Relay>();
  session->setDelegate(relay);

  std::shared_ptr<vx::mqtt::Transport> transport =
      factory_ ? factory_(config, queue_) : VXMQTTConcurrentTransport::initWithConfig(config, queue_);
  if (transport) session->setTransport(transport);

  std::shared_ptr<vx::mqtt::Session> old;
  std::shared_ptr<Relay> oldRelay;
  {
    std::lock_guard lock(mutex_);
    old = std::exchange(session_, session);
    oldRelay = std::exchange(relay_, relay);
  }
  if (oldRelay) oldRelay->cutOff();
  // A replaced session that is still connecting would otherwise connect on
  // its own, unheard.
  if (old && old->status() != vx::mqtt::SessionStatus::Closed) old->close();
  session->connect();
}

void VXMQTTSessionEngine::disconnect() {
  if (auto s = session()) s->close();
}

std::int64_t VXMQTTSessionEngine::connectState() const {
  auto s = session();
  return s ? static_cast<std::int64_t>(s->status()) : KavoSmartMQTTConnectStateCreated;
}

void VXMQTTSessionEngine::subscribe(const std::string& topic, Completion completion) {
  auto s = session();
  if (!s) {
    if (completion) completion(noSessionError());
    return;
  }
  s->subscribe(topic, vx::mqtt::QosLevel::AtLeastOnce, relayCompletion(std::move(completion)));
}

void VXMQTTSessionEngine::unsubscribe(const std::string& topic, Completion completion) {
  auto s = session();
  if (!s) {
    if (completion) completion(noSessionError());
    return;
  }
  s->unsubscribe(topic, relayCompletion(std::move(completion)));
}

std::uint16_t VXMQTTSessionEngine::publish(const vx::Bytes& data, const std::string& topic, int qos, bool retain,
                                           Completion completion) {
  auto s = session();
  if (!s) {
    if (completion) completion(noSessionError());
    return 0;
  }
  return s->publish(data, topic, retain, static_cast<vx::mqtt::QosLevel>(qos), relayCompletion(std::move(completion)));
}

std::string VXMQTTSessionEngine::host() const {
  auto s = session();
  if (!s) return {};
  std::string host = s->host();
  // No transport won the race (every attempt failed): the address tried is
  // the TCP/TLS transport's, which the HTTP-DNS check needs to know.
  if (host.empty()) {
    auto transport = s->transport();
    if (auto* racing = exactlyRacing(transport.get())) {
      if (const auto& tcp = racing->tcpTransport()) host = tcp->host();
    }
  }
  return host;
}

void VXMQTTSessionEngine::detach() {
  std::shared_ptr<vx::mqtt::Session> s;
  std::shared_ptr<Relay> relay;
  {
    std::lock_guard lock(mutex_);
    s = session_;
    relay = relay_;
  }
  if (relay) relay->cutOff();
  if (s && s->status() != vx::mqtt::SessionStatus::Closed) s->close();
}

std::shared_ptr<vx::mqtt::Session> VXMQTTSessionEngine::session() const {
  std::lock_guard lock(mutex_);
  return session_;
}

std::optional<VXMQTTApmLinkFacts> VXMQTTSessionEngine::linkFacts() const {
  auto s = session();
  if (!s) return std::nullopt;
  auto transport = s->transport();
  auto* racingTransport = exactlyRacing(transport.get());
  if (!racingTransport) return std::nullopt;
  auto& racing = *racingTransport;
  VXMQTTApmLinkFacts facts;
  facts.sessionStatus = static_cast<std::int64_t>(s->status());
  facts.sessionHost = s->host();
  auto tcp = racing.tcpTransport();
  auto quic = racing.quicTransport();
  if (tcp) facts.tcpState = static_cast<int>(tcp->state());
  if (quic) facts.quicState = static_cast<int>(quic->state());
  auto current = racing.transport();
  if (current && current == std::static_pointer_cast<vx::mqtt::Transport>(quic)) {
    VXMQTTApmTransportFacts c;
    c.isQuic = true;
    c.host = quic->host();
    c.port = quic->port();
    c.ip = quic->ip().value_or("");
    c.state = static_cast<int>(quic->state());
    c.connectStartTime = quic->connectStartTime();
    c.connectEndTime = quic->connectEndTime();
    c.connectMessage = quic->connectMessage().value_or("");
    facts.current = c;
  } else if (current && current == std::static_pointer_cast<vx::mqtt::Transport>(tcp)) {
    VXMQTTApmTransportFacts c;
    c.host = tcp->host();
    c.port = tcp->port();
    c.state = static_cast<int>(tcp->state());
    c.connectStartTime = tcp->connectStartTime();
    c.connectEndTime = tcp->connectEndTime();
    facts.current = c;
  }
  return facts;
}
