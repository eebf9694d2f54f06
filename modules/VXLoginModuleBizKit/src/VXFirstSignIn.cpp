#include "VXLoginModuleBizKit/VXFirstSignIn.h"

#include "VXModuleManager/VXModuleCenter.h"
#include "VXModuleManager/VXRouteService.h"
#include "vx/runtime/Message.h"
#include "vx/ui/Button.h"
#include "vx/ui/Color.h"
#include "vx/ui/Font.h"
#include "vx/ui/Label.h"

void VXFirstSignInService::defineClass(vx::ClassBuilder<VXFirstSignInService>& c) {
  c.adopts<VXModuleMainLoginProtocol>();
  c.method("mainLoginViewController", &VXFirstSignInService::mainLoginViewController);
}

vx::Value VXFirstSignInService::mainLoginViewController() {
  return vx::Value(vx::ObjectRef(std::make_shared<VXFirstSignInViewController>()));
}

vx::Array VXFirstSignInModuleServices() {
  return {vx::Value(vxServiceInfo<VXModuleMainLoginProtocol, VXFirstSignInService>())};
}

VXFirstSignInViewController::VXFirstSignInViewController() { setTitle("Sign in"); }

void VXFirstSignInViewController::viewDidLoad() {
  ZDBaseViewController::viewDidLoad();
  const auto& root = view();
  root->setBackgroundColor(vx::Color::white());
  const double width = root->bounds().size.width;

  auto heading = std::make_shared<vx::Label>();
  heading->setAccessibilityIdentifier(kVXFirstSignInTitleId);
  heading->setText("Welcome to vxsmart");
  heading->setFont(vx::Font::boldSystemFont(24));
  heading->setTextAlignment(vx::TextAlignment::center);
  heading->setFrame({{16, 200}, {width - 32, 32}});
  heading->setAutoresizingMask(vx::kAutoresizingFlexibleWidth);
  root->addSubview(heading);

  auto signIn = std::make_shared<vx::Button>(vx::ButtonType::system);
  signIn->setAccessibilityIdentifier(kVXFirstSignInButtonId);
  signIn->setTitle(std::string("Sign in"));
  signIn->setFrame({{16, 280}, {width - 32, 44}});
  signIn->setAutoresizingMask(vx::kAutoresizingFlexibleWidth);
  // The sign-in flow lives behind the login route; this screen only leads
  // there.
  signIn->addAction(
      [](vx::Control&) {
        if (auto routes = std::dynamic_pointer_cast<VXRouteService>(VXModuleCenter::routeService())) {
          routes->openRoute(kVXLoginRoute, vx::Dictionary{});
        }
      },
      vx::ControlEvent::touchUpInside);
  root->addSubview(signIn);
}

vx::Status VXFirstSignInRegisterClasses() {
  auto& registry = vx::ClassRegistry::shared();
  if (auto status = registry.registerClass<VXFirstSignInService>(); !status.ok()) return status;
  return registry.registerClass<VXFirstSignInViewController>();
}
