// The account checks of the gesture pages against the cloud stand-in.
#include <optional>
#include <sstream>
#include <string>

#include "KavoSmartBaseKit/KavoUser.h"
#include "VXFoundationKit_iOS/VXCrypto.h"
#include "VXIdentificationModule/VXGesturePasswordService.h"
#include "vx/testing/SdkCloudFixture.h"

namespace identification_test {
namespace {

using vx::testing::CloudAnswer;

class GestureAccountCheckTest : public vx::testing::SdkCloudFixture<> {
 protected:
  void SetUp() override {
    SdkCloudFixture::SetUp();
    auto user = KavoUser::sharedInstanceForEditing();
    user->setSid("sid-g");
    user->setEcode("ecode-g");
    user->setUid("uid-g");
    user->setPhoneCode("49");
    cloud_.addSession("sid-g", "ecode-g");
    service_ = std::make_shared<VXGesturePasswordService>();
  }
  void TearDown() override {
    service_.reset();
    SdkCloudFixture::TearDown();
  }

  struct Outcome {
    int successes = 0;
    std::optional<vx::Error> error;
    bool ended() const { return successes > 0 || error.has_value(); }
  };
  void checkPassword(const std::string& password, Outcome& outcome) {
    service_->checkEmailPasswd(
        password, [&outcome] { ++outcome.successes; }, [&outcome](const vx::Error& e) { outcome.error = e; });
    ASSERT_TRUE(waitFor([&] { return outcome.ended(); }));
    // Anything late would show now.
    waitFor([] { return VXURLSessionManager::manager().runningTaskCount() == 0; });
    vx::RunLoop::main().runUntilIdle();
  }

  std::shared_ptr<VXGesturePasswordService> service_;
};

TEST_F(GestureAccountCheckTest, ThePasswordGoesSealedUnderTheTokenKey) {
  cloud_.setAnswer("kavo.m.user.password.check", CloudAnswer::success(vx::Value(true)));
  Outcome outcome;
  checkPassword("s3cret!", outcome);
  EXPECT_EQ(outcome.successes, 1);
  EXPECT_FALSE(outcome.error);

  auto token = cloud_.lastCall("kavo.m.user.username.token.get");
  ASSERT_TRUE(token);
  EXPECT_EQ(token->version, "2.0");
  EXPECT_EQ(token->postData["username"], vx::Value("uid-g"));
  EXPECT_EQ(token->postData["countryCode"], vx::Value("49"));
  EXPECT_EQ(token->postData["isUid"], vx::Value(true));
  EXPECT_EQ(token->sid, "sid-g");

  auto check = cloud_.lastCall("kavo.m.user.password.check");
  ASSERT_TRUE(check);
  EXPECT_EQ(check->version, "1.0");
  EXPECT_EQ(check->postData["ifencrypt"], vx::Value(std::int64_t{1}));
  EXPECT_EQ(check->postData["token"], token->answer["result"]["token"]);
  const std::string sealed = check->postData["passwd"].asString();
  EXPECT_EQ(sealed.find("s3cret"), std::string::npos);
  EXPECT_EQ(cloud_.openSealedPassword(sealed), std::optional<std::string>(vx_md5String("s3cret!")));
  EXPECT_EQ(check->postDataText.find("s3cret"), std::string::npos);

  // The key also comes as bare Base64, without the PEM marker lines.
  std::string bare;
  std::istringstream lines(cloud_.passwordPublicKeyPem());
  for (std::string line; std::getline(lines, line);) {
    if (line.rfind("-----", 0) != 0) bare += line;
  }
  cloud_.enqueueAnswer("kavo.m.user.username.token.get",
                       CloudAnswer::success(vx::Value::dict({{"pbKey", bare}, {"token", "tk-bare"}})));
  Outcome again;
  checkPassword("other", again);
  EXPECT_EQ(again.successes, 1);
  check = cloud_.lastCall("kavo.m.user.password.check");
  ASSERT_TRUE(check);
  EXPECT_EQ(check->postData["token"], vx::Value("tk-bare"));
  EXPECT_EQ(cloud_.openSealedPassword(check->postData["passwd"].asString()),
            std::optional<std::string>(vx_md5String("other")));
}

TEST_F(GestureAccountCheckTest, AFailedOrIncompleteTokenStopsBeforeTheCheck) {
  struct Case {
    const char* name;
    CloudAnswer answer;
    std::string domain;
    std::int64_t code;
  };
  const std::vector<Case> cases = {
      {"refused", CloudAnswer::error("USER_NOT_EXIST", "no such user"), "", 0},
      {"no key", CloudAnswer::success(vx::Value::dict({{"token", "tk"}})), kVXGesturePasswordErrorDomain,
       kVXGesturePasswordErrorBadToken},
      {"no token", CloudAnswer::success(vx::Value::dict({{"pbKey", "MIIB"}})), kVXGesturePasswordErrorDomain,
       kVXGesturePasswordErrorBadToken},
      {"a key that does not seal", CloudAnswer::success(vx::Value::dict({{"pbKey", "not a key"}, {"token", "tk"}})),
       kVXGesturePasswordErrorDomain, kVXGesturePasswordErrorBadToken},
      {"not a dictionary", CloudAnswer::success(vx::Value("tk")), kVXGesturePasswordErrorDomain,
       kVXGesturePasswordErrorBadToken},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    cloud_.clearCalls();
    cloud_.enqueueAnswer("kavo.m.user.username.token.get", c.answer);
    Outcome outcome;
    checkPassword("s3cret!", outcome);
    EXPECT_EQ(outcome.successes, 0);
    ASSERT_TRUE(outcome.error);
    if (!c.domain.empty()) {
      EXPECT_EQ(outcome.error->domain(), c.domain);
      EXPECT_EQ(outcome.error->code(), c.code);
    } else {
      EXPECT_NE(outcome.error->domain(), kVXGesturePasswordErrorDomain);
    }
    EXPECT_EQ(cloud_.callCount("kavo.m.user.password.check"), 0u);
  }
}

TEST_F(GestureAccountCheckTest, AWrongPasswordReachesTheCallerAsTheCloudSaidIt) {
  cloud_.setAnswer("kavo.m.user.password.check", CloudAnswer::error("PASSWORD_WRONG", "wrong password"));
  Outcome outcome;
  checkPassword("guess", outcome);
  EXPECT_EQ(outcome.successes, 0);
  ASSERT_TRUE(outcome.error);
  EXPECT_EQ(outcome.error->localizedDescription(), "wrong password");
}

TEST_F(GestureAccountCheckTest, AServiceLetGoBetweenTheStepsSendsNoCheck) {
  bool ended = false;
  cloud_.setAnswer("kavo.m.user.password.check", CloudAnswer::success(vx::Value(true)));
  service_->checkEmailPasswd(
      "s3cret!", [&] { ended = true; }, [&](const vx::Error&) { ended = true; });
  service_.reset();
  waitFor([&] { return cloud_.callCount("kavo.m.user.username.token.get") > 0; });
  waitFor([] { return VXURLSessionManager::manager().runningTaskCount() == 0; });
  vx::RunLoop::main().runUntilIdle();
  EXPECT_FALSE(ended);
  EXPECT_EQ(cloud_.callCount("kavo.m.user.password.check"), 0u);
}

TEST_F(GestureAccountCheckTest, TheMobileCodeCheckCarriesItsThreeParameters) {
  cloud_.setAnswer("s.m.user.mobile.check.code", CloudAnswer::success(vx::Value(true)));
  Outcome outcome;
  service_->checkMobileCode(
      "86", "13800000000", "123456", [&] { ++outcome.successes; }, [&](const vx::Error& e) { outcome.error = e; });
  ASSERT_TRUE(waitFor([&] { return outcome.ended(); }));
  EXPECT_EQ(outcome.successes, 1);
  auto call = cloud_.lastCall("s.m.user.mobile.check.code");
  ASSERT_TRUE(call);
  EXPECT_EQ(call->version, "1.0");
  EXPECT_EQ(call->postData["countryCode"], vx::Value("86"));
  EXPECT_EQ(call->postData["mobile"], vx::Value("13800000000"));
  EXPECT_EQ(call->postData["code"], vx::Value("123456"));
}

}  // namespace
}  // namespace identification_test
