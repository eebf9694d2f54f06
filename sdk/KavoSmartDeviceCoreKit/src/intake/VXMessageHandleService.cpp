#include "KavoSmartDeviceCoreKit/VXMessageHandleService.h"

#include <cmath>
#include <utility>

#include "../dp/DpLog.h"
#include "IntakeSupport.h"
#include "KavoSmartBaseKit/KavoSmartSDK.h"
#include "KavoSmartBaseKit/KavoSmartUser.h"
#include "KavoSmartCryption/VXAppCredentials.h"
#include "KavoSmartDeviceCoreKit/VXDeviceCoreCache.h"
#include "KavoSmartDeviceCoreKit/VXDeviceCoreError.h"
#include "KavoSmartDeviceCoreKit/VXDeviceModel.h"
#include "KavoSmartDeviceCoreKit/VXDeviceService.h"
#include "KavoSmartDeviceCoreKit/VXGroupService.h"
#include "KavoSmartDeviceCoreKit/VXReplayChecker.h"
#include "KavoSmartMQTTChannelKit/KavoSmartMQTTChannel.h"
#include "KavoSmartMQTTChannelKit/VXMQTTConfig.h"
#include "KavoSmartMQTTChannelKit/VXMQTTPublishModel.h"
#include "KavoSmartUtil/VXSDKCrypto.h"
#include "KavoSmartUtil/VXSDKUtil.h"
#include "vx/sys/DispatchQueue.h"

namespace {

// Mixed into the client id's digest of the session id, so that the broker
// sees a stable per-session id that does not reveal the session id itself.
constexpr const char* kVXMQTTClientIdSalt = "kavomqttseed";
constexpr const char* kVXMQTTClientIdPrefix = "iOS_";
// Devices of this protocol version and above count their messages.
constexpr double kVXCountedProtocolVersion = 2.2;

bool startsWith(std::string_view text, std::string_view prefix) { return text.substr(0, prefix.size()) == prefix; }

}  // namespace

void VXMessageHandleService::load() { (void)sharedInstance(); }

const std::shared_ptr<VXMessageHandleService>& VXMessageHandleService::sharedInstance() {
  // Never destroyed: the channel's delivery thread may call it until exit.
  static const auto* instance = [] {
    auto* created = new std::shared_ptr<VXMessageHandleService>(new VXMessageHandleService());
    (*created)->observeSession();
    return created;
  }();
  return *instance;
}

VXMessageHandleService::VXMessageHandleService() = default;
VXMessageHandleService::~VXMessageHandleService() = default;

void VXMessageHandleService::observeSession() {
  auto& center = vx::NotificationCenter::defaultCenter();
  std::weak_ptr<VXMessageHandleService> weak = shared_from_this();
  loginToken_ = center.addObserver(kNotificationLoginSuccess, [weak](const vx::Notification&) {
    if (auto self = weak.lock()) self->loginAction();
  });
  logoutToken_ = center.addObserver(kNotificationLogout, [weak](const vx::Notification&) {
    if (auto self = weak.lock()) self->logoutAction();
  });
}

std::shared_ptr<VXDeviceService> VXMessageHandleService::deviceService() {
  std::lock_guard lock(mutex_);
  if (!deviceService_) deviceService_ = std::make_shared<VXDeviceService>();
  return deviceService_;
}

std::shared_ptr<VXGroupService> VXMessageHandleService::groupService() {
  std::lock_guard lock(mutex_);
  if (!groupService_) groupService_ = std::make_shared<VXGroupService>();
  return groupService_;
}

void VXMessageHandleService::resetForTesting() {
  std::lock_guard lock(mutex_);
  deviceService_.reset();
  groupService_.reset();
}

// ---- Session

std::optional<VXMQTTConfig> VXMessageHandleService::mqttConfigForCurrentUser() {
  const auto& user = KavoSmartUser::sharedInstance();
  if (!user->isLogin()) return std::nullopt;
  const auto& sdk = KavoSmartSDK::sharedInstance();
  const std::string sid = user->sid().value_or("");
  const std::string ecode = user->ecode().value_or("");
  const std::string partner = user->partnerIdentity().value_or("");
  const std::string appKey = sdk->appKey();
  const std::string secret = sdk->secretKey();

  auto userName = VXSecurityImageKeyStore::mqttUserNameWithAppKey(appKey, secret, ecode, partner, sid);
  auto password = VXSecurityImageKeyStore::mqttPasswordWithAppKey(appKey, secret, ecode, partner, sid);
  if (!userName || !password) {
    // Never connect with a login composed from empty parts.
    const vx::Error& error = !userName ? userName.error() : password.error();
    VXSDKLogError(kVXDeviceCoreLogModule, "mqtt login cannot be composed: %s", error.description().c_str());
    return std::nullopt;
  }

  VXMQTTConfig config;
  config.setClientId(std::string(kVXMQTTClientIdPrefix) + sdk->uuid() + "_" +
                     vxsdk_md5String(sid + kVXMQTTClientIdSalt));
  config.setUserName(std::move(userName).value());
  config.setPassword(std::move(password).value());
  config.setMbHost(user->mbHost());
  config.setPort(user->port());
  config.setUseSSL(user->useSSL());
  config.setQuicHost(user->quicHost());
  config.setQuicPort(user->quicPort());
  config.setUseQUIC(user->useQUIC());
  return config;
}

void VXMessageHandleService::loginAction() {
  auto config = mqttConfigForCurrentUser();
  if (!config) return;
  // Host and transport only: the login and the client id stay out of the log.
  VXSDKLogInfo(kVXDeviceCoreLogModule, "start mqtt host:%s port:%lld ssl:%d quic:%d", config->mbHost().c_str(),
               static_cast<long long>(config->port()), config->useSSL() ? 1 : 0, config->useQUIC() ? 1 : 0);
  auto& channel = KavoSmartMQTTChannel::sharedInstance();
  {
    std::lock_guard lock(sessionMutex_);
    ++sessionCount_;
    channel.startConnectToHostWithMqttConfig(*config);
  }
  channel.addDelegate(shared_from_this());
}

void VXMessageHandleService::logoutAction() {
  KavoSmartMQTTChannel::sharedInstance().removeDelegate(this);
  std::uint64_t endedSession;
  {
    std::lock_guard lock(sessionMutex_);
    endedSession = sessionCount_;
  }
  std::weak_ptr<VXMessageHandleService> weakSelf = shared_from_this();
  vx::DispatchQueue::global()->async([weakSelf, endedSession] {
    auto self = weakSelf.lock();
    if (!self) return;
    // A sign-in since this sign-out started a new session: closing now would
    // end that one, and with it the delegates it just registered.
    std::lock_guard lock(self->sessionMutex_);
    if (self->sessionCount_ != endedSession) return;
    KavoSmartMQTTChannel::sharedInstance().close();
  });
}

// ---- Publishing

void VXMessageHandleService::publishMessage(const vx::Dictionary& body, const std::string& devId,
                                            std::int64_t protocol, VXMessagePublishSuccess success,
                                            VXMessagePublishFailure failure) {
  publishMessage(std::optional<vx::Dictionary>(body), devId, protocol, std::move(success), std::move(failure));
}

void VXMessageHandleService::publishMessage(const std::optional<vx::Dictionary>& body, const std::string& devId,
                                            std::int64_t protocol, VXMessagePublishSuccess success,
                                            VXMessagePublishFailure failure) {
  auto fail = [&failure](std::int64_t code) {
    if (failure) failure(vxDeviceCoreError(code, "system_error"));
  };
  if (!body || devId.empty()) return fail(kVXDeviceCoreErrorMissingArgument);

  auto device = VXDeviceCoreCache::sharedInstance()->getDeviceInfoWithDevId(devId);
  if (!device || device->localKey.empty()) return fail(kVXDeviceCoreErrorNoLocalKey);

  VXSDKLogInfo(kVXDeviceCoreLogModule, "use mqtt publish dp message devId : %s, protocol : %d, body : %s, pv : %.1f",
               devId.c_str(), static_cast<int>(protocol), intake_detail::payloadSummary(vx::Value(*body)).c_str(),
               device->pv);
  VXSDKLogDebug(kVXDeviceCoreLogModule, "mqtt publish body : %s", intake_detail::loggable(vx::Value(*body)).c_str());

  auto counters = VXReplayChecker::sharedInstance()->getReplayPublishModel(devId);
  if (device->pv >= kVXCountedProtocolVersion) counters->increasePublishS();

  VXMQTTPublishModel model;
  model.setBody(*body);
  model.setDevId(devId);
  model.setLocalKey(device->localKey);
  model.setTime(std::trunc(vxsdk_serverTimeIntervalSince1970()));
  model.setProtocol(protocol);
  model.setPv(device->pv);
  model.setPublishR(counters->publishR());
  model.setPublishS(counters->publishS());

  KavoSmartMQTTChannel::sharedInstance().publishMessageWithMessageModel(
      model, std::string(kDeviceOutTopicPrefix) + devId, std::move(success), std::move(failure));
}

// ---- Topics

bool VXMessageHandleService::isUserTopic(std::string_view topic) {
  return !startsWith(topic, kDeviceInTopicPrefix) && !startsWith(topic, kDeviceOutTopicPrefix) &&
         !startsWith(topic, kUserGroupTopicPrefix) && !startsWith(topic, kDeviceGroupTopicPrefix);
}

bool VXMessageHandleService::isDataChannelTopic(std::string_view topic) {
  return startsWith(topic, kDataChannelTopicPrefix);
}

std::string VXMessageHandleService::topicIdOfTopic(std::string_view topic) {
  auto slash = topic.rfind('/');
  return std::string(slash == std::string_view::npos ? topic : topic.substr(slash + 1));
}

bool VXMessageHandleService::isMatchedGwId(const std::string& gwId,
                                           const std::vector<std::shared_ptr<const VXDeviceModel>>& groupDeviceList) {
  for (const auto& device : groupDeviceList) {
    if (device && device->parentId == gwId) return true;
  }
  return false;
}
