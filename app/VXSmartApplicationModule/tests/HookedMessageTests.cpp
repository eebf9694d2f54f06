// Application messages reach modules that hook them on the application
// service: the first module of the module list hooking a message takes it,
// and reaches the service's own handling through its bridge target.
#include "ApplicationTestSupport.h"
#include "Fakes.h"

namespace {

struct HookCall {
  std::string module;
  std::string selector;
  vx::Array args;
};
std::vector<HookCall>& hookCalls() {
  static std::vector<HookCall> calls;
  return calls;
}

// Records the message, then passes it on to the service's own handling.
template <class T>
void hookAndPassOn(vx::ClassBuilder<T>& c, const char* module, const char* selector) {
  c.method(selector, [module, selector](T& self, const vx::Array& args) {
    hookCalls().push_back({module, selector, args});
    return vx::send(VXModuleMixBridge::bridgeTargetOfObj(self), selector, args);
  });
}

vx::Value applicationHook(std::initializer_list<std::string_view> selectors) {
  auto info = std::make_shared<VXModuleHookInfo>();
  info->hookProtocol = vx::protocolOf<VXApplicationServiceProtocol>();
  for (auto selector : selectors) info->hookSelectorArr.emplace_back(selector);
  return vx::Value(info);
}

class URLAndTokenHooker : public vx::Object {
  VX_DECLARE_CLASS(URLAndTokenHooker, vx::Object)
 public:
  static void defineClass(vx::ClassBuilder<URLAndTokenHooker>& c) {
    c.method("registModuleHooks", [](URLAndTokenHooker&, const vx::Array&) {
      return vx::Value::array({applicationHook({kVXAppOpenURLSelector}), applicationHook({kVXAppDeviceTokenSelector})});
    });
    hookAndPassOn(c, "URLAndToken", kVXAppOpenURLSelector);
    hookAndPassOn(c, "URLAndToken", kVXAppDeviceTokenSelector);
  }
};

class URLAndFailureHooker : public vx::Object {
  VX_DECLARE_CLASS(URLAndFailureHooker, vx::Object)
 public:
  static void defineClass(vx::ClassBuilder<URLAndFailureHooker>& c) {
    c.method("registModuleHooks", [](URLAndFailureHooker&, const vx::Array&) {
      return vx::Value::array({applicationHook({kVXAppOpenURLSelector}),
                               applicationHook({kVXAppRegistrationFailureSelector, kVXAppLocalNotificationSelector})});
    });
    hookAndPassOn(c, "URLAndFailure", kVXAppOpenURLSelector);
    hookAndPassOn(c, "URLAndFailure", kVXAppRegistrationFailureSelector);
    hookAndPassOn(c, "URLAndFailure", kVXAppLocalNotificationSelector);
  }
};

// The two hooking modules in either order of the module list.
class HookedMessageTest : public ApplicationTest, public ::testing::WithParamInterface<bool> {
 protected:
  void SetUp() override {
    ApplicationTest::SetUp();
    FakeState::reset();
    hookCalls().clear();
    for (const auto* cls : {&URLAndTokenHooker::staticClass(), &URLAndFailureHooker::staticClass(),
                            &RouteRecorder::staticClass()})
      ASSERT_TRUE(vx::ClassRegistry::shared().registerClass(*cls).ok());
    const std::string hookers =
        urlHookerListedFirst() ? R"("URLAndTokenHooker", "URLAndFailureHooker")" : R"("URLAndFailureHooker", "URLAndTokenHooker")";
    useModuleList(R"({"application": "VXSmartApplicationModule", "login": "FakeLoginModule",
                      "modules": ["VXSmartApplicationModule", )" +
                  hookers + R"(, "FakeLoginModule"]})");
    writeCustomConfig(R"({"app_scheme": "vxsmart"})");
  }
  static bool urlHookerListedFirst() { return GetParam(); }
  static std::vector<std::string> calls() {
    std::vector<std::string> out;
    for (const auto& call : hookCalls()) out.push_back(call.module + " " + call.selector);
    return out;
  }
};

TEST_P(HookedMessageTest, HookingModulesReceiveURLsAndPushRegistration) {
  ASSERT_TRUE(launch());
  auto routes = std::dynamic_pointer_cast<VXRouteService>(VXModuleCenter::routeService());
  auto recorder = std::make_shared<RouteRecorder>();
  routes->registRoute("messageCenter", recorder);
  auto& app = *vx::Application::shared();
  const std::string urlHooker = urlHookerListedFirst() ? "URLAndToken" : "URLAndFailure";

  // An opened URL: only the first hook of the message in the module list.
  EXPECT_TRUE(app.deliverURL("vxsmart://messageCenter/detail", {{"source", vx::Value("mail")}}));
  ASSERT_EQ(calls(), std::vector<std::string>{urlHooker + " " + kVXAppOpenURLSelector});
  const auto& open = hookCalls()[0].args;
  ASSERT_EQ(open.size(), 3u);
  EXPECT_EQ(open[0].asObject(), vx::Application::shared()) << "the application comes first";
  EXPECT_EQ(open[1].asString(), "vxsmart://messageCenter/detail");
  EXPECT_EQ(open[2]["source"].asString(), "mail");
  EXPECT_EQ(FakeState::shared().routes, std::vector<std::string>{"messageCenter /detail"})
      << "passed on, the service opens the route";

  // Push registration: each hooking module gets the messages it hooked.
  hookCalls().clear();
  const vx::Bytes token{0x01, 0xab};
  app.injectRemoteNotificationToken(token);
  app.registerForRemoteNotifications();
  vx::RunLoop::main().runUntilIdle();
  EXPECT_EQ(KavoSmartSDK::sharedInstance()->deviceToken(), token) << "passed on, the SDK registers the token";
  app.injectRemoteNotificationError(vx::Error("test", 7, "no network"));
  app.registerForRemoteNotifications();
  vx::RunLoop::main().runUntilIdle();
  app.deliverLocalNotification({{"id", vx::Value("n1")}});
  EXPECT_EQ(calls(), (std::vector<std::string>{"URLAndToken " + std::string(kVXAppDeviceTokenSelector),
                                               "URLAndFailure " + std::string(kVXAppRegistrationFailureSelector),
                                               "URLAndFailure " + std::string(kVXAppLocalNotificationSelector)}));
  ASSERT_EQ(hookCalls().size(), 3u);
  EXPECT_EQ(hookCalls()[0].args.at(1).asBytes(), token);
  auto error = hookCalls()[1].args.at(1).asObjectOf<VXErrorBox>();
  ASSERT_TRUE(error);
  EXPECT_EQ(error->error, vx::Error("test", 7));
  EXPECT_EQ(hookCalls()[2].args.at(1)["id"].asString(), "n1");
}

INSTANTIATE_TEST_SUITE_P(EitherModuleOrder, HookedMessageTest, ::testing::Bool());

}  // namespace
