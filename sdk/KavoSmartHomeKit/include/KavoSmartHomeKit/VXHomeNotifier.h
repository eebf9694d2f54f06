#pragma once
// The home kit's notifications and the key of its cache files.
//
// Every notification of the home kit is posted on the default notification
// centre with its payload dictionary as the notification's OBJECT (never as
// user info). Ids in payloads are texts, except where noted: a home id as
// text is its decimal form. Listeners must not assume the main thread: the
// relation cache posts from its serial queue, the message handler from the
// main queue or where a cloud answer arrives, the loader from its parse
// queue.
//
// Names, payloads and who posts them:
//   kNotificationGroupUpdate          {"groupId"} or {"groupId", "panelChanged": bool}
//                                     (this class; also the device core)
//   kNotificationGatewayListAdded     {"gwId"}              (this class; also the device core)
//   kNotificationGatewayRemoved       {"gwId", "homeId"?}   (this class only; "homeId" left out
//                                                            when no home held the device)
//   kNotificationGatewayInfoUpdate    {"gwId"}              (this class; also the device core)
//   KNotificationCreateGroup          {"groupId"}           (capital K; this class; also the device core)
//   kNotificationGroupRemoved         {"groupId", "homeId"} (this class only; "homeId" "0" when
//                                                            no home held the group)
//   kNotificationHomeAdded            {"homeId": TEXT}      (relation cache, a home new to it)
//   kNotificationHomeRemoved          {"homeId": NUMBER}    (relation cache, a home it held)
//   kNotificationHomeInfoUpdate       {"homeId": as the home message carried it}
//                                                           (home message handler, new name)
//   kNotificationRoomRename           {"roomId": number, "homeId": number} (room object)
//   kNotificationRoomRelation         {"roomId": number, "homeId": number} (room object)
//   kNotificationDidAddIPCAPDevice    {"homeId": number}    (home message handler, a new
//                                                            camera with access-point mode)
//   kNotificationCheckBLEDevice       no object             (loader after a whole-home load;
//                                                            also the device core)
//   kNotificationGatewayListRefreshedFailed no object       (loader, a batch of a whole-home
//                                                            load failed)
// Listened to: kNotificationLoginSuccess / kNotificationLogout (the
// session's) by the relation cache and the home message handler.
//
// The names shared with the device core are its constants, not copies.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "KavoSmartBaseKit/KavoSmartSDK.h"
#include "KavoSmartDeviceCoreKit/VXDeviceCoreCache.h"
#include "KavoSmartDeviceCoreKit/VXDeviceCoreNotifier.h"
#include "vx/runtime/Value.h"

// Names that only the home kit posts.
inline constexpr const char* kNotificationHomeAdded = "kNotificationHomeAdded";
inline constexpr const char* kNotificationHomeRemoved = "kNotificationHomeRemoved";
inline constexpr const char* kNotificationHomeInfoUpdate = "kNotificationHomeInfoUpdate";
inline constexpr const char* kNotificationRoomRename = "kNotificationRoomRename";
inline constexpr const char* kNotificationRoomRelation = "kNotificationRoomRelation";
inline constexpr const char* kNotificationDidAddIPCAPDevice = "kNotificationDidAddIPCAPDevice";
inline constexpr const char* kNotificationGatewayListRefreshedFailed = "kNotificationGatewayListRefreshedFailed";

class VXHomeNotifier {
 public:
  VXHomeNotifier() = delete;

  // Every name the home kit posts, in one place for posters and listeners.
  static constexpr const char* kNotificationGroupUpdate = ::kNotificationGroupUpdate;
  static constexpr const char* kNotificationGatewayListAdded = ::kNotificationGatewayListAdded;
  static constexpr const char* kNotificationGatewayRemoved = ::kNotificationGatewayRemoved;
  static constexpr const char* kNotificationGatewayInfoUpdate = ::kNotificationGatewayInfoUpdate;
  static constexpr const char* KNotificationCreateGroup = ::KNotificationCreateGroup;  // capital K
  static constexpr const char* kNotificationGroupRemoved = ::kNotificationGroupRemoved;
  static constexpr const char* kNotificationHomeAdded = ::kNotificationHomeAdded;
  static constexpr const char* kNotificationHomeRemoved = ::kNotificationHomeRemoved;
  static constexpr const char* kNotificationHomeInfoUpdate = ::kNotificationHomeInfoUpdate;
  static constexpr const char* kNotificationRoomRename = ::kNotificationRoomRename;
  static constexpr const char* kNotificationRoomRelation = ::kNotificationRoomRelation;
  static constexpr const char* kNotificationDidAddIPCAPDevice = ::kNotificationDidAddIPCAPDevice;
  static constexpr const char* kNotificationCheckBLEDevice = VXDeviceCoreCache::kNotificationCheckBLEDevice;
  static constexpr const char* kNotificationGatewayListRefreshedFailed = ::kNotificationGatewayListRefreshedFailed;
  static constexpr const char* kNotificationLoginSuccess = ::kNotificationLoginSuccess;
  static constexpr const char* kNotificationLogout = ::kNotificationLogout;

  // ---- Posting. Each posts nothing when its first argument is empty.
  // {"groupId"}
  static void groupUpdate(const std::string& groupId);
  // {"groupId", "panelChanged": the flag as a boolean}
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

  // ---- The key of the home cache files.
  // 32 bytes: the UTF-8 bytes of the key text with its first eight
  // characters replaced by the first eight characters of the installation's
  // identifier (KavoSmartSDK uuid). Built at each call, equal for every call
  // within one installation, different between installations whose
  // identifiers differ in their first eight characters. An identifier that
  // is shorter, or not plain ASCII, replaces only as many leading characters
  // as it has ASCII characters before the first other one, so the key stays
  // 32 bytes.
  static vx::Bytes getDeviceCacheLocalKey();

  // The key text is a setting: exactly 32 ASCII characters (only this
  // program reads the files it protects). Default: the built-in text. A
  // text of another form is refused (false) and the setting is unchanged.
  // Changing it makes existing cache files unreadable (they then read as no
  // data).
  static bool setDeviceCacheKeyText(std::string_view text);
  static void resetDeviceCacheKeyText();
  static constexpr std::size_t kDeviceCacheKeyLength = 32;
  static constexpr std::size_t kDeviceCacheKeyIdentifierPrefix = 8;
};
