#include <gtest/gtest.h>

#include <thread>

#include "KavoSmartCryption/VXAppKeyStore.h"

TEST(AppKeyStore, OneSharedInstanceReadableFromManyThreads) {
  auto store = VXAppKeyStore::sharedInstance();
  EXPECT_EQ(store, VXAppKeyStore::sharedInstance());
  store->setAppKey("key");
  store->setSendKey({1, 2, 3});
  std::thread reader([&] {
    for (int i = 0; i < 1000; ++i) EXPECT_EQ(store->appKey(), "key");
  });
  for (int i = 0; i < 1000; ++i) store->setBundleId("b" + std::to_string(i));
  reader.join();
  EXPECT_EQ(store->sendKey(), (vx::Bytes{1, 2, 3}));
  store->resetForTesting();
  EXPECT_TRUE(store->appKey().empty());
  EXPECT_TRUE(store->sendKey().empty());
}
