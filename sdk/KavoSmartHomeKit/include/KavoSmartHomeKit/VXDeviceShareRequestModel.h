#pragma once
// Share devices of a home with another account; filled by a screen and
// handed to the sharing service. Never read from JSON.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

class VXDeviceShareRequestModel {
 public:
  std::int64_t homeID = 0;                  // home the devices belong to
  std::optional<std::string> countryCode;   // of the receiving account
  std::optional<std::string> userAccount;   // the receiving account, as entered
  std::vector<std::string> devIds;
};
