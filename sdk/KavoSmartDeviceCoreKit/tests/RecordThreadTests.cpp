// Cached device and group records read on the main thread while the MQTT
// delivery thread changes them: a reader holds a whole record, old or new,
// never one being written (run under the thread sanitizer build as well).

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "IntakeTestSupport.h"
#include "KavoSmartDeviceCoreKit/KavoSmartDevice.h"
#include "KavoSmartDeviceCoreKit/KavoSmartGroup.h"
#include "KavoSmartUtil/VXSDKValue.h"

namespace intake_test {
namespace {

constexpr const char* kStormDevice = "storm";
constexpr const char* kStormGroup = "401";

// The value a DP holds, as a number (-1 when absent or not a number).
std::int64_t dpNumber(const vx::Dictionary& dps, const char* dpId) {
  auto it = dps.find(dpId);
  return it != dps.end() && it->second.isNumber() ? vxsdk_toInt(it->second) : -1;
}

class RecordThreadTest : public IntakeFixture {
 protected:
  void SetUp() override {
    IntakeFixture::SetUp();
    cacheDevice(kStormDevice, [](VXDeviceModel& d) {
      withSchema(d);
      d.name = "n0";
      d.dps = vx::Dictionary{{"1", false}, {"2", 0}};
    });
    // A mesh group: its update message changes the record without asking
    // the cloud for members.
    cache().updateGroupProductList({json(R"({"id":"gp","schemaInfo":{"schema":"[{\"id\":1,\"code\":\"switch\",)"
                                         R"(\"mode\":\"rw\",\"type\":\"obj\",\"property\":{\"type\":\"bool\"}}]"}})")
                                        .asDictionary()});
    cacheGroup(kStormGroup, [](VXGroupModel& g) {
      g.setType(1);
      g.productId = "gp";
      g.name = "g0";
      g.dps = vx::Dictionary{{"2", 0}};
    });
  }
};

// One thread delivers DP reports, online changes and renames of a device and
// group renames and DP reports of a group through the MQTT intake, while the
// test thread (standing in for the main thread) reads the records through
// the device and group objects. A group update carries the name and the DPs
// together, so a whole record always pairs "g<i>" with DP "2" = i.
TEST_F(RecordThreadTest, MainThreadReadsWholeRecordsWhileReportsArrive) {
  constexpr int kRounds = 300;
  auto device = KavoSmartDevice::deviceWithDeviceId(kStormDevice);
  auto group = KavoSmartGroup::groupWithGroupId(kStormGroup);
  ASSERT_TRUE(device && group);

  std::atomic<bool> done{false};
  std::thread delivery([&] {
    const std::string topic = std::string("smart/mb/in/") + kStormDevice;
    for (int i = 1; i <= kRounds; ++i) {
      deliver(Incoming(4, vx::Value::dict({{"dps", vx::Value::dict({{"1", i % 2 == 0}, {"2", i % 100}})}}),
                       kStormDevice, "", i, 0, 1234),
              topic);
      deliver(Incoming(1, vx::Value::dict({{"online", i % 2 == 0}}), kStormDevice), topic);
      deliver(Incoming(34, vx::Value::dict({{"devId", kStormDevice}, {"name", "n" + std::to_string(i)}}), "", "update"),
              "smart/mb/ay1");
      deliver(Incoming(37,
                       vx::Value::dict({{"id", kStormGroup},
                                        {"name", "g" + std::to_string(i)},
                                        {"dps", R"({"2":)" + std::to_string(i) + "}"}}),
                       "", "update"),
              "smart/mb/ay1");
      deliver(Incoming(47, vx::Value::dict({{"dps", vx::Value::dict({{"1", i % 2 == 0}})}})),
              std::string("m/dg/") + kStormGroup);
    }
    done = true;
  });

  int reads = 0;
  int mismatched = 0;
  while (!done.load() || reads == 0) {
    auto d = device->deviceModel();
    auto g = group->groupModel();
    ASSERT_TRUE(d && g);
    // Every field the home page shows.
    const std::string deviceName = d->name;
    const std::int64_t level = dpNumber(d->dps, "2");
    (void)d->storedIsOnline();
    (void)d->isOnline();
    const std::string groupName = g->name;
    if (groupName != "g" + std::to_string(std::max<std::int64_t>(dpNumber(g->dps, "2"), 0))) ++mismatched;
    EXPECT_FALSE(deviceName.empty());
    EXPECT_GE(level, 0);
    ++reads;
    vx::RunLoop::main().runUntilIdle();  // what the main thread has queued meanwhile
  }
  delivery.join();
  drain();

  EXPECT_EQ(mismatched, 0) << "a group record paired one update's name with another's DPs";
  auto last = cache().getDeviceInfoWithDevId(kStormDevice);
  EXPECT_EQ(last->name, "n" + std::to_string(kRounds));
  EXPECT_EQ(last->dps.at("2"), vx::Value(kRounds % 100));
  EXPECT_EQ(last->storedIsOnline(), kRounds % 2 == 0);
  auto lastGroup = cache().getGroupInfoWithGroupId(401);
  EXPECT_EQ(lastGroup->name, "g" + std::to_string(kRounds));
  EXPECT_EQ(lastGroup->dps.at("2"), vx::Value(kRounds));
  EXPECT_EQ(lastGroup->dps.at("1"), vx::Value(kRounds % 2 == 0));
}

}  // namespace
}  // namespace intake_test
