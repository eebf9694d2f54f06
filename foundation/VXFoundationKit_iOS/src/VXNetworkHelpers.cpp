#include "VXFoundationKit_iOS/VXNetworkHelpers.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <vector>

#include "VXFoundationKit_iOS/VXFileHelpers.h"
#include "vx/device/LocationAuthorization.h"
#include "vx/device/Reachability.h"
#include "vx/device/SystemVersion.h"
#include "vx/device/Telephony.h"
#include "vx/runtime/Base64.h"
#include "vx/sys/Bundle.h"
#include "vx/sys/Locale.h"
#include "vx/sys/NotificationCenter.h"
#include "vx/ui/Application.h"

namespace {

// ---- Observation state kept on the monitor and on each observer.

// The address of each serves as its association key.
const char kObserversKey = 0;
const char kListeningKey = 0;
const char kHandlerKey = 0;

class ObserverTable : public vx::Object {
 public:
  std::vector<std::weak_ptr<vx::Object>> observers;
};

class HandlerBox : public vx::Object {
 public:
  explicit HandlerBox(VXNetworkStatusHandler h) : handler(std::move(h)) {}
  VXNetworkStatusHandler handler;
};

std::shared_ptr<ObserverTable> observerTable(vx::Reachability& monitor) {
  auto table = monitor.associatedObject<ObserverTable>(&kObserversKey);
  if (!table) {
    table = std::make_shared<ObserverTable>();
    monitor.setAssociated(&kObserversKey, vx::Value(vx::ObjectRef(table)));
  }
  return table;
}

void setListening(vx::Reachability& monitor, bool listening) {
  monitor.setAssociated(&kListeningKey, vx::Value(listening));
}

void stopListening(vx::Reachability& monitor) {
  monitor.stopNotifier();
  setListening(monitor, false);
  vx::NotificationCenter::defaultCenter().removeObserver(&monitor, vx::Reachability::kReachabilityChangedNotification);
}

VXNetworkStatus cellularStatus() {
  using T = vx::RadioAccessTechnology;
  const auto technology = vx::Telephony::currentRadioAccessTechnology();
  if (!technology) return VXNetworkStatusUnknown;
  switch (*technology) {
    case T::LTE: return VXNetworkStatus4G;
    case T::HSDPA:
    case T::WCDMA:
    case T::HSUPA:
    case T::CDMAEVDORev0:
    case T::CDMAEVDORevA:
    case T::CDMAEVDORevB:
    case T::eHRPD: return VXNetworkStatus3G;
    case T::Edge:
    case T::GPRS:
    case T::CDMA1x: return VXNetworkStatus2G;
    default: return VXNetworkStatusUnknown;
  }
}

}  // namespace

VXNetworkStatus vx_networkStatus(const vx::Reachability& monitor) {
  switch (monitor.currentReachabilityStatus()) {
    case vx::ReachabilityStatus::NotReachable: return VXNetworkStatusNotReachable;
    case vx::ReachabilityStatus::ViaWiFi: return VXNetworkStatusWiFi;
    case vx::ReachabilityStatus::ViaWWAN: break;
  }
  if (!(monitor.reachabilityFlags() & vx::kReachabilityFlagIsWWAN)) return VXNetworkStatusUnknown;
  return cellularStatus();
}

bool vx_isListeningNetworkStatus(const vx::Reachability& monitor) {
  const vx::Value listening = monitor.associated(&kListeningKey);
  return listening.isBool() && listening.asBool();
}

void vx_addNetworkStatusObserver(const std::shared_ptr<vx::Reachability>& monitor, const vx::ObjectRef& observer,
                                 VXNetworkStatusHandler handler) {
  if (!monitor || !observer) return;
  auto table = observerTable(*monitor);
  const bool known = std::any_of(table->observers.begin(), table->observers.end(),
                                 [&](const std::weak_ptr<vx::Object>& w) { return w.lock() == observer; });
  if (known) return;
  observer->setAssociated(&kHandlerKey, vx::Value(vx::ObjectRef(std::make_shared<HandlerBox>(std::move(handler)))));
  table->observers.push_back(observer);

  if (!vx_isListeningNetworkStatus(*monitor)) {
    auto& center = vx::NotificationCenter::defaultCenter();
    // Removed first so the monitor is never registered twice.
    center.removeObserver(monitor.get(), vx::Reachability::kReachabilityChangedNotification);
    center.addObserver(monitor, vx::Reachability::kReachabilityChangedNotification,
                       [](vx::Reachability& self, const vx::Notification& n) { vx_reachabilityChanged(self, n); });
    monitor->startNotifier();
    setListening(*monitor, true);
  }
}

void vx_reachabilityChanged(vx::Reachability& monitor, const vx::Notification& notification) {
  if (notification.object.asObject().get() != &monitor) return;
  const VXNetworkStatus status = vx_networkStatus(monitor);
  auto table = observerTable(monitor);
  std::vector<vx::ObjectRef> alive;
  for (const auto& weak : table->observers) {
    if (auto observer = weak.lock()) alive.push_back(std::move(observer));
  }
  std::erase_if(table->observers, [](const std::weak_ptr<vx::Object>& w) { return w.expired(); });
  if (alive.empty()) {
    stopListening(monitor);
    return;
  }
  for (const auto& observer : alive) {
    auto box = observer->associatedObject<HandlerBox>(&kHandlerKey);
    if (box && box->handler) box->handler(status);
  }
}

VXNetworkStatus vxNetworkStatus() { return vx_networkStatus(*vx::Reachability::reachabilityForInternetConnection()); }

bool vxIsNetworkReachable() {
  return vx::Reachability::reachabilityForInternetConnection()->currentReachabilityStatus() !=
         vx::ReachabilityStatus::NotReachable;
}

bool vxIsCellularNetwork() {
  return vx::Reachability::reachabilityForInternetConnection()->currentReachabilityStatus() ==
         vx::ReachabilityStatus::ViaWWAN;
}

bool vxLocationAuthorized() {
  if (!vx::LocationAuthorization::locationServicesEnabled()) return false;
  const auto status = vx::LocationAuthorization::authorizationStatus();
  return status != vx::LocationAuthorizationStatus::Denied && status != vx::LocationAuthorizationStatus::Restricted;
}

VXDeviceAuthorization& VXDeviceAuthorization::shareInstance() {
  static VXDeviceAuthorization instance;
  return instance;
}

std::int32_t VXDeviceAuthorization::locationAuthorizationStatus() {
  return static_cast<std::int32_t>(vx::LocationAuthorization::authorizationStatus());
}

std::uint32_t VXDeviceAuthorization::cellularDataAuthorizationStatus() {
  return static_cast<std::uint32_t>(vx::Telephony::cellularDataRestrictedState());
}

// ---- Settings page addresses

namespace {

std::string decodedScheme(std::string_view base64) {
  auto bytes = vx::base64Decode(base64);
  return bytes ? std::string(bytes->begin(), bytes->end()) : std::string();
}

bool isApplicationExtension() {
  const auto& info = vx::Bundle::main()->infoDictionary();
  auto it = info.find("NSExtension");
  if (it == info.end() || !it->second.isDictionary() || it->second.asDictionary().empty()) return false;
  const auto& extension = it->second.asDictionary();
  auto point = extension.find("NSExtensionPointIdentifier");
  return point != extension.end() && point->second.isString();
}

std::string queryText(const vx::Value& value) {
  if (value.isString()) return value.asString();
  if (value.isBool()) return value.asBool() ? "1" : "0";
  if (value.isInt()) return std::to_string(value.asInt());
  if (value.isDouble()) {
    char buffer[32];
    auto end = std::to_chars(buffer, buffer + sizeof buffer, value.asDouble()).ptr;
    return std::string(buffer, end);
  }
  return {};
}

}  // namespace

std::string vx_prefsUrlScheme() {
  // Kept as Base64 and decoded once.
  static const std::string extensionScheme = decodedScheme("cHJlZnM=");
  static const std::string applicationScheme = decodedScheme("QXBwLXByZWZz");
  return isApplicationExtension() ? extensionScheme : applicationScheme;
}

std::string vx_prefsUrlWithQuery(const std::vector<std::pair<std::string, std::string>>& query) {
  std::string url = vx_prefsUrlScheme();
  bool first = true;
  for (const auto& [key, value] : query) {
    url += first ? ":" : "&";
    first = false;
    url += key;
    url += '=';
    url += value;
  }
  return url;
}

std::string vx_prefsUrlWithQuery(const vx::Dictionary& query) {
  std::vector<std::pair<std::string, std::string>> entries;
  for (const auto& [key, value] : query) entries.emplace_back(key, queryText(value));
  return vx_prefsUrlWithQuery(entries);
}

std::string vx_appPrefsWifi() { return vx_prefsUrlWithQuery(vx::Dictionary{{"root", "WIFI"}}); }
std::string vx_appPrefsBLE() { return vx_prefsUrlWithQuery(vx::Dictionary{{"root", "Bluetooth"}}); }

std::string vx_appPrefsLocation() {
  if (vx::SystemVersion::majorVersion() >= 11) return vx_appPrefsApplicationSetting();
  return vx_prefsUrlWithQuery(std::vector<std::pair<std::string, std::string>>{{"root", "Privacy"}, {"path", "LOCATION"}});
}

std::string vx_appPrefsApplicationSetting() {
  return std::string(vx::Application::kOpenSettingsURLString) + vxBundleId();
}

std::optional<std::string> vx_ISOCountryCode() {
  std::string code = vx::Telephony::carrierISOCountryCode();
  if (code.empty()) code = vx::Locale::current().countryCode();
  if (code.empty()) return std::nullopt;
  std::transform(code.begin(), code.end(), code.begin(), [](unsigned char c) { return std::toupper(c); });
  return code;
}
