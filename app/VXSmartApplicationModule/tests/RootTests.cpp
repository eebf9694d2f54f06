// Which screen becomes the root, and how it is installed.
#include "ApplicationTestSupport.h"
#include "Fakes.h"
#include "VXModuleManager/VXTabService.h"
#include "VXNavigationController/VXAppNavigationController.h"
#include "vx/ui/TabBarController.h"

namespace {

constexpr const char* kRootModuleList = R"({
  "application": "VXSmartApplicationModule",
  "login": "FakeLoginModule",
  "modules": ["VXSmartApplicationModule", "FakeLoginModule", "FakeTabModule"],
  "tabs": ["FakeTabModule"]
})";

class RootTest : public ApplicationTest {
 protected:
  void SetUp() override {
    ApplicationTest::SetUp();
    FakeState::reset();
    FakeTabModule::tabCount() = 1;
    for (const auto* cls : {&FakeTabModule::staticClass(), &RouteRecorder::staticClass()})
      ASSERT_TRUE(vx::ClassRegistry::shared().registerClass(*cls).ok());
    useModuleList(kRootModuleList);
    registerService<VXGesturePasswordProtocol, FakeGesture>();
    registerService<VXMessageCenterProtocol, FakeMessageCenter>();
    VXModuleCenter::registService(&FakeSplash::staticClass(), vx::ProtocolId::named("VXSplashServiceProtocol"));
    VXModuleCenter::registService(&FakeDebugger::staticClass(), vx::ProtocolId::named("VXReleaseDebuggerProtocol"));
    registerService<VXReviewModeProtocol, FakeReview>();
    recorder_ = std::make_shared<RouteRecorder>();
    notify()->registResponder(recorder_, vx::Selector(kVXRootViewControllerDidReloaded));
  }
  static std::shared_ptr<VXNotifyService> notify() {
    return std::dynamic_pointer_cast<VXNotifyService>(VXModuleCenter::notifyService());
  }
  std::shared_ptr<RouteRecorder> recorder_;
};

TEST_F(RootTest, RootFollowsSessionLockConsentSplashAndTabs) {
  struct Case {
    const char* name;
    bool signedIn, gesture, consent, splash;
    int tabs;
    std::string screen;  // title of the root's screen; "sign-in" for the first sign-in screen
    bool announced;      // vx_rootViewControllerDidReloaded triggered
    bool review = false, debug = false;
  };
  const Case cases[] = {
      {"signed out", false, false, false, false, 1, "sign-in", true},
      {"signed out, lock and consent ignored", false, true, true, false, 1, "sign-in", true},
      {"signed in, one tab: its screen without a tab bar", true, false, false, false, 1, "Tab0", true},
      {"signed in, no tabs: a plain screen", true, false, false, false, 0, "", true},
      {"signed in, three tabs: the tab bar itself", true, false, false, false, 3, "tab bar", true},
      {"gesture lock first", true, true, true, false, 1, "Lock", true},
      {"consent page before the tabs", true, false, true, false, 1, "Consent", true},
      {"splash before everything, announced later", true, true, false, true, 1, "Splash", false},
      {"splash while signed out", false, false, false, true, 1, "Splash", false},
      {"review mode: no splash, the single panel before the lock", true, true, false, true, 1, "Panel", true, true},
      {"review mode while signed out: the sign-in screen", false, false, false, true, 1, "sign-in", true, true},
      {"debug prompt before the splash", true, false, false, true, 1, "Debug", false, false, true},
  };
  ASSERT_TRUE(launch());
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto& state = FakeState::shared();
    state.gestureEnabled = c.gesture;
    state.consentFirst = c.consent;
    state.splashEnabled = c.splash;
    state.reviewMode = c.review;
    state.debugPrompt = c.debug;
    state.rootAnnouncements.clear();
    FakeTabModule::tabCount() = c.tabs;
    KavoSmartUser::sharedInstance()->clearSession();
    if (c.signedIn) signIn();
    if (auto tabs = std::dynamic_pointer_cast<VXTabServiceProtocol>(VXModuleCenter::tabService())) {
      tabs->setTabItemAttributes(std::nullopt);
    }

    service()->reloadRootViewController();
    vx::RunLoop::main().runUntilIdle();

    if (c.screen == "tab bar") {
      auto tabBar = std::dynamic_pointer_cast<vx::TabBarController>(root());
      ASSERT_TRUE(tabBar) << "a tab bar controller is the root as it is";
      EXPECT_EQ(tabBar->viewControllers().size(), 3u);
      EXPECT_EQ(state.rootAnnouncements.size(), 1u);
      continue;
    }
    auto nav = std::dynamic_pointer_cast<VXAppNavigationController>(root());
    ASSERT_TRUE(nav) << "every other root here is wrapped in the application's navigation controller";
    auto screen = rootScreen();
    ASSERT_TRUE(screen);
    if (c.screen == "sign-in") {
      EXPECT_TRUE(std::dynamic_pointer_cast<FakeFirstSignInViewController>(screen));
    } else {
      EXPECT_EQ(screen->title(), c.screen);
    }
    if (c.announced) {
      EXPECT_EQ(state.rootAnnouncements, std::vector<std::string>{screen->title()});
    } else {
      EXPECT_TRUE(state.rootAnnouncements.empty());
    }
  }
}

TEST_F(RootTest, ReloadPostsAroundTheNewRootAndDismissesWhatWasPresented) {
  ASSERT_TRUE(launch());
  auto first = root();
  auto presented = titled("Presented");
  rootScreen()->present(presented, false);
  vx::RunLoop::main().runUntilIdle();
  ASSERT_TRUE(presented->presentingViewController());

  std::vector<std::string> posted;
  auto& center = vx::NotificationCenter::defaultCenter();
  auto before = center.addObserver(kVXBefordReloadApplication, [&](const vx::Notification& n) {
    posted.push_back(n.name + (root() == first ? " old" : " new"));
  });
  auto after = center.addObserver(kVXAfterReloadApplication, [&](const vx::Notification& n) {
    posted.push_back(n.name + (root() == first ? " old" : " new"));
  });
  signIn();
  service()->reloadRootViewController();
  vx::RunLoop::main().runUntilIdle();
  EXPECT_EQ(posted, (std::vector<std::string>{std::string(kVXBefordReloadApplication) + " old",
                                              std::string(kVXAfterReloadApplication) + " new"}));
  EXPECT_FALSE(presented->presentingViewController()) << "the presented screen was taken down";
  EXPECT_EQ(rootScreen()->title(), "Tab0");
  before.remove();
  after.remove();
}

TEST_F(RootTest, TabBarAndNavigationRootsAreNotWrapped) {
  ASSERT_TRUE(launch());
  auto nav = std::make_shared<vx::NavigationController>(titled("Own stack"));
  service()->resetRootViewController(nav);
  EXPECT_EQ(root(), nav);
  auto tabs = std::make_shared<vx::TabBarController>();
  service()->resetRootViewController(tabs);
  EXPECT_EQ(root(), tabs);
  EXPECT_TRUE(vx::Window::keyWindow()->isKeyWindow());
}

TEST_F(RootTest, SignedInLaunchAnnouncesTheStoredSession) {
  signIn();
  std::vector<std::string> heard;
  auto token = vx::NotificationCenter::defaultCenter().addObserver(
      kVXUserDidAutoLoginSuccessNotification, [&](const vx::Notification& n) { heard.push_back(n.name); });
  ASSERT_TRUE(launch());
  EXPECT_EQ(heard.size(), 1u);
  EXPECT_EQ(rootScreen()->title(), "Tab0");
  token.remove();
}

}  // namespace
