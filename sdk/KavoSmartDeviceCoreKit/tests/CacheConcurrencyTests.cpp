// Several threads writing and reading the device cache at once: every write
// lands exactly once, each thread reads its own writes, and readers see
// whole states; changes of cached records run on the cache queue in issue
// order and leave records handed out before whole (run under the sanitizer
// build as well).

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "CacheTestSupport.h"
#include "KavoSmartDeviceCoreKit/VXDeviceCacheService.h"
#include "KavoSmartDeviceCoreKit/VXGroupModel.h"

namespace cache_test {

namespace {

using CacheConcurrency = CacheFixture;

TEST_F(CacheConcurrency, WritersAndReadersOnManyThreads) {
  constexpr int kWriters = 4;
  constexpr int kDevicesEach = 150;
  std::atomic<int> writersLeft{kWriters};
  std::atomic<int> ownReadMisses{0};
  std::atomic<int> torn{0};

  std::vector<std::thread> threads;
  for (int w = 0; w < kWriters; ++w) {
    threads.emplace_back([&, w] {
      const std::int64_t home = w + 1;
      std::vector<std::string> kept;
      for (int i = 0; i < kDevicesEach; ++i) {
        const std::string id = "w" + std::to_string(w) + "-" + std::to_string(i);
        cache().addDeviceModel(makeDevice(id, home, i));
        // A read after a write by the same thread sees the write.
        if (!cache().getDeviceInfoWithDevId(id)) ++ownReadMisses;
        if (i % 3 == 0) {
          cache().removeDeviceWithDevId(id);
          if (cache().getDeviceInfoWithDevId(id)) ++ownReadMisses;
        } else {
          kept.push_back(id);
        }
        if (i % 10 == 0) cache().updateDeviceGroupRelationWithDeviceList(kept, home, false);
        if (i % 25 == 0) (void)cache().getMeshGroupAddressFromLocalWithMeshId("mesh-" + std::to_string(w));
      }
      cache().updateDeviceGroupRelationWithDeviceList(kept, home, false);
      --writersLeft;
    });
  }
  for (int r = 0; r < 2; ++r) {
    threads.emplace_back([&] {
      while (writersLeft.load() > 0) {
        for (const auto& device : cache().getAllDeviceList()) {
          if (!device || device->devId.empty()) ++torn;
        }
        auto home = cache().getDeviceListWithHomeId(1);
        for (std::size_t i = 1; i < home.size(); ++i) {
          if (home[i - 1]->activeTime < home[i]->activeTime) ++torn;  // sorted snapshot
        }
        (void)cache().getDeviceListWithGroupId(2);
        (void)cache().getMeshGroupCountFromLocalWithMeshId("mesh-0");
      }
    });
  }
  for (auto& t : threads) t.join();
  vx::RunLoop::main().runUntilIdle();
  flush();

  EXPECT_EQ(ownReadMisses.load(), 0);
  EXPECT_EQ(torn.load(), 0);
  const int removedEach = (kDevicesEach + 2) / 3;
  EXPECT_EQ(cache().getAllDeviceList().size(), static_cast<std::size_t>(kWriters * (kDevicesEach - removedEach)));
  for (int w = 0; w < kWriters; ++w) {
    EXPECT_EQ(cache().getDeviceListWithGroupId(w + 1).size(), static_cast<std::size_t>(kDevicesEach - removedEach));
    EXPECT_EQ(cache().getMeshGroupCountFromLocalWithMeshId("mesh-" + std::to_string(w)), 6);
  }
  EXPECT_EQ(delegate->calls().size(), static_cast<std::size_t>(kWriters * (kDevicesEach + removedEach)));
  EXPECT_TRUE(delegate->allOnQueue());
  EXPECT_EQ(engine->unsubscribeCount("w0-0"), 0);
  EXPECT_EQ(engine->unsubscribeCount("smart/mb/in/w0-0"), 1);
}

// ---------------------------------------------------- changing records

using CacheRecordChanges = CacheFixture;

// Queued writes and changes issued from one thread apply in that order, each
// change on the queue; a record read before a change keeps its old values.
TEST_F(CacheRecordChanges, ChangesRunOnTheQueueInIssueOrderAndLeaveOldSnapshotsWhole) {
  bool allOnQueue = true;
  const auto append = [&](const char* suffix) {
    return [&allOnQueue, suffix](VXDeviceModel& d) {
      allOnQueue = allOnQueue && VXDeviceCoreCache::sharedInstance()->serialQueue()->isCurrent();
      d.name += suffix;
    };
  };
  auto first = makeDevice("d");
  first->name = "a";
  cache().addDeviceModel(first);  // queued
  auto renamed = cache().updateDevice("d", append("1"));
  ASSERT_TRUE(renamed);
  EXPECT_EQ(renamed->name, "a1") << "the change waits for the write issued before it";

  auto second = makeDevice("d");
  second->name = "b";
  cache().addDeviceModel(second);  // replaces the record
  EXPECT_EQ(cache().updateDevice("d", append("2"))->name, "b2");
  EXPECT_EQ(cache().getDeviceInfoWithDevId("d")->name, "b2");
  EXPECT_TRUE(allOnQueue);

  EXPECT_EQ(renamed->name, "a1") << "a record handed out before stays as it was";
  EXPECT_EQ(first->name, "a");

  bool called = false;
  EXPECT_EQ(cache().updateDevice("ghost", [&](VXDeviceModel&) { called = true; }), nullptr);
  EXPECT_EQ(cache().updateGroup(404, [&](VXGroupModel&) { called = true; }), nullptr);
  EXPECT_FALSE(called) << "nothing cached under the id: nothing to change";

  // Blocks already on the queue (the home data cache's) change records at
  // once instead of waiting for themselves.
  VXDeviceCoreCache::DeviceRef inside;
  onQueue([&] { inside = cache().updateDevice("d", append("3")); });
  ASSERT_TRUE(inside);
  EXPECT_EQ(inside->name, "b23");
}

// DP reports of one device arriving on two threads at once (the MQTT
// delivery thread and the LAN service on the main thread) each merge into
// the record the other left: none is lost.
TEST_F(CacheRecordChanges, ReportsFromTwoThreadsAtOnceLoseNoDp) {
  constexpr int kEach = 150;
  auto device = makeDevice("d");
  std::vector<VXSchemaModel> schema;
  for (int i = 0; i < 2 * kEach; ++i) {
    VXSchemaModel dp;
    dp.dpId = std::to_string(i + 1);
    dp.mode = "rw";
    dp.type = "obj";
    dp.property = VXSchemaPropertyModel{};
    dp.property->type = "bool";
    schema.push_back(std::move(dp));
  }
  device->schemaArray = std::move(schema);
  cache().addDeviceModel(device);
  flush();

  auto& service = VXDeviceCacheService::sharedInstance();
  const auto report = [&service](int first) {
    for (int i = first; i < first + kEach; ++i) {
      service.updateDeviceDpsToLocal("d", "d", vx::Dictionary{{std::to_string(i + 1), true}},
                                     vx::Dictionary{{std::to_string(i + 1), i}});
    }
  };
  std::thread delivery(report, 0);
  report(kEach);
  delivery.join();

  auto stored = cache().getDeviceInfoWithDevId("d");
  EXPECT_EQ(stored->dps.size(), static_cast<std::size_t>(2 * kEach));
  EXPECT_EQ(stored->dpsTime.size(), static_cast<std::size_t>(2 * kEach));
}

}  // namespace
}  // namespace cache_test
