#pragma once
// One member of a home as the member list gives it, and the request record
// with which a member is edited. Role and deal status values are those of
// VXHomeModel.h.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "KavoSmartHomeKit/VXHomeModel.h"
#include "vx/runtime/Record.h"
#include "vx/runtime/Value.h"

namespace vx {
class Image;
using ImageRef = std::shared_ptr<const Image>;
}  // namespace vx

class VXHomeMemberModel {
 public:
  std::int64_t memberId = 0;   // JSON "id": the membership, used by every member operation
  std::string headPic;         // address of the member's picture
  std::string name;            // the member's name in this home
  std::int64_t role = 0;
  std::int64_t homeId = 0;     // JSON "gid"
  std::string mobile;
  std::string userName;        // JSON "username" (all lower case)
  std::string uid;
  std::uint64_t dealStatus = 0;  // 1 invited, 2 joined
  bool isAdmin = false;        // JSON "admin"

  // A record from one JSON object; null for any other value.
  static std::shared_ptr<VXHomeMemberModel> modelWithJSON(const vx::Value& json);
  // One record per object element, in array order.
  static std::vector<std::shared_ptr<VXHomeMemberModel>> modelListWithJSON(const vx::Value& json);
  vx::Value toJSON() const;

  static const vx::RecordTable<VXHomeMemberModel>& recordTable();
};

using VXHomeMemberModelRef = std::shared_ptr<VXHomeMemberModel>;

// What to change on one member; never read from JSON. An absent name or
// picture, and the role kVXHomeRoleUnchanged, leave that part as it is.
class VXUpdateMemberRequestModel {
 public:
  std::int64_t memberId = 0;
  std::optional<std::string> name;
  // Only kVXHomeRoleCustom .. kVXHomeRoleOwner are ever sent.
  std::int64_t role = kVXHomeRoleUnchanged;
  // A new picture (uploaded before the change is sent); null leaves it.
  vx::ImageRef headPic;

  // Whether `role` is one that is sent.
  bool hasRoleChange() const noexcept { return role >= kVXHomeRoleCustom && role <= kVXHomeRoleOwner; }
};
