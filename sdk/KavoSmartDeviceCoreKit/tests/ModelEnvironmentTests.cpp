// The records' derived answers against the real services (device cache,
// online stores, LAN channel), not the test double.
#include <gtest/gtest.h>

#include "CacheTestSupport.h"
#include "KavoSmartDeviceCoreKit/VXBleOnlineStore.h"
#include "KavoSmartDeviceCoreKit/VXGroupModel.h"
#include "ModelTestSupport.h"

namespace {

class ModelEnvironment : public cache_test::CacheFixture {
 protected:
  void SetUp() override {
    CacheFixture::SetUp();
    VXDeviceModelEnvironment::setSharedForTesting(nullptr);
    VXBleOnlineStore::sharedInstance().resetForTesting();
  }
  void TearDown() override {
    VXBleOnlineStore::sharedInstance().resetForTesting();
    CacheFixture::TearDown();
  }
};

TEST_F(ModelEnvironment, SubDeviceFollowsItsCachedGateway) {
  auto gateway = cache_test::makeDevice("gw");
  gateway->setIsOnline(true);
  cache().addDeviceModel(gateway);
  flush();

  VXDeviceModel sub;
  sub.devId = "sub";
  sub.parentId = "gw";
  sub.deviceType = static_cast<std::uint64_t>(VXDeviceType::ZigbeeSubDevice);
  sub.setIsOnline(true);
  EXPECT_TRUE(sub.isOnline());
  EXPECT_TRUE(sub.isCloudOnline());

  gateway->setIsOnline(false);  // report paths change the cached record in place
  EXPECT_FALSE(sub.isOnline());
  sub.parentId = "unknown";
  EXPECT_FALSE(sub.isOnline());
  EXPECT_FALSE(sub.isLocalOnline());  // no LAN link in tests
}

TEST_F(ModelEnvironment, BluetoothDeviceFromTheOnlineStore) {
  VXDeviceModel ble;
  ble.devId = "ble1";
  ble.deviceType = static_cast<std::uint64_t>(VXDeviceType::Ble);
  EXPECT_FALSE(ble.isOnline());
  VXBleOnlineStore::sharedInstance().updateBLEOnlineStatusWithDevId("ble1", true);
  EXPECT_TRUE(ble.isOnline());
  EXPECT_EQ(ble.onlineType() & kVXOnlineTypeBle, kVXOnlineTypeBle);
}

TEST_F(ModelEnvironment, GroupLooksUpProductAndMembersInTheCache) {
  VXGroupModel group = VXGroupModel::modelWithDictionary(modeltest::json(R"({"id":"31","productId":"p1"})"));
  EXPECT_FALSE(group.productInfo().has_value());

  cache().updateGroupProductList({modeltest::json(R"({"id":"p1",
      "schemaInfo":{"schema":[{"id":1,"code":"switch","mode":"rw","type":"obj","property":{"type":"bool"}}]}})")
                                      .asDictionary()});
  auto member = cache_test::makeDevice("m1");
  cache().addDeviceModel(member);
  cache().updateDeviceGroupRelationWithDeviceList({"m1"}, 31, false);
  flush();

  ASSERT_TRUE(group.schemaArray().has_value());
  ASSERT_EQ(group.schemaArray()->size(), 1u);  // the schema given as a list, not text
  EXPECT_EQ((*group.schemaArray())[0].code, "switch");
  ASSERT_EQ(group.deviceList().size(), 1u);
  EXPECT_EQ(group.deviceList()[0], member);

  // Built once the product is cached, the group's DPs pass the filter.
  VXGroupModel built = VXGroupModel::modelWithDictionary(
      modeltest::json(R"({"id":"31","productId":"p1","dps":{"1":"true"}})"));
  EXPECT_EQ(built.dps.size(), 1u);
}

}  // namespace
