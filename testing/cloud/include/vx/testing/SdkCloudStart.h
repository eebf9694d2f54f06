#pragma once
// Points the SDK at a running cloud stand-in: the stand-in's certificate
// authority is trusted, its address is the API base and the SDK starts with
// its app credentials. Header-only: the callers link the SDK.

#include "KavoSmartBaseKit/KavoSmartSDK.h"
#include "KavoSmartBaseKit/VXAppEnvConfig.h"
#include "KavoSmartCryption/VXAppKeyStore.h"
#include "vx/net/HttpClient.h"
#include "vx/runtime/Result.h"
#include "vx/testing/CloudStandIn.h"

namespace vx::testing {

inline Status startSdkAgainst(const CloudStandIn& cloud) {
  Status trusted = TrustAnchors::addPemFile(cloud.caCertificatePemPath());
  if (!trusted.ok()) return trusted;
  const auto& o = cloud.options();
  VXAppEnvConfig::sharedInstance()->setBaseApiUrl(cloud.apiBaseUrl());
  KavoSmartSDK::sharedInstance()->startWithAppKey(o.appKey, o.appSecret);
  auto store = VXAppKeyStore::sharedInstance();
  store->setAppKey(o.appKey);
  store->setSecretKey(o.appSecret);
  store->setBundleId(o.bundleId);
  store->setSecretPicKey(o.secretPicKey);
  return okStatus();
}

}  // namespace vx::testing
