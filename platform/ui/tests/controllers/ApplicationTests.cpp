#include <gtest/gtest.h>

#include "ControllerTestSupport.h"
#include "vx/sys/NotificationCenter.h"
#include "vx/ui/NavigationController.h"
#include "vx/ui/Window.h"

namespace vx::testing {
namespace {

class RecordingAppDelegate : public ApplicationDelegate {
 public:
  bool didFinishLaunching(Application&, const Dictionary&) override {
    events.push_back("launch");
    return true;
  }
  void didBecomeActive(Application&) override { events.push_back("active"); }
  void willResignActive(Application&) override { events.push_back("resign"); }
  void didEnterBackground(Application&) override { events.push_back("background"); }
  void willEnterForeground(Application&) override { events.push_back("foreground"); }
  bool openURL(Application&, const std::string& url, const Dictionary&) override {
    events.push_back("open " + url);
    return url.rfind("vx://", 0) == 0;
  }
  void performActionForShortcutItem(Application&, const ShortcutItem& item,
                                    std::function<void(bool)> completion) override {
    events.push_back("shortcut " + item.type);
    completion(true);
  }
  void didRegisterForRemoteNotifications(Application&, const Bytes& token) override { tokens.push_back(token); }
  void didFailToRegisterForRemoteNotifications(Application&, const Error& error) override {
    events.push_back("token error " + std::to_string(error.code()));
  }
  Log events;
  std::vector<Bytes> tokens;
};

class ApplicationTest : public ControllerTest {
 protected:
  void SetUp() override {
    ControllerTest::SetUp();
    app_ = Application::shared();
    delegate_ = std::make_shared<RecordingAppDelegate>();
    app_->setDelegate(delegate_);
  }
  std::shared_ptr<Application> app_;
  std::shared_ptr<RecordingAppDelegate> delegate_;
};

TEST_F(ApplicationTest, LaunchAndStateChangesReachTheDelegate) {
  EXPECT_EQ(app_->applicationState(), ApplicationState::Inactive);
  EXPECT_TRUE(app_->launch());
  EXPECT_EQ(app_->applicationState(), ApplicationState::Active);
  app_->setApplicationState(ApplicationState::Background);
  app_->setApplicationState(ApplicationState::Active);
  EXPECT_EQ(delegate_->events,
            (Log{"launch", "active", "resign", "background", "foreground", "active"}));
}

TEST_F(ApplicationTest, OpenedURLsGoToTheHandlerAndAreRecorded) {
  std::optional<bool> first, second;
  app_->openURL("https://example.invalid/help", {}, [&](bool ok) { first = ok; });
  app_->openURL("weixin://pay", {}, [&](bool ok) { second = ok; });
  EXPECT_FALSE(first.has_value());  // answered on the next turn
  drain();
  EXPECT_EQ(first, true);
  EXPECT_EQ(second, false);
  app_->registerOpenableScheme("WEIXIN");
  EXPECT_TRUE(app_->canOpenURL("weixin://pay"));
  EXPECT_FALSE(app_->canOpenURL("not a url"));

  Log seen;
  app_->setOpenURLHandler([&](const std::string& url, const Dictionary&) {
    seen.push_back(url);
    return false;
  });
  std::optional<bool> third;
  app_->openURL(Application::kOpenSettingsURLString, {}, [&](bool ok) { third = ok; });
  drain();
  EXPECT_EQ(third, false);
  EXPECT_EQ(seen, (Log{"app-settings:"}));
  ASSERT_EQ(app_->openedURLs().size(), 3u);
  EXPECT_EQ(app_->openedURLs()[0].url, "https://example.invalid/help");
  EXPECT_TRUE(app_->openedURLs()[0].success);
}

TEST_F(ApplicationTest, SystemDeliveriesReachTheDelegate) {
  EXPECT_TRUE(app_->deliverURL("vx://device/1"));
  EXPECT_FALSE(app_->deliverURL("other://x"));
  std::optional<bool> handled;
  ShortcutItem item{"AddDevice", "Add device", {}, {}, {}};
  app_->setShortcutItems({item});
  app_->deliverShortcutItem(item, [&](bool ok) { handled = ok; });
  EXPECT_EQ(handled, true);
  EXPECT_EQ(app_->shortcutItems().size(), 1u);
  EXPECT_EQ(delegate_->events, (Log{"open vx://device/1", "open other://x", "shortcut AddDevice"}));
}

TEST_F(ApplicationTest, BadgeNumberIsNeverNegative) {
  app_->setApplicationIconBadgeNumber(5);
  EXPECT_EQ(app_->applicationIconBadgeNumber(), 5);
  app_->setApplicationIconBadgeNumber(-2);
  EXPECT_EQ(app_->applicationIconBadgeNumber(), 0);
}

TEST_F(ApplicationTest, RemoteNotificationTokenArrivesWhenBothSidesAreReady) {
  // Token known first: delivered on the turn after registering.
  app_->injectRemoteNotificationToken(Bytes{1, 2, 3});
  EXPECT_TRUE(delegate_->tokens.empty());
  app_->registerForRemoteNotifications();
  EXPECT_TRUE(delegate_->tokens.empty());
  drain();
  ASSERT_EQ(delegate_->tokens.size(), 1u);
  EXPECT_EQ(delegate_->tokens[0], (Bytes{1, 2, 3}));
  EXPECT_TRUE(app_->isRegisteredForRemoteNotifications());

  // Registration first: delivered when the token comes.
  app_->registerForRemoteNotifications();
  drain();
  EXPECT_EQ(delegate_->tokens.size(), 2u);  // the known token again
  app_->unregisterForRemoteNotifications();
  EXPECT_FALSE(app_->isRegisteredForRemoteNotifications());
  Application::resetForTesting();
  app_ = Application::shared();
  app_->setDelegate(delegate_);
  app_->registerForRemoteNotifications();
  drain();
  EXPECT_EQ(delegate_->tokens.size(), 2u);
  app_->injectRemoteNotificationError(Error("push", 3010, "no entitlement"));
  EXPECT_EQ(delegate_->events, (Log{"token error 3010"}));
  EXPECT_FALSE(app_->isRegisteredForRemoteNotifications());
}

TEST_F(ApplicationTest, BackgroundTasksExpireUntilEnded) {
  int expired = 0;
  Application::BackgroundTaskId id = 0;
  id = app_->beginBackgroundTask("upload", [&] {
    ++expired;
    app_->endBackgroundTask(id);
  });
  auto other = app_->beginBackgroundTask([&] { ++expired; });
  EXPECT_NE(id, Application::kInvalidBackgroundTask);
  EXPECT_NE(id, other);
  EXPECT_EQ(app_->backgroundTaskCount(), 2u);
  app_->expireBackgroundTasks();
  EXPECT_EQ(expired, 2);
  EXPECT_EQ(app_->backgroundTaskCount(), 1u);
  app_->endBackgroundTask(other);
  app_->endBackgroundTask(other);  // twice is harmless
  EXPECT_EQ(app_->backgroundTaskCount(), 0u);

  app_->launch();
  app_->setApplicationState(ApplicationState::Background);
  EXPECT_DOUBLE_EQ(app_->backgroundTimeRemaining(), Application::kBackgroundTimeAllowance);
  advance(10);
  EXPECT_DOUBLE_EQ(app_->backgroundTimeRemaining(), Application::kBackgroundTimeAllowance - 10);
}

TEST_F(ApplicationTest, StatusBarFollowsTheScreensOrTheApplication) {
  class Dark : public ViewController {
   public:
    StatusBarStyle preferredStatusBarStyle() const override { return StatusBarStyle::darkContent; }
    bool prefersStatusBarHidden() const override { return true; }
  };
  auto top = std::make_shared<Dark>();
  auto nav = std::make_shared<NavigationController>(std::make_shared<ViewController>());
  auto window = show(nav);
  EXPECT_EQ(app_->effectiveStatusBarStyle(), StatusBarStyle::defaultStyle);
  EXPECT_EQ(app_->statusBarHeight(), 44);
  nav->pushViewController(top, false);
  EXPECT_EQ(app_->effectiveStatusBarStyle(), StatusBarStyle::darkContent);
  EXPECT_TRUE(app_->effectiveStatusBarHidden());
  EXPECT_EQ(app_->statusBarHeight(), 0);
  EXPECT_EQ(app_->topViewController(), top);

  // A sheet does not take the status bar; a full-screen presentation does.
  auto sheet = std::make_shared<ViewController>();
  top->present(sheet, false);
  EXPECT_EQ(app_->effectiveStatusBarStyle(), StatusBarStyle::darkContent);
  EXPECT_EQ(app_->topViewController(), sheet);
  sheet->dismiss(false);
  auto cover = std::make_shared<ViewController>();
  cover->setModalPresentationStyle(ModalPresentationStyle::fullScreen);
  top->present(cover, false);
  EXPECT_EQ(app_->effectiveStatusBarStyle(), StatusBarStyle::defaultStyle);

  app_->setViewControllerBasedStatusBarAppearance(false);
  app_->setStatusBarStyle(StatusBarStyle::lightContent);
  EXPECT_EQ(app_->effectiveStatusBarStyle(), StatusBarStyle::lightContent);
  std::size_t before = app_->statusBarUpdateRequests();
  top->setNeedsStatusBarAppearanceUpdate();
  EXPECT_EQ(app_->statusBarUpdateRequests(), before + 1);
}

TEST_F(ApplicationTest, WindowsAreTheScreens) {
  auto window = makeWindow();
  EXPECT_EQ(app_->keyWindow(), window);
  EXPECT_EQ(app_->windows().size(), 1u);
  // Unhandled events climb from the window to the application.
  EXPECT_EQ(window->nextResponder(), app_.get());
  app_->setIdleTimerDisabled(true);
  EXPECT_TRUE(app_->isIdleTimerDisabled());
}

}  // namespace
}  // namespace vx::testing
