#include "VXLoginModuleBizKit/VXLoginModuleBizKitImpl.h"

#include <array>
#include <utility>

#include "KavoSmartBaseKit/KavoApi.h"
#include "VXFoundationKit_iOS/VXLocalizedBundleManager.h"
#include "VXLoginModuleBizKit/VXLoginModuleBiz.h"
#include "VXModuleManager/VXModuleCenter.h"
#include "VXModuleManager/VXNotifyService.h"
#include "VXSmartBusinessLibrary/ZDProgressUtils.h"
#include "vx/runtime/Message.h"
#include "vx/sys/DispatchQueue.h"
#include "vx/sys/RunLoop.h"

namespace {

// The reason of a forced sign-out and the message shown for it, in the
// order they are compared.
constexpr std::array<std::pair<const char*, const char*>, 4> kVXLoginForcedLogOutReasons{{
    {"modifyPwd", "login_session_expired"},
    {"applyLogout", "initializer_apply_logout_tip"},
    {"denyLoginWithMultipleDevice", "initializer_multi_devices_apply_login_tip"},
    {"accountChange", "initializer_multi_devices_relogin_tip"},
}};

// Every alert on screen closes when this is posted.
constexpr const char* kVXLoginRemoveAllAlertNotification = "VXAlertRemoveAllAlertNotification";

// Delivers on the main thread: at once when posted there, else on the main
// queue (the SDK may post from its message channel's queue).
void vxLoginDeliverOnMain(std::function<void()> task) {
  if (vx::RunLoop::isMainThread()) {
    task();
  } else {
    vx::DispatchQueue::main()->async(std::move(task));
  }
}

template <void (VXLoginModuleBizKitImpl::*Handler)(const vx::Value&)>
vx::Value vxLoginNotifyMethod(VXLoginModuleBizKitImpl& self, const vx::Array& args) {
  (self.*Handler)(args.empty() ? vx::Value() : args[0]);
  return vx::Value();
}

}  // namespace

void VXLoginModuleBizKitImpl::defineClass(vx::ClassBuilder<VXLoginModuleBizKitImpl>& c) {
  c.method("registRespondsNotifies", &VXLoginModuleBizKitImpl::registRespondsNotifies);
  c.method("userDidLoginSuccess", &vxLoginNotifyMethod<&VXLoginModuleBizKitImpl::userDidLoginSuccess>);
  c.method("userDidAutoLoginSuccess", &vxLoginNotifyMethod<&VXLoginModuleBizKitImpl::userDidAutoLoginSuccess>);
  c.method("userDidLogOut", &vxLoginNotifyMethod<&VXLoginModuleBizKitImpl::userDidLogOut>);
  c.method("userDidForcedLogOut", &vxLoginNotifyMethod<&VXLoginModuleBizKitImpl::userDidForcedLogOut>);
}

VXLoginModuleBizKitImpl::~VXLoginModuleBizKitImpl() { sessionInvalidToken_.remove(); }

vx::Array VXLoginModuleBizKitImpl::registRespondsNotifies() const {
  return {vx::Value("userDidLoginSuccess"), vx::Value("userDidAutoLoginSuccess"), vx::Value("userDidLogOut"),
          vx::Value("userDidForcedLogOut")};
}

void VXLoginModuleBizKitImpl::userDidLoginSuccess(const vx::Value&) { registSessionNotification(); }
void VXLoginModuleBizKitImpl::userDidAutoLoginSuccess(const vx::Value&) { registSessionNotification(); }
void VXLoginModuleBizKitImpl::userDidLogOut(const vx::Value&) { removeSessionNotification(); }
void VXLoginModuleBizKitImpl::userDidForcedLogOut(const vx::Value&) { removeSessionNotification(); }

void VXLoginModuleBizKitImpl::registSessionNotification() {
  // Removed first, so a second login announcement never adds a second
  // observer (one forced sign-out per notification).
  sessionInvalidToken_.remove();
  std::weak_ptr<VXLoginModuleBizKitImpl> weakSelf =
      std::static_pointer_cast<VXLoginModuleBizKitImpl>(shared_from_this());
  sessionInvalidToken_ = vx::NotificationCenter::defaultCenter().addObserver(
      kKavoSmartUserNotificationUserSessionInvalid, vx::Value(), &vxLoginDeliverOnMain,
      [weakSelf](const vx::Notification& notification) {
        if (auto self = weakSelf.lock()) self->sessionInvalid(notification);
      });
}

void VXLoginModuleBizKitImpl::removeSessionNotification() { sessionInvalidToken_.remove(); }

bool VXLoginModuleBizKitImpl::observesSessionInvalid() const { return sessionInvalidToken_.isRegistered(); }

std::string VXLoginModuleBizKitImpl::forcedLogOutMessageKey(const vx::Value& object) {
  if (!object.isDictionary() || object.asDictionary().empty()) return {};
  const vx::Value& from = object["from"];
  if (!from.isString()) return {};
  for (const auto& [reason, message] : kVXLoginForcedLogOutReasons) {
    if (from.asString() == reason) return message;
  }
  return {};
}

void VXLoginModuleBizKitImpl::sessionInvalid(const vx::Notification& notification) {
  if (!vx::RunLoop::isMainThread()) {
    std::weak_ptr<VXLoginModuleBizKitImpl> weakSelf =
        std::static_pointer_cast<VXLoginModuleBizKitImpl>(shared_from_this());
    vx::DispatchQueue::main()->async([weakSelf, object = notification.object] {
      if (auto self = weakSelf.lock()) self->forcedSignOut(object);
    });
    return;
  }
  forcedSignOut(notification.object);
}

void VXLoginModuleBizKitImpl::forcedSignOut(const vx::Value& object) {
  // Keeps this object alive while the announcement below drops the
  // observation that called it.
  auto keepAlive = shared_from_this();
  vx::NotificationCenter::defaultCenter().post(kVXLoginRemoveAllAlertNotification);
  if (auto notify = std::dynamic_pointer_cast<VXNotifyServiceProtocol>(VXModuleCenter::notifyService())) {
    notify->triggerNotify(vx::Selector("userDidForcedLogOut"), vx::Value(),
                          vx::Value(kVXUserDidForcedLogOutNotification));
  }
  auto application = VXModuleCenter::applicationService();
  if (application && application->respondsTo(vx::Selector(kVXReloadRootViewControllerMessage))) {
    vx::send(application, kVXReloadRootViewControllerMessage);
  }
  const std::string messageKey = forcedLogOutMessageKey(object);
  if (!messageKey.empty()) ZDProgressUtils::showError(vx_localized(messageKey));
}

vx::Status VXLoginModuleBizKitRegisterClasses() {
  auto& registry = vx::ClassRegistry::shared();
  return registry.registerClass<VXLoginModuleBizKitImpl>();
}
