#pragma once
// Services of other subsystems as the application service meets them, each
// with switches a test sets and a record of what it was asked.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "VXHybridContainer/VXHybridContainerProtocol.h"
#include "VXModuleServices/VXLoginProtocols.h"
#include "VXMessageCenterModule/VXMessageCenterProtocols.h"
#include "VXModuleManager/VXModuleCenter.h"
#include "VXModuleManager/VXRouteService.h"
#include "VXModuleManager/VXTabProtocols.h"
#include "VXSmartApplicationModule/VXApplicationServices.h"
#include "vx/runtime/Class.h"
#include "vx/runtime/Object.h"
#include "vx/ui/Button.h"
#include "vx/ui/Label.h"
#include "vx/ui/ViewController.h"

inline std::shared_ptr<vx::ViewController> titled(const std::string& title) {
  auto controller = std::make_shared<vx::ViewController>();
  controller->setTitle(title);
  return controller;
}

struct FakeState {
  bool gestureEnabled = false;
  bool lockScreenUp = false;
  std::function<void()> unlockTask;
  bool consentFirst = false;
  bool splashEnabled = false;
  bool splashShowing = false;
  std::shared_ptr<VXRouteCallBackBox> splashFinish;
  bool voiceEnabled = false;
  bool reviewMode = false;
  bool debugPrompt = false;
  std::vector<std::string> pushCalls;
  std::vector<std::string> socialCalls;
  std::vector<std::string> routes;  // "host path" of every route handled
  std::vector<vx::Dictionary> routeParams;
  bool routeAnswer = true;
  std::vector<VXNotificationRequest> unconfirmed;
  std::vector<std::string> rootAnnouncements;

  static FakeState& shared() {
    static FakeState state;
    return state;
  }
  static void reset() { shared() = FakeState(); }
};

// A login module of the tests' own ("FakeLoginModule"): it serves the main
// login service with a first screen holding a title and a sign-in button.
inline constexpr const char* kFakeFirstSignInButtonId = "vx_login_sign_in";

class FakeFirstSignInViewController : public vx::ViewController {
  VX_DECLARE_CLASS(FakeFirstSignInViewController, vx::ViewController)
 public:
  void viewDidLoad() override {
    vx::ViewController::viewDidLoad();
    auto heading = std::make_shared<vx::Label>();
    heading->setText("Welcome to vxsmart");
    heading->setFrame({{16, 200}, {300, 32}});
    view()->addSubview(heading);
    auto signIn = std::make_shared<vx::Button>(vx::ButtonType::system);
    signIn->setAccessibilityIdentifier(kFakeFirstSignInButtonId);
    signIn->setTitle(std::string("Sign in"));
    signIn->setFrame({{16, 280}, {300, 44}});
    view()->addSubview(signIn);
  }
};

class FakeLoginModuleImpl : public vx::Object, public VXModuleMainLoginProtocol {
  VX_DECLARE_CLASS(FakeLoginModuleImpl, vx::Object)
 public:
  static void defineClass(vx::ClassBuilder<FakeLoginModuleImpl>& c) {
    c.adopts<VXModuleMainLoginProtocol>();
    c.method("registModuleServices", [](FakeLoginModuleImpl&, const vx::Array&) {
      return vx::Value(vx::Array{vx::Value(vxServiceInfo<VXModuleMainLoginProtocol, FakeLoginModuleImpl>())});
    });
    c.method("mainLoginViewController", &FakeLoginModuleImpl::mainLoginViewController);
  }
  vx::Value mainLoginViewController() override {
    return vx::Value(vx::ObjectRef(std::make_shared<FakeFirstSignInViewController>()));
  }
};

inline vx::Status FakeLoginModuleRegisterClasses() {
  auto& registry = vx::ClassRegistry::shared();
  if (auto status = registry.registerClass<FakeLoginModuleImpl>(); !status.ok()) return status;
  return registry.registerClass<FakeFirstSignInViewController>();
}

class FakeGesture : public vx::Object, public VXGesturePasswordProtocol {
  VX_DECLARE_CLASS(FakeGesture, vx::Object)
 public:
  bool enableGesture() override { return FakeState::shared().gestureEnabled; }
  std::shared_ptr<vx::ViewController> gestureViewController() override { return titled("Lock"); }
  bool isScreenUnlock() override { return FakeState::shared().lockScreenUp; }
  void unlockTask(std::function<void()> task) override { FakeState::shared().unlockTask = std::move(task); }
};

class FakeMessageCenter : public vx::Object, public VXMessageCenterProtocol {
  VX_DECLARE_CLASS(FakeMessageCenter, vx::Object)
 public:
  bool isShowAuthorityManagementPage() override { return FakeState::shared().consentFirst; }
  std::shared_ptr<vx::ViewController> authorityManagementViewController() override { return titled("Consent"); }
};

// The splash service is reached by message name.
class FakeSplash : public vx::Object {
  VX_DECLARE_CLASS(FakeSplash, vx::Object)
 public:
  static void defineClass(vx::ClassBuilder<FakeSplash>& c) {
    c.method("enableSplash", [](FakeSplash&, const vx::Array&) { return vx::Value(FakeState::shared().splashEnabled); });
    c.method("splashViewController", [](FakeSplash&, const vx::Array&) {
      return vx::Value(vx::ObjectRef(titled("Splash")));
    });
    c.method("isShowing", [](FakeSplash&, const vx::Array&) { return vx::Value(FakeState::shared().splashShowing); });
    c.method("setFinishTask:", [](FakeSplash&, const vx::Array& args) {
      FakeState::shared().splashFinish = args.empty() ? nullptr : args[0].asObjectOf<VXRouteCallBackBox>();
      return vx::Value();
    });
  }
};

class FakeReview : public vx::Object, public VXReviewModeProtocol {
  VX_DECLARE_CLASS(FakeReview, vx::Object)
 public:
  bool inAppleReviewMode() override { return FakeState::shared().reviewMode; }
  std::shared_ptr<vx::ViewController> singlePanelViewController() override { return titled("Panel"); }
};

// The release debugger is reached by message name.
class FakeDebugger : public vx::Object {
  VX_DECLARE_CLASS(FakeDebugger, vx::Object)
 public:
  static void defineClass(vx::ClassBuilder<FakeDebugger>& c) {
    c.method("needShowLaunchDebugAlert",
             [](FakeDebugger&, const vx::Array&) { return vx::Value(FakeState::shared().debugPrompt); });
    c.method("debugAlertVC", [](FakeDebugger&, const vx::Array&) { return vx::Value(vx::ObjectRef(titled("Debug"))); });
  }
};

class FakeVoice : public vx::Object, public VXVoiceServiceProtocol {
  VX_DECLARE_CLASS(FakeVoice, vx::Object)
 public:
  bool enabled(std::string_view, std::string_view) override { return FakeState::shared().voiceEnabled; }
};

class FakePush : public vx::Object, public VXSmartPushNotificationModuleProtocol, public VXPushConfirmProtocol {
  VX_DECLARE_CLASS(FakePush, vx::Object)
 public:
  void didRegisterForRemoteNotificationsWithDeviceToken(const vx::Bytes&) override {
    FakeState::shared().pushCalls.push_back("token");
  }
  void didFailToRegisterForRemoteNotificationsWithError(const vx::Error&) override {
    FakeState::shared().pushCalls.push_back("error");
  }
  void didReceiveRemoteNotification(const vx::Dictionary&,
                                    std::function<void(vx::BackgroundFetchResult)> completion) override {
    FakeState::shared().pushCalls.push_back(completion ? "remote" : "local");
    if (completion) completion(vx::BackgroundFetchResult::noData);
  }
  void fetchUnconfirmedRemoteNotificationWithReceived(const vx::Dictionary&, Process process, Success success,
                                                      Failure) override {
    auto requests = FakeState::shared().unconfirmed;
    for (auto& request : requests) process(request.content);
    success(requests);
  }
};

class FakeSocial : public vx::Object, public VXSocialModuleProtocol {
  VX_DECLARE_CLASS(FakeSocial, vx::Object)
 public:
  void registerWithType(int, std::string_view, std::string_view) override {}
  bool openURL(const vx::Value&, std::string_view url, const vx::Dictionary&) override {
    FakeState::shared().socialCalls.push_back("open " + std::string(url));
    return true;
  }
  bool continueUserActivity(const vx::Value&, const vx::Value& activity) override {
    FakeState::shared().socialCalls.push_back("activity " + activity["webUrl"].asString());
    return true;
  }
};

// Handles every route it is given; registered for the routes a test opens.
class RouteRecorder : public vx::Object {
  VX_DECLARE_CLASS(RouteRecorder, vx::Object)
 public:
  static void defineClass(vx::ClassBuilder<RouteRecorder>& c) {
    c.method("handleRouteWithScheme:host:path:params:", [](RouteRecorder&, const vx::Array& args) {
      auto& state = FakeState::shared();
      state.routes.push_back(args[1].asString() + " " + args[2].asString());
      state.routeParams.push_back(args[3].asDictionary());
      return vx::Value(state.routeAnswer);
    });
    c.method("vx_rootViewControllerDidReloaded", [](RouteRecorder&, const vx::Array& args) {
      auto controller = args.empty() ? nullptr : args[0].asObjectOf<vx::ViewController>();
      FakeState::shared().rootAnnouncements.push_back(controller ? controller->title() : "(none)");
      return vx::Value();
    });
  }
};

// A tab module with as many tabs as the test asks for.
class FakeTabModule : public vx::Object, public VXModuleTabProtocol {
  VX_DECLARE_CLASS(FakeTabModule, vx::Object)
 public:
  std::optional<VXTabItemAttributeList> registModuleTabItems() override {
    VXTabItemAttributeList list;
    for (int i = 0; i < tabCount(); ++i) {
      auto attribute = std::make_shared<VXTabItemAttribute>();
      attribute->setItemTitle("Tab" + std::to_string(i));
      attribute->setViewController(titled("Tab" + std::to_string(i)));
      list.push_back(attribute);
    }
    return list;
  }
  static int& tabCount() {
    static int count = 1;
    return count;
  }
};
