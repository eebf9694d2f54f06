#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "BaseTestSupport.h"
#include "VXFoundationKit_iOS/VXLocalizedBundleManager.h"
#include "VXNavigationController/VXAppNavigationController.h"
#include "VXNavigationController/VXNaviRender.h"
#include "VXProgressHUD/VXProgressHUD.h"
#include "VXSmartBusinessLibrary/ZDBaseViewController.h"
#include "VXSmartBusinessLibrary/ZDProgressUtils.h"
#include "VXUIKit/VXEmptyView.h"
#include "VXUIKit/VXViewGeometry.h"
#include "vx/sys/Bundle.h"
#include "vx/sys/Sandbox.h"
#include "vx/ui/Canvas.h"
#include "vx/ui/NavigationController.h"

namespace base_controller_test {

// A screen that writes its appearance hooks and reloads into a log.
class LoggingScreen : public ZDBaseViewController {
 public:
  using ZDBaseViewController::ZDBaseViewController;
  void viewDidAppearAtFirstTime(bool) override { log.push_back("first"); }
  void viewDidAppearNotAtFirstTime(bool) override { log.push_back("again"); }
  void reloadButtonClicked() override { ++reloads; }
  std::vector<std::string> log;
  int reloads = 0;
};

class NoImageScreen : public ZDBaseViewController {
 public:
  std::optional<std::string> imageNameForEmptyView() override { return std::nullopt; }
  std::optional<std::string> titleForEmptyView() override { return std::string("Nothing here"); }
};

class OwnImageScreen : public ZDBaseViewController {
 public:
  vx::ImageRef imageForEmptyView() override { return vx::Image::withColor(vx::Color::red(), {8, 8}); }
};

// A main bundle in a temporary folder with an optional Info.plist.
class BaseControllerTest : public base_test::BusinessUITest {
 protected:
  void SetUp() override {
    BusinessUITest::SetUp();
    sandbox_ = std::make_unique<vx::TemporarySandbox>();
    mainDir_ = sandbox_->root() / "main";
    std::filesystem::create_directories(mainDir_);
    useMainBundle();
  }
  void TearDown() override {
    ZDBaseViewController::resetLoadFailedPageForTesting();
    ZDBaseViewController::resetStatusBarAppearanceFlagForTesting();
    vx::Bundle::setMainBundlePath({});
    vx::Bundle::resetForTesting();
    sandbox_.reset();
    BusinessUITest::TearDown();
  }
  void useMainBundle() {
    vx::Bundle::resetForTesting();
    vx::Bundle::setMainBundlePath(mainDir_.string());
    ZDBaseViewController::resetStatusBarAppearanceFlagForTesting();
  }
  // Info.plist entries given as XML fragments ("<key>..</key><integer>..</integer>").
  void writeInfo(const std::string& entries) {
    std::ofstream(mainDir_ / "Info.plist")
        << R"(<?xml version="1.0" encoding="UTF-8"?><plist version="1.0"><dict>)" << entries << "</dict></plist>";
    useMainBundle();
  }

  std::unique_ptr<vx::TemporarySandbox> sandbox_;
  std::filesystem::path mainDir_;
};

TEST_F(BaseControllerTest, AppearanceHooksFirstOnceThenAgain) {
  auto screen = std::make_shared<LoggingScreen>();
  auto navigation = std::make_shared<vx::NavigationController>(screen);
  showRoot(navigation);
  EXPECT_TRUE(screen->loadAtFirstTime());
  clock_->advance(std::chrono::seconds(90));
  for (int i = 0; i < 2; ++i) {
    navigation->pushViewController(std::make_shared<vx::ViewController>(), false);
    drain();
    navigation->popViewController(false);
    drain();
  }
  EXPECT_EQ(screen->log, (std::vector<std::string>{"first", "again", "again"}));
  EXPECT_EQ(screen->enterTime(), static_cast<std::int64_t>(clock_->wallTime().secondsSince1970));
  screen->setLoadAtFirstTime(false);  // a subclass may start over
  navigation->pushViewController(std::make_shared<vx::ViewController>(), false);
  drain();
  navigation->popViewController(false);
  drain();
  EXPECT_EQ(screen->log.back(), "first");
}

TEST_F(BaseControllerTest, RootViewSetUpAndEmptyState) {
  ASSERT_TRUE(vx::Image::withColor(vx::Color::blue(), {10, 10})->writePng((mainDir_ / "vx_list_empty.png").string()).ok());
  struct Case {
    const char* name;
    std::shared_ptr<ZDBaseViewController> screen;
    bool image;
    std::optional<std::string> title;
  };
  const Case cases[] = {
      {"base defaults", std::make_shared<ZDBaseViewController>(), true, std::nullopt},
      {"no image name", std::make_shared<NoImageScreen>(), false, "Nothing here"},
      {"own image wins", std::make_shared<OwnImageScreen>(), true, std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto& root = c.screen->view();
    auto empty = std::dynamic_pointer_cast<VXEmptyView>(vx_emptyView(*root));
    ASSERT_TRUE(empty);
    EXPECT_EQ(static_cast<bool>(empty->image()), c.image);
    EXPECT_EQ(empty->title(), c.title);
    EXPECT_FALSE(empty->superview());  // showing it is the subclass's business
    EXPECT_EQ(root->backgroundColor().resolvedColor(), VXTheme::theme()->app_bg_color().resolvedColor());
    EXPECT_FALSE(c.screen->automaticallyAdjustsScrollViewInsets());
    EXPECT_TRUE(c.screen->extendedLayoutIncludesOpaqueBars());
  }
  auto own = std::dynamic_pointer_cast<VXEmptyView>(vx_emptyView(*cases[2].screen->view()));
  EXPECT_EQ(own->image()->size(), (vx::Size{8, 8}));
  EXPECT_EQ(*ZDBaseViewController().imageNameForEmptyView(), "vx_list_empty");
}

TEST_F(BaseControllerTest, PolicyAnswers) {
  ZDBaseViewController plain;
  EXPECT_TRUE(plain.shouldAutorotate());
  EXPECT_EQ(plain.supportedInterfaceOrientations(), vx::kOrientationMaskPortrait);
  EXPECT_EQ(plain.preferredInterfaceOrientationForPresentation(), vx::InterfaceOrientation::portrait);
  EXPECT_EQ(plain.statusBarStyle(), vx::StatusBarStyle::defaultStyle);
  EXPECT_FALSE(plain.statusBarHidden());
  EXPECT_EQ(plain.preferredStatusBarStyle(), VXTheme::theme()->preferredStatusBarStyle());
  ZDBaseViewController routed(vx::Dictionary{{"devId", vx::Value("d1")}});
  EXPECT_EQ(routed.statusBarStyle(), VXTheme::theme()->preferredStatusBarStyle());
  EXPECT_FALSE(routed.prefersStatusBarHidden());
}

TEST_F(BaseControllerTest, NavigationBarRenderingIsOnUnlessStoredOff) {
  auto screen = std::make_shared<ZDBaseViewController>();
  EXPECT_TRUE(vx_enableVXNaviRender(*screen));
  setVx_enableVXNaviRender(*screen, false);
  EXPECT_FALSE(vx_enableVXNaviRender(*screen));
  EXPECT_FALSE(screen->vx_enableVXNaviRender());
}

TEST_F(BaseControllerTest, ModalPresentationStyle) {
  struct Case {
    const char* name;
    std::string info;
    std::optional<vx::ModalPresentationStyle> stored;
    vx::ModalPresentationStyle expected;
  };
  const Case cases[] = {
      {"nothing anywhere: full screen", "", std::nullopt, vx::ModalPresentationStyle::fullScreen},
      {"information key", "<key>VX_ModalPresentationStyle</key><integer>5</integer>", std::nullopt,
       vx::ModalPresentationStyle::overFullScreen},
      {"stored wins", "<key>VX_ModalPresentationStyle</key><integer>5</integer>",
       vx::ModalPresentationStyle::pageSheet, vx::ModalPresentationStyle::pageSheet},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    writeInfo(c.info);
    ZDBaseViewController screen;
    if (c.stored) screen.setModalPresentationStyle(*c.stored);
    EXPECT_EQ(screen.modalPresentationStyle(), c.expected);
    EXPECT_EQ(vx_storedOrDefaultPresentStyle(screen), c.expected);  // what the navigation controller reads
  }
}

TEST_F(BaseControllerTest, StatusBarChangesGoThroughTheControllerOrTheApplication) {
  auto application = vx::Application::shared();
  {
    writeInfo("");  // key absent: controller-based
    auto screen = std::make_shared<ZDBaseViewController>();
    showRoot(screen);
    const auto before = application->statusBarUpdateRequests();
    screen->setStatusBarStyle(vx::StatusBarStyle::lightContent);
    screen->setStatusBarHidden(true);
    EXPECT_GT(application->statusBarUpdateRequests(), before);
    EXPECT_EQ(application->statusBarStyle(), vx::StatusBarStyle::defaultStyle);  // untouched
    EXPECT_FALSE(application->isStatusBarHidden());
    EXPECT_EQ(screen->preferredStatusBarStyle(), vx::StatusBarStyle::lightContent);
    EXPECT_TRUE(screen->prefersStatusBarHidden());
  }
  writeInfo("<key>UIViewControllerBasedStatusBarAppearance</key><false/>");
  EXPECT_FALSE(ZDBaseViewController::vx_viewControllerBasedStatusBarAppearance());
  ZDBaseViewController screen;
  screen.setStatusBarStyle(vx::StatusBarStyle::darkContent);
  screen.setStatusBarHidden(true);
  EXPECT_EQ(application->statusBarStyle(), vx::StatusBarStyle::darkContent);
  EXPECT_TRUE(application->isStatusBarHidden());
}

TEST_F(BaseControllerTest, ProgressShortcutsUseTheKeyWindow) {
  auto screen = std::make_shared<ZDBaseViewController>();
  showRoot(screen);
  screen->showProgressView();
  drain();
  auto first = VXProgressHUD::HUDForView(window_.get());
  ASSERT_TRUE(first);
  screen->showProgressView("Saving");
  drain();
  EXPECT_TRUE(driver_.isShowing("Saving"));
  EXPECT_EQ(VXProgressHUD::allHUDForView(window_.get()).size(), 1u);  // the earlier one went
  screen->hideProgressView();
  drain();
  EXPECT_FALSE(VXProgressHUD::HUDForView(window_.get()));
}

TEST_F(BaseControllerTest, InlineLoadingRow) {
  auto screen = std::make_shared<ZDBaseViewController>();
  showRoot(screen);
  screen->hideLoadingView();  // none held: nothing happens
  EXPECT_FALSE(screen->holdsLoadingView());
  screen->showLoadingView();
  auto row = screen->loadingView();
  EXPECT_EQ(row->superview(), screen->view().get());
  EXPECT_EQ(row->center(), (vx::Point{screen->view()->bounds().size.width / 2, screen->view()->bounds().size.height / 2}));
  drain();
  EXPECT_TRUE(driver_.isShowing("Loading"));
  screen->hideLoadingView();
  EXPECT_FALSE(row->superview());
  EXPECT_NE(screen->loadingView(), row);  // a fresh one next time
}

TEST_F(BaseControllerTest, OneLoadFailedPageMovesBetweenScreensAndReloadsTheOneShowingIt) {
  auto first = std::make_shared<LoggingScreen>();
  auto second = std::make_shared<LoggingScreen>();
  auto navigation = std::make_shared<vx::NavigationController>(first);
  showRoot(navigation);
  first->showLoadFailedPage();
  drain();
  auto page = ZDBaseViewController::loadFailedPage();
  ASSERT_TRUE(page);
  EXPECT_EQ(page->frame(), first->view()->bounds());
  EXPECT_TRUE(driver_.isShowing(vx_localized("load_failed_check_network")));
  ASSERT_TRUE(driver_.tap(vx_localized("reload")).ok());
  EXPECT_EQ(first->reloads, 1);

  navigation->pushViewController(second, false);
  drain();
  second->showLoadFailedPage();
  drain();
  EXPECT_EQ(ZDBaseViewController::loadFailedPage(), page);  // the same page
  EXPECT_EQ(page->superview(), second->view().get());
  EXPECT_EQ(first->view()->subviews().end(),
            std::find(first->view()->subviews().begin(), first->view()->subviews().end(), page));
  ASSERT_TRUE(driver_.tap(vx_localized("reload")).ok());
  EXPECT_EQ(second->reloads, 1);
  EXPECT_EQ(first->reloads, 1);

  second->hideLoadFailedPage();
  drain();
  EXPECT_FALSE(page->superview());
  EXPECT_FALSE(driver_.isShowing(vx_localized("reload"), vx::TextMatch::exact));
  EXPECT_EQ(ZDBaseViewController::loadFailedPage(), page);  // kept for next time
}

TEST_F(BaseControllerTest, AReloadTapNeverReachesAScreenThatWentAway) {
  auto page = std::shared_ptr<vx::View>();
  {
    auto screen = std::make_shared<LoggingScreen>();
    screen->showLoadFailedPage();
    page = ZDBaseViewController::loadFailedPage();
  }
  // The screen is gone; its root view may be too. The page stays usable.
  auto next = std::make_shared<LoggingScreen>();
  showRoot(next);
  next->showLoadFailedPage();
  drain();
  ASSERT_TRUE(driver_.tap(vx_localized("reload")).ok());
  EXPECT_EQ(next->reloads, 1);
}

}  // namespace base_controller_test
