#pragma once
// Module notifications: a notification is a method name; every module that
// declared it gets that method called with one user-info argument.
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>
#include "VXModuleManager/VXModuleCenter.h"

inline constexpr const char* kVXApplicationModulesDidFinishLoadingNotify = "applicationModulesDidFinishLoadingNotify";
inline constexpr const char* kVXUserDidAutoLoginSuccessNotification = "VXUserDidAutoLoginSuccessNotification";
inline constexpr const char* kVXUserDidLoginSuccessNotification = "VXUserDidLoginSuccessNotification";
inline constexpr const char* kVXUserDidRegisterSuccessNotification = "VXUserDidRegisterSuccessNotification";
inline constexpr const char* kVXUserDidCompleteInfoNotification = "VXUserDidCompleteInfoNotification";
inline constexpr const char* kVXUserDidLogOutNotification = "VXUserDidLogOutNotification";
inline constexpr const char* kVXUserDidForcedLogOutNotification = "VXUserDidForcedLogOutNotification";

// Module side: "registRespondsNotifies" answers an array of method names;
// the user events are the messages "userDidRegisterSuccess:",
// "userDidLoginSuccess:", "userDidAutoLoginSuccess:", "userDidLogOut:",
// "userDidForcedLogOut:", "userDidCompleteInfo:" (one user-info argument).
class VXModuleNotifiesProtocol {
 public:
  static constexpr std::string_view kProtocolName = "VXModuleNotifiesProtocol";
  virtual ~VXModuleNotifiesProtocol() = default;
};
class VXModuleUserNotifyProtocol {
 public:
  static constexpr std::string_view kProtocolName = "VXModuleUserNotifyProtocol";
  virtual ~VXModuleUserNotifyProtocol() = default;
};

class VXNotifyServiceProtocol {
 public:
  static constexpr std::string_view kProtocolName = "VXNotifyServiceProtocol";
  using ParentProtocols = vx::ProtocolList<VXModuleSingletonProtocol>;
  virtual ~VXNotifyServiceProtocol() = default;
  virtual void registResponder(const vx::ObjectRef& responder, vx::Selector notify) = 0;
  virtual void unregistResponder(const vx::ObjectRef& responder, vx::Selector notify) = 0;
  virtual void triggerNotify(vx::Selector notify, const vx::Value& userInfo) = 0;
  virtual void triggerNotify(vx::Selector notify, const vx::Value& userInfo, const vx::Value& postNotification) = 0;
};

class VXNotifyService : public vx::Object, public VXNotifyServiceProtocol {
  VX_DECLARE_CLASS(VXNotifyService, vx::Object)
 public:
  VXNotifyService() = default;
  void registResponder(const vx::ObjectRef& responder, vx::Selector notify) override;
  void unregistResponder(const vx::ObjectRef& responder, vx::Selector notify) override;
  void triggerNotify(vx::Selector notify, const vx::Value& userInfo) override;
  // Then posts a notification of that name (when a non-empty string) whose
  // object is the user info.
  void triggerNotify(vx::Selector notify, const vx::Value& userInfo, const vx::Value& postNotification) override;
  std::size_t responderCount(vx::Selector notify) const;

 private:
  // Registrations after launch may meet a trigger on another thread.
  mutable std::mutex mutex_;
  std::map<std::string, std::vector<std::weak_ptr<vx::Object>>, std::less<>> notifyResponderDic_;
};
