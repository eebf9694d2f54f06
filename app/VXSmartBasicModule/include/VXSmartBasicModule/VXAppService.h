#pragma once
// Start-up chores of the application that belong to no feature module: the
// badge, keyboard handling, the web user agent, the social platform keys,
// the web white list and icon font refresh, the upgrade check, the login
// observers and the user's location. One instance for the process; the
// application service reaches it by class name ("configApp:launchOptions:"
// and "scheduledLocation" are also class messages that go to it).

#include <memory>
#include <mutex>

#include "VXSmartBusinessLibrary/ZDScheduledLocationManager.h"
#include "vx/loc/LocationManager.h"
#include "vx/runtime/Class.h"
#include "vx/runtime/Object.h"
#include "vx/runtime/Value.h"

// The web user agent is registered under this user-defaults key.
inline constexpr const char* kVXUserAgentDefaultsKey = "UserAgent";
// Seconds between location fixes asked for (the manager bounds it).
inline constexpr double kVXAppServiceLocationInterval = 200;
// Delay of the upgrade check after the set-up, in seconds.
inline constexpr double kVXAppServiceUpgradeCheckDelay = 0.5;

// The keyboard-avoidance manager the screens rely on; the platform has no
// such package, so its switches live here until it does.
struct VXKeyboardManagerSettings {
  bool enable = false;
  bool enableAutoToolbar = true;
  bool shouldResignOnTouchOutside = false;
};

class VXAppService : public vx::Object, public ZDScheduledLocationManagerDelegate {
  VX_DECLARE_CLASS(VXAppService, vx::Object)

 public:
  VXAppService() = default;
  static std::shared_ptr<VXAppService> sharedInstance();
  // Drops the instance (and its location objects); the next use makes one.
  static void resetForTesting();

  // Main thread, once, while the application finishes launching.
  void configApp(const vx::Value& application, const vx::Dictionary& launchOptions);
  void setKeyBoardManager();
  void setupPush();
  void setUserAgent();
  void userDidLoginSuccess();
  void userDidAutoLoginSuccess();
  // Asks for a push token. The launch does not call it: push registration
  // belongs to the push module.
  void registRemoteNotification();
  // Starts the periodic location fixes; a second call does nothing.
  void scheduledLocation();

  void scheduledLocationManageDidUpdateLocations(const vx::Location& location) override;
  void scheduledLocationManageDidFailWithError(const vx::Error& error) override;

  const std::shared_ptr<vx::LocationManager>& locationManager() const { return locationManager_; }
  const std::shared_ptr<ZDScheduledLocationManager>& slm() const { return slm_; }
  static VXKeyboardManagerSettings keyboardManagerSettings();
  // Whether the start turned battery monitoring of the device on.
  static bool batteryMonitoringEnabled();
  static void setBatteryMonitoringEnabled(bool enabled);

 private:
  static void defineClass(vx::ClassBuilder<VXAppService>& c);

  std::shared_ptr<vx::LocationManager> locationManager_;
  std::shared_ptr<ZDScheduledLocationManager> slm_;
};
