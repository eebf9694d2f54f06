#include "ModuleTestSupport.h"

#include "VXHybridContainer/VXHybridContainerProtocol.h"
#include "vx/sys/NotificationCenter.h"

namespace {

struct RouteCall {
  std::string module;
  vx::Value scheme;
  std::string host, path;
  vx::Dictionary params;
};
std::vector<RouteCall>& routeCalls() {
  static std::vector<RouteCall> calls;
  return calls;
}

// A route handler answering as told.
class RouteModule : public vx::Object {
  VX_DECLARE_CLASS(RouteModule, vx::Object)
 public:
  RouteModule() = default;
  RouteModule(std::string name, bool answer) : name(std::move(name)), answer(answer) {}
  std::string name;
  bool answer = true;
  static void defineClass(vx::ClassBuilder<RouteModule>& c) {
    c.method("handleRouteWithScheme:host:path:params:", [](RouteModule& self, const vx::Array& a) {
      routeCalls().push_back({self.name, a[0], a[1].asString(), a[2].asString(), a[3].asDictionary()});
      return vx::Value(self.answer);
    });
    c.method("registPriorityForRoutes", [](RouteModule& self, const vx::Array&) {
      return self.name == "prioritized" ? vx::Value::dict({{"Ranked", 50}}) : vx::Value();
    });
  }
};

// Vetoes routes named "blocked".
class RouteApp : public vx::Object {
  VX_DECLARE_CLASS(RouteApp, vx::Object)
 public:
  static void defineClass(vx::ClassBuilder<RouteApp>& c) {
    c.method("shouldOpenRouteWithScheme:host:path:params:",
             [](RouteApp&, const vx::Array& a) { return vx::Value(a[1].asString() != "blocked"); });
  }
};

class RouteTest : public ModuleManagerTest {
 protected:
  void SetUp() override {
    ModuleManagerTest::SetUp();
    routeCalls().clear();
    routes_ = VXRouteService::oneInstance();
  }
  std::shared_ptr<VXRouteService> routes_;
};

TEST_F(RouteTest, EncodingAndQueries) {
  EXPECT_EQ(vx_routeUrlEncode("a b/\xC3\xBC"), "a%20b%2F%C3%BC");
  EXPECT_EQ(vx_routeUrlEncode("AZaz09-._~"), "AZaz09-._~");
  auto query = VXRouteService::dictionaryFromQuery("a=1&&b=x%20y;c==2;d&e=5&a=3");
  EXPECT_EQ(query, (vx::Dictionary{{"a", "3"}, {"b", "x y"}, {"e", "5"}}));
  EXPECT_FALSE(_vx_dictionaryFromRouteQuery("").has_value());
}

struct UrlCase {
  const char* route;
  const char* scheme;
  const char* host;
  const char* path;
};

TEST_F(RouteTest, RouteUrls) {
  const std::vector<UrlCase> cases = {
      {"messageCenter", kVXModuleRouteFakeScheme, "messageCenter", ""},
      {"myapp://devList/detail?id=5", "myapp", "devList", "/detail"},
      {"://devList", kVXModuleRouteFakeScheme, "devList", ""},
      // a "?" before the "://" means no scheme
      {"jump?to=http://x", kVXModuleRouteFakeScheme, "jump", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.route);
    auto url = vx_URLWithRoute(c.route);
    ASSERT_TRUE(url);
    EXPECT_EQ(url->scheme, c.scheme);
    EXPECT_EQ(url->host, c.host);
    EXPECT_EQ(url->path, c.path);
  }
  EXPECT_FALSE(vx_URLWithRoute(""));
  EXPECT_FALSE(vx_URLWithRoute("bad host"));
}

TEST_F(RouteTest, MatchingIgnoresCaseAndPassesParameters) {
  auto module = std::make_shared<RouteModule>("center", true);
  routes_->registRoute("messageCenter", module);
  EXPECT_TRUE(routes_->canOpenRoute("MESSAGECENTER"));
  EXPECT_TRUE(routes_->openRoute("MessageCENTER?a=1&b=q%26r", {{"b", "given"}}));
  ASSERT_EQ(routeCalls().size(), 1u);
  EXPECT_TRUE(routeCalls()[0].scheme.isNull());
  EXPECT_EQ(routeCalls()[0].host, "MessageCENTER");
  EXPECT_EQ(routeCalls()[0].path, "");
  EXPECT_EQ(routeCalls()[0].params, (vx::Dictionary{{"a", "1"}, {"b", "given"}}));

  routes_->registRoute("devList", module);
  EXPECT_TRUE(routes_->openRoute("myapp://devList/detail?id=5", {}));
  EXPECT_EQ(routeCalls()[1].scheme.asString(), "myapp");
  EXPECT_EQ(routeCalls()[1].path, "/detail");
  EXPECT_EQ(routeCalls()[1].params, (vx::Dictionary{{"id", "5"}}));
}

TEST_F(RouteTest, PriorityDeclineAndUnhandled) {
  auto high = std::make_shared<RouteModule>("high", false);
  auto low = std::make_shared<RouteModule>("low", false);
  routes_->registRoute("shared", low, 0);
  routes_->registRoute("shared", high, 10);
  int unhandled = 0;
  routes_->registerUnhandledRoute([&](const vx::Value&, const std::string&, const std::string&,
                                      const vx::Dictionary&) { return ++unhandled > 0; });
  EXPECT_FALSE(routes_->openRoute("shared", {}));
  ASSERT_EQ(routeCalls().size(), 2u);
  EXPECT_EQ(routeCalls()[0].module, "high");
  EXPECT_EQ(routeCalls()[1].module, "low");
  EXPECT_EQ(unhandled, 0) << "a declined route never reaches the unhandled callback";

  low->answer = true;
  auto later = std::make_shared<RouteModule>("later", false);
  routes_->registRoute("shared", later, 0);  // same priority as low: asked before it
  routeCalls().clear();
  EXPECT_TRUE(routes_->openRoute("shared", {}));
  EXPECT_EQ(routeCalls().back().module, "low");
  EXPECT_EQ(routeCalls()[1].module, "later");

  EXPECT_TRUE(routes_->openRoute("unknownRoute", {}));
  EXPECT_EQ(unhandled, 1);

  auto prioritized = std::make_shared<RouteModule>("prioritized", true);
  routes_->registRoute("Ranked", prioritized);
  routes_->registRoute("Ranked", later, 10);
  EXPECT_EQ(routes_->moduleOfRoute("ranked"), prioritized);
}

TEST_F(RouteTest, GoneModuleAndUnregister) {
  auto module = std::make_shared<RouteModule>("gone", true);
  routes_->registRoute("transient", module);
  module.reset();
  EXPECT_FALSE(routes_->canOpenRoute("transient"));
  EXPECT_FALSE(routes_->openRoute("transient", {}));

  auto kept = std::make_shared<RouteModule>("kept", true);
  routes_->registRoute("kept", kept);
  routes_->unregistRoute("KEPT");
  EXPECT_EQ(routes_->moduleOfRoute("kept"), nullptr);
}

TEST_F(RouteTest, WebAddressesGoToWebContainer) {
  auto web = std::make_shared<RouteModule>("web", true);
  routes_->registRoute(kVXHybridContainerRoute, web);
  EXPECT_TRUE(routes_->openRoute("https://example.test/page?x=1", {{"a", 1}}));
  ASSERT_EQ(routeCalls().size(), 1u);
  EXPECT_EQ(routeCalls()[0].host, kVXHybridContainerRoute);
  EXPECT_EQ(routeCalls()[0].params.at("a").asInt(), 1);
  EXPECT_EQ(routeCalls()[0].params.at("url").asString(), "https://example.test/page?x=1");
  EXPECT_TRUE(vxHybridContainerCanOpenParams(routeCalls()[0].params));
}

TEST_F(RouteTest, ApplicationServiceMayVeto) {
  ASSERT_TRUE(vx::ClassRegistry::shared().registerClass<RouteApp>().ok());
  VXModuleCenter::registService(&RouteApp::staticClass(), vx::protocolOf<VXApplicationServiceProtocol>());
  auto module = std::make_shared<RouteModule>("m", true);
  routes_->registRoute("blocked", module);
  routes_->registRoute("open", module);
  EXPECT_FALSE(routes_->openRoute("blocked", {}));
  EXPECT_TRUE(routes_->openRoute("open", {}));
  EXPECT_EQ(routeCalls().size(), 1u);
}

// ---- Module notifications

class NotifyModule : public vx::Object {
  VX_DECLARE_CLASS(NotifyModule, vx::Object)
 public:
  std::vector<vx::Value> received;
  static void defineClass(vx::ClassBuilder<NotifyModule>& c) {
    c.method("userDidLogOut", [](NotifyModule& self, const vx::Array& a) {
      self.received.push_back(a.empty() ? vx::Value() : a[0]);
      return vx::Value();
    });
  }
};

using NotifyTest = ModuleManagerTest;

TEST_F(NotifyTest, RespondersAndPostedNotification) {
  auto service = std::dynamic_pointer_cast<VXNotifyService>(VXModuleCenter::notifyService());
  ASSERT_TRUE(service);
  auto module = std::make_shared<NotifyModule>();
  const vx::Selector logOut("userDidLogOut");
  service->registResponder(module, logOut);
  service->registResponder(module, logOut);
  service->registResponder(module, vx::Selector("userDidLoginSuccess"));  // not implemented: refused
  EXPECT_EQ(service->responderCount(logOut), 1u);
  EXPECT_EQ(service->responderCount(vx::Selector("userDidLoginSuccess")), 0u);

  std::vector<vx::Value> posted;
  auto token = vx::NotificationCenter::defaultCenter().addObserver(
      kVXUserDidLogOutNotification, [&](const vx::Notification& n) {
        posted.push_back(n.object);
        EXPECT_TRUE(n.userInfo.empty());
      });
  service->triggerNotify(logOut, vx::Value("why"), vx::Value(kVXUserDidLogOutNotification));
  ASSERT_EQ(module->received.size(), 1u);
  EXPECT_EQ(module->received[0].asString(), "why");
  ASSERT_EQ(posted.size(), 1u);
  EXPECT_EQ(posted[0].asString(), "why");

  service->triggerNotify(logOut, vx::Value(), vx::Value(""));
  service->triggerNotify(logOut, vx::Value(), vx::Value(7));
  EXPECT_EQ(module->received.size(), 3u);
  EXPECT_TRUE(module->received[1].isNull());
  EXPECT_EQ(posted.size(), 1u) << "empty or non-text names post nothing";

  service->unregistResponder(module, logOut);
  service->triggerNotify(logOut, vx::Value());
  EXPECT_EQ(module->received.size(), 3u);

  service->registResponder(module, logOut);
  module.reset();
  EXPECT_NO_THROW(service->triggerNotify(logOut, vx::Value()));
  EXPECT_EQ(service->responderCount(logOut), 0u);
}

}  // namespace
