// The hook hub: which service answers a lookup, in which order.
#include <map>

#include "LanguageTestSupport.h"

namespace {

// What the fake services answer; reset per test.
struct Behaviour {
  bool keyDebugOn = false;
  bool debugPackOn = false;
  bool cloudPackOn = false;
  std::map<std::string, std::string> debugBefore, debugAfter, cloudBefore, cloudAfter;
};
Behaviour& behaviour() {
  static Behaviour b;
  return b;
}

std::optional<std::string> lookup(const std::map<std::string, std::string>& table, std::string_view key) {
  auto it = table.find(std::string(key));
  return it == table.end() ? std::nullopt : std::optional<std::string>(it->second);
}

class FakeKeyDebug : public vx::Object, public VXLanguageKeyDebugProtocol {
  VX_DECLARE_CLASS(FakeKeyDebug, vx::Object)
 public:
  bool isShowLanguageKey() override { return behaviour().keyDebugOn; }
  std::optional<std::string> beforeLocalizedWithKey(std::string_view key) override { return "[" + std::string(key) + "]"; }
};

class FakeDebugPack : public vx::Object, public VXLanguageLocalizedDebugProtocol {
  VX_DECLARE_CLASS(FakeDebugPack, vx::Object)
 public:
  bool hasCache() override { return behaviour().debugPackOn; }
  void cleanLocalCache() override {}
  std::optional<std::string> beforeLocalizedWithKey(std::string_view key) override {
    return lookup(behaviour().debugBefore, key);
  }
  std::optional<std::string> afterLocalizedWithKey(std::string_view key, bool, bool, std::string_view) override {
    return lookup(behaviour().debugAfter, key);
  }
};

// Reached by message only (as through a hook proxy): no C++ interface.
class MessageCloudPack : public vx::Object {
  VX_DECLARE_CLASS(MessageCloudPack, vx::Object)
 public:
  static void defineClass(vx::ClassBuilder<MessageCloudPack>& c) {
    c.method("hasCache", [](MessageCloudPack&, const vx::Array&) { return vx::Value(behaviour().cloudPackOn); });
    c.method(kVXBeforeLocalizedSelector, [](MessageCloudPack&, const vx::Array& a) {
      auto text = lookup(behaviour().cloudBefore, a[0].asString());
      return text ? vx::Value(*text) : vx::Value();
    });
    c.method(kVXAfterLocalizedSelector, [](MessageCloudPack&, const vx::Array& a) {
      // The arguments arrive in order: key, found, current, text so far.
      if (!a[1].asBool() || a[2].asBool() || a[3].asString() != "English only") return vx::Value();
      auto text = lookup(behaviour().cloudAfter, a[0].asString());
      return text ? vx::Value(*text) : vx::Value();
    });
  }
};

class TypedCloudPack : public vx::Object, public VXLanguageDynamicUpdateProtocol {
  VX_DECLARE_CLASS(TypedCloudPack, vx::Object)
 public:
  void updateLocalCacheWithSuccess(SuccessBlock, FailureBlock) override {}
  void cleanLocalCache() override {}
  bool hasCache() override { return behaviour().cloudPackOn; }
  std::optional<std::string> beforeLocalizedWithKey(std::string_view key) override {
    return lookup(behaviour().cloudBefore, key);
  }
  std::optional<std::string> afterLocalizedWithKey(std::string_view key, bool isFound, bool isCurrent,
                                                   std::string_view text) override {
    if (!isFound || isCurrent || text != "English only") return std::nullopt;
    return lookup(behaviour().cloudAfter, key);
  }
};

class HookHubTest : public LanguageTest, public ::testing::WithParamInterface<bool> {
 protected:
  void SetUp() override {
    LanguageTest::SetUp();
    behaviour() = {};
    VXAppLanguage::languageSwitchTo("de");
    VXModuleCenter::registService(&FakeKeyDebug::staticClass(), vx::protocolOf<VXLanguageKeyDebugProtocol>());
    VXModuleCenter::registService(&FakeDebugPack::staticClass(), vx::protocolOf<VXLanguageLocalizedDebugProtocol>());
    VXModuleCenter::registService(GetParam() ? &MessageCloudPack::staticClass() : &TypedCloudPack::staticClass(),
                                  vx::protocolOf<VXLanguageDynamicUpdateProtocol>());
    VXLocalizedHookHub::load();
  }
};

TEST_P(HookHubTest, FirstAnsweringServiceWins) {
  struct Case {
    const char* name;
    Behaviour setup;
    const char* key;
    const char* expected;
  };
  const std::map<std::string, std::string> debugText{{"greeting", "debug"}}, cloudText{{"greeting", "cloud"}},
      debugAfter{{"only_en", "debug after"}}, cloudAfter{{"only_en", "cloud after"}};
  const Case cases[] = {
      {"nothing on", {false, false, false, debugText, debugAfter, cloudText, cloudAfter}, "greeting", "Hallo"},
      {"key display before every pack", {true, true, true, debugText, debugAfter, cloudText, cloudAfter}, "greeting",
       "[greeting]"},
      {"debug pack before cloud pack", {false, true, true, debugText, debugAfter, cloudText, cloudAfter}, "greeting",
       "debug"},
      {"debug pack without the key", {false, true, true, {}, {}, cloudText, cloudAfter}, "greeting", "cloud"},
      {"debug pack empty", {false, false, true, debugText, debugAfter, cloudText, cloudAfter}, "greeting", "cloud"},
      {"cloud pack empty", {false, false, false, debugText, debugAfter, cloudText, cloudAfter}, "greeting", "Hallo"},
      {"after: debug pack first", {false, true, true, {}, debugAfter, {}, cloudAfter}, "only_en", "debug after"},
      {"after: cloud pack", {false, false, true, {}, debugAfter, {}, cloudAfter}, "only_en", "cloud after"},
      {"after: nothing", {false, true, true, {}, {}, {}, {}}, "only_en", "English only"},
      {"key display skips the after-hooks", {true, true, true, {}, debugAfter, {}, cloudAfter}, "only_en",
       "[only_en]"},
  };
  for (const auto& c : cases) {
    behaviour() = c.setup;
    EXPECT_EQ(vx_localized(c.key), c.expected) << c.name;
  }
}

INSTANTIATE_TEST_SUITE_P(CloudPackTypedOrByMessage, HookHubTest, ::testing::Bool());

TEST_F(LanguageTest, ServicesAreLookedUpOnceAtTheFirstLookup) {
  VXAppLanguage::languageSwitchTo("de");
  VXLocalizedHookHub::load();
  EXPECT_EQ(vx_localized("greeting"), "Hallo");
  EXPECT_FALSE(VXLocalizedHookHub::sharedInstance()->keyDebugImpl());
  // Registered too late: it stays off for the life of the process.
  behaviour() = {};
  behaviour().keyDebugOn = true;
  VXModuleCenter::registService(&FakeKeyDebug::staticClass(), vx::protocolOf<VXLanguageKeyDebugProtocol>());
  EXPECT_EQ(vx_localized("greeting"), "Hallo");
  EXPECT_FALSE(VXLocalizedHookHub::sharedInstance()->keyDebugImpl());
}

}  // namespace
