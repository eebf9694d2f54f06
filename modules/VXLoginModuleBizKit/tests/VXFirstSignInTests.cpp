#include <gtest/gtest.h>

#include "VXLoginModuleBizKit/VXLoginModuleBizKitImpl.h"
#include "VXModuleManager/VXModuleLoader.h"
#include "VXModuleManager/VXModuleMixBridge.h"
#include "VXModuleManager/VXRouteService.h"
#include "vx/runtime/Message.h"
#include "vx/sys/Bundle.h"
#include "vx/sys/Clock.h"
#include "vx/sys/RunLoop.h"
#include "vx/sys/Sandbox.h"
#include "vx/sys/UserDefaults.h"
#include "vx/ui/TestDriver.h"
#include "vx/ui/Window.h"

namespace {

// Handles the login route, so the test sees the button lead there.
class LoginRouteCatcher : public vx::Object {
  VX_DECLARE_CLASS(LoginRouteCatcher, vx::Object)
 public:
  static void defineClass(vx::ClassBuilder<LoginRouteCatcher>& c) {
    c.method("handleRouteWithScheme:host:path:params:", [](LoginRouteCatcher& self, const vx::Array& args) {
      self.hosts.push_back(args.size() > 1 ? args[1].asString() : "");
      return vx::Value(true);
    });
  }
  std::vector<std::string> hosts;
};

class LoginModuleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    vx::Clock::setShared(std::make_shared<vx::ManualClock>());
    vx::Window::resetForTesting();
    vx::Bundle::setMainBundlePath(sandbox_.root().string());
    ASSERT_TRUE(VXLoginModuleBizKitRegisterClasses().ok());
  }
  void TearDown() override {
    vx::RunLoop::main().runUntilIdle();
    vx::Window::resetForTesting();
    VXModuleLoader::resetForTesting();
    VXModuleServiceRegistry::oneInstance()->resetForTesting();
    VXModuleMixBridge::shareInstance().resetForTesting();
    VXRouteService::oneInstance()->resetForTesting();
    vx::UserDefaults::resetForTesting();
    vx::Bundle::setMainBundlePath("");
    vx::Bundle::resetForTesting();
    vx::RunLoop::main().resetForTesting();
    vx::Clock::setShared(nullptr);
  }
  vx::TemporarySandbox sandbox_;
};

TEST_F(LoginModuleTest, ServesTheMainLoginServiceItself) {
  auto module = VXModuleCenter::moduleImplOfClass(&VXLoginModuleBizKitImpl::staticClass());
  ASSERT_TRUE(module);
  auto records = vx::send(module, "registModuleServices").asArray();
  ASSERT_EQ(records.size(), 1u);
  auto info = records[0].asObjectOf<VXModuleServiceInfo>();
  ASSERT_TRUE(info);
  EXPECT_EQ(info->protocol(), vx::protocolOf<VXModuleMainLoginProtocol>());
  EXPECT_EQ(info->implClass(), &VXFirstSignInService::staticClass());
  // The module list names the module without its suffix.
  EXPECT_EQ(vx::ClassRegistry::shared().classNamed("VXLoginModuleBizKitImpl"), &VXLoginModuleBizKitImpl::staticClass());

  // Asked by message name, as the application asks.
  auto service = VXModuleCenter::moduleImplOfClass(&VXFirstSignInService::staticClass());
  ASSERT_TRUE(service);
  auto answer = vx::send(service, "mainLoginViewController");
  EXPECT_TRUE(answer.asObjectOf<VXFirstSignInViewController>());
}

TEST_F(LoginModuleTest, FirstScreenShowsTitleAndLeadsToTheLoginRoute) {
  auto catcher = std::make_shared<LoginRouteCatcher>();
  VXRouteService::oneInstance()->registRoute(kVXLoginRoute, catcher);
  auto screen = std::make_shared<VXFirstSignInViewController>();
  auto window = std::make_shared<vx::Window>();
  window->setRootViewController(screen);
  window->makeKeyAndVisible();

  vx::TestDriver driver;
  driver.runUntilIdle();
  EXPECT_TRUE(driver.isShowing("Welcome to vxsmart"));
  ASSERT_TRUE(driver.findById(kVXFirstSignInTitleId));
  ASSERT_TRUE(driver.tap(kVXFirstSignInButtonId).ok());
  EXPECT_EQ(catcher->hosts, std::vector<std::string>{"login"});
}

}  // namespace
