#pragma once
// What the rest of the system relies on of the web container: its route,
// its domain white list service and the social-service registration.
#include <functional>
#include <string>
#include <string_view>

#include "VXModuleServices/VXModuleServiceModels.h"
#include "vx/runtime/Error.h"
#include "vx/runtime/Value.h"

// The route of the web container screen. It answers YES and pushes the web
// container for the address when the parameter "url" is a string, else NO.
// The route service sends every http and https address here.
inline constexpr const char* kVXHybridContainerRoute = "ziduzod";

// Whether route parameters name an address the web container can open.
bool vxHybridContainerCanOpenParams(const vx::Dictionary& params);

class VXHybridContainerProtocol {
 public:
  static constexpr std::string_view kProtocolName = "VXHybridContainerProtocol";
  virtual ~VXHybridContainerProtocol() = default;
  // Refreshes the domain white list from the cloud.
  virtual void updateWhiteList() = 0;
};

// Social platforms by number: 0 and 1 WeChat, 2 and 3 QQ, 4 Weibo,
// 5 Facebook, 6 Twitter, 7 e-mail, 8 message, 10 Google, 13 LINE.
class VXSocialModuleProtocol {
 public:
  static constexpr std::string_view kProtocolName = "VXSocialModuleProtocol";
  virtual ~VXSocialModuleProtocol() = default;
  // Registers the keys with that platform's service when both texts are
  // non-empty and such a service exists.
  virtual void registerWithType(int type, std::string_view appKey, std::string_view appSecret) = 0;
  virtual void application(const vx::Value& application, const vx::Value& launchOptions) {
    (void)application;
    (void)launchOptions;
  }
  // Passed on, on the main thread, to every share or login service that
  // answers it; always YES.
  virtual bool openURL(const vx::Value& application, std::string_view url, const vx::Dictionary& options) = 0;
  virtual bool continueUserActivity(const vx::Value& application, const vx::Value& activity) = 0;
  // Whether the platform's sign-in service of the type exists and is
  // available on this device.
  virtual bool avaliableForType(int /*type*/) { return false; }
  // Runs the platform's own sign-in on the main thread; exactly one block
  // is called. Nothing happens when the type has no service.
  virtual void loginAction(int /*type*/, std::function<void(const ZDSocialLoginModel&)> /*success*/,
                           std::function<void(const vx::Error&)> /*failure*/) {}
};

// The mall of the web container.
class VXHybridMallProtocol {
 public:
  static constexpr std::string_view kProtocolName = "VXHybridMallProtocol";
  virtual ~VXHybridMallProtocol() = default;
  // Finds out whether the mall is enabled for the signed-in user; calls
  // `done` once when it knows.
  virtual void checkIfMallEnableForCurrentUser(std::function<void()> done) = 0;
};

// Web pages the configuration keeps under keys ("privacy", "service_url").
class VXDomainQueryProtocol {
 public:
  static constexpr std::string_view kProtocolName = "VXDomainQueryProtocol";
  virtual ~VXDomainQueryProtocol() = default;
  // Looks up the address configured for the key and opens it in the web
  // container with the title; the blocks may be empty.
  virtual void gotoWebViewWithKey(std::string key, std::string title, std::function<void()> success,
                                  std::function<void(const vx::Error&)> failure) = 0;
};
