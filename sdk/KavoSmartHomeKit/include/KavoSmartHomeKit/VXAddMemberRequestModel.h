#pragma once
// A member to add to a home, filled field by field by a screen and handed to
// VXHomeFacade::addHomeMemberWithAddMemeberRequestModel. Never read from
// JSON. Absent texts are not sent; `role` and `autoAccept` always are.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "KavoSmartHomeKit/VXHomeModel.h"

namespace vx {
class Image;
using ImageRef = std::shared_ptr<const Image>;
}  // namespace vx

class VXAddMemberRequestModel {
 public:
  std::optional<std::string> name;         // the member's name in this home
  std::optional<std::string> account;      // the account to add, as entered ("userAccount")
  std::optional<std::string> countryCode;  // calling code that goes with `account`
  std::int64_t role = kVXHomeRoleMember;   // values in VXHomeModel.h
  vx::ImageRef headPic;                    // a picture (uploaded first), or none
  bool autoAccept = false;                 // joins without having to accept
};
