#include "KavoSmartSocketChannelKit/KavoSmartSocketChannel.h"

#include <utility>

#include "vx/sys/DispatchQueue.h"
#include "vx/sys/RunLoop.h"

namespace {

// Delegates and blocks are promised the main thread; a caller already there
// (the engine's socket callbacks on the main loop) is served at once.
void onMain(std::function<void()> task) {
  if (!task) return;
  if (vx::RunLoop::isMainThread()) {
    task();
  } else {
    vx::DispatchQueue::main()->async(std::move(task));
  }
}

vx::Error noLinkError(const std::string& devId) {
  return vx::Error(kKavoSmartSocketChannelErrorDomain, kKavoSmartSocketChannelErrorNoLink,
                   "no lan link to " + devId);
}

}  // namespace

KavoSmartSocketChannel& KavoSmartSocketChannel::sharedInstance() {
  static KavoSmartSocketChannel* instance = new KavoSmartSocketChannel();  // lives as long as the process
  return *instance;
}

void KavoSmartSocketChannel::addDelegate(const std::shared_ptr<KavoSmartSocketChannelDelegate>& delegate) {
  std::lock_guard lock(mutex_);
  delegates_.add(delegate);
}

void KavoSmartSocketChannel::removeDelegate(const KavoSmartSocketChannelDelegate* delegate) {
  std::lock_guard lock(mutex_);
  delegates_.remove(delegate);
}

template <class F>
void KavoSmartSocketChannel::notifyDelegates(F call) {
  onMain([this, call = std::move(call)] {
    std::vector<std::shared_ptr<KavoSmartSocketChannelDelegate>> live;
    {
      std::lock_guard lock(mutex_);
      live = delegates_.live();
    }
    for (const auto& d : live) call(*d);
  });
}

void KavoSmartSocketChannel::initUdpServerWithPort(std::uint16_t port) {
  auto engine = this->engine();
  if (!engine) return;
  if (engine->openUdpServer(port).ok()) {
    std::lock_guard lock(mutex_);
    udpPorts_.insert(port);
  }
}

void KavoSmartSocketChannel::closeUdpServerWithPort(std::uint16_t port) {
  auto engine = this->engine();
  {
    std::lock_guard lock(mutex_);
    if (udpPorts_.erase(port) == 0) return;
  }
  if (engine) engine->closeUdpServer(port);
}

void KavoSmartSocketChannel::initTcpClientWithHost(const std::string& host, const vx::Dictionary& devInfo) {
  auto it = devInfo.find("gwId");
  if (host.empty() || it == devInfo.end() || !it->second.isString() || it->second.asString().empty()) return;
  const std::string devId = it->second.asString();
  std::shared_ptr<KavoSmartSocketChannelEngine> engine;
  {
    std::lock_guard lock(mutex_);
    if (!engine_) return;
    // Opening or open: reuse it.
    if (links_.count(devId) != 0) return;
    links_[devId] = Link{host, devInfo, LinkState::Connecting};
    engine = engine_;
  }
  engine->connectTcp(devId, host, kKavoSmartSocketTcpPort, kKavoSmartSocketConnectTimeout, devInfo);
}

bool KavoSmartSocketChannel::hasTcpClientWithDevId(const std::string& devId) const {
  if (devId.empty()) return false;
  std::lock_guard lock(mutex_);
  return links_.count(devId) != 0;
}

void KavoSmartSocketChannel::closeTcpClientWithDevId(const std::string& devId) {
  std::shared_ptr<KavoSmartSocketChannelEngine> engine;
  {
    std::lock_guard lock(mutex_);
    if (links_.erase(devId) == 0) return;
    engine = engine_;
  }
  if (engine) {
    engine->disconnectTcp(devId);  // reports through engineTcpDidDisconnect
  } else {
    engineTcpDidDisconnect(devId, std::nullopt);
  }
}

void KavoSmartSocketChannel::closeAllTcpClient() {
  std::vector<std::string> ids;
  {
    std::lock_guard lock(mutex_);
    for (const auto& [id, link] : links_) ids.push_back(id);
  }
  for (const auto& id : ids) closeTcpClientWithDevId(id);
}

void KavoSmartSocketChannel::removeInactiveDevice(const std::string& devId) {
  std::lock_guard lock(mutex_);
  inactive_.erase(devId);
}

void KavoSmartSocketChannel::sendTcpWithRequest(const std::shared_ptr<KavoSmartSocketWriteModel>& request,
                                                KavoSmartSocketSuccessBlock success,
                                                KavoSmartSocketFailureBlock failure) {
  if (!request) return;
  request->setSuccessBlock([success](const std::shared_ptr<KavoSmartSocketReadModel>& answer) {
    if (success) onMain([success, answer] { success(answer); });
  });
  request->setFailureErrorBlock([failure](const vx::Error& error) {
    if (failure) onMain([failure, error] { failure(error); });
  });
  std::shared_ptr<KavoSmartSocketChannelEngine> engine;
  {
    std::lock_guard lock(mutex_);
    auto it = links_.find(request->gwId());
    if (it != links_.end() && it->second.state == LinkState::Connected) engine = engine_;
  }
  if (!engine) {
    request->failureErrorBlock()(noLinkError(request->gwId()));
    return;
  }
  engine->sendTcp(request);
}

bool KavoSmartSocketChannel::isTcpConnected(const std::string& devId) const {
  std::lock_guard lock(mutex_);
  auto it = links_.find(devId);
  return it != links_.end() && it->second.state == LinkState::Connected;
}

std::optional<vx::Dictionary> KavoSmartSocketChannel::tcpDeviceInfo(const std::string& devId) const {
  std::lock_guard lock(mutex_);
  auto it = links_.find(devId);
  if (it == links_.end()) return std::nullopt;
  return it->second.devInfo;
}

bool KavoSmartSocketChannel::isInactiveDevice(const std::string& devId) const {
  std::lock_guard lock(mutex_);
  return inactive_.count(devId) != 0;
}

std::set<std::uint16_t> KavoSmartSocketChannel::udpPorts() const {
  std::lock_guard lock(mutex_);
  return udpPorts_;
}

void KavoSmartSocketChannel::setEngine(std::shared_ptr<KavoSmartSocketChannelEngine> engine) {
  std::lock_guard lock(mutex_);
  engine_ = std::move(engine);
}

std::shared_ptr<KavoSmartSocketChannelEngine> KavoSmartSocketChannel::engine() const {
  std::lock_guard lock(mutex_);
  return engine_;
}

void KavoSmartSocketChannel::engineTcpDidConnect(const std::string& devId) {
  {
    std::lock_guard lock(mutex_);
    auto it = links_.find(devId);
    if (it == links_.end()) return;  // closed while opening
    it->second.state = LinkState::Connected;
    inactive_.erase(devId);
  }
  notifyDelegates([this, devId](KavoSmartSocketChannelDelegate& d) { d.socketDidTcpConnected(*this, devId); });
}

void KavoSmartSocketChannel::engineTcpDidDisconnect(const std::string& devId, std::optional<vx::Error> error) {
  {
    std::lock_guard lock(mutex_);
    links_.erase(devId);
  }
  notifyDelegates([this, devId, error = std::move(error)](KavoSmartSocketChannelDelegate& d) {
    d.socketDidTcpDisconnect(*this, devId, error);
  });
}

void KavoSmartSocketChannel::engineDidReceiveTcpData(const std::string& devId,
                                                     std::shared_ptr<KavoSmartSocketReadModel> data,
                                                     std::int64_t tag) {
  if (!data) return;
  notifyDelegates([this, devId, data = std::move(data), tag](KavoSmartSocketChannelDelegate& d) {
    d.socket(*this, data, tag, devId);
  });
}

void KavoSmartSocketChannel::engineDidReceiveUdpData(std::shared_ptr<KavoSmartSocketReadModel> data) {
  if (!data) return;
  notifyDelegates([this, data = std::move(data)](KavoSmartSocketChannelDelegate& d) { d.socket(*this, data); });
}

void KavoSmartSocketChannel::engineUdpDidClose(std::optional<vx::Error> error) {
  notifyDelegates(
      [this, error = std::move(error)](KavoSmartSocketChannelDelegate& d) { d.socketDidUdpClose(*this, error); });
}

void KavoSmartSocketChannel::engineMarkInactiveDevice(const std::string& devId) {
  if (devId.empty()) return;
  std::lock_guard lock(mutex_);
  inactive_.insert(devId);
}

void KavoSmartSocketChannel::resetForTesting() {
  std::lock_guard lock(mutex_);
  engine_.reset();
  delegates_.clear();
  links_.clear();
  inactive_.clear();
  udpPorts_.clear();
}
