#include <gtest/gtest.h>

#include "VXLogMacro/VXLogMacro.h"
#include "vx/sys/NotificationCenter.h"

namespace {

TEST(VXLogMacro, PostsOneRecordWithEveryField) {
  std::vector<vx::Dictionary> seen;
  auto token = vx::NotificationCenter::defaultCenter().addObserver(
      std::string(kKavoSmartLogNotification), [&](const vx::Notification& n) { seen.push_back(n.userInfo); });
  vxLog(7, nullptr, "a.cpp", "f", 12, "%s=%d", "count", 3);
  VXLogWarn("Mod", "plain");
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
