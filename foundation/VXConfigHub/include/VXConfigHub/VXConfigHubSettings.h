#pragma once
// The constants of the configuration hub that a build may change, kept in one
// place, and the errors the hub reports.

#include <string>
#include <string_view>

inline constexpr std::string_view kVXConfigHubErrorDomain = "com.kavo.confighub";

enum VXConfigHubErrorCode : int {
  // A pull while another runs, or before setup.
  VXConfigHubErrorBusy = -1,
  // Nothing to ask the cloud for.
  VXConfigHubErrorNothingToUpdate = -2,
  // The cloud's answer, a stored file or a patch is not of the expected form;
  // nothing stored is changed by it.
  VXConfigHubErrorMalformed = -3,
};

class VXConfigHubSettings {
 public:
  // The salt mixed into the key of the stored files: 64 printable ASCII
  // characters, the same in every installation of one product. Files written
  // under one salt read as missing under another.
  static std::string dataKeySalt();
  // An empty text restores the built-in default.
  static void setDataKeySalt(std::string salt);
  static std::string_view defaultDataKeySalt() noexcept;
};
