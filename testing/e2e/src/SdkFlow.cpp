#include "vx/testing/SdkFlow.h"

#include <thread>

#include "KavoSmartBaseKit/KavoCertificateManager.h"
#include "KavoSmartBaseKit/KavoSmartHTTPDNS.h"
#include "KavoSmartBaseKit/KavoSmartSDK.h"
#include "KavoSmartBaseKit/KavoSmartUser.h"
#include "KavoSmartBaseKit/KavoUser.h"
#include "KavoSmartBaseKit/VXAppEnvConfig.h"
#include "KavoSmartBaseKit/VXDarwinNotificationCenter.h"
#include "KavoSmartBaseKit/VXURLSessionManagerTaskDelegate.h"
#include "KavoSmartCryption/VXAppCredentialImage.h"
#include "KavoSmartCryption/VXAppCredentials.h"
#include "KavoSmartCryption/VXAppKeyStore.h"
#include "KavoSmartDeviceCoreKit/VXDeviceCoreCache.h"
#include "KavoSmartHomeKit/VXHomeDataCacheService.h"
#include "KavoSmartMQTTChannelKit/KavoSmartMQTTChannel.h"
#include "vx/net/HttpClient.h"
#include "vx/sys/RunLoop.h"
#include "vx/sys/UserDefaults.h"
#include "vx/testing/Wait.h"

namespace vx::testing {
namespace {

constexpr const char* kFlowErrorDomain = "vx.testing.flow";
// The application's distribution channel and release environment.
constexpr const char* kAppChannel = "oem";
constexpr std::int64_t kReleaseEnv = 2;

}  // namespace

SdkFlow::SdkFlow(std::filesystem::path sandboxRoot) : SdkFlow(std::move(sandboxRoot), Options{}) {}

SdkFlow::SdkFlow(std::filesystem::path sandboxRoot, Options options)
    : options_(std::move(options)),
      sandboxRoot_(std::move(sandboxRoot)),
      imagePath_(sandboxRoot_ / "credentials.bmp"),
      cloud_(options_.cloud) {}

SdkFlow::~SdkFlow() { stop(); }

Status SdkFlow::startCloud() {
  Status started = cloud_.start();
  if (!started.ok()) return started;
  Status trusted = TrustAnchors::addPemFile(cloud_.caCertificatePemPath());
  if (!trusted.ok()) return trusted;
  trusted_ = true;
  return Ok{};
}

Status SdkFlow::startSdk() {
  if (!cloud_.server().isRunning()) return Error(kFlowErrorDomain, 1, "the stand-in is not running");
  const auto& o = cloud_.options();
  Status image = VXSecurityImage::writeAppImageFile(imagePath_.string(), o.appKey, o.secretPicKey);
  if (!image.ok()) return image;

  // The certificate service is the stand-in too, before anything asks it.
  KavoCertificateSettings certificates = KavoCertificateManager::settings();
  certificates.releaseServiceAddress = cloud_.server().baseUrl();
  certificates.preReleaseServiceAddress = cloud_.server().baseUrl();
  KavoCertificateManager::setSettings(std::move(certificates));

  auto sdk = KavoSmartSDK::sharedInstance();
  sdk->setEnv(kReleaseEnv);
  sdk->setAppGroupId(options_.appGroupId);
  sdk->setChannel(kAppChannel);
  sdk->setUseSSLPinning(true);
  sdk->setValue(Value(cloud_.apiBaseUrl()), "baseApiUrl");
  sdk->setValue(Value(o.bundleId), "bundleId");
  sdk->setValue(Value(imagePath_.string()), "configPath");
  sdk->startWithAppKey(o.appKey, o.appSecret);
  if (!sdk->credentialsLoaded()) {
    Status status = sdk->startStatus();
    return status.ok() ? Status(Error(kFlowErrorDomain, 2, "the start loaded no credentials")) : status;
  }
  return Ok{};
}

void SdkFlow::dropProcessState() {
  settle();
  // The SDK and the environment first: their resets drop the session's
  // region record (where the broker host comes from), which the account's
  // reset installs again.
  KavoSmartSDK::sharedInstance()->resetForTesting();
  VXAppEnvConfig::resetForTesting();
  KavoUser::resetForTesting();
  KavoSmartUser::sharedInstance()->resetForTesting();
  VXAppKeyStore::sharedInstance()->resetForTesting();
  VXSecurityImageKeyStore::sharedInstance()->resetForTesting();
  KavoCertificateManager::resetForTesting();
  KavoSmartHTTPDNS::sharedInstance()->resetForTesting();
  VXDarwinNotificationCenter::defaultCenter()->resetForTesting();
  KavoSmartMQTTChannel::sharedInstance().resetForTesting();
  VXDeviceCoreCache::resetForTesting();
  VXHomeDataCacheService::resetForTesting();
  UserDefaults::resetForTesting();
  drain();
}

void SdkFlow::stop() {
  cloud_.stop();
  settle();
  if (trusted_) {
    TrustAnchors::removeAll();
    trusted_ = false;
  }
}

bool SdkFlow::waitFor(const std::function<bool()>& condition, std::chrono::seconds guard) {
  return vx::testing::waitFor(condition, guard);
}

void SdkFlow::settle() {
  waitFor([] { return VXURLSessionManager::manager().runningTaskCount() == 0; });
  drain();
}

void SdkFlow::drain() { RunLoop::main().runUntilIdle(); }

}  // namespace vx::testing
