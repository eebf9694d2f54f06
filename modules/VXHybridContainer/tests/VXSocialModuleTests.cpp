#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "VXHybridContainer/VXSocialModuleProtocolImpl.h"

namespace {

class RecordingService : public VXSocialPlatformService {
 public:
  void registerKeys(std::string_view appKey, std::string_view) override { key = std::string(appKey); }
  bool isRegistered() const override { return !key.empty(); }
  bool respondsToOpenURL() const override { return true; }
  bool openURL(const vx::Value&, std::string_view url, const vx::Dictionary&) override {
    urls.emplace_back(url);
    return false;
  }
  std::string key;
  std::vector<std::string> urls;
};

TEST(VXSocialModuleTest, KeysReachOnlyCarriedServicesAndOnlyWhenComplete) {
  VXSocialModuleProtocolImpl social;
  struct Case {
    int type;
    const char* key;
    const char* secret;
    bool registered;
  } cases[] = {
      {kVXSocialTypeEmail, "", "s", false}, {kVXSocialTypeEmail, "k", "", false},
      {kVXSocialTypeEmail, "k", "s", true}, {kVXSocialTypeMessage, "k", "s", true},
  };
  for (const auto& c : cases) {
    VXSocialModuleProtocolImpl fresh;
    fresh.registerWithType(c.type, c.key, c.secret);
    EXPECT_EQ(fresh.serviceOfType(c.type)->isRegistered(), c.registered) << c.type << c.key << c.secret;
  }
  social.registerWithType(0, "wx", "secret");  // not carried by this build
  EXPECT_FALSE(social.serviceOfType(0));
}

TEST(VXSocialModuleTest, UrlsGoToEveryRegisteredServiceAndAlwaysAnswerYes) {
  VXSocialModuleProtocolImpl social;
  auto registered = std::make_shared<RecordingService>();
  auto idle = std::make_shared<RecordingService>();
  social.setServiceOfType(5, registered);
  social.setServiceOfType(6, idle);
  social.registerWithType(5, "fb", "secret");
  EXPECT_TRUE(social.openURL(vx::Value(), "fb123://authorize", {}));
  EXPECT_EQ(registered->urls, std::vector<std::string>{"fb123://authorize"});
  EXPECT_TRUE(idle->urls.empty());
  EXPECT_TRUE(social.continueUserActivity(vx::Value(), vx::Value()));
}

}  // namespace
