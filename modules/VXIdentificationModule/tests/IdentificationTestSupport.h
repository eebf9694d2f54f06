#pragma once
// A sandbox (key-value store, keychain, user defaults), a manual clock, a
// shown main window with a navigation stack, readable texts for the
// counted prompts, and stand-ins for the login service and the
// application service, around every test of the gesture password module.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "KavoSmartBaseKit/KavoSmartSDK.h"
#include "KavoSmartBaseKit/KavoSmartUser.h"
#include "KavoSmartBaseKit/KavoUser.h"
#include "VXAlertView/VXAlertView.h"
#include "VXFoundationKit_iOS/VXLocalizedBundleManager.h"
#include "VXIdentificationModule/VXGestureLockViewController.h"
#include "VXIdentificationModule/VXGestureLockWindow.h"
#include "VXIdentificationModule/VXGesturePasswordService.h"
#include "VXIdentificationModule/VXIdentificationModuleImpl.h"
#include "VXIdentificationModule/VXIdentificationProtocolImpl.h"
#include "VXModuleManager/VXModuleCenter.h"
#include "VXModuleManager/VXModuleLoader.h"
#include "VXNavigationController/VXAppNavigationController.h"
#include "VXOEMConfig_iOS/VXTheme.h"
#include "VXSmartBusinessLibrary/VXModalAlertQueue.h"
#include "VXUIKit/VXHapticFeedback.h"
#include "VXUIKit/VXScreenMetrics.h"
#include "vx/sys/ApplicationState.h"
#include "vx/sys/Clock.h"
#include "vx/sys/RunLoop.h"
#include "vx/testing/SdkCloudFixture.h"
#include "vx/ui/Animation.h"
#include "vx/ui/Application.h"
#include "vx/ui/Button.h"
#include "vx/ui/Label.h"
#include "vx/ui/Responder.h"
#include "vx/ui/Screen.h"
#include "vx/ui/TestDriver.h"
#include "vx/ui/TouchDispatcher.h"
#include "vx/ui/TraitCollection.h"
#include "vx/ui/Window.h"

namespace identification_test {

// The stored pattern of most tests, a wrong drawing and a new pattern.
inline const std::vector<int> kStored = {0, 1, 2, 5, 8};
inline const std::vector<int> kWrong = {6, 7, 8, 5};
inline const std::vector<int> kNew = {0, 3, 6, 7};

// Texts with a number placeholder, so the counted prompts read as a person sees them.
class Texts : public VXLocalizedBundleManagerDelegate {
 public:
  std::optional<std::string> beforeLocalizedWithKey(std::string_view key) override {
    if (key == "vx_gesture_pwd_times") return std::string("%ld tries left");
    return std::nullopt;
  }
};

struct ServiceCalls {
  int signOut = 0;
  int onlySignOut = 0;
  int reloadRoot = 0;
  // What the gesture service answered when the root page was rebuilt.
  std::vector<bool> lockOnReload;
  static ServiceCalls& shared() {
    static ServiceCalls calls;
    return calls;
  }
};

// The login service: signing out ends the session as the real one does.
class FakeLoginService : public vx::Object, public VXLoginProtocol {
  VX_DECLARE_CLASS(FakeLoginService, vx::Object)
 public:
  void signOut() override {
    ++ServiceCalls::shared().signOut;
    KavoSmartUser::sharedInstance()->clearSession();
  }
  void onlySignOut() override {
    ++ServiceCalls::shared().onlySignOut;
    KavoSmartUser::sharedInstance()->clearSession();
  }
  void resetLoginViewController() override {}
  void gotoMobileBindingViewController(Done, std::string) override {}
  void gotoMobileBindingViewControllerForVas(std::string) override {}
  void gotoEmailBindingViewController(Done) override {}
  void gotoSwitchRegionViewController() override {}
  void localizedRegionOfCurrentUser(std::function<void(const std::string&)>, Failure) override {}
  bool isTemporaryUser() override { return false; }
  void gotoCompleteUserInfoViewController() override {}
  void gotoLogoutTemporaryUser() override {}
  bool isSupportTwiceLoginVertify() override { return false; }
  bool isOpenTwiceLoginVertify() override { return false; }
  bool switchOfChangeAccount(bool) override { return false; }
  void fetchSocialAccountInfo(std::function<void(const vx::Value&)>, Failure) override {}
  void bindWithSocialType(int, Done, Failure) override {}
  void unbindWithSocialType(int, Done, Failure) override {}
  bool isAppBindWeChat() override { return false; }
  bool isAppBindLine() override { return false; }
  void getCloudAppBindListWithSuccess(std::function<void(const vx::Array&)>, Failure) override {}
  void unbindCloudAppWithAppID(std::string, std::string, std::function<void(bool)>, Failure) override {}
  void gotoCloudAppListViewController() override {}
};

// The application service, reached by message name.
class FakeApplicationService : public vx::Object {
  VX_DECLARE_CLASS(FakeApplicationService, vx::Object)
 public:
  static void defineClass(vx::ClassBuilder<FakeApplicationService>& c) {
    c.adopts("VXApplicationServiceProtocol");
    c.method("reloadRootViewController", [](FakeApplicationService&, const vx::Array&) {
      auto& calls = ServiceCalls::shared();
      ++calls.reloadRoot;
      if (auto gesture = VXModuleCenter::typedServiceOf<VXGesturePasswordProtocol>()) {
        calls.lockOnReload.push_back(gesture->enableGesture());
      }
      return vx::Value();
    });
  }
};

class Delegate : public VXGestureLockViewControllerDelegate {
 public:
  void didFinishGesturePasswordController(VXGestureLockViewController&) override { ++finished; }
  void didLogOut() override { ++loggedOut; }
  int finished = 0;
  int loggedOut = 0;
};

class GestureTest : public vx::testing::SdkSandboxFixture {
 protected:
  void SetUp() override {
    clock_ = std::make_shared<vx::ManualClock>();
    clock_->setWallTime(vx::Date{1.7e9});
    vx::Clock::setShared(clock_);
    SdkSandboxFixture::SetUp();
    resetUI();
    vx::TouchDispatcher::install();
    VXGesturePasswordService::setHashIterations(1000);
    texts_ = std::make_shared<Texts>();
    VXLocalizedBundleManager::sharedInstance()->setDelegate(texts_);
    ServiceCalls::shared() = {};
    ASSERT_TRUE(VXIdentificationModuleRegisterClasses().ok());
    auto& registry = vx::ClassRegistry::shared();
    ASSERT_TRUE(registry.registerClass<FakeLoginService>().ok());
    ASSERT_TRUE(registry.registerClass<FakeApplicationService>().ok());
    VXModuleCenter::registService(&FakeLoginService::staticClass(), vx::protocolOf<VXLoginProtocol>());
    VXModuleCenter::registService(&FakeApplicationService::staticClass(),
                                  vx::protocolOf<VXApplicationServiceProtocol>());
    VXModuleCenter::registService(&VXIdentificationProtocolImpl::staticClass(),
                                  vx::protocolOf<VXGesturePasswordProtocol>());

    home_ = std::make_shared<vx::ViewController>();
    home_->setTitle("Home");
    window_ = std::make_shared<vx::Window>();
    window_->setRootViewController(VXAppNavigationController::initWithRootViewController(home_));
    window_->makeKeyAndVisible();
    drain();
  }
  void TearDown() override {
    VXAlertView::dismissAllForTesting();
    drain();
    VXGestureLockWindow::resetForTesting();
    window_.reset();
    home_.reset();
    drain();
    resetUI();
    VXModuleServiceRegistry::oneInstance()->resetForTesting();
    VXModuleLoader::resetForTesting();
    KavoSmartUser::sharedInstance()->resetForTesting();
    KavoUser::resetForTesting();
    KavoSmartSDK::sharedInstance()->resetForTesting();
    VXGesturePasswordService::setHashIterations(kVXGesturePasswordDefaultIterations);
    SdkSandboxFixture::TearDown();
    vx::Clock::setShared(nullptr);
  }
  void drain() { driver_.runUntilIdle(); }
  void wait(double seconds) { driver_.wait(seconds); }

  static void signIn(const std::string& uid = "u1") { signInForTesting(uid); }

 public:
  static void signInForTesting(const std::string& uid) {
    KavoSmartUser::sharedInstance()->setUid(uid);
    KavoSmartUser::sharedInstance()->setSid("sid-" + uid);
  }
  static void resetUI() {
    VXModalAlertQueue::resetForTesting();
    vx::TouchDispatcher::resetForTesting();
    vx::Window::resetForTesting();
    vx::Application::resetForTesting();
    vx::Animation::resetForTesting();
    vx::Responder::resetFirstResponderForTesting();
    vx::Screen::main()->resetToDefaults();
    vx::TraitCollection::setCurrent(vx::TraitCollection::phoneDefault());
    vx::ApplicationLifecycle::resetForTesting();
    VXHapticFeedback::resetForTesting();
    vxResetNotchScreenForTesting();
    VXTheme::resetForTesting();
    vx::RunLoop::main().resetForTesting();
  }

 protected:
  // A stored, enabled pattern for the signed-in user.
  static void storePattern(const std::string& pattern) {
    ASSERT_TRUE(VXGesturePasswordService::setGesturePasswd(pattern));
    VXGesturePasswordService::gesturePasswdIsEnable(true);
  }

  // A page of the type, pushed on the main window's stack as the user
  // centre opens it.
  std::shared_ptr<VXGestureLockViewController> pushPage(VXGesturePasswordType type,
                                                        std::function<void(bool)> handler = nullptr) {
    auto service = VXModuleCenter::typedServiceOf<VXGesturePasswordProtocol>();
    EXPECT_TRUE(service);
    if (!service) return nullptr;
    service->gotoGesturePasswordVCWithType(type, std::move(handler));
    wait(1);
    auto nav = std::dynamic_pointer_cast<vx::NavigationController>(window_->rootViewController());
    auto page = std::dynamic_pointer_cast<VXGestureLockViewController>(nav->topViewController());
    EXPECT_TRUE(page);
    if (page) page->view()->layoutIfNeeded();
    return page;
  }
  std::vector<std::shared_ptr<vx::ViewController>> stack() const {
    auto nav = std::dynamic_pointer_cast<vx::NavigationController>(window_->rootViewController());
    return nav ? nav->viewControllers() : std::vector<std::shared_ptr<vx::ViewController>>{};
  }

  // A finger drawn over the nodes (numbers 0..8) in small steps, then
  // lifted, the way a person draws a pattern.
  void draw(ATGestureLockView& pad, const std::vector<int>& nodes) {
    auto window = std::static_pointer_cast<vx::Window>(pad.window()->shared_from_this());
    std::vector<vx::Point> points;
    for (int n : nodes) {
      const auto& button = pad.buttons().at(static_cast<std::size_t>(n));
      points.push_back(button->convertPointTo({button->bounds().midX(), button->bounds().midY()}, nullptr));
    }
    auto finger = vx::TouchDispatcher::touchDown(window, points.front());
    drain();
    for (std::size_t i = 1; i < points.size(); ++i) {
      for (int step = 1; step <= 6; ++step) {
        const double f = step / 6.0;
        vx::TouchDispatcher::touchMove(finger, {points[i - 1].x + (points[i].x - points[i - 1].x) * f,
                                                points[i - 1].y + (points[i].y - points[i - 1].y) * f});
        wait(0.01);
      }
    }
    vx::TouchDispatcher::touchUp(finger);
    drain();
  }
  void draw(VXGestureLockViewController& page, const std::vector<int>& nodes) { draw(*page.lockView(), nodes); }
  // Past the error state of the pad (one second) and the shake.
  void settle() { wait(1.2); }

  static std::string prompt(VXGestureLockViewController& page) { return page.textLabel()->text(); }

  std::shared_ptr<vx::ManualClock> clock_;
  std::shared_ptr<Texts> texts_;
  std::shared_ptr<vx::ViewController> home_;
  std::shared_ptr<vx::Window> window_;
  vx::TestDriver driver_;
};

}  // namespace identification_test
