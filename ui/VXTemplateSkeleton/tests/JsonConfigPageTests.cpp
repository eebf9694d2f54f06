// Pages ordered by the page configuration file: reading the file (good and
// malformed), rebuilding the page's rows, spacers and link rows.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

#include "TemplateTestSupport.h"
#include "VXEncryptImage_iOS/VXEncryptWebImage.h"
#include "VXModuleManager/VXModuleCenter.h"
#include "VXModuleManager/VXRouteService.h"
#include "VXTemplateSkeleton/VXJsonConfig.h"
#include "VXTemplateSkeleton/VXTemplateViewController.h"
#include "vx/sys/Bundle.h"
#include "vx/sys/DispatchQueue.h"
#include "vx/sys/Sandbox.h"
#include "vx/ui/ImageView.h"
#include "vx/ui/TestDriver.h"

namespace json_config_test {

using template_test::TextComponentView;
using template_test::TextData;
using template_test::textItem;

// The page's own view model: data for its own rows.
class SettingsViewModel : public vx::Object, public VXTemplateDataProvider, public VXTemplateRequestDelegate {
  VX_DECLARE_CLASS(SettingsViewModel, vx::Object)

 public:
  SettingsViewModel() {
    data = {{"account", TextData::make("Account", 50)},
            {"privacy", TextData::make("Privacy", 50)},
            {"about", TextData::make("About", 50)}};
  }
  vx::ObjectRef getViewData(vx::ProtocolId, const std::string& identifier) override {
    auto it = data.find(identifier);
    return it == data.end() ? nullptr : it->second;
  }
  std::vector<vx::ObjectRef> getGroupViewData(vx::ProtocolId, const std::string&) override { return {}; }
  void fetchDataByType(int, Success success, Failure) override { success(vx::Value()); }
  std::map<std::string, vx::ObjectRef> data;
};

class SettingsPage : public VXTemplateViewController {
  VX_DECLARE_CLASS(SettingsPage, VXTemplateViewController)

 public:
  SettingsPage() {
    auto config = VXTemplateConfig::configInstance();
    for (const char* id : {"account", "privacy", "about"}) config->addNextConfigItem(textItem(id));
    setViewConfig(config);
  }
};

// Derives from a registered page without registering itself.
class PlainSettingsPage : public SettingsPage {
  VX_DECLARE_CLASS(PlainSettingsPage, SettingsPage)
};

class OwnPlugin : public VXTemplatePlugin {
  VX_DECLARE_CLASS(OwnPlugin, VXTemplatePlugin)
};
class OwnPluginPage : public SettingsPage {
  VX_DECLARE_CLASS(OwnPluginPage, SettingsPage)
};

constexpr const char* kSettingsJson = R"({
  "setting": [
    {"type": "privacy"},
    {"type": "empty", "height": 24},
    {"type": "help", "title": "Help centre", "url": "vx://help"},
    {"type": "account"},
    {"type": "nourl", "title": "Never shown"},
    {"type": "empty"},
    {"type": "bound", "title": "Bound", "url": "vx://bound", "bindTypes": ["missing", "about"]},
    {"type": "unbound", "title": "Unbound", "url": "vx://unbound", "bindTypes": ["missing"]},
    {"type": "short", "title": "Short", "url": "vx://short", "height": 44},
    {"type": "empty_gap", "height": 8}
  ],
  "about": []
})";

class JsonConfigPageTest : public template_test::TemplateUITest {
 protected:
  void SetUp() override {
    TemplateUITest::SetUp();
    pages().resetForTesting();
    VXTemplatePluginRegistry::shareInstance().resetForTesting();
    vxTemplateSkeletonRegisterClasses();
    vxts_registerPageName(&SettingsPage::staticClass(), "setting");
  }
  void TearDown() override {
    pages().resetForTesting();
    VXTemplatePluginRegistry::shareInstance().resetForTesting();
    vx::Bundle::setMainBundlePath("");
    TemplateUITest::TearDown();
  }
  static VXJsonConfigPageRegistry& pages() { return VXJsonConfigPageRegistry::shareInstance(); }

  template <class Page = SettingsPage>
  std::shared_ptr<Page> showPage() {
    auto page = std::make_shared<Page>();
    page->setViewModel(viewModel_);
    window_ = makeWindow();
    window_->setRootViewController(page);
    drain();
    return page;
  }
  static std::vector<std::string> shownIdentifiers(VXTemplateViewController& page) {
    std::vector<std::string> out;
    for (const auto& item : page.viewConfig()->cfgs()) out.push_back(item->viewIndentify());
    return out;
  }
  static double rowHeight(VXTemplateViewController& page, const std::string& identifier) {
    const auto& cfgs = page.viewConfig()->cfgs();
    for (std::size_t i = 0; i < cfgs.size(); ++i) {
      if (cfgs[i]->viewIndentify() == identifier) {
        return page.tableView()->rectForRowAtIndexPath({0, static_cast<int>(i)}).height();
      }
    }
    return -1;
  }

  std::shared_ptr<SettingsViewModel> viewModel_ = std::make_shared<SettingsViewModel>();
  std::shared_ptr<vx::Window> window_;
};

TEST_F(JsonConfigPageTest, FileDecidesOrderSpacersAndLinkRowsOfThePage) {
  pages().loadPageListsFromJsonData(kSettingsJson);
  EXPECT_TRUE(pages().loadIssues().empty());
  auto page = showPage();
  EXPECT_THAT(shownIdentifiers(*page), ::testing::ElementsAre("privacy", "empty_1", "help", "account", "empty_5",
                                                              "bound", "short", "empty_gap"));
  vx::TestDriver driver(window_);
  const auto texts = driver.visibleTexts();
  EXPECT_THAT(texts, ::testing::IsSupersetOf({"Privacy", "Help centre", "Account", "Bound", "Short"}));
  for (const char* hidden : {"About", "Never shown", "Unbound"}) {
    EXPECT_THAT(texts, ::testing::Not(::testing::Contains(hidden))) << hidden;
  }
  EXPECT_LT(driver.findByText("Privacy")->convertRectTo({}, nullptr).origin.y,
            driver.findByText("Help centre")->convertRectTo({}, nullptr).origin.y);

  struct Height {
    const char* identifier;
    double height;
  } heights[] = {{"empty_1", 24}, {"help", 56}, {"empty_5", 16}, {"short", 44}, {"empty_gap", 8}, {"account", 50}};
  for (const auto& h : heights) EXPECT_EQ(rowHeight(*page, h.identifier), h.height) << h.identifier;

  // Rebuilding again reuses the items made for the file's rows.
  auto help = page->viewConfig()->getConfigItemByFirstViewIndentify("help");
  page->forceReloadData();
  EXPECT_EQ(page->viewConfig()->getConfigItemByFirstViewIndentify("help"), help);
  EXPECT_THAT(shownIdentifiers(*page), ::testing::ElementsAre("privacy", "empty_1", "help", "account", "empty_5",
                                                              "bound", "short", "empty_gap"));
}

TEST_F(JsonConfigPageTest, TappingALinkRowOpensItsRoute) {
  VXModuleCenter::initialize();
  auto routes = VXModuleCenter::typedServiceOf<VXRouteServiceProtocol>();
  ASSERT_NE(routes, nullptr);
  std::vector<std::string> opened;
  routes->registerUnhandledRoute([&](const vx::Value&, const std::string& host, const std::string&,
                                     const vx::Dictionary& params) {
    opened.push_back(host + (params.empty() ? "" : "+params"));
    return true;
  });
  pages().loadPageListsFromJsonData(kSettingsJson);
  auto page = showPage();
  vx::TestDriver driver(window_);
  ASSERT_TRUE(driver.tap("Help centre").ok());
  driver.runUntilIdle();
  EXPECT_THAT(opened, ::testing::ElementsAre("help"));
  routes->registerUnhandledRoute(nullptr);
}

TEST_F(JsonConfigPageTest, MalformedFilesGiveClearErrorsAndAPageThatStillWorks) {
  using E = VXTemplateSkeletonError;
  struct Case {
    const char* name;
    const char* json;
    std::vector<E> issues;
    std::vector<std::string> shown;
  } cases[] = {
      {"empty text", "", {E::ConfigNotJson}, {}},
      {"cut off", R"({"setting": [{"type": "about"})", {E::ConfigNotJson}, {}},
      {"top level array", R"([{"type": "about"}])", {E::ConfigTopLevelNotObject}, {}},
      {"top level text", R"("setting")", {E::ConfigTopLevelNotObject}, {}},
      {"page not an array", R"({"setting": {"type": "about"}})", {E::ConfigPageNotArray}, {}},
      {"rows not objects", R"({"setting": [1, "about", null, {"type": "about"}]})",
       {E::ConfigRowNotObject, E::ConfigRowNotObject, E::ConfigRowNotObject}, {"about"}},
      {"row without type", R"({"setting": [{"title": "x", "url": "vx://x"}, {"type": "account"}]})",
       {E::ConfigRowBadField}, {"account"}},
      {"type not text", R"({"setting": [{"type": 7, "url": "vx://x"}]})", {E::ConfigRowBadField}, {}},
      {"fields of wrong types",
       R"({"setting": [{"type": "link", "title": ["t"], "icon": 3, "url": {"u": 1}, "height": "44"}]})",
       {E::ConfigRowBadField, E::ConfigRowBadField, E::ConfigRowBadField, E::ConfigRowBadField}, {}},
      {"negative height", R"({"setting": [{"type": "empty", "height": -30}]})", {E::ConfigRowBadField}, {"empty_0"}},
      {"bind types not an array", R"({"setting": [{"type": "about", "bindTypes": "account"}]})",
       {E::ConfigRowBadField}, {"about"}},
      {"bind types with a number", R"({"setting": [{"type": "about", "bindTypes": [3, "missing"]}]})",
       {E::ConfigRowBadField}, {}},
      {"unknown page only", R"({"nothing": [{"type": "about"}]})", {}, {}},
  };
  for (const auto& c : cases) {
    pages().loadPageListsFromJsonData(c.json);
    std::vector<E> issues;
    for (const auto& issue : pages().loadIssues()) {
      EXPECT_EQ(issue.domain(), kVXTemplateSkeletonErrorDomain) << c.name;
      EXPECT_FALSE(issue.localizedDescription().empty()) << c.name;
      issues.push_back(static_cast<E>(issue.code()));
    }
    EXPECT_EQ(issues, c.issues) << c.name;
    auto page = showPage();
    EXPECT_EQ(shownIdentifiers(*page), c.shown) << c.name;
    EXPECT_EQ(page->tableView()->numberOfRowsInSection(0), static_cast<int>(c.shown.size())) << c.name;
    if (c.name == std::string("negative height")) {
      EXPECT_EQ(rowHeight(*page, "empty_0"), 16);
    }
  }
}

TEST_F(JsonConfigPageTest, WithoutAnyFileRegisteredPagesShowNoRowsUntilTheFileArrives) {
  auto page = showPage();
  EXPECT_TRUE(shownIdentifiers(*page).empty());
  EXPECT_EQ(page->tableView()->numberOfRowsInSection(0), 0);

  // The file read at start-up may come after the first request: the page's
  // own rows are not lost by the empty rebuild.
  pages().loadPageListsFromJsonData(kSettingsJson);
  page->forceReloadData();
  EXPECT_THAT(shownIdentifiers(*page), ::testing::ElementsAre("privacy", "empty_1", "help", "account", "empty_5",
                                                              "bound", "short", "empty_gap"));
}

TEST_F(JsonConfigPageTest, UnregisteredSubclassKeepsItsOwnConfiguration) {
  pages().loadPageListsFromJsonData(kSettingsJson);
  auto page = showPage<PlainSettingsPage>();
  EXPECT_EQ(page->plugin(), nullptr);
  EXPECT_THAT(shownIdentifiers(*page), ::testing::ElementsAre("account", "privacy", "about"));
  EXPECT_TRUE(VXJsonConfigPageRegistry::getDataSourceForClass(&PlainSettingsPage::staticClass()).empty());
  EXPECT_TRUE(VXJsonConfigPageRegistry::getDataSourceForClass(nullptr).empty());
}

TEST_F(JsonConfigPageTest, RegisteringAPageNameKeepsAPluginAlreadyThere) {
  auto& plugins = VXTemplatePluginRegistry::shareInstance();
  plugins.registerPluginCls(&OwnPlugin::staticClass(), &OwnPluginPage::staticClass());
  vxts_registerPageName(&OwnPluginPage::staticClass(), "setting");
  EXPECT_EQ(plugins.pluginClsNameForVcClassName("OwnPluginPage"), "OwnPlugin");
  EXPECT_EQ(plugins.pluginClsNameForVcClassName("SettingsPage"), "VXJsonConfigPlugin");
  EXPECT_EQ(pages().pageNameForClassName("OwnPluginPage"), "setting");
}

TEST_F(JsonConfigPageTest, PageViewModelDataForALinkRowWinsOrHidesIt) {
  pages().loadPageListsFromJsonData(kSettingsJson);
  auto ownHelp = std::make_shared<VXJsonConfigItem>();
  ownHelp->setType("help");
  ownHelp->setTitle("Support");
  ownHelp->setUrl("vx://support");
  viewModel_->data["help"] = ownHelp;
  viewModel_->data["short"] = TextData::make("not a row description");
  auto page = showPage();
  vx::TestDriver driver(window_);
  EXPECT_TRUE(driver.isShowing("Support"));
  EXPECT_FALSE(driver.isShowing("Help centre"));
  EXPECT_FALSE(driver.isShowing("Short"));
  EXPECT_EQ(page->tableView()->numberOfRowsInSection(0), 7);
}

TEST_F(JsonConfigPageTest, LinkRowPlacesItsTitleByIconAndKeepsOneLeadingConstraint) {
  auto view = std::dynamic_pointer_cast<VXTSJsonConfigCommonView>(VXTSJsonConfigCommonView::getComponentView());
  view->setFrame({0, 0, 375, 56});
  auto withIcon = std::make_shared<VXJsonConfigItem>();
  withIcon->setType("a");
  withIcon->setTitle("With icon");
  withIcon->setIcon("no_such_icon");
  auto plain = std::make_shared<VXJsonConfigItem>();
  plain->setType("b");
  plain->setTitle("Plain");

  auto leadingConstraints = [&] {
    int count = 0;
    for (const auto& c : view->titleLabel()->constraints()) {
      if (c->firstAttribute() == vx::LayoutAttribute::leading) ++count;
    }
    return count;
  };
  for (int round = 0; round < 2; ++round) {
    view->refreshWithData(plain);
    view->layoutIfNeeded();
    EXPECT_NEAR(view->titleLabel()->frame().origin.x, 16, 1e-9);
    EXPECT_TRUE(view->iconView()->isHidden());
    EXPECT_EQ(leadingConstraints(), 1);

    view->refreshWithData(withIcon);
    view->layoutIfNeeded();
    EXPECT_NEAR(view->titleLabel()->frame().origin.x, 64, 1e-9);
    EXPECT_FALSE(view->iconView()->isHidden());
    EXPECT_EQ(view->iconView()->image(), nullptr) << "a name found nowhere leaves the icon empty";
    EXPECT_EQ(leadingConstraints(), 1);
  }
  EXPECT_EQ(view->titleLabel()->text(), "With icon");
  view->refreshWithData(nullptr);
  EXPECT_EQ(view->data(), withIcon);

  EXPECT_EQ(VXTSJsonConfigCommonView::getViewSizeWithEntity(nullptr, {}).height, 56);
  EXPECT_EQ(VXTSJsonConfigEmptyView::getViewSizeWithEntity(nullptr, {}).height, 16);
}

TEST_F(JsonConfigPageTest, LinkRowTapWithoutUrlOrReceiverDoesNothing) {
  struct Receiver : VXJsonConfigCallback {
    void clickActionWithUrl(const std::string& url) override { urls.push_back(url); }
    std::vector<std::string> urls;
  };
  auto receiver = std::make_shared<Receiver>();
  auto viewRef = std::make_shared<VXTSJsonConfigCommonView>();
  auto& view = *viewRef;
  auto item = std::make_shared<VXJsonConfigItem>();
  item->setType("x");
  view.refreshWithData(item);
  view.tapAction();  // no receiver
  view.setEventDelegate(receiver);
  view.tapAction();  // no url
  item->setUrl("vx://x");
  view.tapAction();
  EXPECT_THAT(receiver->urls, ::testing::ElementsAre("vx://x"));
}

class PackagedFiles : public JsonConfigPageTest {
 protected:
  void SetUp() override {
    JsonConfigPageTest::SetUp();
    dir_ = std::filesystem::temp_directory_path() /
           ("template_bundle_" + std::to_string(::getpid()) + "_" +
            std::to_string(reinterpret_cast<std::uintptr_t>(this)));
    std::filesystem::create_directories(dir_ / "Icons.bundle");
    vx::Bundle::resetForTesting();
    vx::Bundle::setMainBundlePath(dir_.string());
  }
  void TearDown() override {
    std::filesystem::remove_all(dir_);
    vx::Bundle::resetForTesting();
    JsonConfigPageTest::TearDown();
  }
  void write(const std::string& name, const std::string& text) { std::ofstream(dir_ / name) << text; }
  std::filesystem::path dir_;
};

TEST_F(PackagedFiles, FileIsReadInTheBackgroundAndMissingFileIsReported) {
  pages().readLocalJsonFileWithName("configList");
  pages().waitUntilLoadedForTesting();
  ASSERT_EQ(pages().loadIssues().size(), 1u);
  EXPECT_EQ(pages().loadIssues()[0].code(), static_cast<int>(VXTemplateSkeletonError::ConfigFileUnreadable));

  write("configList.json", kSettingsJson);
  pages().readLocalJsonFileWithName("configList");
  pages().waitUntilLoadedForTesting();
  EXPECT_TRUE(pages().loadIssues().empty());
  EXPECT_EQ(VXJsonConfigPageRegistry::getDataSourceForClass(&SettingsPage::staticClass()).size(), 10u);
}

TEST_F(PackagedFiles, ImagesComeFromTheMainBundleThenResourceBundlesAndNeverOutside) {
  auto red = vx::Image::withColor(vx::Color::rgba(1, 0, 0), {4, 4});
  ASSERT_TRUE(red->writePng((dir_ / "main_icon.png").string()).ok());
  ASSERT_TRUE(red->writePng((dir_ / "Icons.bundle" / "bundle_icon.png").string()).ok());
  ASSERT_TRUE(red->writePng((dir_.parent_path() / "outside_icon.png").string()).ok());
  EXPECT_NE(vxts_imageWithName("main_icon"), nullptr);
  EXPECT_NE(vxts_imageWithName("bundle_icon"), nullptr);
  EXPECT_EQ(vxts_imageWithName("absent"), nullptr);
  EXPECT_EQ(vxts_imageWithName(""), nullptr);
  EXPECT_EQ(vxts_imageWithName("../outside_icon"), nullptr);
  EXPECT_EQ(vxts_imageWithName((dir_.parent_path() / "outside_icon").string()), nullptr);
  std::filesystem::remove(dir_.parent_path() / "outside_icon.png");

  // A link row with a packaged icon shows it tinted as a template image.
  auto viewRef = std::make_shared<VXTSJsonConfigCommonView>();
  auto& view = *viewRef;
  auto item = std::make_shared<VXJsonConfigItem>();
  item->setType("x");
  item->setIcon("bundle_icon");
  view.refreshWithData(item);
  ASSERT_NE(view.iconView()->image(), nullptr);
  EXPECT_EQ(view.iconView()->image()->renderingMode(), vx::ImageRenderingMode::AlwaysTemplate);
}

TEST_F(PackagedFiles, ResourceBundlesInsideModuleFoldersAreSearchedAfterTopLevelOnes) {
  std::filesystem::create_directories(dir_ / "SomeModule" / "SomeModuleRes.bundle");
  auto small = vx::Image::withColor(vx::Color::rgba(1, 0, 0), {4, 4});
  auto large = vx::Image::withColor(vx::Color::rgba(0, 0, 1), {6, 6});
  ASSERT_TRUE(small->writePng((dir_ / "SomeModule" / "SomeModuleRes.bundle" / "module_icon.png").string()).ok());
  ASSERT_TRUE(large->writePng((dir_ / "SomeModule" / "SomeModuleRes.bundle" / "both_icon.png").string()).ok());
  ASSERT_TRUE(small->writePng((dir_ / "Icons.bundle" / "both_icon.png").string()).ok());
  auto moduleIcon = vxts_imageWithName("module_icon");
  ASSERT_NE(moduleIcon, nullptr);
  EXPECT_EQ(moduleIcon->size(), (vx::Size{4, 4}));
  auto both = vxts_imageWithName("both_icon");
  ASSERT_NE(both, nullptr);
  EXPECT_EQ(both->size(), (vx::Size{4, 4})) << "a top-level bundle wins";
}

// The application's own main bundle, as the build packages it: the link
// row's arrow is the list arrow of the business library's bundle.
TEST_F(JsonConfigPageTest, LinkRowArrowIsThePackagedListArrow) {
  vx::Bundle::resetForTesting();
  vx::Bundle::setMainBundlePath(VX_PACKAGED_RESOURCES_DIR);
  auto view = std::make_shared<VXTSJsonConfigCommonView>();
  auto arrow = view->arrowImageView()->image();
  ASSERT_NE(arrow, nullptr);
  EXPECT_EQ(arrow->size(), (vx::Size{8, 14}));
  vx::Bundle::resetForTesting();
}

TEST_F(PackagedFiles, IconAddressesAreDownloadedAndOtherIconsLookedUpByName) {
  vx::DispatchQueue::setRunAllOnMainForTesting(true);
  vx::TemporarySandbox sandbox;
  const auto png = vx::Image::withColor(vx::Color::rgba(0, 0, 1), {4, 4})->pngData().value();
  std::vector<std::string> requested;
  VXEncryptWebImageManager::setDownloadFunction(
      [&](const VXImageRequest& request, const std::optional<VXImageCredential>&,
          VXImageDownloadEvents events) -> std::function<void()> {
        requested.push_back(request.url);
        events.response(200, static_cast<std::int64_t>(png.size()));
        events.data(png);
        events.complete(std::nullopt);
        return [] {};
      });
  for (const char* address : {"http://127.0.0.1:9/plain.png", "https://127.0.0.1:9/secure.png"}) {
    auto viewRef = std::make_shared<VXTSJsonConfigCommonView>();
  auto& view = *viewRef;
    auto item = std::make_shared<VXJsonConfigItem>();
    item->setType("x");
    item->setIcon(address);
    view.refreshWithData(item);
    drain();
    EXPECT_NE(view.iconView()->image(), nullptr) << address;
  }
  auto namedRef = std::make_shared<VXTSJsonConfigCommonView>();
  auto& named = *namedRef;
  auto item = std::make_shared<VXJsonConfigItem>();
  item->setType("y");
  item->setIcon("not_packaged");
  named.refreshWithData(item);
  drain();
  EXPECT_EQ(named.iconView()->image(), nullptr);
  EXPECT_THAT(requested, ::testing::ElementsAre("http://127.0.0.1:9/plain.png", "https://127.0.0.1:9/secure.png"));
  VXEncryptWebImageManager::setDownloadFunction(nullptr);
  drain();
  vx::DispatchQueue::setRunAllOnMainForTesting(false);
}

}  // namespace json_config_test
