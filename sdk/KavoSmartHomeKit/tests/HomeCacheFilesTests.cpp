// The two encrypted home cache files and what sign-in and sign-out do with
// them: they come back whole under this installation's key, anything else
// (damaged, another installation's, another format) reads as no cache with a
// clear reason and stays on disk, and the sign-in applies them after the
// reset of both caches while sign-out deletes them before its reset.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include "HomeCacheTestSupport.h"
#include "HomeTestSupport.h"
#include "KavoSmartBaseKit/VXApiResultModel.h"
#include "KavoSmartHomeKit/VXHomeCacheFiles.h"
#include "KavoSmartUtil/VXSDKCrypto.h"
#include "vx/runtime/Json.h"
#include "vx/runtime/ValueArchive.h"
#include "vx/sys/FileUtil.h"
#include "../../../platform/sys/tests/FileModeTestSupport.h"

namespace homecache_test {
namespace {

namespace fs = std::filesystem;
using Files = VXHomeCacheFiles;
using Service = VXHomeDataCacheService;

VXApiResultModel result(const char* api, vx::Value value, bool success = true) {
  VXApiResultModel r;
  r.success = success;
  r.apiName = api;
  r.result = std::move(value);
  r.time = 1700000000;
  return r;
}

using home_test::json;

vx::Bytes fileBytes(const fs::path& path) {
  auto bytes = vx::readFile(path);
  return bytes.ok() ? bytes.value() : vx::Bytes{};
}

void putBytes(const fs::path& path, const vx::Bytes& bytes) {
  fs::create_directories(path.parent_path());
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

vx::Array twoHomes() {
  return json(R"([{"gid": 7, "name": "Lake house", "displayOrder": 2, "role": 2},
                  {"gid": 8, "name": "Flat", "displayOrder": 1, "role": 2}])")
      .asArray();
}

// A whole-home load of home 7 as the loader keeps it.
std::vector<VXApiResultModel> detailOfHome7() {
  return {
      result("kavo.m.location.get", json(R"({"gid": 7, "name": "Lake house", "displayOrder": 2,
                                             "rooms": [{"id": 71, "name": "Kitchen", "displayOrder": 1}]})")),
      result("kavo.m.my.group.device.group.list", json(R"([{"id": 11, "name": "Lights", "productId": "gp"}])")),
      result("kavo.m.my.group.device.list", json(R"([{"devId": "d1", "productId": "p1", "name": "Lamp"}])")),
      result("kavo.m.device.ref.info.my.list", json(R"([{"id": "p1", "name": "Product name"}])")),
      result("kavo.m.my.group.device.relation.list",
             json(R"({"2": [{"id": 7, "children": {"4": [{"id": 71}]}}]})")),
      result("kavo.m.my.group.device.sort.list",
             json(R"([{"bizId": "d1", "bizType": 6, "roomId": 71, "displayOrder": 1, "homeDisplayOrder": 1}])")),
  };
}

class HomeCacheFiles : public HomeCacheFixture {
 protected:
  void SetUp() override {
    HomeCacheFixture::SetUp();
    setInstallationId("AAAAAAAA-1111-2222-3333-444444444444");
  }
  static void writeBoth() {
    ASSERT_TRUE(Files::writeHomeList(twoHomes()).ok());
    ASSERT_TRUE(Files::writeHomeDetail(7, detailOfHome7()).ok());
  }
  // The app version now and the one stored at the last sign-in.
  static void versions(const char* current, std::optional<const char*> stored) {
    KavoSmartSDK::sharedInstance()->setAppVersion(current);
    if (stored) {
      vx::UserDefaults::standard()->setObject(vx::Value(*stored), Service::kDefaultLastAppVersion);
    } else {
      vx::UserDefaults::standard()->removeObjectForKey(Service::kDefaultLastAppVersion);
    }
  }
  static std::optional<std::string> storedVersion() {
    return vx::UserDefaults::standard()->stringForKey(Service::kDefaultLastAppVersion);
  }
};

// ---- The files themselves

TEST_F(HomeCacheFiles, BothFilesComeBackWholeAndAreNotReadableWithoutTheKey) {
  writeBoth();
  EXPECT_EQ(Files::homeListPath(), vx::Sandbox::documents() / "home" / "list313");
  EXPECT_EQ(Files::homeDetailPath(), vx::Sandbox::documents() / "home" / "detail314");

  auto homes = Files::loadHomeList();
  ASSERT_TRUE(homes.ok()) << homes.error().description();
  EXPECT_EQ(homes.value(), twoHomes());

  auto details = Files::loadHomeDetail();
  ASSERT_TRUE(details.ok()) << details.error().description();
  ASSERT_EQ(details.value().size(), 1u);
  EXPECT_EQ(details.value()[0].homeId, 7);
  EXPECT_EQ(details.value()[0].results, detailOfHome7()) << "every result, in its stored order";

  for (const fs::path& path : {Files::homeListPath(), Files::homeDetailPath()}) {
    const vx::Bytes bytes = fileBytes(path);
    const std::string text(bytes.begin(), bytes.end());
    EXPECT_EQ(text.find("Lake house"), std::string::npos) << path;
    EXPECT_EQ(text.find("VXAR"), std::string::npos) << "the archive is sealed, not stored";
  }
}

// The user's homes and devices: their folder and files are for the user alone.
TEST_F(HomeCacheFiles, FolderAndFilesAreForTheUserAlone) {
  const vx::testing::ScopedUmask umask(0);
  writeBoth();
  struct Case {
    fs::path path;
    unsigned mode;
  } cases[] = {{Files::folderPath(), 0700}, {Files::homeListPath(), 0600}, {Files::homeDetailPath(), 0600}};
  for (const auto& c : cases) EXPECT_EQ(vx::testing::modeOf(c.path), c.mode) << c.path;
}

TEST_F(HomeCacheFiles, RejectedFilesReadAsNoCacheWithAClearReasonAndStayOnDisk) {
  struct Case {
    const char* name;
    std::function<void(const fs::path&)> damage;
    VXHomeCacheFileError expected;
  };
  const vx::Bytes key = VXHomeNotifier::getDeviceCacheLocalKey();
  const Case cases[] = {
      {"missing", [](const fs::path& p) { fs::remove(p); }, VXHomeCacheFileError::Missing},
      {"empty", [](const fs::path& p) { putBytes(p, {}); }, VXHomeCacheFileError::DoesNotOpen},
      {"shorter than a nonce", [](const fs::path& p) { putBytes(p, {1, 2, 3}); }, VXHomeCacheFileError::DoesNotOpen},
      {"truncated",
       [](const fs::path& p) {
         auto b = fileBytes(p);
         b.pop_back();
         putBytes(p, b);
       },
       VXHomeCacheFileError::DoesNotOpen},
      {"one byte changed",
       [](const fs::path& p) {
         auto b = fileBytes(p);
         b[b.size() / 2] ^= 0x01;
         putBytes(p, b);
       },
       VXHomeCacheFileError::DoesNotOpen},
      {"another installation's",
       [](const fs::path& p) {
         setInstallationId("BBBBBBBB-1111-2222-3333-444444444444");
         ASSERT_TRUE(Files::writeHomeList(twoHomes()).ok());
         ASSERT_TRUE(Files::writeHomeDetail(7, detailOfHome7()).ok());
         setInstallationId("AAAAAAAA-1111-2222-3333-444444444444");
         (void)p;
       },
       VXHomeCacheFileError::DoesNotOpen},
      {"sealed bytes that are no archive",
       [&](const fs::path& p) {
         putBytes(p, *vxsdk_aes256EncryptWithKeyData(vx::Bytes{'n', 'o', 't', ' ', 'a', 'n', ' ', 'a', 'r'}, key));
       },
       VXHomeCacheFileError::NotAnArchive},
      {"an archive of the wrong shape",
       [&](const fs::path& p) { putBytes(p, *Files::seal(vx::Value("a text root"), key)); },
       VXHomeCacheFileError::WrongShape},
      {"too large",
       [](const fs::path& p) { fs::resize_file(p, Files::kMaxFileBytes + 1); },
       VXHomeCacheFileError::TooLarge},
      {"a folder in its place",
       [](const fs::path& p) {
         fs::remove(p);
         fs::create_directories(p / "inner");
       },
       VXHomeCacheFileError::Unreadable},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Files::removeAll();
    writeBoth();
    for (const fs::path& path : {Files::homeListPath(), Files::homeDetailPath()}) c.damage(path);
    const vx::Bytes listBefore = fileBytes(Files::homeListPath());

    auto homes = Files::loadHomeList();
    auto details = Files::loadHomeDetail();
    ASSERT_FALSE(homes.ok());
    ASSERT_FALSE(details.ok());
    for (const vx::Error& error : {homes.error(), details.error()}) {
      EXPECT_EQ(error.domain(), Files::kErrorDomain);
      EXPECT_EQ(error.code(), static_cast<std::int64_t>(c.expected));
      EXPECT_FALSE(error.localizedDescription().empty());
      EXPECT_EQ(Files::isMissing(error), c.expected == VXHomeCacheFileError::Missing);
    }
    EXPECT_FALSE(Files::readHomeList().has_value());
    EXPECT_FALSE(Files::readHomeDetail().has_value());
    EXPECT_EQ(fileBytes(Files::homeListPath()), listBefore) << "a rejected file is left as it was";
    EXPECT_EQ(fs::exists(Files::homeListPath()), c.expected != VXHomeCacheFileError::Missing);
  }
}

TEST_F(HomeCacheFiles, DetailEntriesThatNameNoHomeAreSkippedAndBadResultTextsGiveNoResults) {
  const vx::Bytes key = VXHomeNotifier::getDeviceCacheLocalKey();
  const std::string goodText = vx::toJson(vx::Value(vx::Array{
      vx::Value("not a result"),
      vx::recordToValue(result("kavo.m.location.get", json(R"({"gid": 5})"))),
      vx::Value(vx::Array{}),
  }));
  putBytes(Files::homeDetailPath(), *Files::seal(vx::Value(vx::Dictionary{
                                                     {"5", goodText},
                                                     {"-6", "[not json"},
                                                     {"007", goodText},
                                                     {"home", goodText},
                                                     {"99999999999999999999", goodText},
                                                     {"8", std::int64_t{3}},
                                                 }),
                                                 key));
  auto details = Files::loadHomeDetail();
  ASSERT_TRUE(details.ok());
  ASSERT_EQ(details.value().size(), 2u);
  std::map<std::int64_t, std::size_t> resultsOf;
  for (const auto& detail : details.value()) resultsOf[detail.homeId] = detail.results.size();
  EXPECT_EQ(resultsOf, (std::map<std::int64_t, std::size_t>{{-6, 0}, {5, 1}}));
}

TEST_F(HomeCacheFiles, WhatCouldNotBeReadBackIsNotWrittenAndTheOldFileStays) {
  writeBoth();
  const vx::Bytes before = fileBytes(Files::homeListPath());
  vx::Array huge{vx::Value(std::string(Files::kMaxFileBytes, 'x'))};
  auto written = Files::writeHomeList(huge);
  ASSERT_FALSE(written.ok());
  EXPECT_EQ(written.error().domain(), Files::kErrorDomain);
  EXPECT_EQ(written.error().code(), static_cast<std::int64_t>(VXHomeCacheFileError::NotWritten));
  EXPECT_EQ(fileBytes(Files::homeListPath()), before);
  ASSERT_TRUE(Files::loadHomeList().ok());
}

TEST_F(HomeCacheFiles, DetailOfARemovedHomeIsDeletedOnlyWhenItHoldsThatHome) {
  writeBoth();
  Files::removeHomeDetailIfHolds(8);
  EXPECT_TRUE(fs::exists(Files::homeDetailPath()));
  Files::removeHomeDetailIfHolds(7);
  EXPECT_FALSE(fs::exists(Files::homeDetailPath()));
  EXPECT_TRUE(fs::exists(Files::homeListPath()));
  Files::removeAll();
  EXPECT_FALSE(fs::exists(Files::folderPath()));
}

// ---- Sign-in and sign-out

TEST_F(HomeCacheFiles, SignInBringsBackHomesAndTheLastHomeAfterResettingBothCaches) {
  versions("3.1.0", "3.1.0");
  writeBoth();
  // What the caches held before (another user's, say) must not survive.
  home().updateHomesList({makeHome(99)});
  home().updateDeviceList({makeDevice("stale")}, 99);
  flush();

  postLogin();
  flush();
  EXPECT_EQ(idsOf(home().getHomeList()), (Ids{"8", "7"}));
  EXPECT_EQ(core().getDeviceInfoWithDevId("stale"), nullptr);
  EXPECT_EQ(idsOf(home().getRoomListWithHomeId(7)), (Ids{"71"}));
  auto devices = home().getDeviceListWithHomeId(7);
  ASSERT_EQ(idsOf(devices), (Ids{"d1"}));
  EXPECT_EQ(devices[0]->name, "Lamp") << "the device's own entries win over its product's";
  EXPECT_EQ(devices[0]->roomId, 71);
  EXPECT_EQ(idsOf(home().getDeviceListWithRoomId(71)), (Ids{"d1"}));
  EXPECT_EQ(idsOf(home().getGroupListWithHomeId(7)), (Ids{"11"}));
  EXPECT_EQ(storedVersion(), "3.1.0");
}

TEST_F(HomeCacheFiles, AnotherAppVersionDiscardsTheFilesBeforeTheyAreRead) {
  struct Case {
    const char* name;
    std::optional<const char*> stored;
    bool loaded;
  };
  const Case cases[] = {
      {"first sign-in after installing", std::nullopt, false},
      {"an update", "3.0.9", false},
      {"the same version", "3.1.0", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    versions("3.1.0", c.stored);
    writeBoth();
    postLogin();
    flush();
    EXPECT_EQ(home().getHomeList().size(), c.loaded ? 2u : 0u);
    EXPECT_EQ(home().getDeviceListWithHomeId(7).size(), c.loaded ? 1u : 0u);
    EXPECT_EQ(fs::exists(Files::homeListPath()), c.loaded);
    EXPECT_EQ(fs::exists(Files::homeDetailPath()), c.loaded);
    EXPECT_EQ(storedVersion(), "3.1.0");
  }
}

TEST_F(HomeCacheFiles, RejectedHomeListStopsTheCachedLoadButAMissingOneDoesNot) {
  versions("3.1.0", "3.1.0");
  writeBoth();
  auto damaged = fileBytes(Files::homeListPath());
  damaged[0] ^= 0xFF;
  putBytes(Files::homeListPath(), damaged);
  postLogin();
  flush();
  EXPECT_TRUE(home().getHomeList().empty());
  EXPECT_TRUE(home().getDeviceListWithHomeId(7).empty()) << "the detail file is not read either";
  EXPECT_TRUE(fs::exists(Files::homeListPath()));

  fs::remove(Files::homeListPath());
  postLogin();
  flush();
  EXPECT_EQ(idsOf(home().getHomeList()), (Ids{"7"})) << "from the detail's own home record";
  EXPECT_EQ(idsOf(home().getDeviceListWithHomeId(7)), (Ids{"d1"}));
}

TEST_F(HomeCacheFiles, CachedLoadSkipsFailedResultsAndStopsAtAMeshListOfTheWrongShape) {
  versions("3.1.0", "3.1.0");
  ASSERT_TRUE(Files::writeHomeDetail(7, {
                                            result("kavo.m.location.get", json(R"({"gid": 7, "name": "old"})"), false),
                                            result("kavo.m.location.get", json(R"({"gid": 7, "name": "kept"})")),
                                            result("kavo.m.my.group.mesh.list", json("[]")),
                                            result("kavo.m.my.group.device.group.list", json(R"([{"id": 11}])")),
                                        })
                  .ok());
  postLogin();
  flush();
  auto cached = home().getHomeInfoWithHomeId(7);
  ASSERT_NE(cached, nullptr);
  EXPECT_EQ(cached->name, "kept");
  EXPECT_TRUE(home().getGroupListWithHomeId(7).empty()) << "results after the bad mesh list are not applied";
}

TEST_F(HomeCacheFiles, SignInPostedFromTheCacheQueueLoadsNothingRatherThanWaitingForItself) {
  versions("3.1.0", "3.1.0");
  writeBoth();
  onQueue([] { postLogin(); });
  flush();
  EXPECT_TRUE(home().getHomeList().empty());
  EXPECT_TRUE(fs::exists(Files::homeListPath())) << "the files stay for the next sign-in";
  postLogin();
  flush();
  EXPECT_EQ(home().getHomeList().size(), 2u);
}

TEST_F(HomeCacheFiles, SignInJoinsTheChannelAfterTheCachedLoad) {
  versions("3.1.0", "3.1.0");
  writeBoth();
  signIn("u1");
  auto engine = startChannel();
  postLogin();
  connect(*engine);
  const auto topics = engine->subscriptions();
  EXPECT_TRUE(contains(topics, "m/ug/7"));
  EXPECT_TRUE(contains(topics, "m/ug/8"));
  EXPECT_TRUE(contains(topics, "smart/mb/in/d1"));
}

TEST_F(HomeCacheFiles, SignOutDeletesBothFiles) {
  versions("3.1.0", "3.1.0");
  writeBoth();
  postLogin();
  postLogout();
  flush();
  EXPECT_FALSE(fs::exists(Files::folderPath()));
  EXPECT_TRUE(home().getHomeList().empty());
  EXPECT_EQ(storedVersion(), "3.1.0") << "the version mark outlives the sign-out";
}

}  // namespace
}  // namespace homecache_test
