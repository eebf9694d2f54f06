// The loader collects the hook declarations of the build modules and turns
// them into hook proxies once every module is built.
#include "ModuleTestSupport.h"
#include "vx/runtime/Message.h"

namespace {

std::vector<std::string>& hookEvents() {
  static std::vector<std::string> log;
  return log;
}

class CollectedProto {
 public:
  static constexpr std::string_view kProtocolName = "CollectedProto";
};
class UnservedProto {
 public:
  static constexpr std::string_view kProtocolName = "UnservedProto";
};
class EmptyHookProto {
 public:
  static constexpr std::string_view kProtocolName = "EmptyHookProto";
};

std::shared_ptr<VXModuleHookInfo> hookRecord(vx::ProtocolId protocol, std::vector<std::string> selectors) {
  auto info = std::make_shared<VXModuleHookInfo>();
  info->hookProtocol = protocol;
  info->hookSelectorArr = std::move(selectors);
  return info;
}

// A hooking module answers each selector it hooks with its label followed by
// what the service's own implementation answers (through its bridge target).
template <class T>
void hookedMethod(vx::ClassBuilder<T>& c, const char* label, const char* selector) {
  c.method(selector, [label, selector](T& self, const vx::Array&) {
    auto own = VXModuleMixBridge::bridgeTargetOfObj(self);
    return vx::Value(std::string(label) + ">" + (own ? vx::send(own, selector).asString() : std::string("-")));
  });
}

// Listed in the module list before the service it hooks is registered.
class GreetHooker : public vx::Object {
  VX_DECLARE_CLASS(GreetHooker, vx::Object)
 public:
  static void defineClass(vx::ClassBuilder<GreetHooker>& c) {
    c.method("registModuleHooks", [](GreetHooker&, const vx::Array&) {
      return vx::Value::array({
          vx::Value(hookRecord(vx::protocolOf<CollectedProto>(), {"greet", "farewell"})),
          vx::Value(hookRecord({}, {"greet"})),                                  // no protocol: skipped
          vx::Value(hookRecord(vx::protocolOf<EmptyHookProto>(), {})),           // no selectors: skipped
          vx::Value("not a record"),                                             // skipped
          vx::Value(hookRecord(vx::protocolOf<VXApplicationServiceProtocol>(),  // the launch message itself
                               {"application:didFinishLaunchingWithOptions:"})),
      });
    });
    hookedMethod(c, "greeter", "greet");
    hookedMethod(c, "greeter", "farewell");
    c.method("application:didFinishLaunchingWithOptions:", [](GreetHooker& self, const vx::Array& args) {
      hookEvents().push_back("greeter:launch");
      return vx::send(VXModuleMixBridge::bridgeTargetOfObj(self), "application:didFinishLaunchingWithOptions:", args);
    });
  }
};

class OtherHooker : public vx::Object {
  VX_DECLARE_CLASS(OtherHooker, vx::Object)
 public:
  static void defineClass(vx::ClassBuilder<OtherHooker>& c) {
    c.method("registModuleHooks", [](OtherHooker&, const vx::Array&) {
      return vx::Value::array({
          vx::Value(hookRecord(vx::protocolOf<CollectedProto>(), {"greet", "other", "other"})),
          vx::Value(hookRecord(vx::protocolOf<UnservedProto>(), {"ping"})),
      });
    });
    hookedMethod(c, "other", "greet");
    hookedMethod(c, "other", "other");
    c.method("ping", [](OtherHooker&, const vx::Array&) { return vx::Value("pong"); });
  }
};

// Answers none of the declaration messages; its mix partner declares hooks,
// which the loader does not consult.
class SilentModule : public vx::Object {
  VX_DECLARE_CLASS(SilentModule, vx::Object)
 public:
  SilentModule() { hookEvents().push_back("silent built"); }
};
class SilentPartner : public vx::Object {
  VX_DECLARE_CLASS(SilentPartner, vx::Object)
 public:
  static void defineClass(vx::ClassBuilder<SilentPartner>& c) {
    c.method("registModuleHooks", [](SilentPartner&, const vx::Array&) {
      return vx::Value::array({vx::Value(hookRecord(vx::protocolOf<CollectedProto>(), {"own", "farewell"}))});
    });
    hookedMethod(c, "partner", "own");
    hookedMethod(c, "partner", "farewell");
  }
};

class CollectedService : public vx::Object {
  VX_DECLARE_CLASS(CollectedService, vx::Object)
 public:
  static void defineClass(vx::ClassBuilder<CollectedService>& c) {
    c.method("registModuleServices", [](CollectedService&, const vx::Array&) {
      return vx::Value::array({vx::Value(vxServiceInfo<CollectedProto, CollectedService>())});
    });
    for (const char* name : {"greet", "farewell", "other", "own"}) {
      c.method(name, [name](CollectedService&, const vx::Array&) { return vx::Value(std::string("service:") + name); });
    }
  }
};

class HookedApp : public vx::Object {
  VX_DECLARE_CLASS(HookedApp, vx::Object)
 public:
  static void defineClass(vx::ClassBuilder<HookedApp>& c) {
    c.method("application:didFinishLaunchingWithOptions:", [](HookedApp&, const vx::Array&) {
      hookEvents().push_back("app:launch");
      return vx::Value(true);
    });
  }
};

// The two hooking modules in either order of the module list; the service
// they hook is built after both.
class HookCollectionTest : public ModuleManagerTest, public ::testing::WithParamInterface<bool> {
 protected:
  void SetUp() override {
    ModuleManagerTest::SetUp();
    hookEvents().clear();
    for (const auto* cls : {&GreetHooker::staticClass(), &OtherHooker::staticClass(), &SilentModule::staticClass(),
                            &SilentPartner::staticClass(), &CollectedService::staticClass(), &HookedApp::staticClass()})
      ASSERT_TRUE(vx::ClassRegistry::shared().registerClass(*cls).ok());
    const std::string hookers = greeterFirst() ? R"("GreetHooker", "OtherHooker")" : R"("OtherHooker", "GreetHooker")";
    writeModuleList(R"({"modules": ["HookedApp", )" + hookers + R"(, "SilentModule", "CollectedService"],
                        "application": "HookedApp", "mixMap": {"SilentModule": "SilentPartner"}})");
  }
  static bool greeterFirst() { return GetParam(); }
};

TEST_P(HookCollectionTest, BuildModulesHooksBecomeProxiesInModuleListOrder) {
  ASSERT_TRUE(VXModuleLoader::sharedInstance().application(vx::Value(), vx::Value()));
  // The launch message itself reaches the hooking module, which passes it on.
  EXPECT_EQ(hookEvents(), (std::vector<std::string>{"silent built", "greeter:launch", "app:launch"}));

  auto service = VXModuleCenter::serviceOf<CollectedProto>();
  ASSERT_TRUE(service);
  ASSERT_TRUE(service->isProxy()) << "hooks made after every module, the service included, was built";
  const std::string firstOnGreet = greeterFirst() ? "greeter" : "other";
  const struct {
    const char* selector;
    std::string expected;
  } cases[] = {
      {"greet", firstOnGreet + ">service:greet"},  // the first module of the list hooking it wins
      {"farewell", "greeter>service:farewell"},    // every selector of a record
      {"other", "other>service:other"},            // a record's repeated selector
      {"own", "service:own"},                      // hooked only by a mix partner: not collected
  };
  for (const auto& c : cases) EXPECT_EQ(vx::send(service, c.selector).asString(), c.expected) << c.selector;

  // Hooks alone serve a protocol nobody registered.
  EXPECT_EQ(vx::send(VXModuleCenter::serviceOf<UnservedProto>(), "ping").asString(), "pong");
  auto& bridge = VXModuleMixBridge::shareInstance();
  EXPECT_FALSE(bridge.hookProxyOfProtocol(vx::protocolOf<EmptyHookProto>())) << "a record without selectors";
  EXPECT_FALSE(bridge.hookNativeProxyOf("SilentModule"));
  EXPECT_FALSE(bridge.hookNativeProxyOf("SilentPartner"));
  EXPECT_TRUE(bridge.hookNativeProxyOf("GreetHooker"));
}

INSTANTIATE_TEST_SUITE_P(EitherModuleOrder, HookCollectionTest, ::testing::Bool());

}  // namespace
