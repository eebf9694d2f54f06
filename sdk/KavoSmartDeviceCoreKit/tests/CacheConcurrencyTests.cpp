// Several threads writing and reading the device cache at once: every write
// lands exactly once, each thread reads its own writes, and readers see
// whole states (run under the sanitizer build as well).

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "CacheTestSupport.h"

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

}  // namespace
}  // namespace cache_test
