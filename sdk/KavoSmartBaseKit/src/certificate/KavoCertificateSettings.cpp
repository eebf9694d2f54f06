#include "KavoSmartBaseKit/KavoCertificateManager.h"
#include "KavoSmartBaseKit/KavoSmartHTTPDNS.h"

const KavoCertificateSettings& KavoCertificateSettings::defaults() {
  static const KavoCertificateSettings built = [] {
    KavoCertificateSettings s;
    // Deployment configuration: the production service shares its host with
    // the HTTP DNS service.
    s.releaseServiceAddress = "https://" + KavoSmartHTTPDNS::defaultSettings().serviceHost + ":443";
    s.preReleaseServiceAddress = "https://h1-pre.kavo-dns.example:443";
    return s;
  }();
  return built;
}

std::string KavoCertificateSettings::effectiveCacheKey() const { return cacheKey.empty() ? vxSDKCacheKey() : cacheKey; }
