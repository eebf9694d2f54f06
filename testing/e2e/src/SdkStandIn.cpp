#include "vx/testing/SdkStandIn.h"

#include "KavoSmartBaseKit/KavoSmartSDK.h"
#include "KavoSmartBaseKit/KavoUser.h"
#include "KavoSmartBaseKit/VXAppEnvConfig.h"
#include "KavoSmartBaseKit/VXURLSessionManagerTaskDelegate.h"
#include "KavoSmartCryption/VXAppKeyStore.h"
#include "vx/net/HttpClient.h"
#include "vx/sys/RunLoop.h"
#include "vx/testing/SdkCloudStart.h"
#include "vx/testing/SdkFlow.h"

namespace vx::testing {

SdkStandIn::SdkStandIn() : SdkStandIn(CloudStandIn::Options{}) {}

SdkStandIn::SdkStandIn(CloudStandIn::Options options) : cloud_(std::move(options)) {}

SdkStandIn::~SdkStandIn() { stop(); }

void SdkStandIn::resetSdkState() {
  // The environment first: its reset drops the session's region record,
  // which the account's reset installs again.
  VXAppEnvConfig::resetForTesting();
  KavoUser::resetForTesting();
  VXAppKeyStore::sharedInstance()->resetForTesting();
}

Status SdkStandIn::start() {
  resetSdkState();
  started_ = true;  // stop() undoes a half-done start too
  Status cloudStarted = cloud_.start();
  if (!cloudStarted.ok()) return cloudStarted;
  Status sdkStarted = startSdkAgainst(cloud_);
  if (!sdkStarted.ok()) return sdkStarted;
  RunLoop::main().runUntilIdle();
  cloud_.clearCalls();
  return Ok{};
}

void SdkStandIn::stop() {
  if (!started_) return;
  started_ = false;
  // Calls still running end before the stand-in's CA stops being trusted.
  cloud_.stop();
  waitForNoRunningCalls();
  TrustAnchors::removeAll();
  resetSdkState();
}

bool SdkStandIn::waitFor(const std::function<bool()>& condition, std::chrono::seconds guard) {
  return SdkFlow::waitFor(condition, guard);
}

void SdkStandIn::waitForNoRunningCalls() {
  waitFor([] { return VXURLSessionManager::manager().runningTaskCount() == 0; });
}

}  // namespace vx::testing
