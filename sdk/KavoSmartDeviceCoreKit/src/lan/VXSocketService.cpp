#include "KavoSmartDeviceCoreKit/VXSocketService.h"

#include <cmath>
#include <utility>

#include "KavoSmartBaseKit/KavoSmartSDK.h"
#include "KavoSmartBaseKit/KavoSmartUser.h"
#include "KavoSmartDeviceCoreKit/KavoSmartDevice.h"
#include "KavoSmartDeviceCoreKit/VXDeviceCacheService.h"
#include "KavoSmartDeviceCoreKit/VXDeviceCoreCache.h"
#include "KavoSmartDeviceCoreKit/VXDeviceCoreError.h"
#include "KavoSmartDeviceCoreKit/VXDeviceCoreNotifier.h"
#include "KavoSmartDeviceCoreKit/VXDeviceModel.h"
#include "KavoSmartDeviceCoreKit/VXDuplicateReportChecker.h"
#include "KavoSmartDeviceCoreKit/VXGroupModel.h"
#include "KavoSmartDeviceCoreKit/VXLanMessageModel.h"
#include "KavoSmartDeviceCoreKit/VXPipelineEventTracker.h"
#include "KavoSmartDeviceCoreKit/VXReplayChecker.h"
#include "KavoSmartSocketChannelKit/KavoSmartSocketChannel.h"
#include "KavoSmartSocketChannelKit/KavoSmartSocketReadModel.h"
#include "KavoSmartUtil/VXSDKUtil.h"
#include "KavoSmartUtil/VXSDKValue.h"
#include "vx/runtime/ValueCodec.h"
#include "dp/DpLog.h"
#include "lan/LanSupport.h"
#include "vx/sys/ApplicationState.h"
#include "vx/sys/Clock.h"
#include "vx/sys/RunLoop.h"

using TaskId = VXSocketServiceBackgroundTasks::TaskId;

struct VXSocketService::State {
  mutable std::mutex mutex;
  // ---- Guarded by mutex
  Table gwList;
  Table gatewayList;
  TimeTable lastTimeList;
  VXSocketServiceSettings settings;
  VXSocketServiceBackgroundTasks backgroundTasks;
  TaskId backgroundTaskId = VXSocketServiceBackgroundTasks::kInvalidTask;
  int udpRestartCount = 0;
  // The pending delayed calls aimed at the service (heartbeat, check, UDP
  // restart), cancelled as a whole at every start and stop.
  std::vector<vx::TimerHandle> delayed;

  // ---- Observers (main thread)
  vx::ObserverToken loginObserver;
  vx::ObserverToken logoutObserver;
  vx::ObserverToken backgroundObserver;
  vx::ObserverToken activeObserver;
  vx::ObserverToken gatewayRemovedObserver;
};

namespace {

KavoSmartSocketChannel& channel() { return KavoSmartSocketChannel::sharedInstance(); }

std::shared_ptr<const VXDeviceModel> cachedDevice(const std::string& devId) {
  if (devId.empty()) return nullptr;
  return VXDeviceCoreCache::sharedInstance()->getDeviceInfoWithDevId(devId);
}

std::int64_t wholeSecondsNow() {
  return static_cast<std::int64_t>(std::floor(vx::Clock::shared()->wallTime().secondsSince1970));
}

std::int64_t serverSecondsNow() { return static_cast<std::int64_t>(std::floor(vxsdk_serverTimeIntervalSince1970())); }

std::string sdkText(const vx::Value& value) { return vxsdk_toString(value).value_or(""); }

std::string userId() { return KavoSmartUser::sharedInstance()->uid().value_or(""); }

}  // namespace

const std::shared_ptr<VXSocketService>& VXSocketService::sharedInstance() {
  static const std::shared_ptr<VXSocketService> instance(new VXSocketService());
  return instance;
}

VXSocketService::VXSocketService() : state_(std::make_unique<State>()) {
  auto& center = vx::NotificationCenter::defaultCenter();
  // The instance lives as long as the process; the tokens end the
  // observations with it.
  state_->backgroundObserver = center.addObserver(vx::kApplicationDidEnterBackgroundNotification,
                                                  [this](const vx::Notification&) { enterBackground(); });
  state_->activeObserver = center.addObserver(vx::kApplicationDidBecomeActiveNotification,
                                              [this](const vx::Notification&) { didBecomeActive(); });
}

VXSocketService::~VXSocketService() = default;

void VXSocketService::load() {
  auto& service = *sharedInstance();
  auto& center = vx::NotificationCenter::defaultCenter();
  if (!service.state_->loginObserver.isRegistered()) {
    service.state_->loginObserver =
        center.addObserver(kNotificationLoginSuccess, [&service](const vx::Notification&) { service.loginAction(); });
  }
  if (!service.state_->logoutObserver.isRegistered()) {
    service.state_->logoutObserver =
        center.addObserver(kNotificationLogout, [&service](const vx::Notification&) { service.logoutAction(); });
  }
}

// ---- Session and application life

void VXSocketService::loginAction() {
  channel().addDelegate(shared_from_this());
  stopListening();
  startListening();
}

void VXSocketService::logoutAction() {
  channel().removeDelegate(this);
  stopListening();
}

void VXSocketService::startListening() {
  initUdpService();
  cancelDelayed();
  startHeartbeat();
  startCheckTcpClient();
  state_->gatewayRemovedObserver.remove();
  state_->gatewayRemovedObserver = vx::NotificationCenter::defaultCenter().addObserver(
      kNotificationGatewayRemoved, [this](const vx::Notification& n) { deviceRemoved(n); });
}

void VXSocketService::stopListening() {
  {
    std::lock_guard lock(state_->mutex);
    state_->gatewayList.clear();
    state_->gwList.clear();
    state_->lastTimeList.clear();
  }
  cancelDelayed();
  state_->gatewayRemovedObserver.remove();
  channel().closeAllTcpClient();
  closeUdpServer();
}

void VXSocketService::initUdpService() {
  for (auto port : settings().udpPorts) channel().initUdpServerWithPort(port);
}

void VXSocketService::closeUdpServer() {
  for (auto port : settings().udpPorts) channel().closeUdpServerWithPort(port);
}

void VXSocketService::enterBackground() {
  if (!KavoSmartUser::sharedInstance()->isLogin()) return;
  VXSocketServiceBackgroundTasks tasks;
  {
    std::lock_guard lock(state_->mutex);
    if (state_->backgroundTaskId != VXSocketServiceBackgroundTasks::kInvalidTask) return;
    tasks = state_->backgroundTasks;
  }
  if (!tasks.begin) return;
  // The links stay open until the background time runs out.
  std::weak_ptr<VXSocketService> weak = weak_from_this();
  TaskId id = tasks.begin([weak] {
    auto self = weak.lock();
    if (!self) return;
    VXSDKLogInfo(kVXDeviceCoreLogModule, "socket expiration handler -- ");
    self->stopListening();
    self->endBackgroundTask();
  });
  std::lock_guard lock(state_->mutex);
  state_->backgroundTaskId = id;
}

void VXSocketService::didBecomeActive() {
  // Back in the foreground the task has served its purpose: end it rather
  // than leave it open, so the next background period begins a fresh one.
  endBackgroundTask();
  if (!KavoSmartUser::sharedInstance()->isLogin()) return;
  {
    std::lock_guard lock(state_->mutex);
    state_->udpRestartCount = 0;
  }
  startListening();
}

void VXSocketService::deviceRemoved(const vx::Notification& notification) {
  const std::string gwId = sdkText(notification.object["gwId"]);
  if (!gwId.empty()) channel().closeTcpClientWithDevId(gwId);
}

// ---- Links

bool VXSocketService::hasTcp(const std::string& devId) const { return channel().hasTcpClientWithDevId(devId); }

std::optional<std::string> VXSocketService::getLpvFromGwId(const std::string& devId) const {
  std::lock_guard lock(state_->mutex);
  auto it = state_->gwList.find(devId);
  if (it == state_->gwList.end()) return std::nullopt;
  return vxlan::lpvFromVersion(sdkText(vx::Value(it->second)["version"]));
}

bool VXSocketService::encryptForGwId(const std::string& devId) const {
  std::lock_guard lock(state_->mutex);
  auto it = state_->gwList.find(devId);
  if (it == state_->gwList.end()) return false;
  bool encrypt = false;
  vx::ValueCodec<bool>::read(vx::Value(it->second)["encrypt"], encrypt);
  return encrypt;
}

double VXSocketService::lpvNumberForGwId(const std::string& devId) const {
  return vxlan::lpvNumber(getLpvFromGwId(devId));
}

void VXSocketService::startTcpConnecting(const vx::Dictionary& body) {
  const vx::Value broadcast(body);
  const std::string ip = sdkText(broadcast["ip"]);
  const std::string gwId = sdkText(broadcast["gwId"]);
  if (ip.empty() || gwId.empty()) return;
  // The address comes from an unauthenticated broadcast: only a literal
  // address of the local network may become a link.
  if (!vxlan::isLocalNetworkAddress(ip)) {
    VXSDKLogWarn(kVXDeviceCoreLogModule, "lan broadcast of %s names no local address, no link", gwId.c_str());
    return;
  }
  auto device = cachedDevice(gwId);
  if (!device || device->localKey.empty()) return;
  vx::Dictionary devInfo{{"gwId", gwId},
                         {"localKey", device->localKey},
                         {"lpv", getLpvFromGwId(gwId).value_or("")},
                         {"encrypt", encryptForGwId(gwId)}};
  channel().initTcpClientWithHost(ip, devInfo);
}

void VXSocketService::removeGateway(const std::string& devId) {
  std::lock_guard lock(state_->mutex);
  state_->gwList.erase(devId);
  state_->gatewayList.erase(devId);
  state_->lastTimeList.erase(devId);
}

// ---- Requests

void VXSocketService::deviceDpPublish(const std::string& gwId, const std::string& devId, const vx::Dictionary& dps,
                                      Success success, Failure failure) {
  VXSDKLogInfo(kVXDeviceCoreLogModule, "deviceDpPublish use tcp");
  if (dps.empty()) {
    if (failure) failure(vxDeviceCoreError(kVXDeviceCoreErrorNoDps, "system_error"));
    return;
  }
  auto device = cachedDevice(devId);
  const std::int64_t now = serverSecondsNow();
  const std::string uid = userId();
  vx::Dictionary body = vxlan::deviceCommandBody(lpvNumberForGwId(devId), devId, dps, now, uid, [&] {
    return VXReplayChecker::sharedInstance()->getReplayPublishModel(devId);
  });
  std::string target = gwId;
  if (device && !device->nodeId.empty() && !device->parentId.empty()) {
    target = device->parentId;
    body = vxlan::subDeviceCommandBody(lpvNumberForGwId(target), *device, dps, now, uid);
  }
  tcpRequest(target, kVXLanTypeDpCommand, std::move(body), std::move(success), std::move(failure));
}

void VXSocketService::tcpRequest(const std::string& gwId, std::int64_t type, std::optional<vx::Dictionary> body,
                                 Success success, Failure failure) {
  const std::optional<std::string> lpvText = getLpvFromGwId(gwId);
  const double lpv = vxlan::lpvNumber(lpvText);
  if (lpv >= 3.4 && (type == kVXLanTypeDpCommand || type == kVXLanTypeGroupCommand)) {
    auto counters = VXReplayChecker::sharedInstance()->getReplayPublishModel(gwId);
    const std::int64_t s = counters->increasePublishS();
    body = vx::Dictionary{{"protocol", 5},
                          {"t", serverSecondsNow()},
                          {"s", s},
                          {"o", counters->publishR()},
                          {"data", body.value_or(vx::Dictionary{})}};
  }
  auto request = std::make_shared<KavoSmartSocketWriteModel>();
  request->setGwId(gwId);
  request->setType(type);
  request->setBody(body);
  request->setEncrypt(encryptForGwId(gwId));
  request->setLpv(lpvText.value_or(""));
  if (auto device = cachedDevice(gwId)) request->setLocalKey(device->localKey);

  vx::Dictionary extendInfo{{"body", body ? vx::Value(*body) : vx::Value()}, {"gwId", gwId}};
  channel().sendTcpWithRequest(
      request,
      [success = std::move(success)](const std::shared_ptr<KavoSmartSocketReadModel>& answer) {
        VXPipelineEventTracker::successEventWithPipelineType(VXPipelineTypeLan);
        if (success) success(answer);
      },
      [failure = std::move(failure), lpv, extendInfo = std::move(extendInfo)](const vx::Error& error) {
        VXPipelineEventTracker::failedEventWithPipelineType(VXPipelineTypeLan, lpv, error, extendInfo);
        if (failure) failure(error);
      });
}

void VXSocketService::heartbeat(const std::string& gwId, Success success, Failure failure) {
  tcpRequest(gwId, kVXLanTypeHeartbeat, std::nullopt, std::move(success), std::move(failure));
}

void VXSocketService::queryDevInfo(const std::string& devId, Success success, std::function<void()> failure) {
  Failure onFailure = [failure = std::move(failure)](const vx::Error&) {
    if (failure) failure();
  };
  auto device = cachedDevice(devId);
  const bool asksSubDevices = device && device->moduleMap && device->moduleMap->wifi &&
                              !device->moduleMap->wifi->cadv.empty() &&
                              (device->deviceType == static_cast<std::uint64_t>(VXDeviceType::ZigbeeGateway) ||
                               device->deviceType == static_cast<std::uint64_t>(VXDeviceType::Cap14Gateway));
  if (!asksSubDevices) {
    tcpRequest(devId, kVXLanTypeQueryDps, vx::Dictionary{{"gwId", devId}, {"devId", devId}}, std::move(success),
               std::move(onFailure));
    return;
  }
  for (const auto& sub : VXDeviceCoreCache::sharedInstance()->getAllDeviceList()) {
    if (!sub || sub->parentId != devId) continue;
    tcpRequest(devId, kVXLanTypeQuerySubDeviceDps, vx::Dictionary{{"cid", sub->nodeId}}, success, onFailure);
  }
}

void VXSocketService::report(const std::string& gwId, const vx::Dictionary& dict) {
  const vx::Value d(dict);
  std::string devId = sdkText(d["devId"]);
  const vx::Value& dps = d["dps"];
  vx::Dictionary dpsTime;
  if (const vx::Value* t = d.find("t"); t && t->isNumber() && !t->isBool()) {
    const auto millis = static_cast<std::int64_t>(std::llround(t->asDouble() * 1000));
    for (const auto& [dpId, value] : dps.asDictionary()) dpsTime[dpId] = millis;
  }

  auto& cache = *VXDeviceCoreCache::sharedInstance();
  if (vxsdk_toInt(d["ctype"]) == 2 && d.contains("mbid")) {
    const std::string mbid = sdkText(d["mbid"]);
    for (const auto& group : cache.getAllGroupList()) {
      if (group && group->localId == mbid && group->meshId == gwId) {
        VXDeviceCacheService::sharedInstance().updateGroupDpsWithGroupId(vxsdk_toInt(vx::Value(group->groupId)),
                                                                         dps.asDictionary());
        break;
      }
    }
    return;
  }
  if (d.contains("cid")) {
    const std::string cid = sdkText(d["cid"]);
    devId.clear();
    for (const auto& device : cache.getAllDeviceList()) {
      if (device && device->nodeId == cid && device->parentId == gwId) {
        devId = device->devId;
        break;
      }
    }
  }
  if (devId.empty()) devId = gwId;

  if (!vxlan::passesReportGuards(cachedDevice(gwId), d, devId)) return;
  VXSDKLogInfo(kVXDeviceCoreLogModule, "newMessage from tcp devId: %s, data:%s", gwId.c_str(),
               vxlan::reportSummary(d).c_str());
  VXDeviceCacheService::sharedInstance().updateDeviceDpsToLocal(devId, devId, dps, vx::Value(std::move(dpsTime)));
}

// ---- Timers

void VXSocketService::startHeartbeat() {
  std::weak_ptr<VXSocketService> weak = weak_from_this();
  for (const auto& [gwId, body] : gatewayList()) {
    heartbeat(
        gwId,
        [weak, gwId = gwId](const std::shared_ptr<KavoSmartSocketReadModel>&) {
          auto self = weak.lock();
          if (!self) return;
          std::lock_guard lock(self->state_->mutex);
          // A link closed meanwhile stays forgotten.
          if (self->state_->gatewayList.count(gwId) != 0) self->state_->lastTimeList[gwId] = wholeSecondsNow();
        },
        nullptr);
  }
  scheduleDelayed(settings().heartbeatPeriod, [weak] {
    if (auto self = weak.lock()) self->startHeartbeat();
  });
}

void VXSocketService::startCheckTcpClient() {
  const std::int64_t now = wholeSecondsNow();
  std::vector<std::string> silent;
  {
    std::lock_guard lock(state_->mutex);
    for (const auto& [gwId, body] : state_->gatewayList) {
      auto it = state_->lastTimeList.find(gwId);
      const std::int64_t last = it == state_->lastTimeList.end() ? 0 : it->second;
      if (now - last > state_->settings.silenceLimit) silent.push_back(gwId);
    }
  }
  // The channel reports each disconnection, which empties the tables.
  for (const auto& gwId : silent) channel().closeTcpClientWithDevId(gwId);
  std::weak_ptr<VXSocketService> weak = weak_from_this();
  scheduleDelayed(settings().linkCheckPeriod, [weak] {
    if (auto self = weak.lock()) self->startCheckTcpClient();
  });
}

void VXSocketService::scheduleDelayed(double seconds, std::function<void()> call) {
  auto handle = vx::RunLoop::main().schedule(vx::durationFromSeconds(seconds), std::move(call));
  std::lock_guard lock(state_->mutex);
  std::erase_if(state_->delayed, [](const vx::TimerHandle& h) { return !h.isActive(); });
  state_->delayed.push_back(std::move(handle));
}

void VXSocketService::cancelDelayed() {
  std::vector<vx::TimerHandle> pending;
  {
    std::lock_guard lock(state_->mutex);
    pending.swap(state_->delayed);
  }
  for (const auto& handle : pending) handle.cancel();
}

void VXSocketService::endBackgroundTask() {
  TaskId id = VXSocketServiceBackgroundTasks::kInvalidTask;
  std::function<void(TaskId)> end;
  {
    std::lock_guard lock(state_->mutex);
    id = std::exchange(state_->backgroundTaskId, VXSocketServiceBackgroundTasks::kInvalidTask);
    end = state_->backgroundTasks.end;
  }
  if (id != VXSocketServiceBackgroundTasks::kInvalidTask && end) end(id);
}

// ---- Tables and settings

VXSocketService::Table VXSocketService::gwList() const {
  std::lock_guard lock(state_->mutex);
  return state_->gwList;
}

VXSocketService::Table VXSocketService::gatewayList() const {
  std::lock_guard lock(state_->mutex);
  return state_->gatewayList;
}

VXSocketService::TimeTable VXSocketService::lastTimeList() const {
  std::lock_guard lock(state_->mutex);
  return state_->lastTimeList;
}

bool VXSocketService::gatewayListContains(const std::string& devId) const {
  std::lock_guard lock(state_->mutex);
  return state_->gatewayList.count(devId) != 0;
}

TaskId VXSocketService::backgroundTaskId() const {
  std::lock_guard lock(state_->mutex);
  return state_->backgroundTaskId;
}

int VXSocketService::udpRestartCount() const {
  std::lock_guard lock(state_->mutex);
  return state_->udpRestartCount;
}

void VXSocketService::setBackgroundTasks(VXSocketServiceBackgroundTasks tasks) {
  std::lock_guard lock(state_->mutex);
  state_->backgroundTasks = std::move(tasks);
}

VXSocketServiceSettings VXSocketService::settings() const {
  std::lock_guard lock(state_->mutex);
  return state_->settings;
}

void VXSocketService::setSettings(VXSocketServiceSettings settings) {
  std::lock_guard lock(state_->mutex);
  state_->settings = std::move(settings);
}

// ---- Socket channel delegate

void VXSocketService::socketDidTcpConnected(KavoSmartSocketChannel&, const std::string& devId) {
  auto device = KavoSmartDevice::deviceWithDeviceId(devId);
  if (!device) return;
  {
    std::lock_guard lock(state_->mutex);
    auto seen = state_->gwList.find(devId);
    state_->gatewayList[devId] = seen == state_->gwList.end() ? vx::Dictionary{} : seen->second;
    state_->lastTimeList[devId] = wholeSecondsNow();
  }
  VXDeviceCoreNotifier::gatewayInfoUpdate(devId);
  std::weak_ptr<VXSocketService> weak = weak_from_this();
  queryDevInfo(
      devId,
      [weak, devId](const std::shared_ptr<KavoSmartSocketReadModel>& answer) {
        auto self = weak.lock();
        if (self && answer) self->report(devId, answer->body());
      },
      nullptr);
  device->syncLocationToDeviceWithSucecess(nullptr, nullptr);
}

void VXSocketService::socketDidTcpDisconnect(KavoSmartSocketChannel&, const std::string& devId,
                                             const std::optional<vx::Error>&) {
  removeGateway(devId);
  VXDeviceCoreNotifier::gatewayInfoUpdate(devId);
}

void VXSocketService::socket(KavoSmartSocketChannel&, const std::shared_ptr<KavoSmartSocketReadModel>& data,
                             std::int64_t, const std::string& devId) {
  if (!data) return;
  switch (data->type()) {
    case kVXLanTypeDpReport:
      report(devId, data->body());
      return;
    case 3:
    case 4:
    case 5:
    case kVXLanTypeDpCommand:
    case kVXLanTypeHeartbeat:
    case kVXLanTypeQueryDps:
    case kVXLanTypeGroupCommand:
      return;  // answers and acknowledgements, taken by the requests that wait for them
    default:
      break;
  }
  auto message = std::make_shared<VXLanMessageModel>();
  message->setProtocol(data->type());
  message->setData(data->data());
  message->setBody(data->body());
  message->setDevId(devId);
  vx::NotificationCenter::defaultCenter().post(kNotificationLanMessage, vx::Value(message));
}

void VXSocketService::socket(KavoSmartSocketChannel&, const std::shared_ptr<KavoSmartSocketReadModel>& data) {
  if (!data || !vxlan::isDeviceBroadcastType(data->type())) return;
  const vx::Dictionary& body = data->body();
  const vx::Value broadcast(body);
  const std::string gwId = sdkText(broadcast["gwId"]);
  const std::int64_t active = vxsdk_toInt(broadcast["active"]);
  if (!gwId.empty()) {
    std::lock_guard lock(state_->mutex);
    state_->gwList[gwId] = body;
  }
  if (active == 0 && vxsdk_toBool(broadcast["token"])) {
    vx::NotificationCenter::defaultCenter().post(
        kNotificationFindGatewayDevice,
        vx::Value::dict({{"productId", sdkText(broadcast["productKey"])}, {"gwId", gwId}}));
  }
  if (gwId.empty() || !cachedDevice(gwId)) return;
  VXSDKLogInfo(kVXDeviceCoreLogModule, "receiveBroadcast : %s, active : %d", gwId.c_str(), static_cast<int>(active));
  if (active != 2) return;
  startTcpConnecting(body);
  {
    std::lock_guard lock(state_->mutex);
    auto linked = state_->gatewayList.find(gwId);
    if (linked != state_->gatewayList.end()) linked->second = body;
  }
  channel().removeInactiveDevice(gwId);
}

void VXSocketService::socketDidUdpClose(KavoSmartSocketChannel&, const std::optional<vx::Error>&) {
  if (vx::ApplicationLifecycle::state() != vx::ApplicationState::Active) return;
  int count = 0;
  VXSocketServiceSettings settings;
  {
    std::lock_guard lock(state_->mutex);
    count = state_->udpRestartCount++;
    settings = state_->settings;
  }
  if (count >= settings.udpRestartLimit) return;
  std::weak_ptr<VXSocketService> weak = weak_from_this();
  scheduleDelayed(settings.udpRestartDelay, [weak] {
    if (auto self = weak.lock()) self->startListening();
  });
  VXSDKLogInfo(kVXDeviceCoreLogModule, "UDP socket server restart, retry time: %d", count);
}

// ---- Test support

void VXSocketService::resetForTesting() {
  auto& service = *sharedInstance();
  auto& state = *service.state_;
  service.cancelDelayed();
  state.loginObserver.remove();
  state.logoutObserver.remove();
  state.gatewayRemovedObserver.remove();
  channel().removeDelegate(&service);
  std::lock_guard lock(state.mutex);
  state.gwList.clear();
  state.gatewayList.clear();
  state.lastTimeList.clear();
  state.settings = VXSocketServiceSettings{};
  state.backgroundTasks = VXSocketServiceBackgroundTasks{};
  state.backgroundTaskId = VXSocketServiceBackgroundTasks::kInvalidTask;
  state.udpRestartCount = 0;
}
