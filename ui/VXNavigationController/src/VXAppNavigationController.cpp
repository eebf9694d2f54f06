#include "VXNavigationController/VXAppNavigationController.h"

#include <cstdlib>
#include <optional>

#include "VXNavigationController/VXNaviBarAppearance.h"
#include "VXNavigationController/VXNaviRender.h"
#include "vx/sys/Bundle.h"

namespace {

// Key of the screen's "hide the top bar" wish among its associated values.
const char kTopBarHiddenKey = 0;

}  // namespace

VXAppNavigationController::VXAppNavigationController() = default;

VXAppNavigationController::VXAppNavigationController(const std::shared_ptr<vx::ViewController>& root)
    : vx::NavigationController(root) {}

std::shared_ptr<VXAppNavigationController> VXAppNavigationController::initWithRootViewController(
    const std::shared_ptr<vx::ViewController>& root) {
  return std::make_shared<VXAppNavigationController>(root);
}

void VXAppNavigationController::viewDidLoad() {
  vx::NavigationController::viewDidLoad();
  applyNaviBarAppearance();
  updateTopBarVisibility();
}

void VXAppNavigationController::viewWillAppear(bool animated) {
  vx::NavigationController::viewWillAppear(animated);
  // The appearance may have changed since the view was made.
  applyNaviBarAppearance();
  updateTopBarVisibility();
}

bool VXAppNavigationController::pushViewController(const std::shared_ptr<vx::ViewController>& controller,
                                                   bool animated) {
  if (!vx::NavigationController::pushViewController(controller, animated)) return false;
  applyNaviBarAppearance();
  updateTopBarVisibility(animated);
  return true;
}

std::shared_ptr<vx::ViewController> VXAppNavigationController::popViewController(bool animated) {
  auto popped = vx::NavigationController::popViewController(animated);
  if (popped) {
    applyNaviBarAppearance();
    updateTopBarVisibility(animated);
  }
  return popped;
}

std::vector<std::shared_ptr<vx::ViewController>> VXAppNavigationController::popToViewController(
    const vx::ViewController* controller, bool animated) {
  auto popped = vx::NavigationController::popToViewController(controller, animated);
  if (!popped.empty()) {
    applyNaviBarAppearance();
    updateTopBarVisibility(animated);
  }
  return popped;
}

std::vector<std::shared_ptr<vx::ViewController>> VXAppNavigationController::popToRootViewController(bool animated) {
  auto popped = vx::NavigationController::popToRootViewController(animated);
  if (!popped.empty()) {
    applyNaviBarAppearance();
    updateTopBarVisibility(animated);
  }
  return popped;
}

void VXAppNavigationController::applyNaviBarAppearance() {
  const auto& appearance = VXNaviBarAppearance::shareAppearance();
  auto& bar = navigationBar();
  bar.setBarTintColor(appearance.naviBarBackgroundColor());
  // The screen on top may ask for its own separator alpha.
  auto top = topViewController();
  const auto own = top ? vx_topBarSeperatorAlpha(*top) : std::nullopt;
  if (const auto& separator = bar.shadowView()) separator->setAlpha(own.value_or(appearance.naviBarSeparatorAlpha()));
  // Bar buttons (back and left) take the bar's tint; the title its colour.
  if (auto tint = appearance.naviBarBackItem().normalTintColor) bar.setTintColor(*tint);
  if (auto title = appearance.naviBarCenterItem().normalTintColor) {
    auto attributes = bar.titleTextAttributes();
    attributes.foregroundColor = *title;
    bar.setTitleTextAttributes(std::move(attributes));
  }
}

void VXAppNavigationController::updateTopBarVisibility(bool animated) {
  auto top = topViewController();
  const bool hidden = top && vx_topBarHidden(*top);
  if (hidden != isNavigationBarHidden()) setNavigationBarHidden(hidden, animated);
}

const std::string& vx_presentStyleKey() {
  static const std::string key = "vx_presentStyle";
  return key;
}

namespace {
std::optional<vx::ModalPresentationStyle> storedPresentStyle(const vx::ViewController& controller) {
  const auto stored = controller.associated(&vx_presentStyleKey());
  if (stored.isNumber()) return static_cast<vx::ModalPresentationStyle>(stored.asInt());
  return std::nullopt;
}

vx::ModalPresentationStyle infoPresentStyle() {
  if (auto bundle = vx::Bundle::main()) {
    const auto info = bundle->objectForInfoDictionaryKey("VX_ModalPresentationStyle");
    if (info.isNumber()) return static_cast<vx::ModalPresentationStyle>(info.asInt());
    // Settings files may hold the number as text.
    if (info.isString() && !info.asString().empty()) {
      return static_cast<vx::ModalPresentationStyle>(std::atoi(info.asString().c_str()));
    }
  }
  return vx::ModalPresentationStyle::fullScreen;
}
}  // namespace

vx::ModalPresentationStyle vx_storedOrDefaultPresentStyle(const vx::ViewController& controller) {
  return storedPresentStyle(controller).value_or(infoPresentStyle());
}

vx::ModalPresentationStyle VXAppNavigationController::modalPresentationStyle() const {
  if (auto stored = storedPresentStyle(*this)) return *stored;
  if (auto top = topViewController()) return top->modalPresentationStyle();
  return infoPresentStyle();
}

void VXAppNavigationController::setModalPresentationStyle(vx::ModalPresentationStyle style) {
  setAssociated(&vx_presentStyleKey(), vx::Value(static_cast<std::int64_t>(style)));
}

bool vx_topBarHidden(const vx::ViewController& controller) {
  return controller.associated(&kTopBarHiddenKey).asBool(false);
}

void setVx_topBarHidden(vx::ViewController& controller, bool hidden) {
  controller.setAssociated(&kTopBarHiddenKey, vx::Value(hidden));
  if (auto* nav = dynamic_cast<VXAppNavigationController*>(controller.navigationController())) {
    if (nav->topViewController().get() == &controller) nav->updateTopBarVisibility();
  }
}
