// The home kit's notifications as listeners rely on them: exact names,
// payloads as the notification's object, nothing for an empty id; and the
// key of the home cache files, built per installation at run time.

#include <gtest/gtest.h>

#include <set>
#include <thread>

#include "HomeCacheTestSupport.h"
#include "KavoSmartHomeKit/VXHomeCacheFiles.h"

namespace homecache_test {
namespace {

class HomeNotifier : public HomeCacheFixture {};

TEST_F(HomeNotifier, EachOperationPostsItsNameWithItsPayloadAsTheObject) {
  struct Case {
    const char* name;
    std::function<void()> post;
    const char* notification;
    vx::Dictionary payload;
  };
  const Case cases[] = {
      {"group update", [] { VXHomeNotifier::groupUpdate("11"); }, "kNotificationGroupUpdate", {{"groupId", "11"}}},
      {"group update with panel",
       [] { VXHomeNotifier::groupUpdate("11", true); },
       "kNotificationGroupUpdate",
       {{"groupId", "11"}, {"panelChanged", true}}},
      {"group update without panel change",
       [] { VXHomeNotifier::groupUpdate("11", false); },
       "kNotificationGroupUpdate",
       {{"groupId", "11"}, {"panelChanged", false}}},
      {"gateway added", [] { VXHomeNotifier::gatewayAdded("d1"); }, "kNotificationGatewayListAdded", {{"gwId", "d1"}}},
      {"gateway removed",
       [] { VXHomeNotifier::gatewayRemoved("d1", "7"); },
       "kNotificationGatewayRemoved",
       {{"gwId", "d1"}, {"homeId", "7"}}},
      {"gateway removed from no home",
       [] { VXHomeNotifier::gatewayRemoved("d1", std::nullopt); },
       "kNotificationGatewayRemoved",
       {{"gwId", "d1"}}},
      {"gateway info", [] { VXHomeNotifier::gatewayInfoUpdate("d1"); }, "kNotificationGatewayInfoUpdate",
       {{"gwId", "d1"}}},
      {"group added (capital K)", [] { VXHomeNotifier::groupAdded("11"); }, "KNotificationCreateGroup",
       {{"groupId", "11"}}},
      {"group removed",
       [] { VXHomeNotifier::groupRemoved("11", "7"); },
       "kNotificationGroupRemoved",
       {{"groupId", "11"}, {"homeId", "7"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    NotificationLog log(c.notification);
    c.post();
    ASSERT_EQ(log.count(), 1u);
    EXPECT_EQ(log.objects()[0], vx::Value(c.payload));
    if (c.payload.count("panelChanged")) {
      EXPECT_TRUE(log.objects()[0]["panelChanged"].isBool());
    }
  }
}

TEST_F(HomeNotifier, AnEmptyIdPostsNothing) {
  const char* names[] = {"kNotificationGroupUpdate", "kNotificationGatewayListAdded", "kNotificationGatewayRemoved",
                         "kNotificationGatewayInfoUpdate", "KNotificationCreateGroup", "kNotificationGroupRemoved"};
  std::vector<std::unique_ptr<NotificationLog>> logs;
  for (const char* name : names) logs.push_back(std::make_unique<NotificationLog>(name));
  VXHomeNotifier::groupUpdate("");
  VXHomeNotifier::groupUpdate("", true);
  VXHomeNotifier::gatewayAdded("");
  VXHomeNotifier::gatewayRemoved("", "7");
  VXHomeNotifier::gatewayInfoUpdate("");
  VXHomeNotifier::groupAdded("");
  VXHomeNotifier::groupRemoved("", "7");
  for (std::size_t i = 0; i < logs.size(); ++i) EXPECT_EQ(logs[i]->count(), 0u) << names[i];
}

TEST_F(HomeNotifier, NamesAreTheOnesListenersUse) {
  const std::pair<const char*, const char*> names[] = {
      {VXHomeNotifier::kNotificationGroupUpdate, "kNotificationGroupUpdate"},
      {VXHomeNotifier::kNotificationGatewayListAdded, "kNotificationGatewayListAdded"},
      {VXHomeNotifier::kNotificationGatewayRemoved, "kNotificationGatewayRemoved"},
      {VXHomeNotifier::kNotificationGatewayInfoUpdate, "kNotificationGatewayInfoUpdate"},
      {VXHomeNotifier::KNotificationCreateGroup, "KNotificationCreateGroup"},
      {VXHomeNotifier::kNotificationGroupRemoved, "kNotificationGroupRemoved"},
      {VXHomeNotifier::kNotificationHomeAdded, "kNotificationHomeAdded"},
      {VXHomeNotifier::kNotificationHomeRemoved, "kNotificationHomeRemoved"},
      {VXHomeNotifier::kNotificationHomeInfoUpdate, "kNotificationHomeInfoUpdate"},
      {VXHomeNotifier::kNotificationRoomRename, "kNotificationRoomRename"},
      {VXHomeNotifier::kNotificationRoomRelation, "kNotificationRoomRelation"},
      {VXHomeNotifier::kNotificationDidAddIPCAPDevice, "kNotificationDidAddIPCAPDevice"},
      {VXHomeNotifier::kNotificationCheckBLEDevice, "kNotificationCheckBLEDevice"},
      {VXHomeNotifier::kNotificationGatewayListRefreshedFailed, "kNotificationGatewayListRefreshedFailed"},
      {VXHomeNotifier::kNotificationLoginSuccess, "kNotificationLoginSuccess"},
      {VXHomeNotifier::kNotificationLogout, "kNotificationLogout"},
  };
  for (const auto& [constant, text] : names) EXPECT_STREQ(constant, text);
}

// ---- The device-cache key

TEST_F(HomeNotifier, CacheKeyIsTheInstallationPrefixOverTheKeyText) {
  setInstallationId("ABCDEFGH-1111-2222-3333-444444444444");
  const vx::Bytes key = VXHomeNotifier::getDeviceCacheLocalKey();
  ASSERT_EQ(key.size(), 32u);
  EXPECT_EQ(std::string(key.begin(), key.begin() + 8), "ABCDEFGH");
  EXPECT_EQ(VXHomeNotifier::getDeviceCacheLocalKey(), key) << "the same for every call";

  setInstallationId("ABCDEFGH-9999-8888-7777-666666666666");
  EXPECT_EQ(VXHomeNotifier::getDeviceCacheLocalKey(), key) << "only the first eight characters count";
  setInstallationId("ZBCDEFGH-1111-2222-3333-444444444444");
  const vx::Bytes other = VXHomeNotifier::getDeviceCacheLocalKey();
  EXPECT_NE(other, key);
  EXPECT_EQ(std::string(other.begin() + 8, other.end()), std::string(key.begin() + 8, key.end()));
}

TEST_F(HomeNotifier, CacheKeyStaysThirtyTwoBytesForOddIdentifiers) {
  struct Case {
    const char* name;
    std::string uuid;
    std::size_t replaced;  // leading characters taken from the identifier
  };
  const Case cases[] = {
      {"short", "AB", 2},
      {"non-ASCII after three", std::string("ABC\xC3\xA9") + "FGHIJ", 3},
      {"a control character first", std::string("\x01") + "BCDEFGHIJ", 0},
  };
  const vx::Bytes base = [] {
    // The key text itself shows where nothing is replaced.
    setInstallationId(std::string(1, '\x01'));
    return VXHomeNotifier::getDeviceCacheLocalKey();
  }();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    setInstallationId(c.uuid);
    const vx::Bytes key = VXHomeNotifier::getDeviceCacheLocalKey();
    ASSERT_EQ(key.size(), 32u);
    EXPECT_EQ(std::string(key.begin(), key.begin() + static_cast<std::ptrdiff_t>(c.replaced)),
              c.uuid.substr(0, c.replaced));
    EXPECT_EQ(std::string(key.begin() + static_cast<std::ptrdiff_t>(c.replaced), key.end()),
              std::string(base.begin() + static_cast<std::ptrdiff_t>(c.replaced), base.end()));
  }
}

TEST_F(HomeNotifier, KeyTextIsASettingWithTheBuiltInDefault) {
  setInstallationId("ABCDEFGH-1111-2222-3333-444444444444");
  const vx::Bytes builtIn = VXHomeNotifier::getDeviceCacheLocalKey();
  for (const char* refused : {"", "too short", "0123456789012345678901234567890123", "0123456789012345678901234567890\n"}) {
    EXPECT_FALSE(VXHomeNotifier::setDeviceCacheKeyText(refused)) << refused;
  }
  EXPECT_EQ(VXHomeNotifier::getDeviceCacheLocalKey(), builtIn);

  ASSERT_TRUE(VXHomeCacheFiles::writeHomeList(vx::Array{vx::Value(vx::Dictionary{{"gid", 7}})}).ok());
  ASSERT_TRUE(VXHomeNotifier::setDeviceCacheKeyText("0123456789abcdefghijklmnopqrstuv"));
  const vx::Bytes configured = VXHomeNotifier::getDeviceCacheLocalKey();
  EXPECT_EQ(std::string(configured.begin(), configured.end()), "ABCDEFGH89abcdefghijklmnopqrstuv");
  auto unreadable = VXHomeCacheFiles::loadHomeList();
  ASSERT_FALSE(unreadable.ok()) << "a file sealed under the old key does not open";
  EXPECT_EQ(unreadable.error().code(), static_cast<std::int64_t>(VXHomeCacheFileError::DoesNotOpen));

  VXHomeNotifier::resetDeviceCacheKeyText();
  EXPECT_EQ(VXHomeNotifier::getDeviceCacheLocalKey(), builtIn);
  EXPECT_TRUE(VXHomeCacheFiles::loadHomeList().ok());
}

TEST_F(HomeNotifier, FirstUsesFromManyThreadsAgreeOnTheKey) {
  setInstallationId("ABCDEFGH-1111-2222-3333-444444444444");
  VXHomeNotifier::resetDeviceCacheKeyText();
  std::vector<vx::Bytes> keys(8);
  std::vector<std::thread> threads;
  for (std::size_t i = 0; i < keys.size(); ++i) {
    threads.emplace_back([&keys, i] { keys[i] = VXHomeNotifier::getDeviceCacheLocalKey(); });
  }
  for (auto& t : threads) t.join();
  EXPECT_EQ(std::set<vx::Bytes>(keys.begin(), keys.end()).size(), 1u);
}

}  // namespace
}  // namespace homecache_test
