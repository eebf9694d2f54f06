// Sign-in through the login use case against the stand-in's account
// service: e-mail and phone accounts, the e-mail binding the cloud may ask
// for first, the second factor, and answers that are no session.
#include "KavoSmartBaseKit/KavoUser.h"
#include "UsecaseTestSupport.h"
#include "VXLoginModuleBizKit/UseCase/VXAuthCodeUsecase.h"
#include "VXLoginModuleBizKit/UseCase/VXBindAccountUsecase.h"
#include "VXLoginModuleBizKit/UseCase/VXVerifyCodeUsecase.h"
#include "vx/sys/NotificationCenter.h"

namespace vx_usecase_tests {
namespace {

using vx::testing::CloudAnswer;

class LoginUsecaseTest : public UsecaseTest {
 protected:
  Outcome login(const std::string& account, const std::string& password, const std::string& countryCode = kCountry) {
    VXAuthCodeDataModel request;
    request.setAccount(account);
    request.setPassword(password);
    request.setCountryCode(countryCode);
    Outcome outcome;
    login_->loginWithRequest(request, outcome.success(), outcome.failure());
    EXPECT_TRUE(finish(outcome));
    return outcome;
  }

  int countLoginNotifications() {
    return loginNotifications_;
  }

  void SetUp() override {
    UsecaseTest::SetUp();
    observer_ = vx::NotificationCenter::defaultCenter().addObserver(
        "kNotificationLoginSuccess", [this](const vx::Notification&) { ++loginNotifications_; });
  }
  void TearDown() override {
    observer_.remove();
    UsecaseTest::TearDown();
  }

  std::shared_ptr<VXLoginUseCase> login_ = std::make_shared<VXLoginUseCase>();
  int loginNotifications_ = 0;
  vx::ObserverToken observer_;
};

TEST_F(LoginUsecaseTest, EmailAccountWithBlanksIsTrimmedAndStoredAsAnEmailSignIn) {
  const auto account = addEmailAccount();
  const Outcome outcome = login(std::string("  ") + kEmail + "\n", std::string(" ") + kPassword + "\t\n");
  ASSERT_EQ(outcome.successes, 1) << outcome.describe();
  EXPECT_TRUE(user().isLogin());
  EXPECT_EQ(user().uid(), account.uid);
  EXPECT_EQ(KavoUser::sharedInstance()->source(), kVXUserSourceEmail);
  EXPECT_EQ(cloud_.lastCall("kavo.m.user.email.password.login")->postData["email"].asString(), kEmail);
  // Once by the account object, once by the use case.
  EXPECT_EQ(countLoginNotifications(), 2);
  for (const auto& call : cloud_.calls()) {
    EXPECT_EQ(call.postDataText.find(kPassword), std::string::npos) << call.api << " carries the password";
  }
}

TEST_F(LoginUsecaseTest, PhoneAccountSignsInAsAPhoneSignIn) {
  const auto account = addMobileAccount();
  const Outcome outcome = login(kMobile, kPassword);
  ASSERT_EQ(outcome.successes, 1) << outcome.describe();
  EXPECT_EQ(user().uid(), account.uid);
  EXPECT_EQ(KavoUser::sharedInstance()->source(), kVXUserSourceMobile);
  EXPECT_EQ(countLoginNotifications(), 1);
  EXPECT_TRUE(VXLoginUserInfoHolder::sharedInstance().userInfo().isNull());
}

TEST_F(LoginUsecaseTest, RefusalsReachTheCallerUnchangedAndStoreNothing) {
  addMobileAccount();
  struct Case {
    const char* name;
    CloudAnswer answer;
    std::string code;
  };
  const Case cases[] = {
      {"wrong password", CloudAnswer::error("PASSWORD_WRONG", "wrong"), "PASSWORD_WRONG"},
      {"not registered", CloudAnswer::error("1520", "no such account"), "1520"},
      {"second factor", CloudAnswer::error("MFA_NEED_SEND_CODE", "code needed"), "MFA_NEED_SEND_CODE"},
      {"answer without a session", CloudAnswer::success(vx::Value::dict({{"uid", vx::Value("u-1")}})), "(error)"},
      {"answer that is no record", CloudAnswer::success(vx::Value("text")), "(error)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    cloud_.enqueueAnswer("kavo.m.user.mobile.passwd.login", c.answer);
    const Outcome outcome = login(kMobile, kPassword);
    EXPECT_EQ(outcome.successes, 0);
    EXPECT_EQ(outcome.failures, 1);
    if (c.code != "(error)") {
      EXPECT_EQ(outcome.code(), c.code);
    }
    EXPECT_FALSE(user().isLogin());
    EXPECT_EQ(countLoginNotifications(), 0);
  }
}

TEST_F(LoginUsecaseTest, PhoneSignInThatNeedsAnEmailIsHeldUntilTheEmailIsBound) {
  const auto account = addMobileAccount();
  // The cloud's answer, with the demand to bind an e-mail address first (as
  // text, which counts as true).
  cloud_.setHandler("kavo.m.user.mobile.passwd.login", [this](const vx::testing::CloudCall& call) {
    CloudAnswer answer = accounts_.answer(call);
    answer.result.set("extras", vx::Value::dict({{"checkItems", vx::Value::dict({{"need_email_bind", vx::Value("1")}})}}));
    return answer;
  });
  const Outcome outcome = login(kMobile, kPassword);
  ASSERT_EQ(outcome.failures, 1);
  EXPECT_EQ(outcome.error->domain(), kVXLoginNeedBindEmailDomain);
  EXPECT_EQ(outcome.error->code(), kVXLoginNeedBindEmailCode);
  EXPECT_FALSE(user().isLogin());
  const vx::Value held = VXLoginUserInfoHolder::sharedInstance().userInfo();
  ASSERT_TRUE(held.isDictionary());
  const std::string heldSid = held["sid"].asString();
  ASSERT_FALSE(heldSid.empty());

  // The binding: a code to the address, then the verify use case's
  // purpose 3, which binds and makes the held answer the session.
  const std::string email = "new@example.com";
  Outcome sent;
  std::make_shared<VXAuthCodeUsecase>()->getAuthCodeWithEmail(email, kCountry, sent.success(), sent.failure());
  ASSERT_TRUE(finish(sent));
  ASSERT_EQ(sent.successes, 1) << sent.describe();

  VXAuthCodeDataModel data;
  data.setAccount(email);
  data.setCountryCode(kCountry);
  data.setAuthcode(accounts_.lastCode(email).value_or("000000"));
  data.setViewType(VXAuthCodeViewTypeBindAccount);
  auto verify = std::make_shared<VXVerifyCodeUsecase>();
  Outcome bound;
  verify->verifyAuthCodeWithData(data, bound.boolSuccess(), bound.failure());
  ASSERT_TRUE(finish(bound));
  ASSERT_EQ(bound.successes, 1) << bound.describe();
  EXPECT_EQ(bound.result, vx::Value(true));
  EXPECT_EQ(cloud_.lastCall("kavo.m.user.bind.email")->postData["sId"].asString(), heldSid);
  EXPECT_TRUE(user().isLogin());
  EXPECT_EQ(user().uid(), account.uid);
  EXPECT_EQ(KavoUser::sharedInstance()->source(), kVXUserSourceMobile);
  EXPECT_TRUE(VXLoginUserInfoHolder::sharedInstance().userInfo().isNull());
}

TEST_F(LoginUsecaseTest, FailedEmailBindingKeepsTheHeldSignIn) {
  VXLoginUserInfoHolder::sharedInstance().setUserInfo(vx::Value::dict({{"sid", vx::Value("held-sid")}}));
  cloud_.enqueueAnswer("kavo.m.user.bind.email", CloudAnswer::error("1516", "wrong code"));
  Outcome bound;
  auto bind = std::make_shared<VXBindAccountUsecase>();
  bind->bindAccount("new@example.com", kCountry, "123456", bound.success(), bound.failure());
  ASSERT_TRUE(finish(bound));
  EXPECT_EQ(bound.code(), "1516");
  EXPECT_FALSE(user().isLogin());
  EXPECT_EQ(VXLoginUserInfoHolder::sharedInstance().userInfo()["sid"].asString(), "held-sid");
}

TEST_F(LoginUsecaseTest, NeedEmailBindZeroSignsInAtOnce) {
  addMobileAccount();
  cloud_.setHandler("kavo.m.user.mobile.passwd.login", [this](const vx::testing::CloudCall& call) {
    CloudAnswer answer = accounts_.answer(call);
    answer.result.set("extras", vx::Value::dict({{"checkItems", vx::Value::dict({{"need_email_bind", vx::Value(0)}})}}));
    return answer;
  });
  const Outcome outcome = login(kMobile, kPassword);
  ASSERT_EQ(outcome.successes, 1) << outcome.describe();
  EXPECT_TRUE(user().isLogin());
}

TEST_F(LoginUsecaseTest, SecondFactorCodeThenVerifySignsInOncePerAccountKind) {
  struct Case {
    const char* name;
    bool email;
  };
  for (const Case c : {Case{"e-mail", true}, Case{"phone", false}}) {
    SCOPED_TRACE(c.name);
    vx::testing::CloudAccount account;
    account.secondFactor = true;
    const auto stored = c.email ? addEmailAccount(account) : addMobileAccount(account);
    const std::string name = c.email ? kEmail : kMobile;

    const Outcome refused = login(name, kPassword);
    EXPECT_EQ(refused.code(), "MFA_NEED_SEND_CODE");
    EXPECT_FALSE(user().isLogin());

    VXAuthCodeDataModel data;
    data.setAccount(name);
    data.setCountryCode(kCountry);
    data.setPassword(kPassword);
    data.setViewType(VXAuthCodeViewTypeTwiceLogin);
    Outcome sent;
    auto codes = std::make_shared<VXAuthCodeUsecase>();
    codes->getAuthCodeWithData(data, sent.success(), sent.failure());
    ASSERT_TRUE(finish(sent));
    ASSERT_EQ(sent.successes, 1) << sent.describe();
    const auto mfaCall = cloud_.lastCall("kavo.m.user.username.mfa.code.get");
    ASSERT_TRUE(mfaCall);
    EXPECT_EQ(mfaCall->version, "1.0");
    EXPECT_EQ(mfaCall->postData["ifencrypt"].asInt(), 1);
    EXPECT_EQ(mfaCall->postData["options"]["group"].asInt(), 1);
    EXPECT_NE(mfaCall->postData["passwd"].asString(), kPassword);

    loginNotifications_ = 0;
    data.setAuthcode(accounts_.lastCode(name));
    Outcome verified;
    auto verify = std::make_shared<VXVerifyCodeUsecase>();
    verify->verifyAuthCodeWithData(data, verified.boolSuccess(), verified.failure());
    ASSERT_TRUE(finish(verified));
    ASSERT_EQ(verified.successes, 1) << verified.describe();
    EXPECT_TRUE(user().isLogin());
    EXPECT_EQ(user().uid(), stored.uid);
    EXPECT_EQ(KavoUser::sharedInstance()->source(), kVXUserSourceMobile);
    EXPECT_EQ(countLoginNotifications(), 1);

    user().clearSession();
    ASSERT_TRUE(accounts_.updateAccount(stored.uid, [](vx::testing::CloudAccount& a) {
      a.email = "gone-" + a.uid + "@example.com";
      a.mobile.clear();
    }));
  }
}

TEST_F(LoginUsecaseTest, SecondFactorCodeIsNotRequestedWhenTheTokenStepFails) {
  cloud_.enqueueAnswer("kavo.m.user.username.token.get", CloudAnswer::error("1500", "down"));
  VXAuthCodeDataModel data;
  data.setAccount(kMobile);
  data.setCountryCode(kCountry);
  data.setPassword(kPassword);
  data.setViewType(VXAuthCodeViewTypeTwiceLogin);
  Outcome sent;
  auto codes = std::make_shared<VXAuthCodeUsecase>();
  codes->getAuthCodeWithData(data, sent.success(), sent.failure());
  ASSERT_TRUE(finish(sent));
  EXPECT_EQ(sent.code(), "1500");
  EXPECT_EQ(cloud_.callCount("kavo.m.user.username.mfa.code.get"), 0u);
}

TEST_F(LoginUsecaseTest, CenterKeepsOneUseCaseOfEachKindUntilReplaced) {
  auto center = VXLoginUsecaseCenter::sharedInstance();
  EXPECT_EQ(center, VXLoginUsecaseCenter::sharedInstance());
  auto first = center->loginUsecase();
  EXPECT_EQ(first, center->loginUsecase());
  auto replacement = std::make_shared<VXLoginUseCase>();
  center->setLoginUsecase(replacement);
  EXPECT_EQ(center->loginUsecase(), replacement);
  EXPECT_TRUE(center->authcodeUsecase() && center->anonymousUsecase() && center->registerUsecase() &&
              center->verifyUsecase() && center->socailLoginUsecase() && center->settingPasswordUsecase() &&
              center->bindUsecase() && center->regionUsecase() && center->cloudAppUsecase());
  // A center of one's own shares nothing with the shared one.
  EXPECT_NE(std::make_shared<VXLoginUsecaseCenter>()->cloudAppUsecase(), center->cloudAppUsecase());
}

TEST_F(LoginUsecaseTest, SignOutEndsTheSessionThenAnnouncesIt) {
  addEmailAccount();
  signInWithEmail();
  int logouts = 0;
  auto token = vx::NotificationCenter::defaultCenter().addObserver(
      "VXUserDidLogOutNotification", [&](const vx::Notification&) { ++logouts; });
  // Still signed in: the completion refuses and announces nothing.
  login_->logoutCompleted();
  EXPECT_EQ(logouts, 0);
  EXPECT_TRUE(user().isLogin());

  Outcome out;
  login_->logoutWithSuccess(out.success(), out.failure());
  ASSERT_TRUE(finish(out));
  EXPECT_EQ(out.successes, 1) << out.describe();
  EXPECT_FALSE(user().isLogin());
  token.remove();
}

}  // namespace
}  // namespace vx_usecase_tests
