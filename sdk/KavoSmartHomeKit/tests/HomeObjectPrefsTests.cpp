// Per-user preferences (values private to the signed-in user) and the sync
// of one device into a home.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "HomeObjectTestSupport.h"
#include "KavoSmartBaseKit/KavoApi.h"
#include "KavoSmartHomeKit/KavoSmartDevice+HomeKit.h"
#include "KavoSmartHomeKit/VXSDKUserDefault+HomeKit.h"

namespace homeobj_test {

namespace {

class HomeObjectPrefsTest : public HomeObjectFixture {
 protected:
  static void signOut() { KavoSmartUser::sharedInstance()->resetForTesting(); }
};

TEST_F(HomeObjectPrefsTest, EachUserHasEntriesOfItsOwn) {
  signIn("u1");
  EXPECT_EQ(VXSDKUserDefault_getPreKey("theme"), "u1_theme");
  VXSDKUserDefault_setPreUserDefault(vx::Value("dark"), "theme");
  EXPECT_EQ(VXSDKUserDefault_getPreUserDefault("theme"), vx::Value("dark"));
  // Written to storage at once, under the user's own key.
  EXPECT_EQ(vx::UserDefaults::standard()->objectForKey("u1_theme"), vx::Value("dark"));

  signIn("u2");
  EXPECT_EQ(VXSDKUserDefault_getPreKey("theme"), "u2_theme");
  EXPECT_TRUE(VXSDKUserDefault_getPreUserDefault("theme").isNull());
  VXSDKUserDefault_setPreUserDefault(vx::Value(3), "theme");
  EXPECT_EQ(VXSDKUserDefault_getPreUserDefault("theme"), vx::Value(3));

  signIn("u1");
  EXPECT_EQ(VXSDKUserDefault_getPreUserDefault("theme"), vx::Value("dark"));
  VXSDKUserDefault_removePreUserDefault("theme");
  EXPECT_TRUE(VXSDKUserDefault_getPreUserDefault("theme").isNull());
  EXPECT_EQ(vx::UserDefaults::standard()->objectForKey("u2_theme"), vx::Value(3));
  // Removing what was never set changes nothing.
  VXSDKUserDefault_removePreUserDefault("never");
  EXPECT_EQ(vx::UserDefaults::standard()->objectForKey("u2_theme"), vx::Value(3));
}

TEST_F(HomeObjectPrefsTest, WithoutASignedInUserNothingIsStoredReadOrRemoved) {
  signIn("u1");
  VXSDKUserDefault_setPreUserDefault(vx::Value("kept"), "k");
  signOut();
  EXPECT_EQ(VXSDKUserDefault_getPreKey("k"), "_k");  // the key does not ask about the session
  EXPECT_TRUE(VXSDKUserDefault_getPreUserDefault("k").isNull());
  VXSDKUserDefault_setPreUserDefault(vx::Value("new"), "k");
  VXSDKUserDefault_removePreUserDefault("k");
  EXPECT_TRUE(vx::UserDefaults::standard()->objectForKey("_k").isNull());
  EXPECT_EQ(vx::UserDefaults::standard()->objectForKey("u1_k"), vx::Value("kept"));
}

TEST_F(HomeObjectPrefsTest, ASyncedDeviceIsFiledUnderTheGivenHomeWhateverTheCloudSays) {
  auto known = makeDevice("known", 1);
  known->productId = "p1";
  storeDevices({known});
  transport().answer("kavo.m.device.get", json(R"({"devId":"fresh","productId":"p1","homeId":999,"name":"Lamp"})"));
  Outcome<> plain, withInfo;
  KavoSmartDevice_syncDeviceInfoWithDevId("fresh", 4300, plain.success(), plain.failure());
  drain();
  ASSERT_EQ(plain.successes, 1) << plain.error.description();
  auto record = core().getDeviceInfoWithDevId("fresh");
  ASSERT_TRUE(record);
  EXPECT_EQ(record->homeId, 4300);

  KavoSmartDevice_syncDeviceInfoWithDevId("fresh", 4301, vx::Dictionary{{"extra", "1"}}, withInfo.success(),
                                          withInfo.failure());
  drain();
  ASSERT_EQ(withInfo.successes, 1) << withInfo.error.description();
  EXPECT_EQ(core().getDeviceInfoWithDevId("fresh")->homeId, 4301);
  const auto calls = transport().callsOf("kavo.m.device.get");
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_EQ(calls[1].postData.at("devId"), vx::Value("fresh"));
  EXPECT_EQ(calls[1].getData.at("extra"), vx::Value("1"));
}

TEST_F(HomeObjectPrefsTest, AFailedSyncPassesTheErrorOnAndCachesNothing) {
  transport().fail("kavo.m.device.get", vx::Error(kKavoSmartSDKErrorDomain, 1007, "refused"));
  Outcome<> refused;
  KavoSmartDevice_syncDeviceInfoWithDevId("fresh", 4300, refused.success(), refused.failure());
  drain();
  ASSERT_EQ(refused.failures, 1);
  EXPECT_EQ(refused.error.code(), 1007);
  EXPECT_EQ(refused.error.localizedDescription(), "refused");

  // An answer without a product is the device core's own error.
  transport().answer("kavo.m.device.get", json(R"({"devId":"fresh"})"));
  Outcome<> noProduct;
  KavoSmartDevice_syncDeviceInfoWithDevId("fresh", 4300, noProduct.success(), noProduct.failure());
  drain();
  ASSERT_EQ(noProduct.failures, 1);
  EXPECT_EQ(noProduct.error.code(), 3000);
  EXPECT_EQ(noProduct.error.domain(), "com.kavo.smart.devicecorekit");
  EXPECT_FALSE(core().getDeviceInfoWithDevId("fresh"));
}

}  // namespace
}  // namespace homeobj_test
