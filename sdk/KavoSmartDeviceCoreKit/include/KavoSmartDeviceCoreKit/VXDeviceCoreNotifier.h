#pragma once
// The process-wide notifications with which the device core tells device
// objects, group objects and screens that gateways, devices and groups
// changed. Each carries its data as the notification's object (a
// dictionary), never as user info. Posting is synchronous on the caller's
// thread, on the default notification center.

#include <optional>
#include <string>

#include "vx/runtime/Value.h"

// ---- Names posted by this notifier
inline constexpr const char* kNotificationGatewayListAdded = "kNotificationGatewayListAdded";
inline constexpr const char* kNotificationGatewayInfoUpdate = "kNotificationGatewayInfoUpdate";
inline constexpr const char* kNotificationDeviceDpsUpdate = "kNotificationDeviceDpsUpdate";
inline constexpr const char* KNotificationCreateGroup = "KNotificationCreateGroup";  // capital K, as observers expect
inline constexpr const char* kNotificationGroupUpdate = "kNotificationGroupUpdate";
inline constexpr const char* kNotificationGroupDpsUpdate = "kNotificationGroupDpsUpdate";

// ---- Other device-core names, posted by the report intake, the LAN service
// and neighbouring kits, and observed by device and group objects.
inline constexpr const char* kNotificationMeshDeviceDpsChange = "kNotificationMeshDeviceDpsChange";
inline constexpr const char* kNotificationGatewayRemoved = "kNotificationGatewayRemoved";
inline constexpr const char* kNotificationDeviceInfoUpdate = "kNotificationDeviceInfoUpdate";
inline constexpr const char* kNotificationFirmwareUpgrade = "kNotificationFirmwareUpgrade";
inline constexpr const char* kNotificationFirmwareUpgradeProgress = "kNotificationFirmwareUpgradeProgress";
inline constexpr const char* kNotificationCustomMessage = "kNotificationCustomMessage";
inline constexpr const char* kNotificationProductWarning = "kNotificationProductWarning";
inline constexpr const char* kNotificationMQTTMessage = "kNotificationMQTTMessage";
inline constexpr const char* kNotificationLanMessage = "kNotificationLanMessage";
inline constexpr const char* kNotificationGroupRemoved = "kNotificationGroupRemoved";
inline constexpr const char* kNotificationZigbeeLocalGroup = "kNotificationZigbeeLocalGroup";
inline constexpr const char* kNotificationGroupDpCodesUpdate = "kNotificationGroupDpCodesUpdate";
inline constexpr const char* kNotificationMQTTDataChannel = "kNotificationMQTTDataChannel";

class VXDeviceCoreNotifier {
 public:
  // Each posts only when its ids are non-empty.
  static void gatewayAdded(const std::string& gwId);
  static void gatewayInfoUpdate(const std::string& gwId);
  // {"gwId", "devId", "dps", "dpsTime"}; an absent dps or dpsTime is left out.
  static void deviceDpsUpdate(const std::string& gwId, const std::string& devId,
                              const std::optional<vx::Dictionary>& dps,
                              const std::optional<vx::Dictionary>& dpsTime);
  static void groupAdded(const std::string& groupId);
  static void groupUpdate(const std::string& groupId);
  static void groupUpdate(const std::string& groupId, bool panelChanged);
  // Posts nothing without a dictionary.
  static void groupDpsUpdate(const std::string& groupId, const std::optional<vx::Dictionary>& dps);

  VXDeviceCoreNotifier() = delete;
};
