#include "ModuleTestSupport.h"

namespace {

#define CFG_CLASS(Name)                  \
  class Name : public vx::Object {       \
    VX_DECLARE_CLASS(Name, vx::Object)   \
  };
CFG_CLASS(CfgA)
CFG_CLASS(CfgBImpl)
CFG_CLASS(CfgC)
CFG_CLASS(CfgL)
CFG_CLASS(CfgS)
CFG_CLASS(CfgP)
#undef CFG_CLASS

class CfgProvider : public vx::Object {
  VX_DECLARE_CLASS(CfgProvider, vx::Object)
 public:
  static void defineClass(vx::ClassBuilder<CfgProvider>& c) {
    c.adopts("VXModuleConfigProviderProtocol");
    c.classMethod("provideModules", [](const vx::ClassInfo&, const vx::Array&) {
      return vx::Value::array({"CfgC", "CfgA"});
    });
    c.classMethod("provideTabBarModules", [](const vx::ClassInfo&, const vx::Array&) {
      return vx::Value::array({"CfgA"});
    });
    c.classMethod("provideMixMaps", [](const vx::ClassInfo&, const vx::Array&) {
      return vx::Value::dict({{"CfgA", "CfgC"}});
    });
  }
};

class ConfigTest : public ModuleManagerTest {
 protected:
  void SetUp() override {
    ModuleManagerTest::SetUp();
    auto& classes = vx::ClassRegistry::shared();
    for (const auto* cls : {&CfgA::staticClass(), &CfgBImpl::staticClass(), &CfgC::staticClass(),
                            &CfgL::staticClass(), &CfgS::staticClass(), &CfgP::staticClass(),
                            &CfgProvider::staticClass()})
      ASSERT_TRUE(classes.registerClass(*cls).ok());
  }
};

struct BuildCase {
  const char* fixture;
  std::vector<std::string> build;
  const char* application;
};

TEST_F(ConfigTest, BuildOrderFromModuleLists) {
  const std::vector<BuildCase> cases = {
      // application, login and tab style move to the front: style, login, application
      {"build_order.json", {"CfgS", "CfgL", "CfgP", "CfgA", "CfgBImpl", "CfgC"}, "CfgP"},
      // names with and without "Impl" are one class; unknown names and non-texts skipped
      {"build_dedupe.json", {"CfgBImpl"}, nullptr},
      // a mix module is not built on its own; a pair with an unknown side is dropped
      {"build_mix.json", {"CfgA", "CfgBImpl"}, nullptr},
      // "appDelegate" stands in for a missing "application"
      {"build_appdelegate.json", {"CfgP", "CfgA"}, "CfgP"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.fixture);
    useModuleList(c.fixture);
    auto service = std::make_shared<VXModuleConfigService>();
    EXPECT_EQ(names(service->buildModules()), c.build);
    EXPECT_EQ(service->applicationModule() ? service->applicationModule()->name() : std::string("(null)"),
              c.application ? c.application : "(null)");
  }
}

TEST_F(ConfigTest, MixMapRecordsPartnerUnderNativeName) {
  useModuleList("build_mix.json");
  VXModuleConfigService service;
  auto mix = service.mixMapping();
  ASSERT_EQ(mix.size(), 1u);
  EXPECT_EQ(mix.at("CfgA"), &CfgC::staticClass());
}

TEST_F(ConfigTest, TabsAndDefaultTab) {
  useModuleList("tabs.json");
  VXModuleConfigService service;
  EXPECT_EQ(names(service.moduleOnTabBar()), (std::vector<std::string>{"CfgA", "CfgC", "CfgBImpl"}));
  EXPECT_EQ(service.tabSelectedModule(), &CfgC::staticClass());

  useModuleList("tabs_unmatched.json");
  service.reload();
  EXPECT_EQ(service.tabSelectedModule(), &CfgC::staticClass()) << "no match selects the first tab";

  writeModuleList(R"({"tabs": "CfgA"})");
  service.reload();
  EXPECT_TRUE(service.moduleOnTabBar().empty());
  EXPECT_EQ(service.tabSelectedModule(), nullptr);
}

TEST_F(ConfigTest, KeyPaths) {
  useModuleList("tabs.json");
  VXModuleConfigService service;
  EXPECT_EQ(service.configValueForKeyPath("tabs.[1]").asString(), "Missing");
  EXPECT_EQ(service.configValueForKeyPath("extra.list.[2].deep").asString(), "yes");
  EXPECT_EQ(service.configValueForKeyPath("internal.secret").asInt(), 1);
  for (const char* path : {"tabs.[-1]", "tabs.[01]", "tabs.[ 1]", "tabs.[4]", "", "tabs[0]", "tabSelect.x",
                           "extra..list", "extra.[0]"}) {
    EXPECT_TRUE(service.configValueForKeyPath(path).isNull()) << path;
  }
  EXPECT_FALSE(service.originalData().count("internal"));
  EXPECT_TRUE(service.originalData().count("extra"));
  EXPECT_EQ(service.validClassOfConfigKeyPath("tabSelect"), &CfgC::staticClass());
  EXPECT_EQ(service.validClassOfConfigKeyPath("extra"), nullptr);
  EXPECT_EQ(service.validClassOfConfigClass(vx::Value("CfgB")), &CfgBImpl::staticClass());
  EXPECT_EQ(service.validClassOfConfigClass(vx::Value("CfgAImpl")), &CfgA::staticClass());
  EXPECT_EQ(service.validClassOfConfigClass(vx::Value("")), nullptr);
}

struct ErrorCase {
  const char* fixture;
  bool enableException;
  const char* reason;  // null: not thrown
  bool recordsError;
};

// A bad module list raises the framework's error with its reason and leaves
// the configuration loaded before untouched.
TEST_F(ConfigTest, ConfigurationErrorsKeepEarlierConfiguration) {
  const std::vector<ErrorCase> cases = {
      {"error_app_not_listed.json", false, "Not found any impl class for specify application module CfgP", true},
      {"error_app_unresolved.json", false, "Not found any impl class for specify application module NoSuchApp",
       true},
      {"error_login.json", false, "Not found any impl class for specify login module CfgL", true},
      {"error_tabstyle.json", false, "Not found any impl class for specify tabStyle module NoSuchStyle", true},
      {"error_mix_app.json", false, "Not found any impl class for specify application module CfgP", true},
      {"malformed.json", true, kVXModuleConfigParsingReason, true},
      {"malformed.json", false, nullptr, true},
      {"empty.json", true, kVXModuleConfigNotFoundReason, true},
      {"empty.json", false, nullptr, true},
      {"not_object.json", true, kVXModuleConfigNotObjectReason, true},
      {"not_object.json", false, nullptr, true},
      // A list that is no list is said as such, also when no module is required.
      {"error_modules_not_list.json", false, kVXModuleConfigModulesNotListReason, true},
      {"error_modules_not_list_alone.json", false, kVXModuleConfigModulesNotListReason, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.fixture) + (c.enableException ? " exceptions on" : " exceptions off"));
    writeInfoBool(kVXModuleManagerEnableException, c.enableException);
    useModuleList("build_order.json");
    VXModuleConfigService service;
    const auto before = service.buildModules();
    const auto originalBefore = service.originalData();
    useModuleList(c.fixture);
    if (c.reason) {
      try {
        service.reload();
        ADD_FAILURE() << "no error raised";
      } catch (const VXModuleConfigError& error) {
        EXPECT_EQ(error.name(), "VXModuleConfig_Error");
        EXPECT_EQ(error.reason(), c.reason);
      }
    } else {
      EXPECT_NO_THROW(service.reload());
    }
    EXPECT_EQ(service.lastError().empty(), !c.recordsError);
    EXPECT_EQ(service.buildModules(), before);
    EXPECT_EQ(service.applicationModule(), &CfgP::staticClass());
    EXPECT_EQ(service.originalData(), originalBefore);
  }
}

TEST_F(ConfigTest, ExtensionKeepsTabsAndApplication) {
  useModuleList("build_order.json");
  VXModuleConfigService service;
  std::ofstream(bundleDir_ / "Info.plist")
      << "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict><key>NSExtension</key><dict>"
         "<key>NSExtensionPointIdentifier</key><string>widget</string></dict></dict></plist>";
  vx::Bundle::resetForTesting();
  vx::Bundle::setMainBundlePath(bundleDir_.string());
  // Neither the missing application module nor the tabs count in an extension.
  writeModuleList(R"({"modules": ["CfgC"], "application": "Nobody", "tabs": ["CfgA"]})");
  EXPECT_NO_THROW(service.reload());
  EXPECT_EQ(names(service.buildModules()), std::vector<std::string>{"CfgC"});
  EXPECT_EQ(service.applicationModule(), &CfgP::staticClass());
  EXPECT_TRUE(service.moduleOnTabBar().empty());
}

TEST_F(ConfigTest, ProvidersServeWhenBundleHasNoModuleList) {
  VXModuleConfigProviderRegistry::registDataSourceProvider(&CfgA::staticClass());  // no provider: refused
  VXModuleConfigProviderRegistry::registDataSourceProvider(&CfgProvider::staticClass());
  VXModuleConfigService service;
  EXPECT_EQ(names(service.buildModules()), std::vector<std::string>{"CfgA"});  // CfgC is A's mix partner
  EXPECT_EQ(service.mixMapping().at("CfgA"), &CfgC::staticClass());
  EXPECT_EQ(service.tabSelectedModule(), &CfgA::staticClass());
  EXPECT_TRUE(service.lastError().empty());
}

}  // namespace
