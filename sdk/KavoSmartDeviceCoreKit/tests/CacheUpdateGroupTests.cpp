// Group reports applied to cached group records: DP reports through the
// product's schema, standard codes of standard groups, and beacon reports
// that name a group.

#include <gtest/gtest.h>

#include "CacheTestSupport.h"
#include "KavoSmartDeviceCoreKit/VXDeviceCacheService.h"
#include "KavoSmartDeviceCoreKit/VXDeviceCoreNotifier.h"
#include "KavoSmartDeviceCoreKit/VXDeviceModelEnvironment.h"
#include "KavoSmartDeviceCoreKit/VXGroupModel.h"

namespace cache_test {

namespace {

// Group records find their product (and with it their schema) in this cache.
class CachedGroupProducts : public VXDeviceModelEnvironment {
 public:
  std::optional<vx::Dictionary> groupProduct(const std::string& productId) const override {
    return VXDeviceCoreCache::sharedInstance()->getGroupProductWithProductId(productId);
  }
};

class GroupReports : public CacheFixture {
 protected:
  void SetUp() override {
    CacheFixture::SetUp();
    VXDeviceModelEnvironment::setSharedForTesting(std::make_shared<CachedGroupProducts>());
  }
  void TearDown() override {
    VXDeviceModelEnvironment::setSharedForTesting(nullptr);
    CacheFixture::TearDown();
  }
  // A group of product "p" whose schema has the bool DPs 1 and 2.
  devicecore_test::LiveGroup cacheGroup(const std::string& groupId, bool standard = false,
                                        const std::function<void(VXGroupModel&)>& configure = {}) {
    cache().updateGroupProductList({vx::Dictionary{
        {"id", "p"},
        {"schemaInfo",
         vx::Dictionary{{"schema", R"([{"id":1,"mode":"rw","type":"obj","property":{"type":"bool"}},)"
                                   R"({"id":2,"mode":"rw","type":"obj","property":{"type":"bool"}}])"}}}}});
    auto group = std::make_shared<VXGroupModel>();
    group->groupId = groupId;
    group->productId = "p";
    group->standard = standard;
    group->dps = vx::Dictionary{{"1", false}, {"2", false}};
    if (configure) configure(*group);
    cache().addGroupModel(group, [](const auto&) {});
    flush();
    return devicecore_test::liveGroup(groupId);
  }
  VXDeviceCacheService& service = VXDeviceCacheService::sharedInstance();
};

TEST_F(GroupReports, DpReportIsFilteredByTheProductSchemaAndAnnounced) {
  auto group = cacheGroup("77");
  NotificationLog updates(kNotificationGroupDpsUpdate);
  service.updateGroupDpsWithGroupId(77, vx::Dictionary{{"1", true}, {"2", 1}, {"9", true}});
  EXPECT_EQ(group->dps, (vx::Dictionary{{"1", true}, {"2", false}}));
  ASSERT_EQ(updates.count(), 1u);
  EXPECT_EQ(updates.objects()[0]["groupId"].asString(), "77");
  EXPECT_EQ(updates.objects()[0]["dps"].asDictionary(), (vx::Dictionary{{"1", true}}));
}

TEST_F(GroupReports, UncachedGroupStoresNothingAndAnnouncesNoDps) {
  NotificationLog updates(kNotificationGroupDpsUpdate);
  service.updateGroupDpsWithGroupId(5, vx::Dictionary{{"1", true}});
  ASSERT_EQ(updates.count(), 1u);
  EXPECT_EQ(updates.objects()[0]["groupId"].asString(), "5");
  EXPECT_TRUE(updates.objects()[0]["dps"].asDictionary().empty());
}

TEST_F(GroupReports, StandardCodesOnlyForStandardGroups) {
  auto standard = cacheGroup("1", true, [](VXGroupModel& g) {
    g.dpCodes = vx::Dictionary{{"switch", false}, {"mode", "white"}};
  });
  auto plain = cacheGroup("2");
  NotificationLog updates(kNotificationGroupDpCodesUpdate);

  service.updateGroupDpsWithGroupIdDpsCode(1, vx::Dictionary{{"switch", true}});
  service.updateGroupDpsWithGroupIdDpsCode(2, vx::Dictionary{{"switch", true}});
  service.updateGroupDpsWithGroupIdDpsCode(3, vx::Dictionary{{"switch", true}});

  EXPECT_EQ(standard->dpCodes, (vx::Dictionary{{"mode", "white"}, {"switch", true}}));
  EXPECT_TRUE(plain->dpCodes.empty());
  ASSERT_EQ(updates.count(), 1u);
  EXPECT_EQ(updates.objects()[0]["groupId"].asString(), "1");
  EXPECT_EQ(updates.objects()[0]["dpCodes"].asDictionary(), (vx::Dictionary{{"switch", true}}));  // as given
}

TEST_F(GroupReports, BeaconReportGoesToTheNamedGroupOnlyWhenItExists) {
  auto group = cacheGroup("9");
  NotificationLog groupUpdates(kNotificationGroupDpsUpdate);
  NotificationLog deviceUpdates(kNotificationDeviceDpsUpdate);

  service.updateBeaconDeviceDpsToLocal("9", "9", vx::Dictionary{{"2", true}}, vx::Dictionary{{"2", 1}}, true);
  service.updateBeaconDeviceDpsToLocal("8", "8", vx::Dictionary{{"2", true}}, vx::Value(), true);  // no group
  service.updateBeaconDeviceDpsToLocal("9", "9", vx::Value("not a dictionary"), vx::Value(), true);

  EXPECT_EQ(group->dps, (vx::Dictionary{{"1", false}, {"2", true}}));
  EXPECT_EQ(groupUpdates.count(), 1u);
  EXPECT_EQ(deviceUpdates.count(), 0u);

  auto device = makeDevice("beacon");
  VXSchemaModel dp;
  dp.dpId = "1";
  dp.mode = "rw";
  dp.type = "obj";
  dp.property = VXSchemaPropertyModel{};
  dp.property->type = "bool";
  device->schemaArray = std::vector<VXSchemaModel>{dp};
  cache().addDeviceModel(device, [](const auto&) {});
  service.updateBeaconDeviceDpsToLocal("beacon", "beacon", vx::Dictionary{{"1", true}}, vx::Value(), false);
  EXPECT_EQ(cache().getDeviceInfoWithDevId("beacon")->dps, (vx::Dictionary{{"1", true}}));
  EXPECT_EQ(deviceUpdates.count(), 1u);
}

}  // namespace
}  // namespace cache_test
