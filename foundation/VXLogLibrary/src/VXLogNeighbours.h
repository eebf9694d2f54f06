#pragma once
// What the log library reads from the application configuration, the
// bundle, the signed-in user and the localized strings, in one place.

#include <string>
#include <string_view>

struct VXLogAlertFacts {
  std::string localizedContent;
  std::string appVersion;
  std::string buildId;
  std::string gitCommitHash;
  std::string sdkVersion;
  std::string appKey;
  std::string userName;
};

// The application's key (the client id shown to the user and sent with an
// upload's analytics event).
std::string vxLogAppKey();
// The commit the application was built from; empty when unknown.
std::string vxLogGitCommitHash();
std::string vxLogLocalized(std::string_view key);

// The bundle's short version and build number.
std::string vxLogAppVersion();
std::string vxLogBuildId();

// Everything the alert shows, read now.
VXLogAlertFacts vxLogGatherAlertFacts();
// The alert text for those facts.
std::string vxLogAlertContent(const VXLogAlertFacts& facts);
