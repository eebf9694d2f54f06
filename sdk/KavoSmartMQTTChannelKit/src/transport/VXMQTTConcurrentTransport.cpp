#include "KavoSmartMQTTChannelKit/VXMQTTConcurrentTransport.h"

#include "TransportSupport.h"

namespace {

std::string describe(const vx::mqtt::Transport& transport) {
  if (auto* tcp = dynamic_cast<const VXMQTTTCPSSLTransport*>(&transport)) return tcp->description();
  if (auto* quic = dynamic_cast<const VXMQTTQUICTransport*>(&transport)) return quic->description();
  return "<transport " + transport.host() + ":" + std::to_string(transport.port()) + ">";
}

}  // namespace

std::shared_ptr<VXMQTTConcurrentTransport> VXMQTTConcurrentTransport::initWithConfig(const VXMQTTConfig& config,
                                                                                      vx::DispatchQueuePtr queue) {
  std::shared_ptr<VXMQTTConcurrentTransport> transport(new VXMQTTConcurrentTransport(config, std::move(queue)));
  transport->createInnerTransports();
  return transport;
}

VXMQTTConcurrentTransport::VXMQTTConcurrentTransport(const VXMQTTConfig& config, vx::DispatchQueuePtr queue)
    : config_(config) {
  setQueue(std::move(queue));
}

VXMQTTConcurrentTransport::~VXMQTTConcurrentTransport() = default;

void VXMQTTConcurrentTransport::createInnerTransports() {
  const std::weak_ptr<vx::mqtt::TransportDelegate> self = weak_from_this();

  tcpTransport_ = std::make_shared<VXMQTTTCPSSLTransport>();
  tcpTransport_->setHost(vxmqtt_transport::ipForHost(config_.mbHost()).value_or(config_.mbHost()));
  tcpTransport_->setPort(static_cast<std::uint32_t>(config_.port()));
  tcpTransport_->setQueue(queue());
  // TLS whatever the configuration's useSSL says, checked against mbHost.
  tcpTransport_->setTls(true);
  auto policy = vx::mqtt::ServerTrustPolicy::defaultPolicy();
  policy->setDomainName(config_.mbHost());
  tcpTransport_->setSecurityPolicy(policy);
  tcpTransport_->setDelegate(self);

  useQuic_ = vxmqtt_transport::quicSwitchOn();
  if (useQuic_ && config_.useQUIC() && !config_.quicHost().empty() && config_.quicPort() != 0) {
    quicTransport_ = std::make_shared<VXMQTTQUICTransport>();
    quicTransport_->setHost(config_.quicHost());
    quicTransport_->setIp(vxmqtt_transport::ipForHost(config_.quicHost()));
    quicTransport_->setPort(static_cast<std::uint32_t>(config_.quicPort()));
    quicTransport_->setQueue(queue());
    quicTransport_->setVerify(true);
    quicTransport_->setDelegate(self);
  }
}

std::shared_ptr<vx::mqtt::Transport> VXMQTTConcurrentTransport::transport() const {
  std::lock_guard lock(raceMutex_);
  return current_.lock();
}

std::string VXMQTTConcurrentTransport::host() const {
  auto current = transport();
  return current ? current->host() : std::string();
}

void VXMQTTConcurrentTransport::setHost(std::string) {}

std::uint32_t VXMQTTConcurrentTransport::port() const {
  auto current = transport();
  return current ? current->port() : 0;
}

void VXMQTTConcurrentTransport::setPort(std::uint32_t) {}

std::string VXMQTTConcurrentTransport::description() const {
  auto current = transport();
  return "<VXMQTTConcurrentTransport " + std::string(vxmqtt_transport::stateText(static_cast<int>(state()))) +
         " current " + (current ? describe(*current) : std::string("none")) + ">";
}

void VXMQTTConcurrentTransport::open() {
  VXMQTT_TRANSPORT_LOG(0, "[VXMQTTConcurrentTransport] open");
  setState(vx::mqtt::TransportState::Opening);
  // The switch is read again: turned off since creation, QUIC stays closed.
  const bool openQuic = vxmqtt_transport::quicSwitchOn() && quicTransport_ != nullptr;
  {
    std::lock_guard lock(raceMutex_);
    tcpOpened_ = true;
    quicOpened_ = openQuic;
    tcpFailed_ = quicFailed_ = anyOpened_ = allFailedReported_ = false;
    tcpError_.reset();
    quicError_.reset();
  }
  tcpTransport_->open();
  if (openQuic) quicTransport_->open();
}

void VXMQTTConcurrentTransport::close() {
  performOnQueueSync([this] {
    VXMQTT_TRANSPORT_LOG(0, "[VXMQTTConcurrentTransport] close");
    setState(vx::mqtt::TransportState::Closing);
    tcpTransport_->close();
    if (quicTransport_) quicTransport_->close();
  });
}

bool VXMQTTConcurrentTransport::send(const vx::Bytes& data) {
  auto current = transport();
  return current ? current->send(data) : false;
}

std::shared_ptr<vx::mqtt::Transport> VXMQTTConcurrentTransport::innerShared(const vx::mqtt::Transport& transport) const {
  if (tcpTransport_ && &transport == tcpTransport_.get()) return tcpTransport_;
  if (quicTransport_ && &transport == quicTransport_.get()) return quicTransport_;
  return nullptr;
}

void VXMQTTConcurrentTransport::transportDidOpen(vx::mqtt::Transport& transport) {
  VXMQTT_TRANSPORT_LOG(0, "[VXMQTTConcurrentTransport] mqttTransportDidOpen: %s", describe(transport).c_str());
  auto inner = innerShared(transport);
  if (!inner) return;
  bool lost = false;
  {
    std::lock_guard lock(raceMutex_);
    if (current_.lock()) {
      lost = true;
    } else {
      current_ = inner;
      anyOpened_ = true;
    }
  }
  if (lost) {
    // The race was already won: the monitor may now see it settled.
    vxmqtt_transport::recordConnectFinished();
    inner->close();
    return;
  }
  setState(vx::mqtt::TransportState::Open);
  notifyDidOpen();
}

void VXMQTTConcurrentTransport::transportDidReceiveMessage(vx::mqtt::Transport& transport, const vx::Bytes& data) {
  if (!innerShared(transport)) return;
  notifyDidReceive(data);
}

void VXMQTTConcurrentTransport::transportDidClose(vx::mqtt::Transport& transport) {
  VXMQTT_TRANSPORT_LOG(0, "[VXMQTTConcurrentTransport] mqttTransportDidClose: %s", describe(transport).c_str());
  auto inner = innerShared(transport);
  if (!inner) return;
  {
    std::lock_guard lock(raceMutex_);
    if (current_.lock() != inner) return;
    current_.reset();
  }
  setState(vx::mqtt::TransportState::Closed);
  notifyDidClose();
}

void VXMQTTConcurrentTransport::transportDidFail(vx::mqtt::Transport& transport, const vx::Error& error) {
  VXMQTT_TRANSPORT_LOG(0, "[VXMQTTConcurrentTransport] mqttTransport: %s didFailWithError: %s",
                       describe(transport).c_str(), error.description().c_str());
  auto inner = innerShared(transport);
  if (!inner) return;
  bool isCurrent = false;
  std::optional<vx::Error> allFailed;
  {
    std::lock_guard lock(raceMutex_);
    isCurrent = current_.lock() == inner;
    if (inner == tcpTransport_) {
      tcpFailed_ = true;
      tcpError_ = error;
    } else {
      quicFailed_ = true;
      quicError_ = error;
    }
    // Nobody opened and nobody is left running: without a report here the
    // session would wait for its own time-out, or for ever.
    const bool everyOpenedFailed = (!tcpOpened_ || tcpFailed_) && (!quicOpened_ || quicFailed_);
    if (!isCurrent && !anyOpened_ && !allFailedReported_ && everyOpenedFailed) {
      allFailedReported_ = true;
      allFailed = tcpError_ ? *tcpError_ : error;
    }
  }
  if (isCurrent) {
    setState(vx::mqtt::TransportState::Closing);
    notifyDidFail(error);
  } else if (allFailed) {
    setState(vx::mqtt::TransportState::Closing);
    notifyDidFail(*allFailed);
  }
  vxmqtt_transport::recordConnectFinished();
}
