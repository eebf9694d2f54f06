#include "ModuleTestSupport.h"
#include "vx/ui/Screen.h"
#include "vx/ui/Window.h"

#include "vx/sys/NotificationCenter.h"

namespace {

std::vector<std::string>& events() {
  static std::vector<std::string> log;
  return log;
}

// ---- Mix pairs

class MixNative : public vx::Object {
  VX_DECLARE_CLASS(MixNative, vx::Object)
};
class MixPartner : public vx::Object {
  VX_DECLARE_CLASS(MixPartner, vx::Object)
 public:
  static void defineClass(vx::ClassBuilder<MixPartner>& c) {
    c.method("partnerOnly", [](MixPartner& self, const vx::Array&) {
      return vx::Value(reinterpret_cast<std::int64_t>(&self));
    });
    c.classMethod("partnerClassOnly", [](const vx::ClassInfo&, const vx::Array&) { return vx::Value("class"); });
  }
};
class OwnForwarder : public vx::Object {
  VX_DECLARE_CLASS(OwnForwarder, vx::Object)
 public:
  vx::ObjectRef forwardingTarget(vx::Selector selector) override {
    return selector.name() == "partnerOnly" ? own : nullptr;
  }
  vx::ObjectRef own;
};
class OwnTarget : public vx::Object {
  VX_DECLARE_CLASS(OwnTarget, vx::Object)
 public:
  static void defineClass(vx::ClassBuilder<OwnTarget>& c) {
    c.method("partnerOnly", [](OwnTarget&, const vx::Array&) { return vx::Value("own"); });
  }
};

class MixHookTest : public ModuleManagerTest {
 protected:
  void SetUp() override {
    ModuleManagerTest::SetUp();
    events().clear();
  }
};

TEST_F(MixHookTest, ForwardsInstanceAndClassMessagesToPartner) {
  for (const auto* cls : {&MixNative::staticClass(), &MixPartner::staticClass(), &OwnForwarder::staticClass(),
                          &OwnTarget::staticClass()})
    ASSERT_TRUE(vx::ClassRegistry::shared().registerClass(*cls).ok());
  auto& bridge = VXModuleMixBridge::shareInstance();
  bridge.mixClass(&MixNative::staticClass(), &MixPartner::staticClass());
  bridge.mixClass(&MixNative::staticClass(), &OwnTarget::staticClass());  // never replaces
  bridge.mixClass(&OwnForwarder::staticClass(), &MixPartner::staticClass());
  bridge.generateMixForward();
  EXPECT_TRUE(bridge.mixForwardWorking());

  auto native = std::make_shared<MixNative>();
  auto partner = VXModuleCenter::moduleImplOfClass(&MixPartner::staticClass());
  EXPECT_EQ(vx::send(native, "partnerOnly").asInt(), reinterpret_cast<std::int64_t>(partner.get()));
  EXPECT_EQ(vx::sendClass(MixNative::staticClass(), "partnerClassOnly").asString(), "class");
  EXPECT_EQ(VXModuleMixBridge::bridgeTargetOfObj(*native), partner);

  auto own = std::make_shared<OwnForwarder>();
  own->own = std::make_shared<OwnTarget>();
  EXPECT_EQ(vx::send(own, "partnerOnly").asString(), "own") << "the class's own forwarding comes first";
  own->own = nullptr;
  EXPECT_EQ(vx::send(own, "partnerOnly").asInt(), reinterpret_cast<std::int64_t>(partner.get()));
}

// ---- Hooks

class HookProto {
 public:
  static constexpr std::string_view kProtocolName = "HookProto";
};
class HookOnlyProto {
 public:
  static constexpr std::string_view kProtocolName = "HookOnlyProto";
};

class HookedService : public vx::Object {
  VX_DECLARE_CLASS(HookedService, vx::Object)
 public:
  static void defineClass(vx::ClassBuilder<HookedService>& c) {
    c.method("greet", [](HookedService&, const vx::Array&) { return vx::Value("service"); });
    c.method("other", [](HookedService&, const vx::Array&) { return vx::Value("service-other"); });
  }
};

class HookerOne : public vx::Object {
  VX_DECLARE_CLASS(HookerOne, vx::Object)
 public:
  static void defineClass(vx::ClassBuilder<HookerOne>& c) {
    c.method("greet", [](HookerOne& self, const vx::Array&) {
      // The service's own implementation, reached through the bridge target.
      auto target = VXModuleMixBridge::bridgeTargetOfObj(self);
      return vx::Value(vx::send(target, "greet").asString() + "+one");
    });
    c.method("ownThing", [](HookerOne&, const vx::Array&) { return vx::Value("mine"); });
    c.method("registModuleHooks", [](HookerOne&, const vx::Array&) {
      return vx::Value::array({vx::Value(VXModuleHookInfo::hookInfoWith(vx::protocolOf<HookProto>(), "greet")),
                               vx::Value(VXModuleHookInfo::hookInfoWith(vx::protocolOf<HookOnlyProto>(), "ping")),
                               vx::Value(VXModuleHookInfo::hookInfoWith({}, "ignored"))});
    });
    c.method("ping", [](HookerOne&, const vx::Array&) { return vx::Value("pong"); });
  }
};
class HookerTwo : public vx::Object {
  VX_DECLARE_CLASS(HookerTwo, vx::Object)
 public:
  static void defineClass(vx::ClassBuilder<HookerTwo>& c) {
    c.method("greet", [](HookerTwo&, const vx::Array&) { return vx::Value("two"); });
  }
};

TEST_F(MixHookTest, HookProxyRoutesHookedSelectors) {
  VXModuleCenter::registService(&HookedService::staticClass(), vx::protocolOf<HookProto>());
  auto& bridge = VXModuleMixBridge::shareInstance();
  const vx::Selector greet("greet");
  bridge.hookService(vx::protocolOf<HookProto>(), greet, &HookerOne::staticClass());
  bridge.hookService(vx::protocolOf<HookProto>(), greet, &HookerTwo::staticClass());  // first hook wins
  bridge.hookService(vx::protocolOf<HookOnlyProto>(), vx::Selector("ping"), &HookerOne::staticClass());

  auto proxy = VXModuleCenter::serviceOf<HookProto>();
  ASSERT_TRUE(proxy);
  EXPECT_TRUE(proxy->isProxy());
  EXPECT_EQ(proxy->className(), "HookedService");
  EXPECT_TRUE(proxy->isKindOf<HookedService>());
  EXPECT_EQ(vx::send(proxy, greet).asString(), "service+one");
  EXPECT_EQ(vx::send(proxy, "other").asString(), "service-other");
  EXPECT_TRUE(vx::send(proxy, "nobodyHasThis").isNull());

  auto hooker = VXModuleCenter::moduleImplOfClass(&HookerOne::staticClass());
  auto target = VXModuleMixBridge::bridgeTargetOfObj(*hooker);
  ASSERT_TRUE(target);
  EXPECT_EQ(vx::send(target, "ownThing").asString(), "mine") << "an unhooked selector comes back to the module";

  // Hooks alone serve a protocol nobody registered.
  auto hooksOnly = VXModuleCenter::serviceOf<HookOnlyProto>();
  ASSERT_TRUE(hooksOnly);
  EXPECT_EQ(vx::send(hooksOnly, "ping").asString(), "pong");
  EXPECT_TRUE(vx::send(hooksOnly, "other").isNull());

  // Once the cached service is another object, the lookup returns it.
  VXModuleCenter::moduleService()->releaseImplOfModuelClass(&HookedService::staticClass());
  auto fresh = VXModuleCenter::serviceOf<HookProto>();
  EXPECT_FALSE(fresh->isProxy());
}

// ---- A whole launch from a module list

class LaunchService {
 public:
  static constexpr std::string_view kProtocolName = "LaunchService";
};

class LaunchTaskA : public vx::Object {
  VX_DECLARE_CLASS(LaunchTaskA, vx::Object)
 public:
  static void defineClass(vx::ClassBuilder<LaunchTaskA>& c) {
    c.classValue("runMode", 666);
    c.method("start", [](LaunchTaskA&, const vx::Array&) {
      events().push_back("taskA");
      return vx::Value();
    });
  }
};
class LaunchMixTask : public vx::Object {
  VX_DECLARE_CLASS(LaunchMixTask, vx::Object)
 public:
  static void defineClass(vx::ClassBuilder<LaunchMixTask>& c) {
    c.classValue("runMode", 1);
    c.method("start", [](LaunchMixTask&, const vx::Array&) {
      events().push_back("mixTask");
      return vx::Value();
    });
  }
};

template <class T>
void notifyMethod(vx::ClassBuilder<T>& c, const char* label) {
  c.method(kVXApplicationModulesDidFinishLoadingNotify, [label](T&, const vx::Array&) {
    events().push_back(std::string("loaded:") + label);
    return vx::Value();
  });
}

class LaunchModA : public vx::Object {
  VX_DECLARE_CLASS(LaunchModA, vx::Object)
 public:
  static void defineClass(vx::ClassBuilder<LaunchModA>& c) {
    notifyMethod(c, "A");
    c.method("registModuleServices", [](LaunchModA&, const vx::Array&) {
      return vx::Value::array({vx::Value(vxServiceInfo<LaunchService, LaunchModA>())});
    });
    c.method("registModuleRoutes", [](LaunchModA&, const vx::Array&) { return vx::Value::array({"routeA", 5}); });
    c.method("registRespondsNotifies", [](LaunchModA&, const vx::Array&) {
      return vx::Value::array({kVXApplicationModulesDidFinishLoadingNotify});
    });
    c.method("registLaunchTasks", [](LaunchModA&, const vx::Array&) { return vx::Value::array({"LaunchTaskA"}); });
    c.method("handleRouteWithScheme:host:path:params:", [](LaunchModA&, const vx::Array&) { return vx::Value(true); });
  }
};
class LaunchMix : public vx::Object {
  VX_DECLARE_CLASS(LaunchMix, vx::Object)
 public:
  static void defineClass(vx::ClassBuilder<LaunchMix>& c) {
    notifyMethod(c, "mix");
    c.method("registModuleServices", [](LaunchMix&, const vx::Array&) {
      return vx::Value::array({vx::Value(vxServiceInfo<LaunchService, LaunchMix>())});
    });
    c.method("registModuleRoutes", [](LaunchMix&, const vx::Array&) { return vx::Value::array({"mixRoute"}); });
    c.method("registRespondsNotifies", [](LaunchMix&, const vx::Array&) {
      return vx::Value::array({kVXApplicationModulesDidFinishLoadingNotify});
    });
    c.method("registLaunchTasks", [](LaunchMix&, const vx::Array&) { return vx::Value::array({"LaunchMixTask"}); });
    c.method("handleRouteWithScheme:host:path:params:", [](LaunchMix&, const vx::Array&) { return vx::Value(true); });
    c.method("mixExtra", [](LaunchMix&, const vx::Array&) { return vx::Value("extra"); });
  }
};
class LaunchModB : public vx::Object {
  VX_DECLARE_CLASS(LaunchModB, vx::Object)
 public:
  static void defineClass(vx::ClassBuilder<LaunchModB>& c) {
    notifyMethod(c, "B");
    c.method("registRespondsNotifies", [](LaunchModB&, const vx::Array&) {
      return vx::Value::array({kVXApplicationModulesDidFinishLoadingNotify});
    });
  }
};
class LaunchApp : public vx::Object {
  VX_DECLARE_CLASS(LaunchApp, vx::Object)
 public:
  static void defineClass(vx::ClassBuilder<LaunchApp>& c) {
    c.method("application:didFinishLaunchingWithOptions:", [](LaunchApp&, const vx::Array& a) {
      events().push_back("app:" + a[1]["mode"].asString());
      return vx::Value(true);
    });
  }
};

TEST_F(MixHookTest, LaunchSequenceWiresModulesInOrder) {
  for (const auto* cls : {&LaunchModA::staticClass(), &LaunchModB::staticClass(), &LaunchMix::staticClass(),
                          &LaunchApp::staticClass(), &LaunchTaskA::staticClass(), &LaunchMixTask::staticClass()})
    ASSERT_TRUE(vx::ClassRegistry::shared().registerClass(*cls).ok());
  useModuleList("launch.json");
  int posted = 0;
  auto token = vx::NotificationCenter::defaultCenter().addObserver(kVXApplicationModulesDidFinishLoadingNotify,
                                                                   [&](const vx::Notification&) { ++posted; });
  vx::ObjectRef keyWindowFor;
  VXModuleLoader::setKeyWindowHandler([&](const vx::ObjectRef& app) { keyWindowFor = app; });

  auto& loader = VXModuleLoader::sharedInstance();
  ASSERT_TRUE(loader.lastError().empty());
  EXPECT_TRUE(loader.application(vx::Value(), vx::Value::dict({{"mode", "cold"}})));
  // Serial task, then the modules' notification (module wins over its mix
  // partner), then the application service; the main-queue task comes later.
  EXPECT_EQ(events(), (std::vector<std::string>{"taskA", "loaded:A", "loaded:B", "app:cold"}));
  EXPECT_EQ(posted, 1);
  EXPECT_TRUE(std::dynamic_pointer_cast<LaunchApp>(keyWindowFor));
  vx::RunLoop::main().runUntilIdle();
  EXPECT_EQ(events().back(), "mixTask");

  // The module's own service record wins and the two classes are paired.
  auto service = VXModuleCenter::serviceOf<LaunchService>();
  EXPECT_TRUE(std::dynamic_pointer_cast<LaunchModA>(service));
  EXPECT_EQ(vx::send(service, "mixExtra").asString(), "extra");
  auto routes = VXRouteService::oneInstance();
  EXPECT_TRUE(routes->canOpenRoute("routeA"));
  EXPECT_TRUE(std::dynamic_pointer_cast<LaunchMix>(routes->moduleOfRoute("mixRoute")));

  // Launching again through loadConfig does nothing more.
  events().clear();
  loader.loadConfig();
  EXPECT_TRUE(events().empty());
}

TEST_F(MixHookTest, ModuleLoadTimesAreRecordedOnlyInDebugMode) {
  for (const auto* cls : {&LaunchModA::staticClass(), &LaunchModB::staticClass(), &LaunchMix::staticClass(),
                          &LaunchApp::staticClass(), &LaunchTaskA::staticClass(), &LaunchMixTask::staticClass()})
    ASSERT_TRUE(vx::ClassRegistry::shared().registerClass(*cls).ok());
  useModuleList("launch.json");
  VXModuleLoader::setKeyWindowHandler([](const vx::ObjectRef&) {});
  for (const bool debug : {false, true}) {
    SCOPED_TRACE(debug ? "debug mode" : "normal mode");
    VXModuleLoader::resetForTesting();
    VXModuleServiceRegistry::oneInstance()->resetForTesting();
    VXModuleMixBridge::shareInstance().resetForTesting();
    auto defaults = vx::UserDefaults::standard();
    defaults->setBool(debug, kVXModuleManagerDebugEnable);
    defaults->setObject(vx::Value("stale"), kVXDebugModuleLoadTime);
    ASSERT_TRUE(VXModuleLoader::sharedInstance().application(vx::Value(), vx::Value()));
    const auto record = defaults->objectForKey(kVXDebugModuleLoadTime);
    if (!debug) {
      EXPECT_EQ(record.asString(), "stale") << "neither removed nor written";
      continue;
    }
    // One entry per build module (the mix partner is not built), in seconds.
    ASSERT_TRUE(record.isDictionary());
    EXPECT_EQ(record.asDictionary().size(), 3u);
    for (const char* name : {"LaunchModA", "LaunchModB", "LaunchApp"}) {
      EXPECT_TRUE(record[name].isNumber()) << name;
      EXPECT_GE(record[name].asDouble(), 0) << name;
    }
  }
}

TEST_F(MixHookTest, ExtensionLaunchBuildsAndStartsModulesOnly) {
  for (const auto* cls : {&LaunchModA::staticClass(), &LaunchModB::staticClass(), &LaunchMix::staticClass(),
                          &LaunchApp::staticClass(), &LaunchTaskA::staticClass(), &LaunchMixTask::staticClass()})
    ASSERT_TRUE(vx::ClassRegistry::shared().registerClass(*cls).ok());
  useModuleList("launch.json");
  int posted = 0;
  auto token = vx::NotificationCenter::defaultCenter().addObserver(kVXApplicationModulesDidFinishLoadingNotify,
                                                                   [&](const vx::Notification&) { ++posted; });
  EXPECT_TRUE(VXModuleLoader::sharedInstance().extensionDidFinishInitial());
  // Modules, mix pairs, hooks and launch tasks; no key window, no
  // loaded announcement and no application launch.
  EXPECT_EQ(events(), std::vector<std::string>{"taskA"});
  EXPECT_EQ(posted, 0);
  EXPECT_EQ(vx::Window::keyWindow(), nullptr);
  EXPECT_TRUE(VXRouteService::oneInstance()->canOpenRoute("mixRoute"));
  EXPECT_EQ(vx::send(VXModuleCenter::serviceOf<LaunchService>(), "mixExtra").asString(), "extra");
  vx::RunLoop::main().runUntilIdle();
  EXPECT_EQ(events().back(), "mixTask");
}

TEST_F(MixHookTest, LaunchWithoutAKeyWindowShowsAWhiteOne) {
  for (const auto* cls : {&LaunchModA::staticClass(), &LaunchModB::staticClass(), &LaunchMix::staticClass(),
                          &LaunchApp::staticClass(), &LaunchTaskA::staticClass(), &LaunchMixTask::staticClass()})
    ASSERT_TRUE(vx::ClassRegistry::shared().registerClass(*cls).ok());
  useModuleList("launch.json");
  ASSERT_EQ(vx::Window::keyWindow(), nullptr);
  EXPECT_TRUE(VXModuleLoader::sharedInstance().application(vx::Value(), vx::Value()));
  auto window = vx::Window::keyWindow();
  ASSERT_TRUE(window);
  EXPECT_EQ(window->backgroundColor(), vx::Color::white());
  EXPECT_EQ(window->frame(), vx::Screen::main()->bounds());
}

TEST_F(MixHookTest, ConfigurationErrorStopsLaunch) {
  writeModuleList(R"({"modules": [], "application": "LaunchApp"})");
  auto& loader = VXModuleLoader::sharedInstance();
  EXPECT_EQ(loader.lastError(), "Not found any impl class for specify application module LaunchApp");
  EXPECT_FALSE(loader.application(vx::Value(), vx::Value()));
}

}  // namespace
