#include "VXSmartBusinessLibrary/VXCustomConfig+VXLinkedService.h"

#include <mutex>

#include "KavoSmartBaseKit/KavoSmartSDK.h"
#include "VXFoundationKit_iOS/VXLocalizedBundleManager.h"
#include "VXOEMConfig_iOS/VXCustomConfig.h"

namespace {

constexpr std::int64_t kReleaseEnvironment = 2;

struct HostSetting {
  std::mutex mutex;
  VXLinkedServiceHosts hosts;
};

HostSetting& hostSetting() {
  static HostSetting setting;
  return setting;
}

std::string linkedServiceUrl(const VXCustomConfig& config, std::string_view pathFormat) {
  const auto hosts = VXLinkedServiceHosts::current();
  const auto& host = KavoSmartSDK::sharedInstance()->env() == kReleaseEnvironment ? hosts.releaseHost : hosts.testHost;
  std::string path(pathFormat);
  for (const auto& value : {config.vxAppKey(), vxSystemLanguageCode()}) path.replace(path.find("%@"), 2, value);
  return "https://" + host + path;
}

}  // namespace

VXLinkedServiceHosts VXLinkedServiceHosts::current() {
  std::lock_guard lock(hostSetting().mutex);
  return hostSetting().hosts;
}

void VXLinkedServiceHosts::setCurrent(VXLinkedServiceHosts hosts) {
  std::lock_guard lock(hostSetting().mutex);
  hostSetting().hosts = std::move(hosts);
}

void VXLinkedServiceHosts::resetForTesting() { setCurrent({}); }

std::string getEchoUrl(const VXCustomConfig& config) { return linkedServiceUrl(config, kVXEchoUrlPathFormat); }
std::string getGoogleHomeUrl(const VXCustomConfig& config) {
  return linkedServiceUrl(config, kVXGoogleHomeUrlPathFormat);
}
std::string getIftttUrl(const VXCustomConfig& config) { return linkedServiceUrl(config, kVXIftttUrlPathFormat); }
