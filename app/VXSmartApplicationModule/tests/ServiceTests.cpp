// Routes held back behind the screens in front, quick actions, URLs,
// universal links, push hand-over and activation events.
#include "ApplicationTestSupport.h"
#include "Fakes.h"

namespace {

constexpr const char* kServiceModuleList = R"({
  "application": "VXSmartApplicationModule",
  "login": "FakeLoginModule",
  "modules": ["VXSmartApplicationModule", "FakeLoginModule"]
})";

class ServiceTest : public ApplicationTest {
 protected:
  void SetUp() override {
    ApplicationTest::SetUp();
    FakeState::reset();
    ASSERT_TRUE(vx::ClassRegistry::shared().registerClass<RouteRecorder>().ok());
    useModuleList(kServiceModuleList);
    recorder_ = std::make_shared<RouteRecorder>();
    for (const char* route : {"messageCenter", "smartCategory", "vx_family_speech", "vx_alexa_binding",
                              "vx_google_binding", "ziduzod"}) {
      routes()->registRoute(route, recorder_);
    }
  }
  static std::shared_ptr<VXRouteService> routes() {
    return std::dynamic_pointer_cast<VXRouteService>(VXModuleCenter::routeService());
  }
  std::shared_ptr<RouteRecorder> recorder_;
};

TEST_F(ServiceTest, RoutesWaitBehindLockAndSplashAndOpenOnceWhenTheyFinish) {
  registerService<VXGesturePasswordProtocol, FakeGesture>();
  VXModuleCenter::registService(&FakeSplash::staticClass(), vx::ProtocolId::named("VXSplashServiceProtocol"));
  ASSERT_TRUE(launch());
  struct Case {
    const char* name;
    bool lockUp, splashUp;
  };
  for (const auto& c : {Case{"gesture lock up", true, false}, Case{"splash showing", false, true}}) {
    SCOPED_TRACE(c.name);
    auto& state = FakeState::shared();
    state.lockScreenUp = c.lockUp;
    state.splashShowing = c.splashUp;
    state.routes.clear();
    state.routeParams.clear();

    EXPECT_FALSE(routes()->openRoute("messageCenter/list?x=1", {{"a", vx::Value(2)}}));
    EXPECT_TRUE(state.routes.empty()) << "held back while the screen is up";

    // The screen finishes; the route opens with the same host, path and
    // parameters.
    state.lockScreenUp = state.splashShowing = false;
    if (c.lockUp) {
      ASSERT_TRUE(state.unlockTask);
      state.unlockTask();
    } else {
      ASSERT_TRUE(state.splashFinish);
      state.splashFinish->call(vx::Value());
    }
    ASSERT_EQ(state.routes, std::vector<std::string>{"messageCenter /list"});
    EXPECT_EQ(state.routeParams[0].at("x").asString(), "1");
    EXPECT_EQ(state.routeParams[0].at("a").asInt(), 2);
  }
  // Nothing in front: routes go straight through.
  FakeState::shared().routes.clear();
  EXPECT_TRUE(routes()->openRoute("messageCenter", {}));
  EXPECT_EQ(FakeState::shared().routes.size(), 1u);
}

TEST_F(ServiceTest, QuickActionsListVoiceOnlyWithTheVoiceServiceAndNeedASignedInUser) {
  auto types = [] {
    std::vector<std::string> out;
    for (const auto& item : vx::Application::shared()->shortcutItems()) out.push_back(item.type);
    return out;
  };
  registerService<VXVoiceServiceProtocol, FakeVoice>();
  ASSERT_TRUE(launch());
  EXPECT_EQ(types(), (std::vector<std::string>{kVXApplication3DTouchAddDevice, kVXApplication3DTouchMessage}));
  FakeState::shared().voiceEnabled = true;
  service()->register3DTouchItem();
  EXPECT_EQ(types(), (std::vector<std::string>{kVXApplication3DTouchAddDevice, kVXApplication3DTouchVoice,
                                               kVXApplication3DTouchMessage}));
  EXPECT_EQ(vx::Application::shared()->shortcutItems()[0].iconName,
            "VXSmartApplicationModule.bundle/vx_shortcut_adddevice");

  struct Case {
    const char* type;
    bool signedIn;
    std::vector<std::string> routes;
  };
  const Case cases[] = {
      {kVXApplication3DTouchAddDevice, false, {}},
      {kVXApplication3DTouchAddDevice, true, {"smartCategory "}},
      {kVXApplication3DTouchVoice, true, {"vx_family_speech "}},
      {kVXApplication3DTouchMessage, true, {"messageCenter "}},
      {"SomethingElse", true, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.type) + (c.signedIn ? " signed in" : " signed out"));
    FakeState::shared().routes.clear();
    KavoSmartUser::sharedInstance()->clearSession();
    if (c.signedIn) signIn();
    std::optional<bool> answered;
    vx::Application::shared()->deliverShortcutItem({c.type, "", "", "", {}}, [&](bool ok) { answered = ok; });
    vx::RunLoop::main().runUntilIdle();
    EXPECT_EQ(FakeState::shared().routes, c.routes);
    EXPECT_EQ(answered, !c.routes.empty());
  }
}

TEST_F(ServiceTest, UniversalLinksOpenBindingsAndInAppRoutesOnly) {
  registerService<VXSocialModuleProtocol, FakeSocial>();
  ASSERT_TRUE(launch());
  struct Case {
    const char* name;
    std::string url;
    bool routeAnswer;
    bool expected;
    std::vector<std::string> routes;
    bool toSocial;
  };
  const Case cases[] = {
      {"alexa binding", "https://app.example/triple/alexa/x", true, true, {"vx_alexa_binding "}, true},
      {"google binding answers the route's answer", "https://app.example/a/flip", false, false,
       {"vx_google_binding "}, false},
      {"alexa return", "https://app.example/triple/fromalexa", true, true, {"vx_alexa_binding "}, true},
      {"link to an in-app route", "https://app.example/go?link=messageCenter%3Fid%3D7", true, true,
       {"messageCenter "}, true},
      {"link to a web address is not opened", "https://app.example/go?link=https%3A%2F%2Fevil.example%2Fp", true,
       true, {}, true},
      {"no link", "https://app.example/go", true, true, {}, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto& state = FakeState::shared();
    state.routes.clear();
    state.socialCalls.clear();
    state.routeAnswer = c.routeAnswer;
    EXPECT_EQ(vx::Application::shared()->deliverUserActivity(kVXActivityTypeBrowsingWeb, c.url), c.expected);
    EXPECT_EQ(state.routes, c.routes);
    EXPECT_EQ(state.socialCalls.size(), c.toSocial ? 1u : 0u);
  }
  // Another kind of activity opens nothing but still reaches the social
  // service.
  FakeState::shared().routes.clear();
  FakeState::shared().socialCalls.clear();
  EXPECT_TRUE(vx::Application::shared()->deliverUserActivity("other", "https://app.example/a/flip"));
  EXPECT_TRUE(FakeState::shared().routes.empty());
  EXPECT_EQ(FakeState::shared().socialCalls.size(), 1u);
}

TEST_F(ServiceTest, ApplicationURLsOpenTheirRouteOncePerSecond) {
  writeCustomConfig(R"({"app_scheme": "vxsmart"})");
  ASSERT_TRUE(launch());
  ASSERT_EQ(VXCustomConfig::sharedInstance()->appScheme(), "vxsmart");
  auto& app = *vx::Application::shared();
  auto& state = FakeState::shared();
  EXPECT_TRUE(app.deliverURL("VXSmart://messageCenter/detail?id=5", {{"source", vx::Value("mail")}}));
  ASSERT_EQ(state.routes, std::vector<std::string>{"messageCenter /detail"});
  EXPECT_EQ(state.routeParams[0].at("id").asString(), "5");
  EXPECT_EQ(state.routeParams[0].at("source").asString(), "mail") << "the options travel as parameters";

  EXPECT_TRUE(app.deliverURL("VXSmart://messageCenter/detail?id=5")) << "the repeat is answered";
  EXPECT_EQ(state.routes.size(), 1u) << "but not opened again";
  clock_->advance(vx::durationFromSeconds(0.5));
  vx::RunLoop::main().runUntilIdle();
  EXPECT_TRUE(app.deliverURL("VXSmart://messageCenter/detail?id=5"));
  EXPECT_EQ(state.routes.size(), 1u);
  clock_->advance(vx::durationFromSeconds(0.6));
  vx::RunLoop::main().runUntilIdle();
  EXPECT_TRUE(app.deliverURL("VXSmart://messageCenter/detail?id=5"));
  EXPECT_EQ(state.routes.size(), 2u) << "a second after the first it opens again";
}

TEST_F(ServiceTest, OpenedURLsOfOtherSchemesGoToTheSocialService) {
  ASSERT_TRUE(launch());
  EXPECT_FALSE(vx::Application::shared()->deliverURL("wx123://oauth?code=1")) << "nobody handles it";
  registerService<VXSocialModuleProtocol, FakeSocial>();
  EXPECT_TRUE(vx::Application::shared()->deliverURL("wx123://oauth?code=1"));
  EXPECT_EQ(FakeState::shared().socialCalls, std::vector<std::string>{"open wx123://oauth?code=1"});
  EXPECT_FALSE(vx::Application::shared()->deliverURL("amznapp://x")) << "no Amazon handler registered";
}

TEST_F(ServiceTest, PushGoesToThePushServiceElseTheTokenToTheSDK) {
  ASSERT_TRUE(launch());
  auto& app = *vx::Application::shared();
  const vx::Bytes token{0x01, 0xab};
  app.injectRemoteNotificationToken(token);
  app.registerForRemoteNotifications();
  vx::RunLoop::main().runUntilIdle();
  EXPECT_EQ(KavoSmartSDK::sharedInstance()->deviceToken(), token) << "no push service: the SDK registers it";
  std::optional<vx::BackgroundFetchResult> fetched;
  app.deliverRemoteNotification({{"link", vx::Value("messageCenter")}},
                                [&](vx::BackgroundFetchResult r) { fetched = r; });
  vx::RunLoop::main().runUntilIdle();
  EXPECT_EQ(fetched, vx::BackgroundFetchResult::noData) << "the system always hears an answer";

  registerService<VXSmartPushNotificationModuleProtocol, FakePush>();
  app.injectRemoteNotificationToken(token);
  app.registerForRemoteNotifications();
  vx::RunLoop::main().runUntilIdle();
  app.injectRemoteNotificationError(vx::Error("test", 1, "no network"));
  app.registerForRemoteNotifications();
  vx::RunLoop::main().runUntilIdle();
  app.deliverRemoteNotification({}, [](vx::BackgroundFetchResult) {});
  app.deliverLocalNotification({});
  vx::RunLoop::main().runUntilIdle();
  // A local notification reaches the push service without a completion.
  EXPECT_EQ(FakeState::shared().pushCalls, (std::vector<std::string>{"token", "error", "remote", "local"}));
}

TEST_F(ServiceTest, UnconfirmedPushesOfTheSameUserAreScheduledWithTheirTime) {
  registerService<VXSmartPushNotificationModuleProtocol, FakePush>();
  VXModuleCenter::registService(&FakePush::staticClass(), vx::protocolOf<VXPushConfirmProtocol>());
  VXUserNotificationCenter::currentNotificationCenter().setAllowsAnyNotificationType(true);
  VXNotificationRequest stamped{"a", {"Door", "", "opened", {{"ts", vx::Value("1600000000000")}}}};
  VXNotificationRequest plain{"b", {"Hello", "", "", {}}};
  FakeState::shared().unconfirmed = {stamped, plain};
  signIn();
  ASSERT_TRUE(launch());

  auto requests = VXUserNotificationCenter::currentNotificationCenter().pendingNotificationRequests();
  ASSERT_EQ(requests.size(), 2u);
  EXPECT_EQ(requests[0].content.title.front(), '[');
  EXPECT_NE(requests[0].content.title.find("]Door"), std::string::npos);
  EXPECT_EQ(requests[1].content.title, "Hello");
  EXPECT_EQ(VXUserNotificationCenter::currentNotificationCenter().delegate(),
            VXModuleCenter::serviceOf<VXSmartPushNotificationModuleProtocol>())
      << "the push service hears the notification centre";
}

TEST_F(ServiceTest, ActivationSendsItsEventEachTimeAndTheLanguageEventOnChange) {
  registerService<VXAnalyticsEventProtocol, RecordingAnalytics>();
  ASSERT_TRUE(launch());
  RecordingAnalytics::events().clear();
  service()->applicationDidBecomeActive();
  service()->applicationDidBecomeActive();
  EXPECT_EQ(RecordingAnalytics::ids(), std::vector<std::string>(2, kVXEventBecameActive))
      << "the language was already seen at launch";
}

}  // namespace
