#include "LoginTestSupport.h"

#include <filesystem>
#include <fstream>

#include "KavoSmartBaseKit/KavoSmartUser.h"
#include "KavoSmartBaseKit/KavoUser.h"
#include "VXAlertView/VXAlertView.h"
#include "VXFoundationKit_iOS/VXLocalizedBundleManager.h"
#include "VXKVStorageLibrary/VXKVInstance.h"
#include "VXKVStorageLibrary/VXKVStorage.h"
#include "VXSmartBusinessLibrary/ZDCountryService.h"
#include "vx/device/Telephony.h"
#include "VXLoginModuleBizKit/VXLoginModuleBiz.h"
#include "VXLoginModuleBizKit/UseCase/VXLoginUsecaseCenter.h"
#include "VXLoginModuleDefaultUISkin/VXLoginModuleDefaultUISkinImpl.h"
#include "VXModuleManager/VXModuleCenter.h"
#include "VXModuleManager/VXModuleLoader.h"
#include "VXModuleManager/VXModuleMixBridge.h"
#include "VXModuleManager/VXNotifyService.h"
#include "VXModuleManager/VXRouteService.h"
#include "VXNavigationController/VXNaviBarAppearance.h"
#include "VXOEMConfig_iOS/VXCustomConfig.h"
#include "VXOEMConfig_iOS/VXTheme.h"
#include "VXSmartBusinessLibrary/VXModalAlertQueue.h"
#include "VXUIKit/VXScreenMetrics.h"
#include "VXUIKit/VXViewControllerHelpers.h"
#include "vx/device/Reachability.h"
#include "vx/runtime/Message.h"
#include "vx/sys/NotificationCenter.h"
#include "vx/ui/Animation.h"
#include "vx/ui/Application.h"
#include "vx/ui/Label.h"
#include "vx/ui/NavigationController.h"
#include "vx/ui/Responder.h"
#include "vx/ui/Screen.h"
#include "vx/ui/TouchDispatcher.h"
#include "vx/ui/TraitCollection.h"
#include "vx/ui/UIClasses.h"

namespace login_test {

// ---- LoginTestApplication

void LoginTestApplication::defineClass(vx::ClassBuilder<LoginTestApplication>& c) {
  c.adopts<VXApplicationServiceProtocol>();
  c.method("reloadRootViewController", &LoginTestApplication::reloadRootViewController);
}

int& LoginTestApplication::reloadCount() {
  static int count = 0;
  return count;
}

std::weak_ptr<vx::Window>& LoginTestApplication::window() {
  static std::weak_ptr<vx::Window> window;
  return window;
}

void LoginTestApplication::reloadRootViewController() {
  ++reloadCount();
  auto target = window().lock();
  if (!target) return;
  if (KavoSmartUser::sharedInstance()->isLogin()) {
    auto tabs = std::make_shared<vx::TabBarController>();
    tabs->setViewControllers({std::make_shared<LoginTestHomeViewController>()});
    target->setRootViewController(tabs);
    return;
  }
  std::shared_ptr<vx::ViewController> first;
  if (auto login = VXModuleCenter::typedServiceOf<VXModuleMainLoginProtocol>()) {
    const vx::Value page = login->mainLoginViewController();
    first = std::dynamic_pointer_cast<vx::ViewController>(page.asObject());
  }
  if (!first) first = std::make_shared<vx::ViewController>();
  if (std::dynamic_pointer_cast<vx::NavigationController>(first) ||
      std::dynamic_pointer_cast<vx::TabBarController>(first)) {
    target->setRootViewController(first);
  } else {
    target->setRootViewController(VXAppNavigationController::initWithRootViewController(first));
  }
}

LoginTestHomeViewController::LoginTestHomeViewController() { setTitle("Home"); }

void LoginTestHomeViewController::viewDidLoad() {
  vx::ViewController::viewDidLoad();
  auto label = std::make_shared<vx::Label>();
  label->setText("Home");
  label->setAccessibilityIdentifier(kLoginTestHomeLabelId);
  label->setFrame({{16, 120}, {200, 30}});
  view()->addSubview(label);
}

// ---- LoginSandbox

void LoginSandbox::fillBundle() {
  std::ofstream(bundleDir_ / "custom.json") << "{\"config\": " << customConfigJson() << "}\n";
}

// ---- LoginUITest

void LoginUITest::resetUI() {
  VXAlertView::dismissAllForTesting();
  VXModalAlertQueue::resetForTesting();
  vx::Reachability::resetForTesting();
  vx::TouchDispatcher::resetForTesting();
  VXModuleLoader::resetForTesting();
  vx::Window::resetForTesting();
  vx::Application::resetForTesting();
  vx::Animation::resetForTesting();
  vx::Responder::resetFirstResponderForTesting();
  vx::Screen::main()->resetToDefaults();
  vxResetNotchScreenForTesting();
  vx::TraitCollection::setCurrent(vx::TraitCollection::phoneDefault());
  VXModuleServiceRegistry::oneInstance()->resetForTesting();
  VXModuleMixBridge::shareInstance().resetForTesting();
  VXRouteService::oneInstance()->resetForTesting();
  VXNaviBarAppearance::shareAppearance().resetForTesting();
  VXTheme::resetForTesting();
  VXCustomConfig::resetForTesting();
  VXLoginModuleBiz::resetForTesting();
  VXLoginUsecaseCenter::resetForTesting();
  KavoSmartUser::sharedInstance()->resetForTesting();
  LoginTestApplication::reloadCount() = 0;
  vx::Telephony::resetForTesting();
}

void LoginUITest::storeCountryList() {
  const std::tuple<const char*, const char*, const char*> countries[] = {
      {"49", "DE", "Germany"}, {"1", "US", "United States"}, {"44", "GB", "United Kingdom"},
      {"86", "CN", "China"},   {"7", "RU", "Russia"},        {"33", "FR", "France"}};
  vx::Array list;
  for (const auto& [code, abb, name] : countries) {
    list.emplace_back(vx::Dictionary{{"c", vx::Value(code)}, {"a", vx::Value(abb)}, {"n", vx::Value(name)}});
  }
  VXKVStorage::setObjectValue(vx::Value(list), ZDCountryService::storageKeyForLanguage(vxSystemLanguage()));
}

void LoginUITest::SetUp() {
  vx::testing::SdkCloudFixture<LoginSandbox>::SetUp();
  if (HasFatalFailure()) return;
  clock_ = std::make_shared<vx::ManualClock>();
  vx::Clock::setShared(clock_);
  resetUI();
  ASSERT_TRUE(vx::registerUIClasses().ok());
  vx::TouchDispatcher::install();
  VXModuleCenter::initialize();
  ASSERT_TRUE(VXLoginModuleDefaultUISkinRegisterClasses().ok());
  ASSERT_TRUE(vx::ClassRegistry::shared().registerClass<LoginTestApplication>().ok());
  ASSERT_TRUE(vx::ClassRegistry::shared().registerClass<LoginTestHomeViewController>().ok());
  registerServiceClass(&LoginTestApplication::staticClass(), vx::protocolOf<VXApplicationServiceProtocol>());

  // The login module, as the module loader would install it: its services
  // and its routes.
  auto module = VXModuleCenter::moduleImplOfClass(&VXLoginModuleDefaultUISkinImpl::staticClass());
  ASSERT_TRUE(module != nullptr);
  if (auto impl = std::dynamic_pointer_cast<VXLoginModuleDefaultUISkinImpl>(module)) {
    for (const auto& info : impl->registModuleServices()) {
      if (auto record = std::dynamic_pointer_cast<VXModuleServiceInfo>(info.asObject())) {
        VXModuleCenter::moduleService()->registService(record);
      }
    }
    for (const auto& route : impl->registModuleRoutes()) {
      VXRouteService::oneInstance()->registRoute(route.asString(), module);
    }
  }

  // The phone is in Germany, and the country list is the small one below
  // (as a cached cloud list), so calling codes resolve without the cloud.
  vx::Telephony::setCarrierISOCountryCode("de");
  storeCountryList();

  window_ = std::make_shared<vx::Window>();
  window_->makeKeyAndVisible();
  LoginTestApplication::window() = window_;
  drain();
}

void LoginUITest::TearDown() {
  VXAlertView::dismissAllForTesting();
  drain();
  LoginTestApplication::window().reset();
  if (window_) window_->setRootViewController(nullptr);
  drain();
  window_.reset();
  accounts_.reset();
  resetUI();
  vx::Clock::setShared(nullptr);
  vx::testing::SdkCloudFixture<LoginSandbox>::TearDown();
}

void LoginUITest::writeCustomConfig(const std::string& configJson) {
  std::ofstream(bundleDir_ / "custom.json") << "{\"config\": " << configJson << "}\n";
  VXCustomConfig::resetForTesting();
}

void LoginUITest::setConfig(const vx::Dictionary& properties) {
  (void)VXCustomConfig::sharedInstance();
  VXCustomConfig::registeCustomConfig(properties);
}

void LoginUITest::hideLoginGuidePage(bool hide) { setConfig({{"hideLoginGuidePage", vx::Value(hide)}}); }

std::shared_ptr<VXAppNavigationController> LoginUITest::showRoot(const std::shared_ptr<vx::ViewController>& page) {
  auto navigation = VXAppNavigationController::initWithRootViewController(page);
  setRoot(navigation);
  return navigation;
}

void LoginUITest::setRoot(const std::shared_ptr<vx::ViewController>& root) {
  window_->setRootViewController(root);
  drain();
  window_->layoutIfNeeded();
  drain();
}

void LoginUITest::pushPage(const std::shared_ptr<vx::ViewController>& page) {
  auto navigation = topNavigation();
  ASSERT_TRUE(navigation != nullptr) << "no navigation controller to push on";
  navigation->pushViewController(page, false);
  drain();
  vx::Animation::finishAll();
  drain();
}

void LoginUITest::reloadRoot() {
  vx::send(VXModuleCenter::applicationService(), "reloadRootViewController");
  drain();
}

std::shared_ptr<vx::ViewController> LoginUITest::topPage() const { return vxTopViewController(); }

std::shared_ptr<vx::NavigationController> LoginUITest::topNavigation() const {
  auto top = topPage();
  if (!top) return nullptr;
  if (auto navigation = std::dynamic_pointer_cast<vx::NavigationController>(top)) return navigation;
  auto* navigation = top->navigationController();
  return navigation ? std::dynamic_pointer_cast<vx::NavigationController>(navigation->shared_from_this()) : nullptr;
}

std::shared_ptr<vx::ViewController> LoginUITest::rootController() const {
  return window_ ? window_->rootViewController() : nullptr;
}

bool LoginUITest::showsTabBar() const {
  return std::dynamic_pointer_cast<vx::TabBarController>(rootController()) != nullptr;
}

void LoginUITest::signInAs(const std::string& uid, const std::string& userName) {
  auto user = KavoSmartUser::sharedInstance();
  user->setUid(uid);
  user->setUserName(userName);
  user->setSid("sid-" + uid);
}

void LoginUITest::signInWithRecord(const vx::Dictionary& record) { KavoUser::resetWithUserInfo(vx::Value(record), 0); }

void LoginUITest::signOutLocally() { KavoSmartUser::sharedInstance()->clearSession(); }

bool LoginUITest::isSignedIn() const { return KavoSmartUser::sharedInstance()->isLogin(); }

bool LoginUITest::openRoute(const std::string& route, const vx::Dictionary& params) {
  const bool opened = VXRouteService::oneInstance()->openRoute(route, params);
  drain();
  vx::Animation::finishAll();
  drain();
  return opened;
}

void LoginUITest::registerServiceClass(const vx::ClassInfo* cls, vx::ProtocolId protocol) {
  VXModuleCenter::registService(cls, protocol);
}

void LoginUITest::type(const std::string& identifier, const std::string& text) {
  auto view = driver_.findById(identifier);
  ASSERT_TRUE(view != nullptr) << "nothing on screen with identifier " << identifier;
  auto status = driver_.typeText(view, text);
  ASSERT_TRUE(status.ok()) << status.error().description();
}

void LoginUITest::tap(const std::string& identifierOrText) {
  auto status = driver_.tap(identifierOrText);
  ASSERT_TRUE(status.ok()) << status.error().description();
  vx::Animation::finishAll();
  drain();
}

std::vector<std::string> LoginUITest::alertTexts() const {
  std::vector<std::string> texts;
  for (const auto& alert : VXAlertView::shownAlerts()) {
    (void)alert;
  }
  if (!alertShown()) return texts;
  for (const auto& window : driver_.windows()) {
    if (window == window_) continue;
    vx::TestDriver alertDriver(window);
    auto shown = alertDriver.visibleTexts();
    texts.insert(texts.end(), shown.begin(), shown.end());
  }
  return texts;
}

bool LoginUITest::alertShown() const { return !VXAlertView::shownAlerts().empty(); }

void LoginUITest::tapAlertButton(const std::string& identifierOrTitle) { tap(identifierOrTitle); }

size_t LoginUITest::callCount(const std::string& api) const { return cloud_.callCount(api); }

}  // namespace login_test
