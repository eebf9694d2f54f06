#pragma once
// The social service: keeps one service per social platform type that this
// build carries, hands them their keys, and passes the application's URL
// and activity messages on to them. This build carries the e-mail and
// message share services only; the platforms that sign in with another
// service's account come with their own modules.

#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "VXHybridContainer/VXHybridContainerProtocol.h"
#include "vx/runtime/Class.h"
#include "vx/runtime/Object.h"

inline constexpr int kVXSocialTypeEmail = 7;
inline constexpr int kVXSocialTypeMessage = 8;

// One platform's share or login service.
class VXSocialPlatformService {
 public:
  virtual ~VXSocialPlatformService() = default;
  virtual void registerKeys(std::string_view appKey, std::string_view appSecret) = 0;
  virtual bool isRegistered() const = 0;
  // Whether it takes the application's URL and activity messages.
  virtual bool respondsToOpenURL() const { return false; }
  virtual bool respondsToContinueUserActivity() const { return false; }
  virtual bool openURL(const vx::Value& application, std::string_view url, const vx::Dictionary& options) {
    (void)application;
    (void)url;
    (void)options;
    return false;
  }
  virtual bool continueUserActivity(const vx::Value& application, const vx::Value& activity) {
    (void)application;
    (void)activity;
    return false;
  }
};

// E-mail and message sharing need no outside keys: registering only marks
// them ready.
class VXSocialSystemShareService : public VXSocialPlatformService {
 public:
  void registerKeys(std::string_view, std::string_view) override { registered_ = true; }
  bool isRegistered() const override { return registered_; }

 private:
  bool registered_ = false;
};

class VXSocialModuleProtocolImpl : public vx::Object, public VXSocialModuleProtocol {
  VX_DECLARE_CLASS(VXSocialModuleProtocolImpl, vx::Object)

 public:
  VXSocialModuleProtocolImpl();

  // Registers the keys with the platform's service when both texts are
  // non-empty and the build carries a service of that type.
  void registerWithType(int type, std::string_view appKey, std::string_view appSecret) override;
  // Every registered service that answers gets the message; always YES.
  // Main thread (the application's own messages arrive there).
  bool openURL(const vx::Value& application, std::string_view url, const vx::Dictionary& options) override;
  bool continueUserActivity(const vx::Value& application, const vx::Value& activity) override;

  std::shared_ptr<VXSocialPlatformService> serviceOfType(int type) const;
  // Replaces (or, with null, removes) the service of a type.
  void setServiceOfType(int type, std::shared_ptr<VXSocialPlatformService> service);

 private:
  std::map<int, std::shared_ptr<VXSocialPlatformService>> services_;
};
