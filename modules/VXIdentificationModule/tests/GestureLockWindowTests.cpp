#include <thread>

#include "IdentificationTestSupport.h"
#include "vx/sys/NotificationCenter.h"

namespace identification_test {
namespace {

class GestureLockWindowTest : public GestureTest {
 protected:
  static std::shared_ptr<VXGesturePasswordProtocol> gesture() {
    return VXModuleCenter::typedServiceOf<VXGesturePasswordProtocol>();
  }
  static const std::shared_ptr<VXGestureLockWindow>& lock() { return VXGestureLockWindow::sharedInstance(); }
  // The application at launch: the lock page as the root page when the
  // lock applies.
  bool launch() {
    if (!gesture()->enableGesture()) return false;
    window_->setRootViewController(VXAppNavigationController::initWithRootViewController(gesture()->gestureViewController()));
    wait(1);
    return true;
  }
  void toBackground() {
    vx::ApplicationLifecycle::setState(vx::ApplicationState::Background);
    drain();
  }
  void toForeground() {
    vx::ApplicationLifecycle::setState(vx::ApplicationState::Active);
    drain();
  }
  void unlockAtLaunch() {
    ASSERT_TRUE(launch());
    draw(*lock()->gesturePasswdVC(), kStored);
    wait(1);
  }
};

TEST_F(GestureLockWindowTest, TheLaunchLockNeedsASessionAnEnabledPatternAndFiveMinutes) {
  struct Case {
    const char* name;
    bool signedIn, pattern, enabled;
  };
  for (const auto& c : {Case{"signed out", false, true, true}, Case{"no pattern", true, false, true},
                        Case{"switched off", true, true, false}}) {
    SCOPED_TRACE(c.name);
    VXGestureLockWindow::resetForTesting();
    KavoSmartUser::sharedInstance()->clearSession();
    signIn();
    VXGesturePasswordService::setGesturePasswd(c.pattern ? "0,1,2,5,8" : "");
    VXGesturePasswordService::gesturePasswdIsEnable(c.enabled);
    if (!c.signedIn) KavoSmartUser::sharedInstance()->clearSession();
    EXPECT_FALSE(gesture()->enableGesture());
    EXPECT_FALSE(gesture()->isScreenUnlock());
  }

  VXGestureLockWindow::resetForTesting();
  signIn();
  storePattern("0,1,2,5,8");
  EXPECT_TRUE(gesture()->enableGesture()) << "the first time in a process";
  EXPECT_EQ(lock()->lastTime(), 1'700'000'000);
  EXPECT_FALSE(gesture()->enableGesture()) << "asked again at once";
  wait(299);
  EXPECT_FALSE(gesture()->enableGesture());
  wait(1);
  EXPECT_TRUE(gesture()->enableGesture());
  // Not while a lock page exists.
  gesture()->gestureViewController();
  wait(600);
  EXPECT_FALSE(gesture()->enableGesture());
}

TEST_F(GestureLockWindowTest, ASignInInThisProcessEndsTheLaunchLockButNotTheForegroundLock) {
  signIn();
  storePattern("0,1,2,5,8");
  gesture()->gesturePasswordWindowStart();
  vx::NotificationCenter::defaultCenter().post(kVXUserDidLoginSuccessNotificationName);
  EXPECT_FALSE(lock()->isEnable());
  EXPECT_FALSE(gesture()->enableGesture());
  wait(400);
  EXPECT_FALSE(gesture()->enableGesture());

  toBackground();
  wait(300);
  toForeground();
  EXPECT_FALSE(lock()->isHidden());
  EXPECT_TRUE(lock()->isKeyWindow());
  EXPECT_TRUE(gesture()->isScreenUnlock());
}

TEST_F(GestureLockWindowTest, UnlockingAtLaunchRebuildsTheRootAndRunsTheLastDeferredTaskOnce) {
  signIn();
  storePattern("0,1,2,5,8");
  ASSERT_TRUE(launch());
  EXPECT_TRUE(lock()->isHidden());
  EXPECT_TRUE(gesture()->isScreenUnlock()) << "the lock page is the root page";
  auto page = lock()->gesturePasswdVC();
  ASSERT_TRUE(page);
  EXPECT_EQ(page->type(), VXGesturePasswordTypeVerify);
  EXPECT_TRUE(driver_.findById(kVXGestureAvatarId));
  EXPECT_TRUE(driver_.findById(kVXGestureForgetId));

  std::vector<std::string> ran;
  gesture()->unlockTask([&] { ran.push_back("first"); });
  gesture()->unlockTask([&] { ran.push_back("second"); });
  draw(*page, kWrong);
  settle();
  EXPECT_TRUE(ran.empty());
  // The person takes their time: the unlock itself must not lock again.
  wait(400);
  draw(*page, kStored);
  wait(1);
  EXPECT_EQ(ran, std::vector<std::string>{"second"});
  EXPECT_EQ(ServiceCalls::shared().reloadRoot, 1);
  EXPECT_EQ(ServiceCalls::shared().lockOnReload, std::vector<bool>{false});
  EXPECT_FALSE(lock()->gesturePasswdVC());
  EXPECT_FALSE(gesture()->isScreenUnlock());
  page.reset();
  wait(10);
  EXPECT_EQ(ran.size(), 1u);
}

TEST_F(GestureLockWindowTest, BackInTheForegroundAfterFiveMinutesTheLockComesUp) {
  signIn();
  storePattern("0,1,2,5,8");
  unlockAtLaunch();
  ASSERT_FALSE(gesture()->isScreenUnlock());

  toBackground();
  wait(299);
  toForeground();
  EXPECT_TRUE(lock()->isHidden()) << "299 s is not enough";
  EXPECT_FALSE(gesture()->isScreenUnlock());

  toBackground();
  wait(300);
  toForeground();
  EXPECT_FALSE(lock()->isHidden());
  EXPECT_TRUE(lock()->isKeyWindow());
  EXPECT_TRUE(gesture()->isScreenUnlock());
  auto page = lock()->gesturePasswdVC();
  ASSERT_TRUE(page);
  EXPECT_EQ(page->view()->superview(), lock().get());

  int ran = 0;
  gesture()->unlockTask([&] { ++ran; });
  draw(*page, kStored);
  wait(1);
  EXPECT_EQ(ran, 1);
  EXPECT_TRUE(lock()->isHidden());
  EXPECT_FALSE(gesture()->isScreenUnlock());
  EXPECT_TRUE(window_->isKeyWindow());
  EXPECT_EQ(ServiceCalls::shared().reloadRoot, 2);
}

TEST_F(GestureLockWindowTest, TheForegroundLockWaitsForItsStart) {
  signIn();
  storePattern("0,1,2,5,8");
  toBackground();
  wait(600);
  toForeground();
  EXPECT_TRUE(lock()->isHidden()) << "nobody started the lock";
  gesture()->gesturePasswordWindowStart();
  toBackground();
  wait(600);
  toForeground();
  EXPECT_FALSE(lock()->isHidden());
}

TEST_F(GestureLockWindowTest, AnInvalidSessionTakesTheLockDown) {
  signIn();
  storePattern("0,1,2,5,8");
  ASSERT_TRUE(launch());
  int ran = 0;
  gesture()->unlockTask([&] { ++ran; });
  // The cloud client announces it from its own thread.
  std::thread([] {
    vx::NotificationCenter::defaultCenter().post(kVXUserSessionInvalidNotificationName);
  }).join();
  EXPECT_TRUE(driver_.waitUntil([] { return !VXGestureLockWindow::sharedInstance()->gesturePasswdVC(); }));
  drain();
  EXPECT_EQ(ran, 1);
  EXPECT_EQ(ServiceCalls::shared().reloadRoot, 1);
  EXPECT_FALSE(gesture()->isScreenUnlock());
}

TEST_F(GestureLockWindowTest, SigningInAgainTakesTheLockDownWithoutItsDeferredTask) {
  signIn();
  storePattern("0,1,2,5,8");
  gesture()->gesturePasswordWindowStart();
  toBackground();
  wait(300);
  toForeground();
  auto page = lock()->gesturePasswdVC();
  ASSERT_TRUE(page);
  int ran = 0;
  gesture()->unlockTask([&] { ++ran; });
  for (int i = 0; i < 5; ++i) {
    draw(*page, kWrong);
    settle();
  }
  EXPECT_EQ(ServiceCalls::shared().onlySignOut, 1);
  ASSERT_TRUE(driver_.tap(kVXGestureReloginActionId).ok());
  wait(1);
  EXPECT_EQ(ServiceCalls::shared().signOut, 1);
  EXPECT_TRUE(lock()->isHidden());
  EXPECT_FALSE(lock()->gesturePasswdVC());
  EXPECT_EQ(ServiceCalls::shared().reloadRoot, 0) << "the sign-out rebuilds the root itself";
  EXPECT_EQ(ran, 0);
  EXPECT_FALSE(lock()->block()) << "work deferred for the signed-out user is dropped";
}

}  // namespace
}  // namespace identification_test
