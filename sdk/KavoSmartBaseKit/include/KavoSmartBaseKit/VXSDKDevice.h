#pragma once
// The installation's stable device identifier.

#include <string>

// Key of the identifier in the standard and the app-group user defaults.
inline constexpr const char* kVXUniqueIdentifierKey = "VXUniqueIdentifier";

class VXSDKDevice {
 public:
  // In the application: the identifier under "VXUniqueIdentifier" of the
  // standard user defaults, made (a random UUID text) and stored there on
  // first use, and copied to the app-group defaults (when an app group is
  // set) whenever the copy differs. In an application extension: the
  // app-group copy, empty until the application has run.
  static std::string vxsdk_UUID();

  // Whether this process is an application extension (default: no). The
  // same fact as the utility library's process role (vxsdk_setProcessRole):
  // each reads and sets that one flag. True also for a watch extension;
  // setting true keeps a watch extension's role, false makes the process the
  // host application.
  static void setIsAppExtension(bool isExtension);
  static bool isAppExtension();
};
