#include "KavoSmartMQTTChannelKit/VXMQTTQUICTransport.h"

#include "TransportSupport.h"

using vxmqtt_transport::nowSeconds;

VXMQTTQUICTransport::VXMQTTQUICTransport() {
  setHost("localhost");
  setPort(443);
  setQueue(vx::DispatchQueue::main());
}

VXMQTTQUICTransport::~VXMQTTQUICTransport() {
  // Closing here cannot wait for the queue (the last owner may be anywhere),
  // and need not: a stopped client reports nothing more.
  std::shared_ptr<KavoSmartQUICClient> client;
  {
    std::lock_guard lock(mutex_);
    client = std::move(client_);
  }
  if (client) client->stopConnect();
}

std::optional<std::string> VXMQTTQUICTransport::ip() const {
  std::lock_guard lock(mutex_);
  return ip_;
}
void VXMQTTQUICTransport::setIp(std::optional<std::string> ip) {
  std::lock_guard lock(mutex_);
  ip_ = std::move(ip);
}
std::uint64_t VXMQTTQUICTransport::version() const {
  std::lock_guard lock(mutex_);
  return version_;
}
void VXMQTTQUICTransport::setVersion(std::uint64_t version) {
  std::lock_guard lock(mutex_);
  version_ = version;
}
bool VXMQTTQUICTransport::verify() const {
  std::lock_guard lock(mutex_);
  return verify_;
}
void VXMQTTQUICTransport::setVerify(bool verify) {
  std::lock_guard lock(mutex_);
  verify_ = verify;
}
double VXMQTTQUICTransport::connectStartTime() const {
  std::lock_guard lock(mutex_);
  return connectStartTime_;
}
double VXMQTTQUICTransport::connectEndTime() const {
  std::lock_guard lock(mutex_);
  return connectEndTime_;
}
std::optional<std::string> VXMQTTQUICTransport::connectMessage() const {
  std::lock_guard lock(mutex_);
  return connectMessage_;
}
std::shared_ptr<KavoSmartQUICClient> VXMQTTQUICTransport::client() const {
  std::lock_guard lock(mutex_);
  return client_;
}

std::string VXMQTTQUICTransport::description() const {
  const auto address = ip();
  return "<VXMQTTQUICTransport " + host() + (address ? "(" + *address + ")" : std::string()) + ":" +
         std::to_string(port()) + " " + vxmqtt_transport::stateText(static_cast<int>(state())) + ">";
}

bool VXMQTTQUICTransport::isCurrentClient(const KavoSmartQUICClient& client) const {
  std::lock_guard lock(mutex_);
  return client_.get() == &client;
}

void VXMQTTQUICTransport::open() {
  performOnQueueSync([this] {
    const std::string host = this->host();
    const std::optional<std::string> address = ip();
    VXMQTT_TRANSPORT_LOG(0, "[VXMQTTQUICTransport] open: host=%s, ip=%s, port=%u", host.c_str(),
                         address ? address->c_str() : "(null)", port());
    setState(vx::mqtt::TransportState::Opening);
    auto client = std::make_shared<KavoSmartQUICClient>();
    client->setQueue(queue() ? queue() : vx::DispatchQueue::main());
    client->setDelegate(weak_from_this());
    std::shared_ptr<KavoSmartQUICClient> previous;
    std::uint64_t version;
    bool verify;
    {
      std::lock_guard lock(mutex_);
      previous = std::exchange(client_, client);
      connectStartTime_ = nowSeconds();
      version = version_;
      verify = verify_;
    }
    if (previous) previous->stopConnect();
    client->startConnect(host, address, port(), version, verify);
  });
}

void VXMQTTQUICTransport::close() {
  performOnQueueSync([this] {
    VXMQTT_TRANSPORT_LOG(0, "[VXMQTTQUICTransport] close");
    setState(vx::mqtt::TransportState::Closing);
    std::shared_ptr<KavoSmartQUICClient> client;
    {
      std::lock_guard lock(mutex_);
      client = std::move(client_);
    }
    if (client) client->stopConnect();
  });
}

bool VXMQTTQUICTransport::send(const vx::Bytes& data) {
  if (auto c = client()) c->sendData(data);
  return true;
}

void VXMQTTQUICTransport::quicClient(KavoSmartQUICClient& client, const std::string& message) {
  if (!isCurrentClient(client)) return;
  VXMQTT_TRANSPORT_LOG(1, "[VXMQTTQUICTransport] quicClient connectionSuccessWithMessage: %s", message.c_str());
  {
    std::lock_guard lock(mutex_);
    connectEndTime_ = nowSeconds();
    connectMessage_ = message;
  }
  setState(vx::mqtt::TransportState::Open);
  notifyDidOpen();
}

void VXMQTTQUICTransport::quicClient(KavoSmartQUICClient& client, const vx::Error& error) {
  if (!isCurrentClient(client)) return;
  VXMQTT_TRANSPORT_LOG(2, "[VXMQTTQUICTransport] quicClient connectionError: %s", error.description().c_str());
  setState(vx::mqtt::TransportState::Closing);
  notifyDidFail(error);
}

void VXMQTTQUICTransport::quicClient(KavoSmartQUICClient& client, const std::string& connectionClosed,
                                     const std::string& connectionId, bool closedByPeer) {
  if (!isCurrentClient(client)) return;
  VXMQTT_TRANSPORT_LOG(2, "[VXMQTTQUICTransport] quicClient connectionClosed: %s, connectionId: %s, closedByPeer: %s",
                       connectionClosed.c_str(), connectionId.c_str(), closedByPeer ? "YES" : "NO");
  setState(vx::mqtt::TransportState::Closed);
  notifyDidClose();
}

void VXMQTTQUICTransport::quicClient(KavoSmartQUICClient& client, const vx::Bytes& data) {
  if (!isCurrentClient(client)) return;
  notifyDidReceive(data);
}
