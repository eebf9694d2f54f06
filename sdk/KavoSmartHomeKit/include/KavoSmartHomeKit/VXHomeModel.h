#pragma once
// One home as the signed-in user sees it. The cloud calls a home a group or
// a location, so its id and name arrive under more than one key; the field
// table below lists them in the order they are tried.
//
// The home data cache keeps one record per home and hands out that very
// object (std::shared_ptr): changing a field of a record read from the cache
// changes the cached home. Two records are the same home record only when
// they are the same object; there is no field-wise equality (use
// vx::recordEqual to compare contents in tests).
//
// Reading from cloud JSON is lenient (ValueCodec): numbers may come as text,
// flags as numbers or words, a number given for a text field becomes its
// decimal text; a missing, null or unconvertible value leaves the field at
// its default (0, false, empty text = absent).

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "vx/runtime/Record.h"
#include "vx/runtime/Value.h"

// Roles of a user in a home (VXHomeModel::role, VXHomeMemberModel::role,
// VXUpdateMemberRequestModel::role).
inline constexpr std::int64_t kVXHomeRoleOwner = 2;
inline constexpr std::int64_t kVXHomeRoleAdministrator = 1;
inline constexpr std::int64_t kVXHomeRoleMember = 0;
// The rooms and scenes the member may use are granted one by one.
inline constexpr std::int64_t kVXHomeRoleCustom = -1;
// Request records only: leave the role as it is.
inline constexpr std::int64_t kVXHomeRoleUnchanged = -999;

// Deal status of a home or a membership (dealStatus).
inline constexpr std::uint64_t kVXHomeDealStatusInvited = 1;
inline constexpr std::uint64_t kVXHomeDealStatusJoined = 2;

// An owner or an administrator.
constexpr bool vxHomeRoleIsAdministrator(std::int64_t role) noexcept {
  return role == kVXHomeRoleOwner || role == kVXHomeRoleAdministrator;
}
// Still waiting for the user to accept (anything below joined, 0 included).
constexpr bool vxHomeDealStatusIsPending(std::uint64_t dealStatus) noexcept {
  return dealStatus < kVXHomeDealStatusJoined;
}
constexpr bool vxHomeDealStatusIsJoined(std::uint64_t dealStatus) noexcept {
  return dealStatus == kVXHomeDealStatusJoined;
}

class VXHomeModel {
 public:
  std::int64_t homeId = 0;     // JSON "gid", then "groupId", then "id"
  std::string name;            // JSON "name", then "groupName"
  std::string geoName;         // place name of the home's location
  double latitude = 0;         // JSON "lat", degrees
  double longitude = 0;        // JSON "lon", degrees
  std::string backgroundUrl;   // JSON "background"
  std::int64_t displayOrder = 0;  // position in the home list, smaller first
  std::int64_t role = 0;       // the signed-in user's role in this home
  std::uint64_t dealStatus = 0;  // 1 invited, 2 joined; others kept as received
  std::string nickName;
  bool admin = false;          // the user may administer this home (cloud's own flag)

  // A record from one JSON object; null for any other value.
  static std::shared_ptr<VXHomeModel> modelWithJSON(const vx::Value& json);
  // One record per object element, in array order; other elements (and a
  // value that is not an array) give none. Lists go straight into the home
  // data cache, whose records are never changed in place.
  static std::vector<std::shared_ptr<const VXHomeModel>> modelListWithJSON(const vx::Value& json);
  // The record written back with the first key of each field.
  vx::Value toJSON() const;

  static const vx::RecordTable<VXHomeModel>& recordTable();
};

using VXHomeModelRef = std::shared_ptr<VXHomeModel>;
