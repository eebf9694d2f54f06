#pragma once
// The use case tests' fixture: the SDK pointed at the cloud stand-in with
// its account service, a fresh use case center and sign-in hold, and a
// record of what reached one caller's callbacks.

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "KavoSmartBaseKit/KavoSmartUser.h"
#include "KavoSmartUtil/VXSDKUtil.h"
#include "VXLoginModuleBizKit/UseCase/VXLoginUseCase.h"
#include "VXLoginModuleBizKit/UseCase/VXLoginUsecaseCenter.h"
#include "VXLoginModuleBizKit/VXLoginModuleBiz.h"
#include "VXOEMConfig_iOS/VXCustomConfig.h"
#include "vx/testing/CloudAccounts.h"
#include "vx/testing/SdkCloudFixture.h"

namespace vx_usecase_tests {

inline constexpr const char* kEmail = "ana@example.com";
inline constexpr const char* kPassword = "Sesame-42";
inline constexpr const char* kCountry = "49";
inline constexpr const char* kMobile = "15550001111";

// What reached one caller's callbacks, and how often.
struct Outcome {
  int successes = 0;
  int failures = 0;
  std::optional<vx::Error> error;
  vx::Value result;

  int calls() const { return successes + failures; }
  bool ended() const { return calls() > 0; }
  VXUsecaseSuccess success() {
    return [this] { ++successes; };
  }
  VXUsecaseBoolSuccess boolSuccess() {
    return [this](bool value) {
      result = vx::Value(value);
      ++successes;
    };
  }
  VXUsecaseResultSuccess resultSuccess() {
    return [this](const vx::Value& value) {
      result = value;
      ++successes;
    };
  }
  VXUsecaseFailure failure() {
    return [this](const vx::Error& e) {
      error = e;
      ++failures;
    };
  }
  // The cloud's error code text, or the numeric code.
  std::string code() const {
    if (!error) return "(success)";
    auto text = error->userInfo().find(kVXSDKErrorCodeTextKey);
    return text != error->userInfo().end() ? text->second.asString() : std::to_string(error->code());
  }
  std::string describe() const { return error ? error->description() : std::string("no error"); }
};

class UsecaseTest : public vx::testing::SdkCloudFixture<> {
 protected:
  void SetUp() override {
    vx::testing::SdkCloudFixture<>::SetUp();
    VXLoginUsecaseCenter::resetForTesting();
    VXLoginUserInfoHolder::resetForTesting();
    VXLoginModuleBiz::resetForTesting();
    VXCustomConfig::resetForTesting();
    KavoSmartUser::sharedInstance()->resetForTesting();
  }
  void TearDown() override {
    KavoSmartUser::sharedInstance()->resetForTesting();
    VXLoginUsecaseCenter::resetForTesting();
    VXLoginUserInfoHolder::resetForTesting();
    VXLoginModuleBiz::resetForTesting();
    VXCustomConfig::resetForTesting();
    vx::testing::SdkCloudFixture<>::TearDown();
  }

  KavoSmartUser& user() { return *KavoSmartUser::sharedInstance(); }

  // The application configuration the use cases read (file keys).
  void writeCustomConfig(const std::string& json) {
    std::ofstream(this->bundleDir_ / "custom.json", std::ios::trunc) << json;
    VXCustomConfig::resetForTesting();
  }

  bool finish(const Outcome& outcome) { return waitFor([&] { return outcome.ended(); }); }
  // Lets every call in flight end (the stand-in answers on its own threads).
  void settle() {
    waitFor([] { return VXURLSessionManager::manager().runningTaskCount() == 0; });
    vx::RunLoop::main().runUntilIdle();
  }

  vx::testing::CloudAccount addEmailAccount(vx::testing::CloudAccount account = {}) {
    if (account.email.empty()) account.email = kEmail;
    if (account.countryCode.empty()) account.countryCode = kCountry;
    auto stored = accounts_.addAccount(account, kPassword);
    EXPECT_TRUE(stored);
    return stored.value_or(account);
  }
  vx::testing::CloudAccount addMobileAccount(vx::testing::CloudAccount account = {}) {
    if (account.mobile.empty()) account.mobile = kMobile;
    if (account.countryCode.empty()) account.countryCode = kCountry;
    auto stored = accounts_.addAccount(account, kPassword);
    EXPECT_TRUE(stored);
    return stored.value_or(account);
  }

  // Signs in with the e-mail account through the login use case.
  void signInWithEmail() {
    VXAuthCodeDataModel request;
    request.setAccount(kEmail);
    request.setPassword(kPassword);
    request.setCountryCode(kCountry);
    auto login = std::make_shared<VXLoginUseCase>();
    Outcome outcome;
    login->loginWithRequest(request, outcome.success(), outcome.failure());
    ASSERT_TRUE(finish(outcome));
    ASSERT_EQ(outcome.successes, 1) << outcome.describe();
    ASSERT_TRUE(user().isLogin());
  }

  vx::testing::CloudAccounts accounts_{cloud_};
};

}  // namespace vx_usecase_tests
