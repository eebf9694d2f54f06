// A password sign-in from end to end: the account facade, the cloud client
// and the cloud stand-in on 127.0.0.1.
#include "ApiCloudTestSupport.h"
#include "KavoSmartBaseKit/KavoSmartUser.h"

namespace {

using AccountCloudTest = ApiCloudTest;

TEST_F(AccountCloudTest, PasswordSignInStoresTheSessionAndLaterCallsCarryIt) {
  using vx::testing::CloudAnswer;
  cloud_.setAnswer("kavo.m.user.username.token.get",
                   CloudAnswer::success(vx::Value::dict({{"pbKey", kTokenPublicKey}, {"token", "tk-1"}})));
  // The account's region points back at the stand-in.
  cloud_.setAnswer("kavo.m.user.mobile.passwd.login",
                   CloudAnswer::success(vx::Value::dict(
                       {{"sid", "cloud-sid"},
                        {"ecode", "cloud-ecode"},
                        {"uid", "ay-1"},
                        {"domain", vx::Value::dict({{"regionCode", "EU"}, {"mobileApiUrl", cloud_.apiBaseUrl()}})}})));
  cloud_.addSession("cloud-sid", "cloud-ecode");
  cloud_.setAnswer("kavo.m.user.info.get", CloudAnswer::success(vx::Value::dict({{"nickname", "Ann"}})));

  int logins = 0;
  auto observer = vx::NotificationCenter::defaultCenter().addObserver(
      kNotificationLoginSuccess, [&](const vx::Notification&) { ++logins; });
  bool signedIn = false;
  std::optional<vx::Error> error;
  KavoSmartUser::sharedInstance()->loginByPhone(
      "49", "1701", "password", [&] { signedIn = true; }, [&](const vx::Error& e) { error = e; });
  ASSERT_TRUE(waitFor([&] { return signedIn || error; }));
  ASSERT_FALSE(error) << error->description();
  EXPECT_EQ(logins, 1);

  auto token = cloud_.lastCall("kavo.m.user.username.token.get");
  ASSERT_TRUE(token);
  EXPECT_EQ(token->postData["username"], vx::Value("1701"));
  auto login = cloud_.lastCall("kavo.m.user.mobile.passwd.login");
  ASSERT_TRUE(login);
  EXPECT_EQ(login->postData["token"], vx::Value("tk-1"));
  EXPECT_EQ(login->postData["passwd"].asString().size(), 256u) << "the encrypted digest, never the password";
  EXPECT_EQ(login->sid, "") << "no session yet";

  EXPECT_EQ(KavoSmartUser::sharedInstance()->sid(), "cloud-sid");
  EXPECT_EQ(KavoSmartUser::sharedInstance()->regionCode(), "EU");

  bool refreshed = false;
  KavoSmartUser::sharedInstance()->updateUserInfo([&] { refreshed = true; }, [&](const vx::Error& e) { error = e; });
  ASSERT_TRUE(waitFor([&] { return refreshed || error; }));
  ASSERT_FALSE(error) << error->description();
  auto info = cloud_.lastCall("kavo.m.user.info.get");
  ASSERT_TRUE(info);
  EXPECT_EQ(info->sid, "cloud-sid");
  EXPECT_EQ(KavoSmartUser::sharedInstance()->nickname(), "Ann");
  EXPECT_EQ(KavoSmartUser::sharedInstance()->sid(), "cloud-sid");
}

TEST_F(AccountCloudTest, CancelRequestEndsOnlyTheUserServiceCalls) {
  using vx::testing::CloudAnswer;
  cloud_.setAnswer("kavo.m.user.mobile.sendcode", CloudAnswer::success(vx::Value(true)).after(std::chrono::milliseconds(300)));
  cloud_.setAnswer("kavo.m.user.username.code.verify",
                   CloudAnswer::success(vx::Value(true)).after(std::chrono::milliseconds(300)));
  auto& user = *KavoSmartUser::sharedInstance();
  std::optional<vx::Error> cancelled;
  bool codeSent = false;
  std::optional<bool> verified;
  user.userService()->getUserPhoneCode("49", "1701", [&] { codeSent = true; }, [&](const vx::Error& e) { cancelled = e; });
  user.checkCodeWithUserName("ann", std::nullopt, "49", "c", 1, [&](bool ok) { verified = ok; }, nullptr);
  drain();
  user.cancelRequest();
  waitFor([&] { return (cancelled || codeSent) && verified; });
  ASSERT_TRUE(cancelled || codeSent);
  EXPECT_FALSE(codeSent);
  EXPECT_EQ(cancelled->code(), 1500);
  EXPECT_EQ(verified, true) << "the region service's call runs on";
}

}  // namespace
