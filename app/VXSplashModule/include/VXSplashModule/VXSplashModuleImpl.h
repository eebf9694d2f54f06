#pragma once
// The splash service: chooses, from the list of entries the cloud served to
// an earlier launch and whose resources are already in the image cache, the
// launch picture to show before the normal root screen, and refreshes that
// list and its resources for the next launch. Marketing entries show only
// to users who allow marketing notices.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "VXModuleManager/VXModuleCenter.h"
#include "VXModuleManager/VXModuleLoader.h"
#include "vx/runtime/Class.h"
#include "vx/runtime/Object.h"
#include "vx/runtime/Result.h"
#include "vx/runtime/Value.h"
#include "vx/sys/NotificationCenter.h"

inline constexpr const char* kVXSplashFileName = "splash.json";
inline constexpr const char* kVXSplashListApiName = "kavo.m.app.ad.list";
inline constexpr const char* kVXSplashListApiVersion = "2.0";
inline constexpr const char* kVXSplashNoDisturbApiName = "kavo.m.msg.notice.nodisturb.status";
inline constexpr const char* kVXSplashNoDisturbApiVersion = "1.0";
inline constexpr const char* kVXMarketingSplashEnableKeyPrefix = "VXMarketingSplashEnable_";

// One splash entry as the cloud serves it.
struct VXSplashModel {
  std::string identifier;   // "id"
  std::string targetUser;   // "uid"
  std::string resourceUrl;  // "uri"
  double duration = 0;      // "duration", seconds
  std::string action;       // "jumpLink"
  double width = 0;
  double height = 0;
  double inForceDate = 0;  // "startTime", ms since 1970
  double expireDate = 0;   // "endTime", ms since 1970
  std::uint64_t type = 0;  // "contentType"
  std::string localUrl;    // disk-cache path, set when chosen

  bool isMarketingSplash() const { return type == 2; }
  static std::optional<VXSplashModel> fromValue(const vx::Value& value);
};

namespace vx {
class Reachability;
}
class VXSplashViewController;

// Told when the splash page has finished (countdown, skip or tap).
class VXSplashViewControllerDelegate {
 public:
  static constexpr std::string_view kProtocolName = "VXSplashViewControllerDelegate";
  virtual ~VXSplashViewControllerDelegate() = default;
  virtual void vx_splashViewController(VXSplashViewController& controller, const VXSplashModel& splash) = 0;
};

class VXSplashServiceProtocol {
 public:
  static constexpr std::string_view kProtocolName = "VXSplashServiceProtocol";
  virtual ~VXSplashServiceProtocol() = default;
  virtual bool enableSplash() = 0;
  virtual void refreshMarketingSplashSwitch() = 0;
  virtual void setFinishTask(std::function<void()> task) = 0;
};

class VXSplashModuleImpl : public vx::Object,
                           public VXSplashServiceProtocol,
                           public VXSplashViewControllerDelegate,
                           public VXModuleServicesProtocol {
  VX_DECLARE_CLASS(VXSplashModuleImpl, vx::Object)

 public:
  VXSplashModuleImpl() = default;

  vx::Array registModuleServices();
  bool enableSplash() override;
  void refreshMarketingSplashSwitch() override;
  void setFinishTask(std::function<void()> task) override { finishTask_ = std::move(task); }
  const std::function<void()>& finishTask() const { return finishTask_; }
  const std::optional<VXSplashModel>& splash() const { return splash_; }
  void setSplash(std::optional<VXSplashModel> splash) { splash_ = std::move(splash); }
  // A new splash page for the chosen entry; no further splash this process.
  std::shared_ptr<VXSplashViewController> splashViewController();
  // The splash page is the key window's root (or the root's child).
  bool isShowing() const;
  // Rebuilds the root screen through the application service, then runs
  // the finish task (which stays set).
  void vx_splashViewController(VXSplashViewController& controller, const VXSplashModel& splash) override;

  // Refreshes the list for the next launch (previous list, or none).
  void requestSplashData(const std::optional<vx::Array>& previous);
  void downloadResources(const std::vector<std::string>& urls);

  // Forgets the once-per-process flag (tests).
  static void resetSplashHandledForTesting();

 private:
  static void defineClass(vx::ClassBuilder<VXSplashModuleImpl>& c);

  std::optional<VXSplashModel> splash_;
  std::function<void()> finishTask_;
  std::weak_ptr<VXSplashViewController> currentSplashVC_;
  // Resources are fetched over Wi-Fi only; these wait for it.
  std::vector<std::string> waitingForWiFi_;
  std::shared_ptr<vx::Reachability> reachability_;
  vx::ObserverToken reachabilityToken_;
  vx::ObserverToken loginToken_;
  vx::ObserverToken autoLoginToken_;
};

vx::Status VXSplashModuleRegisterClasses();
