#include "VXLogNeighbours.h"

#include "KavoSmartBaseKit/KavoSmartUser.h"
#include "VXFoundationKit_iOS/VXLocalizedBundleManager.h"
#include "VXOEMConfig_iOS/VXCustomConfig.h"
#include "vx/sys/Bundle.h"

namespace {

constexpr const char* kSDKVersion = "3.26.5";
constexpr std::size_t kShortCommitLength = 7;

}  // namespace

std::string vxLogAppKey() { return VXCustomConfig::sharedInstance()->vxAppKey(); }
std::string vxLogGitCommitHash() { return VXCustomConfig::sharedInstance()->gitCommitHash(); }
std::string vxLogLocalized(std::string_view key) { return vx_localized(key); }

std::string vxLogAppVersion() {
  return vx::Bundle::main()->objectForInfoDictionaryKey("CFBundleShortVersionString").asString();
}

std::string vxLogBuildId() { return vx::Bundle::main()->objectForInfoDictionaryKey("CFBundleVersion").asString(); }

VXLogAlertFacts vxLogGatherAlertFacts() {
  VXLogAlertFacts facts;
  facts.localizedContent = vxLogLocalized("log_upload_content");
  facts.appVersion = vxLogAppVersion();
  facts.buildId = vxLogBuildId();
  facts.gitCommitHash = vxLogGitCommitHash();
  facts.sdkVersion = kSDKVersion;
  facts.appKey = vxLogAppKey();
  facts.userName = KavoSmartUser::sharedInstance()->userName().value_or("");
  return facts;
}

std::string vxLogAlertContent(const VXLogAlertFacts& facts) {
  std::string text = facts.localizedContent + "\n";
  text += "App Version: " + facts.appVersion + "\n";
  text += "Build ID: " + facts.buildId + "\n";
  if (!facts.gitCommitHash.empty()) text += "Commit ID: " + facts.gitCommitHash.substr(0, kShortCommitLength) + "\n";
  text += "SDK Version: " + facts.sdkVersion + "\n";
  text += "Client ID: " + facts.appKey + "\n";
  if (!facts.userName.empty()) text += "User Account: " + facts.userName;
  return text;
}
