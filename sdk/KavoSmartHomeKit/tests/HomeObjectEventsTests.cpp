// The home object as a listener: which kit notifications reach its delegate,
// how it tells that one concerns its home (own records, shared records, ids
// as numbers or text), the firmware steps that change the caches whether or
// not anyone listens, and how subscribing behaves over the object's life.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "HomeObjectTestSupport.h"
#include "KavoSmartDeviceCoreKit/VXDeviceCoreNotifier.h"
#include "KavoSmartDeviceCoreKit/VXMessageHandleService.h"
#include "KavoSmartHomeKit/VXHomeFacade.h"
#include "KavoSmartHomeKit/VXHomeNotifier.h"

namespace homeobj_test {

namespace {

constexpr std::int64_t kOtherHome = 5;

class HomeObjectEventsTest : public HomeObjectFixture {
 protected:
  void SetUp() override {
    HomeObjectFixture::SetUp();
    fileHome(kHome, {makeRoom(11, "Kitchen", 1)});
    fileHome(kOtherHome, {makeRoom(51, "Attic", 1)});
    storeDevices({makeDevice("d-own", kHome), makeDevice("d-other", kOtherHome),
                  makeDevice("d-shared", kOtherHome, true), makeDevice("sub-own", kHome)});
    storeGroups({makeGroup("71", kHome), makeGroup("72", kOtherHome), makeGroup("73", kOtherHome, true)});
    home_ = VXHomeFacade::homeWithHomeId(kHome);
    home_->setDelegate(delegate_);
  }
  void TearDown() override {
    home_.reset();
    HomeObjectFixture::TearDown();
  }

  static void post(const std::string& name, vx::Value object, vx::Dictionary userInfo = {}) {
    vx::NotificationCenter::defaultCenter().post(name, std::move(object), std::move(userInfo));
  }

  std::shared_ptr<VXHomeFacade> home_;
  std::shared_ptr<RecordingDelegate> delegate_ = std::make_shared<RecordingDelegate>();
};

struct EventCase {
  const char* name;
  const char* notification;
  const char* payload;           // JSON of the notification's object
  std::vector<std::string> calls;  // what the delegate of home 4100 hears
};

class HomeObjectEventTableTest : public HomeObjectEventsTest, public ::testing::WithParamInterface<EventCase> {};

TEST_P(HomeObjectEventTableTest, OnlyEventsOfThisHomeReachTheDelegate) {
  const auto& c = GetParam();
  post(c.notification, json(c.payload));
  EXPECT_EQ(delegate_->calls(), c.calls);
}

INSTANTIATE_TEST_SUITE_P(
    Notifications, HomeObjectEventTableTest,
    ::testing::Values(
        EventCase{"dps of an own device", kNotificationDeviceDpsUpdate, R"({"devId":"d-own","dps":{"1":true}})",
                  {"homeDeviceDpsUpdate d-own"}},
        EventCase{"dps of another homes device", kNotificationDeviceDpsUpdate, R"({"devId":"d-other","dps":{}})", {}},
        EventCase{"dps of a shared device of another home", kNotificationDeviceDpsUpdate,
                  R"({"devId":"d-shared","dps":{"1":1}})", {"homeDeviceDpsUpdate d-shared"}},
        EventCase{"dps of an unknown device", kNotificationDeviceDpsUpdate, R"({"devId":"nobody","dps":{}})", {}},
        EventCase{"mesh dps of an own device", kNotificationMeshDeviceDpsChange, R"({"devId":"d-own","dps":{}})",
                  {"homeDeviceDpsUpdate d-own"}},
        EventCase{"removed device, home as number", kNotificationGatewayRemoved, R"({"gwId":"gone","homeId":4100})",
                  {"homeDidRemoveDeivice gone"}},
        EventCase{"removed device, home as text", kNotificationGatewayRemoved, R"({"gwId":"gone","homeId":"4100"})",
                  {"homeDidRemoveDeivice gone"}},
        EventCase{"removed device of another home", kNotificationGatewayRemoved, R"({"gwId":"gone","homeId":5})", {}},
        EventCase{"removed device without home", kNotificationGatewayRemoved, R"({"gwId":"gone"})", {}},
        EventCase{"added own device", kNotificationGatewayListAdded, R"({"gwId":"d-own"})", {"homeDidAddDeivice d-own"}},
        EventCase{"added shared device does not count", kNotificationGatewayListAdded, R"({"gwId":"d-shared"})", {}},
        EventCase{"gateway info of a shared device", kNotificationGatewayInfoUpdate, R"({"gwId":"d-shared"})",
                  {"homeDeviceInfoUpdate d-shared"}},
        EventCase{"device info of an own device", kNotificationDeviceInfoUpdate, R"({"gwId":"d-own"})",
                  {"homeDeviceInfoUpdate d-own"}},
        EventCase{"device info of another homes device", kNotificationDeviceInfoUpdate, R"({"gwId":"d-other"})", {}},
        EventCase{"home info, id as text", kNotificationHomeInfoUpdate, R"({"homeId":"4100"})", {"homeDidUpdateInfo"}},
        EventCase{"home info of another home", kNotificationHomeInfoUpdate, R"({"homeId":5})", {}},
        EventCase{"room relation", kNotificationRoomRelation, R"({"roomId":11,"homeId":4100})",
                  {"homeRoomRelationUpdate 11"}},
        EventCase{"room rename of an uncached room", kNotificationRoomRename, R"({"roomId":99,"homeId":4100})",
                  {"homeRoomInfoUpdate none"}},
        EventCase{"room rename in another home", kNotificationRoomRename, R"({"roomId":51,"homeId":5})", {}},
        EventCase{"shared list", kNotificationSharedListUpdate, R"(null)", {"homeDidUpdateSharedInfo"}},
        EventCase{"own group info", kNotificationGroupUpdate, R"({"groupId":"71"})", {"homeGroupInfoUpdate 71"}},
        EventCase{"shared group info", kNotificationGroupUpdate, R"({"groupId":"73"})", {"homeGroupInfoUpdate 73"}},
        EventCase{"other group info", kNotificationGroupUpdate, R"({"groupId":"72"})", {}},
        EventCase{"group dps, id as number", kNotificationGroupDpsUpdate, R"({"groupId":71,"dps":{"1":false}})",
                  {"homeGroupDpsUpdate 71"}},
        EventCase{"created own group", KNotificationCreateGroup, R"({"groupId":"71"})", {"homeDidAddGroup 71"}},
        EventCase{"created shared group of another home", KNotificationCreateGroup, R"({"groupId":"73"})", {}},
        EventCase{"removed group, id as number", kNotificationGroupRemoved, R"({"groupId":71,"homeId":"4100"})",
                  {"homeDidRemoveGroup 71"}},
        EventCase{"removed group of no home", kNotificationGroupRemoved, R"({"groupId":"72","homeId":"0"})", {}},
        EventCase{"warning of an own device", kNotificationProductWarning, R"({"devId":"d-own","code":"e1"})",
                  {"homeDeviceWarningInfoUpdate d-own"}},
        EventCase{"warning of another homes device", kNotificationProductWarning, R"({"devId":"d-other"})", {}}),
    [](const auto& info) {
      std::string name = info.param.name;
      for (auto& ch : name) {
        if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
      }
      return name;
    });

TEST_F(HomeObjectEventsTest, CallsCarryTheCachedRecordsAndTheValuesOfThePayload) {
  post(kNotificationDeviceDpsUpdate, json(R"({"devId":"d-own","dps":{"1":true,"2":"x"}})"));
  ASSERT_TRUE(delegate_->lastDictionary());
  EXPECT_EQ(vx::Value(*delegate_->lastDictionary()), json(R"({"1":true,"2":"x"})"));

  // A warning hands on the whole payload, not a part of it.
  post(kNotificationProductWarning, json(R"({"devId":"d-own","code":"e1","level":3})"));
  EXPECT_EQ(vx::Value(*delegate_->lastDictionary()), json(R"({"devId":"d-own","code":"e1","level":3})"));

  post(kNotificationRoomRename, json(R"({"roomId":"11","homeId":4100})"));
  EXPECT_EQ(delegate_->lastRoom(), homeCache().getRoomInfoWithHomeId(kHome, 11));
}

TEST_F(HomeObjectEventsTest, EveryHomeObjectWithADelegateHearsTheSharedEventsAndOnlyItsOwnOthers) {
  auto other = VXHomeFacade::homeWithHomeId(kOtherHome);
  auto otherDelegate = std::make_shared<RecordingDelegate>();
  other->setDelegate(otherDelegate);

  post(kNotificationSharedListUpdate, vx::Value());
  post(kNotificationDeviceDpsUpdate, json(R"({"devId":"d-shared","dps":{}})"));
  post(kNotificationDeviceDpsUpdate, json(R"({"devId":"d-own","dps":{}})"));
  EXPECT_EQ(delegate_->calls(), (std::vector<std::string>{"homeDidUpdateSharedInfo", "homeDeviceDpsUpdate d-shared",
                                                          "homeDeviceDpsUpdate d-own"}));
  EXPECT_EQ(otherDelegate->calls(),
            (std::vector<std::string>{"homeDidUpdateSharedInfo", "homeDeviceDpsUpdate d-shared"}));
}

TEST_F(HomeObjectEventsTest, SettingTheDelegateAgainNeverDeliversTwice) {
  home_->setDelegate(delegate_);
  home_->setDelegate(nullptr);
  home_->setDelegate(delegate_);
  post(kNotificationHomeInfoUpdate, json(R"({"homeId":4100})"));
  EXPECT_EQ(delegate_->calls(), std::vector<std::string>{"homeDidUpdateInfo"});

  // Replacing the delegate moves the events to the new one.
  auto next = std::make_shared<RecordingDelegate>();
  home_->setDelegate(next);
  post(kNotificationHomeInfoUpdate, json(R"({"homeId":4100})"));
  EXPECT_EQ(delegate_->calls().size(), 1u);
  EXPECT_EQ(next->calls(), std::vector<std::string>{"homeDidUpdateInfo"});
}

TEST_F(HomeObjectEventsTest, NothingIsObservedBeforeADelegateIsSetOrAfterTheObjectIsGone) {
  auto quiet = VXHomeFacade::homeWithHomeId(kHome);  // never given a delegate
  auto firmwareRecord = core().getDeviceInfoWithDevId("d-own");
  home_.reset();  // released: no handler may run for it any more
  post(kNotificationHomeInfoUpdate, json(R"({"homeId":4100})"));
  post(kNotificationFirmwareUpgrade, vx::Value(), vx::Dictionary{{"gwId", "d-own"}, {"status", 2}});
  EXPECT_TRUE(delegate_->calls().empty());
  EXPECT_FALSE(firmwareRecord->upgrading);
  EXPECT_FALSE(homeCache().getHomeDeviceOTARelationWithHomeId(kHome));
}

TEST_F(HomeObjectEventsTest, AGoneDelegateHearsNothingButTheFirmwareStepsStillRun) {
  delegate_.reset();
  post(kNotificationHomeInfoUpdate, json(R"({"homeId":4100})"));
  post(kNotificationFirmwareUpgrade, vx::Value(), vx::Dictionary{{"gwId", "d-own"}, {"status", 2}});
  EXPECT_TRUE(core().getDeviceInfoWithDevId("d-own")->upgrading);
  const auto list = home_->deviceOtaList();
  ASSERT_EQ(list.size(), 1u);
  EXPECT_EQ(list[0]->otaUpgradeStatus, 2u);
}

// The relation cache posts device and group notices from its own queue; the
// home object must answer there without waiting on that queue.
TEST_F(HomeObjectEventsTest, NotificationsPostedFromTheCacheQueueAreHandledThere) {
  onQueue([] {
    vx::NotificationCenter::defaultCenter().post(kNotificationGatewayListAdded, json(R"({"gwId":"d-own"})"));
    vx::NotificationCenter::defaultCenter().post(KNotificationCreateGroup, json(R"({"groupId":"71"})"));
    vx::NotificationCenter::defaultCenter().post(kNotificationRoomRelation, json(R"({"roomId":11,"homeId":4100})"));
    vx::NotificationCenter::defaultCenter().post(kNotificationFirmwareUpgrade, vx::Value(),
                                                 vx::Dictionary{{"gwId", "d-own"}, {"status", 2}});
  });
  EXPECT_EQ(delegate_->calls(),
            (std::vector<std::string>{"homeDidAddDeivice d-own", "homeDidAddGroup 71", "homeRoomRelationUpdate 11",
                                      "homeDeviceFirmwareUpgradeStatusModel d-own", "homeDeviceUpgradeStatus d-own 2"}));
}

struct FirmwareCase {
  const char* name;
  const char* gwId;
  const char* devId;
  const char* concerned;  // the device whose record changes
};

class HomeObjectFirmwareTargetTest : public HomeObjectEventsTest,
                                     public ::testing::WithParamInterface<FirmwareCase> {};

TEST_P(HomeObjectFirmwareTargetTest, TheSubDeviceIsConcernedOnlyWhenBothIdsDiffer) {
  const auto& c = GetParam();
  post(kNotificationFirmwareUpgrade, vx::Value(),
       vx::Dictionary{{"gwId", c.gwId}, {"devId", c.devId}, {"status", 2}, {"firmwareType", 9},
                      {"statusText", "Upgrading"}, {"statusTitle", "Firmware"}});
  for (const char* id : {"d-own", "sub-own"}) {
    EXPECT_EQ(core().getDeviceInfoWithDevId(id)->upgrading, std::string(id) == c.concerned) << id;
  }
  EXPECT_EQ(delegate_->calls(), (std::vector<std::string>{std::string("homeDeviceFirmwareUpgradeStatusModel ") + c.concerned,
                                                          std::string("homeDeviceUpgradeStatus ") + c.concerned + " 2"}));
  const auto status = delegate_->lastFirmwareStatus();
  ASSERT_TRUE(status);
  EXPECT_EQ(status->upgradeStatus, 2u);
  EXPECT_EQ(status->type, 9);
  EXPECT_EQ(status->statusText, "Upgrading");
  EXPECT_EQ(status->statusTitle, "Firmware");
}

INSTANTIATE_TEST_SUITE_P(Targets, HomeObjectFirmwareTargetTest,
                         ::testing::Values(FirmwareCase{"sub_device", "d-own", "sub-own", "sub-own"},
                                           FirmwareCase{"same_ids", "d-own", "d-own", "d-own"},
                                           FirmwareCase{"no_sub_device", "d-own", "", "d-own"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(HomeObjectEventsTest, FirmwareStatesFollowTheStatusAndTheEntryIsTheCachedOne) {
  post(kNotificationFirmwareUpgrade, vx::Value(), vx::Dictionary{{"gwId", "d-own"}, {"status", "2"}});
  auto record = core().getDeviceInfoWithDevId("d-own");
  EXPECT_TRUE(record->upgrading);
  auto list = home_->deviceOtaList();
  ASSERT_EQ(list.size(), 1u);
  EXPECT_EQ(list[0]->devId, "d-own");
  EXPECT_EQ(list[0]->otaUpgradeStatus, 2u);

  post(kNotificationFirmwareUpgrade, vx::Value(), vx::Dictionary{{"gwId", "d-own"}, {"status", 3}});
  EXPECT_FALSE(core().getDeviceInfoWithDevId("d-own")->upgrading);
  EXPECT_TRUE(record->upgrading) << "a record handed out before stays whole";
  const auto after = home_->deviceOtaList();
  ASSERT_EQ(after.size(), 1u);  // the entry replaced, not a second one
  EXPECT_EQ(after[0], core().getDeviceOtaInfoWithDevId("d-own")) << "the home and the device cache hold one entry";
  EXPECT_EQ(after[0]->otaUpgradeStatus, 0u);
  EXPECT_EQ(list[0]->otaUpgradeStatus, 2u);
  EXPECT_EQ(delegate_->calls().back(), "homeDeviceUpgradeStatus d-own 3");
  // Without "firmwareType" the type reads 0.
  EXPECT_EQ(delegate_->lastFirmwareStatus()->type, 0);
}

TEST_F(HomeObjectEventsTest, AnotherHomesDeviceGetsAnEntryButNoDelegateCall) {
  post(kNotificationFirmwareUpgrade, vx::Value(), vx::Dictionary{{"gwId", "d-other"}, {"status", 2}});
  EXPECT_TRUE(core().getDeviceInfoWithDevId("d-other")->upgrading);
  const auto list = home_->deviceOtaList();
  ASSERT_EQ(list.size(), 1u);
  EXPECT_EQ(list[0]->devId, "d-other");
  EXPECT_TRUE(delegate_->calls().empty());

  // A shared device of another home is no upgrade of this home either.
  post(kNotificationFirmwareUpgrade, vx::Value(), vx::Dictionary{{"gwId", "d-shared"}, {"status", 2}});
  EXPECT_TRUE(delegate_->calls().empty());
}

TEST_F(HomeObjectEventsTest, AFirmwareNoticeForAnUnknownDeviceChangesNothing) {
  post(kNotificationFirmwareUpgrade, vx::Value(), vx::Dictionary{{"gwId", "nobody"}, {"status", 2}});
  post(kNotificationFirmwareUpgrade, vx::Value(), vx::Dictionary{{"status", 2}});
  EXPECT_FALSE(homeCache().getHomeDeviceOTARelationWithHomeId(kHome));
  EXPECT_TRUE(delegate_->calls().empty());
}

}  // namespace
}  // namespace homeobj_test
