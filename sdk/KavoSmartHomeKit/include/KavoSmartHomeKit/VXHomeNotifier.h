#pragma once
// Posts the home kit's device and group notifications. Each operation posts
// only when its first argument is a non-empty text; the payload dictionary is
// the notification's object.

#include <optional>
#include <string>

class VXHomeNotifier {
 public:
  VXHomeNotifier() = delete;

  // The names this class posts. The device core posts some of the same names
  // (it keeps its own constants; the texts are the contract).
  static constexpr const char* kNotificationGroupUpdate = "kNotificationGroupUpdate";
  static constexpr const char* kNotificationGatewayListAdded = "kNotificationGatewayListAdded";
  static constexpr const char* kNotificationGatewayRemoved = "kNotificationGatewayRemoved";
  static constexpr const char* kNotificationGatewayInfoUpdate = "kNotificationGatewayInfoUpdate";
  static constexpr const char* KNotificationCreateGroup = "KNotificationCreateGroup";  // capital K
  static constexpr const char* kNotificationGroupRemoved = "kNotificationGroupRemoved";

  // {"groupId"}
  static void groupUpdate(const std::string& groupId);
  // {"groupId", "panelChanged": flag as a boolean}
  static void groupUpdate(const std::string& groupId, bool panelChanged);
  // {"gwId"}
  static void gatewayAdded(const std::string& gwId);
  // {"gwId", "homeId"}; "homeId" is left out without a home.
  static void gatewayRemoved(const std::string& gwId, const std::optional<std::string>& homeId);
  // {"gwId"}
  static void gatewayInfoUpdate(const std::string& gwId);
  // {"groupId"} as "KNotificationCreateGroup"
  static void groupAdded(const std::string& groupId);
  // {"groupId", "homeId"}
  static void groupRemoved(const std::string& groupId, const std::string& homeId);
};
