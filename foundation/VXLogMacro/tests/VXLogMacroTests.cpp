#include <gtest/gtest.h>

#include "VXLogMacro/VXLogMacro.h"
#include "vx/runtime/Class.h"
#include "vx/sys/NotificationCenter.h"

namespace {

// Stands for the log library: its presence is what vxLog looks for.
class VXLoggerService : public vx::Object {
  VX_DECLARE_CLASS(VXLoggerService, vx::Object)
};

class VXLogMacroTest : public ::testing::Test {
 protected:
  void SetUp() override {
    vx::ClassRegistry::shared().resetForTesting();
    vxLogResetLibraryCheckForTesting();
    token = vx::NotificationCenter::defaultCenter().addObserver(
        std::string(kKavoSmartLogNotification), [this](const vx::Notification& n) { seen.push_back(n.userInfo); });
  }
  void TearDown() override {
    vx::ClassRegistry::shared().resetForTesting();
    vxLogResetLibraryCheckForTesting();
  }
  std::vector<vx::Dictionary> seen;
  vx::ObserverToken token;
};

TEST_F(VXLogMacroTest, PostsOneRecordWithEveryFieldOnceTheLibraryIsThere) {
  vxLog(1, "Mod", "a.cpp", "f", 1, "before the library");
  EXPECT_TRUE(seen.empty());

  ASSERT_TRUE(vx::ClassRegistry::shared().registerClass<VXLoggerService>().ok());
  vxLog(7, nullptr, "a.cpp", "f", 12, "%s=%d", "count", 3);
  VXLogWarn("Mod", "plain");
  vxLog(1, "Mod", "a.cpp", "f", 1, nullptr);
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[0].at("level").asInt(), 7);
  EXPECT_EQ(seen[0].at("module").asString(), "");
  EXPECT_EQ(seen[0].at("file").asString(), "a.cpp");
  EXPECT_EQ(seen[0].at("func").asString(), "f");
  EXPECT_EQ(seen[0].at("line").asInt(), 12);
  EXPECT_FALSE(seen[0].at("isSDK").asBool());
  EXPECT_EQ(seen[0].at("message").asString(), "count=3");
  EXPECT_EQ(seen[1].at("level").asInt(), 2);
  EXPECT_EQ(seen[1].at("module").asString(), "Mod");
  EXPECT_EQ(seen[1].at("message").asString(), "plain");
}

}  // namespace
