#pragma once
// Set-up shared by the SDK tests: a temporary sandbox, queues on the main
// loop, a manual clock, and the SDK singletons back to their first state.
#include <gtest/gtest.h>

#include <memory>

#include "KavoSmartBaseKit/KavoSmartSDK.h"
#include "KavoSmartBaseKit/KavoSmartUser.h"
#include "KavoSmartBaseKit/VXSDKDevice.h"
#include "vx/sys/Clock.h"
#include "vx/sys/DispatchQueue.h"
#include "vx/sys/RunLoop.h"
#include "vx/sys/Sandbox.h"
#include "vx/sys/UserDefaults.h"

// A public key as the cloud hands it out with a password token.
inline constexpr const char* kTokenPublicKey =
    "-----BEGIN PUBLIC KEY-----\n"
    "MIGfMA0GCSqGSIb3DQEBAQUAA4GNADCBiQKBgQCvtCkBNxZIZRwNQBiF3Yk6uxQu\n"
    "HM4juaMEKlYlKTRl8kWoiLJB8UCiiwNxj83qwXMj9iJdp9rHECjGs1pLdjGdE4Pc\n"
    "eL2MfWPy8EpEb8YwQWkWBHq63HyLhGbgcZ+fe46ihHe7VOHlTVDBAaiWhy8dgHXQ\n"
    "G7crwQdngfGVujXEFQIDAQAB\n"
    "-----END PUBLIC KEY-----\n";

class SdkTest : public ::testing::Test {
 protected:
  void SetUp() override {
    vx::DispatchQueue::setRunAllOnMainForTesting(true);
    vx::Clock::setShared(clock_);
    resetAll();
  }
  void TearDown() override {
    vx::RunLoop::main().runUntilIdle();
    resetAll();
    vx::Clock::setShared(nullptr);
    vx::DispatchQueue::setRunAllOnMainForTesting(false);
  }
  static void resetAll() {
    KavoSmartSDK::sharedInstance()->resetForTesting();
    KavoSmartUser::sharedInstance()->resetForTesting();
    VXSDKDevice::setIsAppExtension(false);
    vx::UserDefaults::resetForTesting();
  }
  static void drain() { vx::RunLoop::main().runUntilIdle(); }

  vx::TemporarySandbox sandbox_;
  std::shared_ptr<vx::ManualClock> clock_ = std::make_shared<vx::ManualClock>();
};
