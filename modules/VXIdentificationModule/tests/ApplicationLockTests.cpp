// The lock inside the application: the module is listed in the module
// list, the application service builds its root and opens its routes, and
// a person unlocks with the pad.
#include <fstream>

#include "IdentificationTestSupport.h"
#include "KavoSmartBaseKit/KavoSmartSDK.h"
#include "VXKVStorageLibrary/VXKVInstance.h"
#include "VXMessageCenterModule/VXUserNotificationCenter.h"
#include "VXModuleManager/VXModuleConfig.h"
#include "VXModuleManager/VXModuleMixBridge.h"
#include "VXModuleManager/VXRouteService.h"
#include "VXNavigationController/VXNaviBarAppearance.h"
#include "VXOEMConfig_iOS/VXCustomConfig.h"
#include "VXSmartApplicationModule/VXSmartApplicationModuleImpl.h"
#include "vx/sys/UserDefaults.h"
#include "vx/ui/NavigationController.h"
#include "vx/ui/UIClasses.h"

namespace identification_test {

// The sign-in module of these tests: a plain first screen.
class AppLockLoginModuleImpl : public vx::Object, public VXModuleMainLoginProtocol {
  VX_DECLARE_CLASS(AppLockLoginModuleImpl, vx::Object)
 public:
  static void defineClass(vx::ClassBuilder<AppLockLoginModuleImpl>& c) {
    c.adopts<VXModuleMainLoginProtocol>();
    c.method("registModuleServices", [](AppLockLoginModuleImpl&, const vx::Array&) {
      return vx::Value(vx::Array{vx::Value(vxServiceInfo<VXModuleMainLoginProtocol, AppLockLoginModuleImpl>())});
    });
    c.method("mainLoginViewController", &AppLockLoginModuleImpl::mainLoginViewController);
  }
  vx::Value mainLoginViewController() override {
    auto page = std::make_shared<vx::ViewController>();
    page->setTitle("Sign in");
    return vx::Value(vx::ObjectRef(page));
  }
};

// Records the routes the application lets through.
class AppLockRouteTarget : public vx::Object {
  VX_DECLARE_CLASS(AppLockRouteTarget, vx::Object)
 public:
  static std::vector<std::string>& opened() {
    static std::vector<std::string> list;
    return list;
  }
  static void defineClass(vx::ClassBuilder<AppLockRouteTarget>& c) {
    c.method("handleRouteWithScheme:host:path:params:", [](AppLockRouteTarget&, const vx::Array& args) {
      opened().push_back(args[1].asString());
      return vx::Value(true);
    });
  }
};

namespace {

class ApplicationLockTest : public vx::testing::SdkSandboxFixture {
 protected:
  void fillBundle() override {
    std::ofstream(bundleDir_ / "config_modules.json") << R"({
      "application": "VXSmartApplicationModule",
      "login": "AppLockLoginModule",
      "modules": ["VXSmartApplicationModule", "AppLockLoginModule", "VXIdentificationModule"]
    })";
  }
  void SetUp() override {
    clock_ = std::make_shared<vx::ManualClock>();
    clock_->setWallTime(vx::Date{1.7e9});
    vx::Clock::setShared(clock_);
    SdkSandboxFixture::SetUp();
    resetAll();
    vx::TouchDispatcher::install();
    VXGesturePasswordService::setHashIterations(1000);
    ASSERT_TRUE(vx::registerUIClasses().ok());
    auto prepared = vxPrepareApplication();
    ASSERT_TRUE(prepared.ok());
    delegate_ = prepared.value();
    ASSERT_TRUE(VXIdentificationModuleRegisterClasses().ok());
    auto& registry = vx::ClassRegistry::shared();
    ASSERT_TRUE(registry.registerClass<AppLockLoginModuleImpl>().ok());
    ASSERT_TRUE(registry.registerClass<AppLockRouteTarget>().ok());
    AppLockRouteTarget::opened().clear();
  }
  void TearDown() override {
    VXAlertView::dismissAllForTesting();
    vx::RunLoop::main().runUntilIdle();
    resetAll();
    delegate_.reset();
    VXGesturePasswordService::setHashIterations(kVXGesturePasswordDefaultIterations);
    SdkSandboxFixture::TearDown();
    vx::Clock::setShared(nullptr);
  }
  static void resetAll() {
    VXGestureLockWindow::resetForTesting();
    VXModuleLoader::resetForTesting();
    VXModuleLoader::setKeyWindowHandler(nullptr);
    vx::Window::resetForTesting();
    vx::Application::resetForTesting();
    VXModuleServiceRegistry::oneInstance()->resetForTesting();
    VXModuleMixBridge::shareInstance().resetForTesting();
    VXRouteService::oneInstance()->resetForTesting();
    VXModuleConfigProviderRegistry::shareManager().resetForTesting();
    VXSmartApplicationModuleImpl::resetForTesting();
    VXNaviBarAppearance::shareAppearance().resetForTesting();
    VXUserNotificationCenter::currentNotificationCenter().resetForTesting();
    KavoSmartUser::sharedInstance()->resetForTesting();
    KavoUser::resetForTesting();
    KavoSmartSDK::sharedInstance()->resetForTesting();
    VXCustomConfig::resetForTesting();
    GestureTest::resetUI();
  }

  bool launch() {
    const bool launched = vx::Application::shared()->launch();
    driver_.wait(1);
    return launched;
  }
  static std::shared_ptr<vx::ViewController> rootScreen() {
    auto window = vx::Window::keyWindow();
    auto root = window ? window->rootViewController() : nullptr;
    if (auto nav = std::dynamic_pointer_cast<vx::NavigationController>(root)) return nav->topViewController();
    return root;
  }
  static std::shared_ptr<VXRouteService> routes() {
    return std::dynamic_pointer_cast<VXRouteService>(VXModuleCenter::routeService());
  }
  void draw(ATGestureLockView& pad, const std::vector<int>& nodes) {
    auto window = std::static_pointer_cast<vx::Window>(pad.window()->shared_from_this());
    for (std::size_t i = 0; i < nodes.size(); ++i) {
      const auto& button = pad.buttons().at(static_cast<std::size_t>(nodes[i]));
      const vx::Point p = button->convertPointTo({button->bounds().midX(), button->bounds().midY()}, nullptr);
      if (i == 0) {
        finger_ = vx::TouchDispatcher::touchDown(window, p);
      } else {
        vx::TouchDispatcher::touchMove(finger_, p);
      }
      driver_.wait(0.02);
    }
    vx::TouchDispatcher::touchUp(finger_);
    driver_.runUntilIdle();
  }

  std::shared_ptr<vx::ManualClock> clock_;
  std::shared_ptr<AppDelegate> delegate_;
  vx::TouchRef finger_;
  vx::TestDriver driver_;
};

TEST_F(ApplicationLockTest, ASignedInLaunchOpensOnTheLockAndItsRoutesWaitForTheUnlock) {
  GestureTest::signInForTesting("u1");
  ASSERT_TRUE(VXGesturePasswordService::setGesturePasswd("0,1,2,5,8"));
  VXGesturePasswordService::gesturePasswdIsEnable(true);
  ASSERT_TRUE(launch());
  auto lockPage = std::dynamic_pointer_cast<VXGestureLockViewController>(rootScreen());
  ASSERT_TRUE(lockPage) << "the lock page is the first screen";
  EXPECT_EQ(lockPage->type(), VXGesturePasswordTypeVerify);
  // The route service holds its targets weakly.
  auto target = std::make_shared<AppLockRouteTarget>();
  routes()->registRoute("messageCenter", target);

  // A link arrives while the lock is up: held back.
  EXPECT_FALSE(routes()->openRoute("messageCenter", {}));
  EXPECT_TRUE(AppLockRouteTarget::opened().empty());

  draw(*lockPage->lockView(), kWrong);
  driver_.wait(1.2);
  EXPECT_TRUE(AppLockRouteTarget::opened().empty());
  draw(*lockPage->lockView(), kStored);
  driver_.wait(1);
  EXPECT_FALSE(std::dynamic_pointer_cast<VXGestureLockViewController>(rootScreen()))
      << "the root page was rebuilt without the lock";
  EXPECT_EQ(AppLockRouteTarget::opened(), std::vector<std::string>{"messageCenter"});
  // Routes now go straight through.
  EXPECT_TRUE(routes()->openRoute("messageCenter", {}));
  EXPECT_EQ(AppLockRouteTarget::opened().size(), 2u);

  // Five minutes in the background bring the lock window up over it.
  vx::ApplicationLifecycle::setState(vx::ApplicationState::Background);
  driver_.wait(300);
  vx::ApplicationLifecycle::setState(vx::ApplicationState::Active);
  driver_.runUntilIdle();
  auto lock = VXGestureLockWindow::sharedInstance();
  ASSERT_FALSE(lock->isHidden());
  EXPECT_FALSE(routes()->openRoute("messageCenter", {}));
  draw(*lock->gesturePasswdVC()->lockView(), kStored);
  driver_.wait(1);
  EXPECT_TRUE(lock->isHidden());
  EXPECT_EQ(AppLockRouteTarget::opened().size(), 3u);
}

}  // namespace
}  // namespace identification_test
