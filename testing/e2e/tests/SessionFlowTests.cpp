// Start, password sign-in, the stored session and its restore in the next
// process, all against the cloud stand-in on 127.0.0.1.
#include <algorithm>

#include "FlowTestSupport.h"

namespace flow {
namespace {

using vx::testing::CloudAnswer;

class SessionFlowTest : public FlowTest {};

TEST_F(SessionFlowTest, StartSignInStoreAndRestoreInTheNextProcess) {
  // ---- First launch: nothing stored, so no login is announced.
  Heard logins(kNotificationLoginSuccess);
  startSdk();
  EXPECT_EQ(logins.count(), 0u);
  EXPECT_FALSE(KavoSmartUser::sharedInstance()->isLogin());
  ASSERT_EQ(flow_.cloud().callCount("kavo.p.time.get"), 1u) << "the start asks for the server time";
  EXPECT_TRUE(vx::UserDefaults::standard()->objectForKey(kVXTimeOffsetKey).isNumber());

  // ---- Sign-in by password.
  Outcome login;
  ASSERT_TRUE(signIn(login)) << (login.error ? login.error->description() : "no end");
  EXPECT_TRUE(login.onMain);
  EXPECT_EQ(logins.count(), 1u);

  auto token = flow_.cloud().lastCall("kavo.m.user.username.token.get");
  auto call = flow_.cloud().lastCall("kavo.m.user.mobile.passwd.login");
  ASSERT_TRUE(token && call);
  EXPECT_EQ(token->postData["username"].asString(), kPhone);
  EXPECT_EQ(call->postData["token"], token->answer["result"]["token"]) << "the token just handed out";
  EXPECT_EQ(flow_.cloud().openSealedPassword(call->postData["passwd"].asString()), kPasswordDigest)
      << "the password travels as its digest sealed with the cloud's key";
  EXPECT_EQ(call->postDataText.find(kPassword), std::string::npos);
  EXPECT_EQ(call->sid, "");

  auto& user = *KavoSmartUser::sharedInstance();
  EXPECT_TRUE(user.isLogin());
  EXPECT_EQ(user.sid(), kSid);
  EXPECT_EQ(user.regionCode(), "EU");

  // Stored encrypted in the standard and the app-group defaults.
  const vx::Bytes stored = storedSession(vx::UserDefaults::standard());
  ASSERT_FALSE(stored.empty());
  EXPECT_EQ(std::search(stored.begin(), stored.end(), std::string_view(kSid).begin(), std::string_view(kSid).end()),
            stored.end())
      << "no session id in the clear";
  auto record = KavoUser::decryptValue(stored);
  ASSERT_TRUE(record);
  EXPECT_EQ(record->sid, kSid);
  EXPECT_EQ(record->ecode, kEcode);
  auto shared = KavoUser::decryptValue(storedSession(groupDefaults()));
  ASSERT_TRUE(shared);
  EXPECT_EQ(shared->sid, kSid);

  // ---- The next process in the same sandbox.
  restart();
  Heard restored(kNotificationLoginSuccess);
  flow_.cloud().clearCalls();
  startSdk();
  EXPECT_EQ(restored.count(), 1u) << "the start announces the restored session";
  EXPECT_TRUE(user.isLogin());
  EXPECT_EQ(user.sid(), kSid);
  EXPECT_EQ(user.userName(), kPhone);
  EXPECT_EQ(user.regionCode(), "EU");

  // A call of the restored session carries it, and the cloud reads its post
  // data with that session's key.
  Outcome refresh;
  user.updateUserInfo(refresh.success(), refresh.failure());
  ASSERT_TRUE(flow_.waitFor([&] { return refresh.ended(); }));
  ASSERT_EQ(refresh.successes, 1) << refresh.error->description();
  auto info = flow_.cloud().lastCall("kavo.m.user.info.get");
  ASSERT_TRUE(info);
  EXPECT_EQ(info->sid, kSid);
  EXPECT_EQ(info->ecode, kEcode);
  EXPECT_EQ(info->refusal, "");
  EXPECT_EQ(user.nickname(), "Flow at home");
  EXPECT_EQ(user.sid(), kSid) << "a profile refresh keeps the session";

  // The SDK's own reload from the store gives the same record and announces it.
  KavoUser::resetInstance();
  EXPECT_EQ(restored.count(), 2u);
  EXPECT_EQ(user.sid(), kSid);
  EXPECT_EQ(user.nickname(), "Flow at home");
}

TEST_F(SessionFlowTest, RestartAfterSignOutRestoresNoSession) {
  startSdk();
  Outcome login;
  ASSERT_TRUE(signIn(login));
  Heard logouts(kNotificationLogout);
  Outcome out;
  KavoSmartUser::sharedInstance()->loginOut(out.success(), out.failure());
  ASSERT_TRUE(flow_.waitFor([&] { return out.ended(); }));
  ASSERT_EQ(out.successes, 1) << out.error->description();
  EXPECT_EQ(flow_.cloud().lastCall("kavo.m.user.loginout")->sid, kSid);
  EXPECT_EQ(logouts.count(), 1u);

  restart();
  Heard logins(kNotificationLoginSuccess);
  startSdk();
  EXPECT_EQ(logins.count(), 0u);
  EXPECT_FALSE(KavoSmartUser::sharedInstance()->isLogin());
}

}  // namespace
}  // namespace flow
