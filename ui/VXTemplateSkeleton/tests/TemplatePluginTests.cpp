// Plugins and view-model binding of template pages and container views.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "TemplateTestSupport.h"
#include "VXTemplateSkeleton/VXTemplateContainerView.h"
#include "VXTemplateSkeleton/VXTemplateViewController.h"
#include "vx/ui/TestDriver.h"

namespace template_plugin_test {

using template_test::TextComponentView;
using template_test::TextData;
using template_test::textItem;

using Log = std::vector<std::string>;

// A view model that records every step under its name.
class LoggingViewModel : public vx::Object,
                         public VXTemplateDataProvider,
                         public VXTemplateRequestDelegate,
                         public VXTemplateOnRequestbefore,
                         public VXTemplateOnRequestAfter,
                         public VXTemplateCallbackDelegate,
                         public VXTemplateBindViewModelProtocol {
  VX_DECLARE_CLASS(LoggingViewModel, vx::Object)

 public:
  LoggingViewModel() = default;
  LoggingViewModel(std::string name, std::shared_ptr<Log> log) : name(std::move(name)), log(std::move(log)) {}

  vx::ObjectRef getViewData(vx::ProtocolId, const std::string& identifier) override {
    if (identifier == "reload-marker") {
      if (name == "page vm") log->push_back("reload");
      return nullptr;
    }
    auto it = data.find(identifier);
    return it == data.end() ? nullptr : it->second;
  }
  std::vector<vx::ObjectRef> getGroupViewData(vx::ProtocolId, const std::string&) override { return {}; }
  void fetchDataByType(int, Success success, Failure failure) override {
    log->push_back(name + " fetch");
    if (fail) {
      failure(vx::Error("test", 1, "down"));
    } else {
      success(vx::Value());
    }
  }
  void onRequestbefore() override { log->push_back(name + " before"); }
  void onRequestAfter() override { log->push_back(name + " after"); }
  vx::ObjectRef bindViewModel() const override { return bound.lock(); }
  void setBindViewModel(const vx::ObjectRef& viewModel) override { bound = viewModel; }

  std::string name;
  std::shared_ptr<Log> log = std::make_shared<Log>();
  std::map<std::string, vx::ObjectRef> data;
  std::weak_ptr<vx::Object> bound;
  bool fail = false;
};

// A view model that only loads: no data, no steps around the fetch.
class FetchOnlyViewModel : public vx::Object, public VXTemplateRequestDelegate {
 public:
  void fetchDataByType(int, Success success, Failure) override {
    ++fetches;
    success(vx::Value());
  }
  int fetches = 0;
};

struct PluginSettings {
  bool overrideBefore = false;
  bool overrideRequest = false;
  bool overrideAfter = false;
  bool overrideBeforeReload = false;
  bool overrideFinished = false;
  bool overrideCallBack = false;
  bool makeViewModel = true;
  std::shared_ptr<Log> log = std::make_shared<Log>();
};
PluginSettings& settings() {
  static PluginSettings s;
  return s;
}

// Made by the registry; brings its view model when the page loads.
class LoggingPlugin : public VXTemplatePlugin {
  VX_DECLARE_CLASS(LoggingPlugin, VXTemplatePlugin)

 public:
  LoggingPlugin() {
    const auto& s = settings();
    isOverrideOnRequestbefore = s.overrideBefore;
    isOverrideOnRequest = s.overrideRequest;
    isOverrideOnRequestAfter = s.overrideAfter;
    isOverrideAfterRequestBeforeReload = s.overrideBeforeReload;
    isOverrideAfterRequestFinshed = s.overrideFinished;
    isOverrideCallBack = s.overrideCallBack;
  }
  void beforeViewDidLoad() override {
    settings().log->push_back("plugin beforeViewDidLoad");
    if (settings().makeViewModel) setViewModel(std::make_shared<LoggingViewModel>("plugin vm", settings().log));
  }
  void viewDidLoad() override { settings().log->push_back("plugin viewDidLoad"); }
  void viewWillAppear(bool) override { settings().log->push_back("plugin viewWillAppear"); }
  void afterRequestBeforeReload() override { settings().log->push_back("plugin afterRequestBeforeReload"); }
  void afterRequestFinshed() override { settings().log->push_back("plugin afterRequestFinshed"); }
  std::shared_ptr<LoggingViewModel> loggingViewModel() const {
    return std::dynamic_pointer_cast<LoggingViewModel>(viewModel());
  }
};

class NotAPlugin : public vx::Object {
  VX_DECLARE_CLASS(NotAPlugin, vx::Object)
};

class PluginPage : public VXTemplateViewController {
  VX_DECLARE_CLASS(PluginPage, VXTemplateViewController)

 public:
  PluginPage() {
    auto config = VXTemplateConfig::configInstance();
    config->addNextConfigItem(textItem("reload-marker"));
    config->addNextConfigItem(textItem("title"));
    config->addNextConfigItem(textItem("link")->setIsCallBackByPlugin()(true));
    setViewConfig(config);
  }
  void afterRequestBeforeReload() override { settings().log->push_back("page afterRequestBeforeReload"); }
  void afterRequestFinshed() override { settings().log->push_back("page afterRequestFinshed"); }
};

class UnregisteredSubPage : public PluginPage {
  VX_DECLARE_CLASS(UnregisteredSubPage, PluginPage)
};

// Sets its view model in its constructor, as pages commonly do.
class SelfBindingPage : public PluginPage {
  VX_DECLARE_CLASS(SelfBindingPage, PluginPage)

 public:
  SelfBindingPage() {
    ownViewModel = std::make_shared<LoggingViewModel>("page vm", settings().log);
    ownViewModel->data["title"] = TextData::make("Bound in the constructor");
    setViewModel(ownViewModel);
  }
  std::shared_ptr<LoggingViewModel> ownViewModel;
};

class PluginContainer : public VXTemplateContainerView {
  VX_DECLARE_CLASS(PluginContainer, VXTemplateContainerView)

 public:
  void afterRequestBeforeReload() override { settings().log->push_back("view afterRequestBeforeReload"); }
  void afterRequestFinshed() override { settings().log->push_back("view afterRequestFinshed"); }
};

class TemplatePluginTest : public template_test::TemplateUITest {
 protected:
  void SetUp() override {
    TemplateUITest::SetUp();
    settings() = PluginSettings{};
    log_ = settings().log;
    registry().resetForTesting();
    registry().registerPluginCls(&LoggingPlugin::staticClass(), &PluginPage::staticClass());
    pageViewModel_ = std::make_shared<LoggingViewModel>("page vm", log_);
  }
  void TearDown() override {
    registry().resetForTesting();
    TemplateUITest::TearDown();
  }
  static VXTemplatePluginRegistry& registry() { return VXTemplatePluginRegistry::shareInstance(); }

  template <class Page = PluginPage>
  std::shared_ptr<Page> showPage() {
    auto page = std::make_shared<Page>();
    page->setViewModel(pageViewModel_);
    window_ = makeWindow();
    window_->setRootViewController(page);
    drain();
    return page;
  }
  static TextComponentView* componentAt(VXTemplateViewController& page, int row) {
    auto cell = std::dynamic_pointer_cast<VXTemplateComponentCell>(page.tableView()->cellForRowAtIndexPath({0, row}));
    return cell ? dynamic_cast<TextComponentView*>(cell->componentView().get()) : nullptr;
  }
  static std::shared_ptr<LoggingViewModel> pluginViewModel(VXTemplateViewController& page) {
    return std::dynamic_pointer_cast<LoggingViewModel>(page.plugin()->viewModel());
  }

  std::shared_ptr<Log> log_;
  std::shared_ptr<LoggingViewModel> pageViewModel_;
  std::shared_ptr<vx::Window> window_;
};

TEST_F(TemplatePluginTest, RegisteredPageClassGetsItsOwnPluginAndSubclassesNone) {
  auto page = std::make_shared<PluginPage>();
  auto plugin = std::dynamic_pointer_cast<LoggingPlugin>(page->plugin());
  ASSERT_NE(plugin, nullptr);
  EXPECT_EQ(plugin->bindVc(), page);
  EXPECT_EQ(registry().pluginForVc(page), plugin) << "one plugin per host";
  EXPECT_EQ(plugin->bindConfig(), nullptr) << "no configuration delegate before binding";

  auto other = std::make_shared<PluginPage>();
  EXPECT_NE(other->plugin(), plugin);
  EXPECT_EQ(std::make_shared<UnregisteredSubPage>()->plugin(), nullptr);
  EXPECT_EQ(registry().pluginForVc(std::make_shared<TextData>()), nullptr);
}

TEST_F(TemplatePluginTest, RegistrationsOfWrongClassesRecordNothing) {
  struct Case {
    const char* name;
    const vx::ClassInfo* plugin;
    const vx::ClassInfo* host;
    bool forView;
  } cases[] = {
      {"plugin class that is no plugin", &NotAPlugin::staticClass(), &UnregisteredSubPage::staticClass(), false},
      {"page class that is no template page", &LoggingPlugin::staticClass(), &TextComponentView::staticClass(), false},
      {"view class that is no container view", &LoggingPlugin::staticClass(), &TextComponentView::staticClass(), true},
      {"no plugin class", nullptr, &UnregisteredSubPage::staticClass(), false},
      {"page class for the view registration", &LoggingPlugin::staticClass(), &UnregisteredSubPage::staticClass(),
       true},
  };
  for (const auto& c : cases) {
    if (c.forView) {
      registry().registerPluginClsForViewClass(c.plugin, c.host);
    } else {
      registry().registerPluginCls(c.plugin, c.host);
    }
    EXPECT_EQ(registry().pluginClsNameForVcClassName(c.host->name()), "") << c.name;
  }
  EXPECT_EQ(std::make_shared<UnregisteredSubPage>()->plugin(), nullptr);
}

TEST_F(TemplatePluginTest, RequestRunsEveryStepOfPageAndPluginInOrder) {
  auto page = showPage();
  EXPECT_THAT(*log_, ::testing::ElementsAre("plugin beforeViewDidLoad", "page vm before", "plugin vm before",
                                            "page vm fetch", "plugin vm fetch", "page vm after", "plugin vm after",
                                            "page afterRequestBeforeReload", "plugin afterRequestBeforeReload",
                                            "reload", "page afterRequestFinshed", "plugin afterRequestFinshed",
                                            "plugin viewDidLoad", "plugin viewWillAppear"));
  EXPECT_EQ(page->plugin()->bindConfig(), page->viewConfig());
}

TEST_F(TemplatePluginTest, OverrideFlagsReplaceThePageSteps) {
  struct Case {
    const char* name;
    void (*set)(PluginSettings&);
    std::vector<std::string> present;
    std::vector<std::string> absent;
  } cases[] = {
      {"request", [](PluginSettings& s) { s.overrideRequest = true; }, {"plugin vm fetch", "reload"}, {"page vm fetch"}},
      {"before", [](PluginSettings& s) { s.overrideBefore = true; }, {"plugin vm before"}, {"page vm before"}},
      {"after", [](PluginSettings& s) { s.overrideAfter = true; }, {"plugin vm after"}, {"page vm after"}},
      {"before reload",
       [](PluginSettings& s) { s.overrideBeforeReload = true; },
       {"plugin afterRequestBeforeReload"},
       {"page afterRequestBeforeReload"}},
      {"finished",
       [](PluginSettings& s) { s.overrideFinished = true; },
       {"plugin afterRequestFinshed"},
       {"page afterRequestFinshed"}},
  };
  for (const auto& c : cases) {
    settings() = PluginSettings{};
    c.set(settings());
    log_ = settings().log;
    pageViewModel_ = std::make_shared<LoggingViewModel>("page vm", log_);
    showPage();
    for (const auto& step : c.present) EXPECT_THAT(*log_, ::testing::Contains(step)) << c.name;
    for (const auto& step : c.absent) EXPECT_THAT(*log_, ::testing::Not(::testing::Contains(step))) << c.name;
  }
}

TEST_F(TemplatePluginTest, ReplacingStepsOfAViewModelWithoutThemKeepsThePageSteps) {
  // The flag says replace, but the plugin has no view model with the step.
  settings().overrideBefore = true;
  settings().overrideAfter = true;
  settings().makeViewModel = false;
  showPage();
  EXPECT_THAT(*log_, ::testing::IsSupersetOf({"page vm before", "page vm fetch", "page vm after", "reload"}));
}

TEST_F(TemplatePluginTest, FailedFetchesGoOnLikeSuccessfulOnes) {
  pageViewModel_->fail = true;
  auto page = showPage();
  pluginViewModel(*page)->fail = true;
  log_->clear();
  page->forceReloadData();
  EXPECT_THAT(*log_, ::testing::ElementsAre("page vm before", "plugin vm before", "page vm fetch", "plugin vm fetch",
                                            "page vm after", "plugin vm after", "page afterRequestBeforeReload",
                                            "plugin afterRequestBeforeReload", "reload", "page afterRequestFinshed",
                                            "plugin afterRequestFinshed"));
}

TEST_F(TemplatePluginTest, PluginViewModelDataWinsWhenItAnswers) {
  pageViewModel_->data["title"] = TextData::make("From page");
  auto page = std::make_shared<PluginPage>();
  page->setViewModel(pageViewModel_);
  page->loadViewIfNeeded();
  auto pluginVm = pluginViewModel(*page);
  ASSERT_NE(pluginVm, nullptr);
  const auto protocol = vx::protocolOf<template_test::TextDataProtocol>();
  EXPECT_EQ(page->getDataProvider()->getViewData(protocol, "title"), pageViewModel_->data["title"]);
  pluginVm->data["title"] = TextData::make("From plugin");
  EXPECT_EQ(page->getDataProvider()->getViewData(protocol, "title"), pluginVm->data["title"]);
  EXPECT_EQ(page->getViewData(protocol, "title"), pluginVm->data["title"]);

  page->forceReloadData();
  EXPECT_EQ(componentAt(*page, 0)->text(), "From plugin");
}

TEST_F(TemplatePluginTest, FirstViewModelStaysBoundAndReachesThePluginViewModel) {
  auto page = std::make_shared<PluginPage>();
  page->setViewModel(pageViewModel_);
  EXPECT_EQ(page->requestDelegate().get(), static_cast<VXTemplateRequestDelegate*>(pageViewModel_.get()));
  page->loadViewIfNeeded();  // the plugin's view model arrives after the page's
  EXPECT_EQ(pluginViewModel(*page)->bindViewModel(), pageViewModel_);

  auto second = std::make_shared<LoggingViewModel>("second vm", log_);
  page->setViewModel(second);
  EXPECT_EQ(page->viewModel(), second);
  EXPECT_EQ(page->requestDelegate().get(), static_cast<VXTemplateRequestDelegate*>(pageViewModel_.get()));
  EXPECT_EQ(page->callbackDelegate().get(), static_cast<VXTemplateCallbackDelegate*>(pageViewModel_.get()));
  EXPECT_EQ(pluginViewModel(*page)->bindViewModel(), pageViewModel_);
}

TEST_F(TemplatePluginTest, PageViewModelArrivingAfterThePluginsIsHandedOver) {
  auto page = std::make_shared<PluginPage>();
  page->setDisableFirstAutoRequst(true);
  page->loadViewIfNeeded();
  ASSERT_NE(pluginViewModel(*page), nullptr);
  EXPECT_EQ(pluginViewModel(*page)->bindViewModel(), nullptr);
  page->setViewModel(pageViewModel_);
  EXPECT_EQ(pluginViewModel(*page)->bindViewModel(), pageViewModel_);
}

TEST_F(TemplatePluginTest, ViewModelSetInThePageConstructorBindsOnFirstUse) {
  registry().registerPluginCls(&LoggingPlugin::staticClass(), &SelfBindingPage::staticClass());
  auto page = std::make_shared<SelfBindingPage>();
  window_ = makeWindow();
  window_->setRootViewController(page);
  drain();
  EXPECT_EQ(page->requestDelegate().get(), static_cast<VXTemplateRequestDelegate*>(page->ownViewModel.get()));
  ASSERT_NE(page->plugin(), nullptr);
  EXPECT_EQ(pluginViewModel(*page)->bindViewModel(), page->ownViewModel);
  EXPECT_EQ(componentAt(*page, 0)->text(), "Bound in the constructor");
  EXPECT_THAT(*log_, ::testing::IsSupersetOf({"page vm fetch", "plugin vm fetch", "reload"}));
}

TEST_F(TemplatePluginTest, PluginItemsSendTheirEventsToThePluginViewModel) {
  pageViewModel_->data = {{"title", TextData::make("Title")}, {"link", TextData::make("Link")}};
  auto page = showPage();
  auto pluginVm = pluginViewModel(*page);
  EXPECT_EQ(componentAt(*page, 0)->eventDelegate(), page->callbackHandler());
  EXPECT_EQ(componentAt(*page, 1)->eventDelegate().get(), static_cast<VXTemplateCallbackDelegate*>(pluginVm.get()));
  EXPECT_EQ(page->callbackDelegate().get(), static_cast<VXTemplateCallbackDelegate*>(pageViewModel_.get()));
}

TEST_F(TemplatePluginTest, OverrideCallBackMakesThePluginViewModelTheCallbackDelegate) {
  settings().overrideCallBack = true;
  auto page = showPage();
  EXPECT_EQ(page->callbackDelegate().get(),
            static_cast<VXTemplateCallbackDelegate*>(pluginViewModel(*page).get()));
}

TEST_F(TemplatePluginTest, PageWithoutPluginOrFullViewModelStillLoads) {
  auto viewModel = std::make_shared<FetchOnlyViewModel>();
  auto page = std::make_shared<UnregisteredSubPage>();
  page->setViewModel(viewModel);
  window_ = makeWindow();
  window_->setRootViewController(page);
  drain();
  EXPECT_EQ(viewModel->fetches, 1);
  EXPECT_EQ(page->tableView()->numberOfRowsInSection(0), 0);
  EXPECT_TRUE(page->vx_enableVXNaviRender());
  EXPECT_EQ(page->supportedInterfaceOrientations(), vx::kOrientationMaskPortrait);
}

TEST_F(TemplatePluginTest, ContainerViewRunsThePluginStepsAndRoutesPluginItems) {
  registry().registerPluginClsForViewClass(&LoggingPlugin::staticClass(), &PluginContainer::staticClass());
  pageViewModel_->data = {{"title", TextData::make("Title")}, {"link", TextData::make("Link")}};
  auto config = template_test::configOf({textItem("title"), textItem("link")->setIsCallBackByPlugin()(true)});
  auto view = VXTemplateContainerView::initWithViewModel<PluginContainer>(pageViewModel_, config);
  auto plugin = std::dynamic_pointer_cast<LoggingPlugin>(view->plugin());
  ASSERT_NE(plugin, nullptr);
  EXPECT_EQ(plugin->bindConfig(), config);
  plugin->setViewModel(std::make_shared<LoggingViewModel>("plugin vm", log_));
  log_->clear();

  view->fetchAndReloadData();
  EXPECT_THAT(*log_, ::testing::ElementsAre("page vm before", "plugin vm before", "page vm fetch", "plugin vm fetch",
                                            "page vm after", "plugin vm after", "view afterRequestBeforeReload",
                                            "plugin afterRequestBeforeReload", "view afterRequestFinshed",
                                            "plugin afterRequestFinshed"));
  auto* title = dynamic_cast<TextComponentView*>(view->getViewByViewIndentify("title").get());
  auto* link = dynamic_cast<TextComponentView*>(view->getViewByViewIndentify("link").get());
  ASSERT_NE(title, nullptr);
  ASSERT_NE(link, nullptr);
  EXPECT_EQ(title->eventDelegate().get(), static_cast<VXTemplateCallbackDelegate*>(pageViewModel_.get()));
  // Made before the plugin had a view model: routed once one exists and the
  // view is made again.
  view->getViewByViewIndentify("link")->removeFromSuperview();
  config->removeFirstConfigByViewIndentify("link");
  view->reloadData();
  config->addNextConfigItem(textItem("link")->setIsCallBackByPlugin()(true));
  view->reloadData();
  link = dynamic_cast<TextComponentView*>(view->getViewByViewIndentify("link").get());
  EXPECT_EQ(link->eventDelegate().get(), dynamic_cast<VXTemplateCallbackDelegate*>(plugin->viewModel().get()));

  plugin->overrideViewEventDelegatesByViewIndentify("title");
  EXPECT_TRUE(config->getConfigItemByFirstViewIndentify("title")->isCallBackByPlugin());
}

}  // namespace template_plugin_test
