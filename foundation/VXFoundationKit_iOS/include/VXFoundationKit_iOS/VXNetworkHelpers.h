#pragma once
// The network type as the modules compare it, its changes, the permission
// states, the phone settings page addresses, the phone's country and
// temperature units.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "vx/runtime/Value.h"

namespace vx {
class Reachability;
struct Notification;
}  // namespace vx

// The numbers are fixed: callers compare against 100 for Wi-Fi, treat 2 to 4
// as mobile data and 1 as offline.
enum VXNetworkStatus : std::uint64_t {
  VXNetworkStatusUnknown = 0,  // cellular of an unlisted technology, or not a cellular route
  VXNetworkStatusNotReachable = 1,
  VXNetworkStatus2G = 2,
  VXNetworkStatus3G = 3,
  VXNetworkStatus4G = 4,
  VXNetworkStatusWiFi = 100,
};

using VXNetworkStatusHandler = std::function<void(VXNetworkStatus status)>;

VXNetworkStatus vx_networkStatus(const vx::Reachability& monitor);
// Adds the observer (held weakly) with its handler; an observer already
// added keeps its first handler. Main thread only, like the change
// notifications that read the same table. The monitor starts listening with its first
// observer and stops at the first change that finds none left alive.
void vx_addNetworkStatusObserver(const std::shared_ptr<vx::Reachability>& monitor, const vx::ObjectRef& observer,
                                 VXNetworkStatusHandler handler);
// The monitor's change notification (on the main thread): calls the live
// observers' handlers in the order they were added.
void vx_reachabilityChanged(vx::Reachability& monitor, const vx::Notification& notification);
// Whether the monitor is listening for changes now.
bool vx_isListeningNetworkStatus(const vx::Reachability& monitor);

VXNetworkStatus vxNetworkStatus();  // of the general internet route
bool vxIsNetworkReachable();
// Whether the internet route is reached over cellular data.
bool vxIsCellularNetwork();
// Kept for callers that ask "is Wi-Fi" meaning this very test: it answers
// whether the route is cellular.
inline bool vxIsWiFi() { return vxIsCellularNetwork(); }

// False when location services are off; else true unless this application's
// permission is denied or restricted (so true while the user has not decided).
bool vxLocationAuthorized();

class VXDeviceAuthorization {
 public:
  static VXDeviceAuthorization& shareInstance();
  // The platform's location authorization status number of this application.
  static std::int32_t locationAuthorizationStatus();
  // The platform's cellular-data restriction state number.
  static std::uint32_t cellularDataAuthorizationStatus();
};

// Settings page addresses.
// "prefs" inside an application extension, "App-prefs" in the application.
std::string vx_prefsUrlScheme();
// The scheme, then each entry as key=value, ":" before the first and "&"
// before each further one: in the dictionary's (sorted) key order, or in the
// order given (the settings pages want "root" first).
std::string vx_prefsUrlWithQuery(const vx::Dictionary& query);
std::string vx_prefsUrlWithQuery(const std::vector<std::pair<std::string, std::string>>& query);
std::string vx_appPrefsWifi();
std::string vx_appPrefsBLE();
// From system version 11 on, the application's own settings page.
std::string vx_appPrefsLocation();
std::string vx_appPrefsApplicationSetting();

// The carrier's country code, else the current locale's, in upper case;
// nullopt when neither is known.
std::optional<std::string> vx_ISOCountryCode();
inline std::optional<std::string> vxISOCountryCode() { return vx_ISOCountryCode(); }

inline double vxCelsiusToFahrenheit(double celsius) { return celsius * 1.8 + 32; }
inline double vxFahrenheitToCelsius(double fahrenheit) { return (fahrenheit - 32) / 1.8; }
