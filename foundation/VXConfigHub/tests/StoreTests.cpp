#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include "ConfigHubTestSupport.h"
#include "VXConfigHub/VXConfigStore.h"
#include "vx/sys/FileUtil.h"
#include "../../../platform/sys/tests/FileModeTestSupport.h"

namespace {

VXConfigMetaData meta(const char* group, const char* name, std::int64_t version, const char* id = nullptr) {
  auto m = *VXConfigMetaData::createMetaDataWithGroup(group, name, version,
                                                      id ? std::optional<std::string>(id) : std::nullopt);
  return m;
}

vx::Dictionary data(const char* text) { return vx::parseJson(text).value().asDictionary(); }

TEST(ConfigMemoryStoreTest, KeepsOneRecordPerSeries) {
  VXConfigMemoryStore store;
  store.setConfig(meta("sdk", "mqtt", 1), data(R"({"a":"1"})"));
  store.setConfig(meta("sdk", "ble", 1), data(R"({"b":"1"})"));
  store.setConfig(meta("sdk", "mqtt", 2), data(R"({"a":"2"})"));

  EXPECT_EQ(store.allMetaData().size(), 2u);
  EXPECT_EQ(store.configWithName("mqtt", "sdk")->version, 2);
  EXPECT_EQ(store.queryDataByConfigInfo(meta("sdk", "mqtt", 2)), data(R"({"a":"2"})"));
  EXPECT_FALSE(store.queryDataByConfigInfo(meta("sdk", "mqtt", 1))) << "the old record is gone";
  EXPECT_FALSE(store.queryDataByConfigInfo(meta("sdk", "mqtt", 2, "other-id"))) << "full equality";

  store.removeConfig(meta("sdk", "mqtt", 99));  // any record of the series
  EXPECT_FALSE(store.configWithName("mqtt", "sdk"));
  store.removeConfigWithName("ble", "sdk");
  EXPECT_TRUE(store.allMetaData().empty());

  store.batchSetConfigs({meta("a", "1", 1), meta("a", "2", 1), meta("a", "3", 1)},
                        {data(R"({"x":1})"), data(R"({"x":2})")});
  EXPECT_EQ(store.allMetaData().size(), 2u) << "as many as the shorter list";
  store.batchSetConfigs({meta("b", "1", 1)}, {});
  EXPECT_EQ(store.allMetaData().size(), 2u);
  store.clearMemoryStore();
  EXPECT_TRUE(store.allMetaData().empty());
}

class ConfigDiskStoreTest : public ConfigHubTest {
 protected:
  std::filesystem::path root() const { return sandbox_.root() / "Documents" / "store"; }
  std::shared_ptr<VXConfigDiskStore> open() {
    return VXConfigDiskStore::initWithRootDirectory(root(), &VXConfigDataCrypto::encryptLocalData,
                                                    &VXConfigDataCrypto::decryptLocalData);
  }
  static std::string fileText(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
};

TEST_F(ConfigDiskStoreTest, SurvivesARestartEncrypted) {
  auto store = open();
  EXPECT_TRUE(std::filesystem::is_directory(root()));
  store->setConfig(meta("sdk", "mqtt", 3, "d3"), data(R"({"use_quic":"true"})"));
  drain();

  const auto file = root() / vxConfigFileName(meta("sdk", "mqtt", 3));
  ASSERT_TRUE(std::filesystem::exists(file));
  EXPECT_EQ(fileText(file).find("use_quic"), std::string::npos) << "the data file is not plain text";
  EXPECT_EQ(fileText(root() / "config_hub.meta").find("mqtt"), std::string::npos);
  for (const auto& entry : std::filesystem::directory_iterator(root())) {
    const auto name = entry.path().filename().string();
    EXPECT_TRUE(name == "config_hub.meta" || name.ends_with(".cfg")) << "left behind: " << name;
  }

  store.reset();
  auto reopened = open();
  ASSERT_EQ(reopened->allMetaData().size(), 1u);
  EXPECT_EQ(reopened->allMetaData()[0], meta("sdk", "mqtt", 3, "d3"));
  EXPECT_EQ(reopened->queryDataByConfigInfo(meta("sdk", "mqtt", 3, "d3")), data(R"({"use_quic":"true"})"));
  EXPECT_FALSE(reopened->queryDataByConfigInfo(meta("sdk", "mqtt", 3))) << "a record not listed has no data";

  // Another salt gives another key: the files read as missing, not as garbage.
  VXConfigHubSettings::setDataKeySalt(std::string(64, 'z'));
  EXPECT_TRUE(open()->allMetaData().empty());
}

// The configurations are the user's: their folder and files are for the
// user alone.
TEST_F(ConfigDiskStoreTest, FolderAndFilesAreForTheUserAlone) {
  const vx::testing::ScopedUmask umask(0);
  auto store = open();
  store->setConfig(meta("sdk", "mqtt", 3), data(R"({"use_quic":"true"})"));
  drain();
  EXPECT_EQ(vx::testing::modeOf(root()), 0700u);
  std::size_t files = 0;
  for (const auto& entry : std::filesystem::directory_iterator(root())) {
    EXPECT_EQ(vx::testing::modeOf(entry.path()), 0600u) << entry.path();
    ++files;
  }
  EXPECT_EQ(files, 2u) << "the meta file and the record";
}

TEST_F(ConfigDiskStoreTest, NewRecordOfASeriesReplacesTheOldFile) {
  auto store = open();
  store->setConfig(meta("sdk", "mqtt", 1), data(R"({"a":"1"})"));
  store->setConfig(meta("sdk", "mqtt", 2), data(R"({"a":"2"})"));
  // Same group, name and version: the same file name, deleted then written.
  store->setConfig(meta("sdk", "ble", 5, "x"), data(R"({"b":"1"})"));
  store->setConfig(meta("sdk", "ble", 5, "y"), data(R"({"b":"2"})"));
  drain();

  EXPECT_FALSE(std::filesystem::exists(root() / vxConfigFileName(meta("sdk", "mqtt", 1))));
  EXPECT_TRUE(std::filesystem::exists(root() / vxConfigFileName(meta("sdk", "mqtt", 2))));
  EXPECT_EQ(store->allMetaData().size(), 2u);
  EXPECT_EQ(store->queryDataByConfigInfo(meta("sdk", "ble", 5, "y")), data(R"({"b":"2"})"));
}

TEST_F(ConfigDiskStoreTest, RemovalsAndBatches) {
  auto store = open();
  store->batchSetConfigs({meta("g", "a", 1), meta("g", "b", 1), meta("g", "c", 1)},
                         {data(R"({"v":"a"})"), data(R"({"v":"b"})")});
  drain();
  EXPECT_EQ(store->allMetaData().size(), 2u);

  store->removeConfigWithName("a", "g");
  store->removeConfig(meta("g", "b", 1));
  drain();
  EXPECT_TRUE(store->allMetaData().empty());
  EXPECT_FALSE(std::filesystem::exists(root() / vxConfigFileName(meta("g", "a", 1))));
  EXPECT_FALSE(std::filesystem::exists(root() / vxConfigFileName(meta("g", "b", 1))));
  EXPECT_TRUE(open()->allMetaData().empty()) << "the meta file was rewritten";

  store->setConfig(meta("g", "d", 1), data("{}"));
  store->setConfig(meta("g", "e", 1), data("{}"));
  store->removeConfigs({meta("g", "d", 1), meta("g", "e", 1)});
  drain();
  EXPECT_TRUE(store->allMetaData().empty());
}

TEST_F(ConfigDiskStoreTest, DamagedFilesReadAsMissingAndStayUntouched) {
  {
    auto store = open();
    store->setConfig(meta("sdk", "mqtt", 1), data(R"({"a":"1"})"));
    store->setConfig(meta("sdk", "ble", 1), data(R"({"b":"1"})"));
    drain();
  }
  const auto mqttFile = root() / vxConfigFileName(meta("sdk", "mqtt", 1));
  ASSERT_TRUE(vx::writeFileAtomically(mqttFile, std::string("garbage, not a cipher text")));
  // A readable file whose content is JSON but not an object.
  auto list = VXConfigDataCrypto::encryptLocalData(vx::Bytes{'[', '1', ']'});
  const auto bleFile = root() / vxConfigFileName(meta("sdk", "ble", 1));
  ASSERT_TRUE(vx::writeFileAtomically(bleFile, list.value()));

  auto store = open();
  EXPECT_FALSE(store->queryDataByConfigInfo(meta("sdk", "mqtt", 1)));
  EXPECT_FALSE(store->queryDataByConfigInfo(meta("sdk", "ble", 1)));
  EXPECT_EQ(fileText(mqttFile), "garbage, not a cipher text") << "a failed read changes nothing on disk";

  ASSERT_TRUE(vx::writeFileAtomically(root() / "config_hub.meta", std::string("\x01\x02")));
  EXPECT_TRUE(open()->allMetaData().empty());
}

TEST_F(ConfigDiskStoreTest, IoTasksRunInOrderAndSyncNestsWithoutWaiting) {
  auto store = open();
  std::vector<int> order;
  store->ioTaskAsync([&] {
    order.push_back(1);
    store->ioTaskSync([&] { order.push_back(2); });  // already on the queue
  });
  store->ioTaskAsync([&] { order.push_back(3); });
  store->ioTaskAsync(nullptr);
  drain();
  EXPECT_EQ(order, (std::vector<int>{1, 2, 3}));
}

}  // namespace
