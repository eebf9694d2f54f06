#include <gtest/gtest.h>

#include "KavoSmartUtil/KavoSmartUtil.h"
#include "vx/sys/NotificationCenter.h"

TEST(KavoSmartUtilNotification, PostsByNameWithoutObjectOrUserInfo) {
  std::vector<vx::Notification> received;
  auto token = vx::NotificationCenter::defaultCenter().addObserver(
      "kNotificationLoginSuccess", [&](const vx::Notification& n) { received.push_back(n); });
  VXSDKNotification::vxsdk_postNotificationName("kNotificationLoginSuccess");
  ASSERT_EQ(received.size(), 1u);
  EXPECT_TRUE(received[0].object.isNull());
  EXPECT_TRUE(received[0].userInfo.empty());
}

TEST(KavoSmartUtilSafeSet, SkipsNullValuesAndEmptyKeys) {
  vx::Dictionary dictionary{{"kept", vx::Value(1)}};
  vxsdk_safeSetObject(dictionary, vx::Value(), "kept");
  vxsdk_safeSetObject(dictionary, vx::Value("x"), "");
  vxsdk_safeSetObject(dictionary, vx::Value("mail@example.test"), "email");
  EXPECT_EQ(dictionary, (vx::Dictionary{{"kept", vx::Value(1)}, {"email", vx::Value("mail@example.test")}}));
  vxsdk_safeSetObject(dictionary, vx::Value(2), "kept");
  EXPECT_EQ(dictionary.at("kept").asInt(), 2);
}

TEST(KavoSmartUtilErrors, CodeTextAndMessage) {
  const vx::Error numeric = vxsdk_errorWithCodeString("1506", "already registered");
  EXPECT_EQ(numeric.code(), 1506);
  EXPECT_EQ(numeric.localizedDescription(), "already registered");
  const vx::Error named = vxsdk_errorWithCodeString("MFA_NEED_SEND_CODE", "code needed");
  EXPECT_EQ(named.code(), 0);
  EXPECT_EQ(named.userInfo().at(kVXSDKErrorCodeTextKey).asString(), "MFA_NEED_SEND_CODE");
  EXPECT_EQ(vxsdk_errorWithErrorCode(206003, "no sms").localizedDescription(), "no sms");
}
