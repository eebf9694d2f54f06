#pragma once
// What the application shell relies on of the message centre: the push
// service (user-notification delegate, device token, delivered pushes), the
// fetch of pushes whose delivery was not confirmed, and the consent page.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "vx/runtime/Error.h"
#include "vx/runtime/Value.h"
#include "vx/ui/Application.h"
#include "vx/ui/ViewController.h"

// The content of one local notification the application schedules.
struct VXNotificationContent {
  std::string title;
  std::string subtitle;
  std::string body;
  vx::Dictionary userInfo;
};

// A notification to hand to the user-notification centre.
struct VXNotificationRequest {
  std::string identifier;
  VXNotificationContent content;
};

// Implemented by VXSmartPushNotificationModuleImpl. It becomes the
// user-notification centre's delegate at launch.
class VXSmartPushNotificationModuleProtocol {
 public:
  static constexpr std::string_view kProtocolName = "VXSmartPushNotificationModuleProtocol";
  virtual ~VXSmartPushNotificationModuleProtocol() = default;
  // Passes the token to the SDK's push registration.
  virtual void didRegisterForRemoteNotificationsWithDeviceToken(const vx::Bytes& deviceToken) = 0;
  // Passes no token and the error to the SDK.
  virtual void didFailToRegisterForRemoteNotificationsWithError(const vx::Error& error) = 0;
  // Handles the payload as a tapped notification (routing it), then calls
  // the completion, when given, reporting no new data.
  virtual void didReceiveRemoteNotification(const vx::Dictionary& userInfo,
                                            std::function<void(vx::BackgroundFetchResult)> completion) = 0;
};

// Implemented by VXSmartPushNotificationBaseService.
class VXPushConfirmProtocol {
 public:
  static constexpr std::string_view kProtocolName = "VXPushConfirmProtocol";
  virtual ~VXPushConfirmProtocol() = default;
  using Process = std::function<void(VXNotificationContent& content)>;
  using Success = std::function<void(const std::vector<VXNotificationRequest>& requests)>;
  using Failure = std::function<void(const vx::Error& error)>;
  // `received` holds the last received push ("pushSerialNum", "pushSign",
  // empty texts when unknown); the cloud answers the pushes whose delivery
  // was not confirmed; `process` may adjust each content before `success`
  // gets the requests.
  virtual void fetchUnconfirmedRemoteNotificationWithReceived(const vx::Dictionary& received, Process process,
                                                              Success success, Failure failure) = 0;
};

// Implemented by VXMessageCenterProtocolImpl.
class VXMessageCenterProtocol {
 public:
  static constexpr std::string_view kProtocolName = "VXMessageCenterProtocol";
  virtual ~VXMessageCenterProtocol() = default;
  // YES when the consent (authority management) page must come first;
  // otherwise registers the system permissions and answers NO.
  virtual bool isShowAuthorityManagementPage() = 0;
  // The consent page inside an application navigation controller.
  virtual std::shared_ptr<vx::ViewController> authorityManagementViewController() = 0;
  // Whether the user has already opened the consent page.
  virtual bool userHasEnteredAuthorityManagementPage() { return false; }
  // Fetches the consent states of the privacy settings; exactly one of the
  // blocks is called, once.
  virtual void getAuthorityManagementStatusDataFastPrivacySetting(bool /*fast*/,
                                                                 std::function<void(const vx::Value&)> success,
                                                                 std::function<void(const vx::Error&)> /*failure*/) {
    if (success) success(vx::Value());
  }
};
