#include "VXNavigationController/VXAppNavigationController.h"

#include <algorithm>
#include <cstdlib>
#include <optional>

#include "VXNavigationController/VXNaviBarAppearance.h"
#include "VXNavigationController/VXNaviBarView.h"
#include "VXNavigationController/VXNaviDelegateProxy.h"
#include "VXUIKit/VXScreenMetrics.h"
#include "vx/sys/ApplicationState.h"
#include "vx/sys/Bundle.h"
#include "vx/sys/NotificationCenter.h"
#include "vx/sys/RunLoop.h"
#include "vx/ui/AlertController.h"
#include "vx/ui/PanGestureRecognizer.h"
#include "vx/ui/ScrollView.h"

namespace {

// Drives the interactive pop from a pan anywhere on the screen.
void driveInteractivePop(vx::NavigationController& nav, vx::GestureRecognizer& recognizer) {
  auto& pan = static_cast<vx::PanGestureRecognizer&>(recognizer);
  const vx::View* view = nav.view().get();
  const double translation = pan.translationInView(view).x;
  const double velocity = pan.velocityInView(view).x;
  switch (recognizer.state()) {
    case vx::GestureRecognizerState::began:
      nav.handleInteractivePop(vx::InteractivePopPhase::began, translation, velocity);
      break;
    case vx::GestureRecognizerState::changed:
      nav.handleInteractivePop(vx::InteractivePopPhase::changed, translation, velocity);
      break;
    case vx::GestureRecognizerState::ended:
      nav.handleInteractivePop(vx::InteractivePopPhase::ended, translation, velocity);
      break;
    case vx::GestureRecognizerState::cancelled:
    case vx::GestureRecognizerState::failed:
      nav.handleInteractivePop(vx::InteractivePopPhase::cancelled, translation, velocity);
      break;
    case vx::GestureRecognizerState::possible:
      break;
  }
}

}  // namespace

VXAppNavigationController::VXAppNavigationController()
    : vx::NavigationController(std::make_shared<VXNavigationBar>()) {
  commonInit();
}

VXAppNavigationController::~VXAppNavigationController() = default;

void VXAppNavigationController::commonInit() {
  setVx_refreshEnable(*this, true);
  vx_naviInstallHooks();
}

std::shared_ptr<VXAppNavigationController> VXAppNavigationController::initWithRootViewController(
    const std::shared_ptr<vx::ViewController>& root) {
  auto nav = std::make_shared<VXAppNavigationController>();
  // The platform's own stack change: nothing is on screen yet, and the
  // root's bar is rendered when the view loads.
  if (root) nav->vx::NavigationController::setViewControllers({root}, false);
  return nav;
}

VXNavigationBar& VXAppNavigationController::naviBar() const {
  return static_cast<VXNavigationBar&>(navigationBar());
}

// ---- Life cycle

void VXAppNavigationController::viewDidLoad() {
  vx::NavigationController::viewDidLoad();
  setDelegate(std::static_pointer_cast<vx::NavigationControllerDelegate>(
      std::static_pointer_cast<VXAppNavigationController>(shared_from_this())));
  view()->setBackgroundColor(vx::Color::clear());
  if (auto gesture = interactivePopGestureRecognizer()) {
    gesture->setDelegate(std::static_pointer_cast<vx::GestureRecognizerDelegate>(
        std::static_pointer_cast<VXAppNavigationController>(shared_from_this())));
    gesture->setEnabled(true);
  }
  vx::NotificationCenter::defaultCenter().addObserver(
      std::static_pointer_cast<VXAppNavigationController>(shared_from_this()),
      vx::kApplicationWillEnterForegroundNotification,
      [](VXAppNavigationController& self, const vx::Notification&) { self.vx_appEnterForeground(); });
  // The screens pushed before the view existed get their bar now.
  if (auto top = topViewController(); top && vx_enableVXNaviRender(*top)) {
    setVx_refreshEnable(*this, true);
    vx_naviRefreshAll(*this);
  }
}

void VXAppNavigationController::viewDidAppear(bool animated) {
  vx::NavigationController::viewDidAppear(animated);
  view()->setNeedsLayout();
  view()->layoutIfNeeded();
}

void VXAppNavigationController::viewDidLayoutSubviews() {
  vx::NavigationController::viewDidLayoutSubviews();
  placeBar();
}

void VXAppNavigationController::vx_appEnterForeground() {
  std::weak_ptr<vx::Object> weak = weak_from_this();
  vx::RunLoop::main().post([weak] {
    if (auto self = std::static_pointer_cast<VXAppNavigationController>(weak.lock())) {
      if (auto view = self->viewIfLoaded()) {
        view->setNeedsLayout();
        view->layoutIfNeeded();
      }
    }
  });
}

void VXAppNavigationController::placeBar() {
  auto& bar = navigationBar();
  const double statusArea = modalPresentationStyle() == vx::ModalPresentationStyle::pageSheet ? 0
                            : vxIsNotchScreen()                                                 ? vxStatusBarHeight()
                                                                                                 : 20;
  const double ty = bar.transform().ty;
  auto frame = bar.frame();
  const double y = std::max(frame.origin.y, statusArea + ty);
  if (auto top = topViewController()) {
    auto insets = top->additionalSafeAreaInsets();
    if (insets.top != statusArea && insets.top == frame.origin.y) {
      insets.top = statusArea;
      top->setAdditionalSafeAreaInsets(insets);
    }
  }
  if (frame.origin.y != y) {
    frame.origin.y = y;
    bar.setFrame(frame);
  }
}

// ---- Stack

bool VXAppNavigationController::pushViewController(const std::shared_ptr<vx::ViewController>& controller,
                                                   bool animated) {
  const bool pushed = vx_navi_swiz_pushViewController(
      *this, controller, animated, [&] { return vx::NavigationController::pushViewController(controller, animated); });
  if (pushed && controller && vx_enableVXNaviRender(*controller) && !animated && presentedViewController()) {
    ::vx_refreshBlurAlpha(*this);
    ::vx_refreshHitThrough(*this);
  }
  return pushed;
}

std::shared_ptr<vx::ViewController> VXAppNavigationController::popViewController(bool animated) {
  std::shared_ptr<vx::ViewController> popped;
  const auto& stack = viewControllers();
  auto* below = stack.size() >= 2 ? stack[stack.size() - 2].get() : nullptr;
  vx_navi_swiz_pop(*this, below, [&] { popped = vx::NavigationController::popViewController(animated); });
  return popped;
}

std::vector<std::shared_ptr<vx::ViewController>> VXAppNavigationController::popToViewController(
    const vx::ViewController* controller, bool animated) {
  std::vector<std::shared_ptr<vx::ViewController>> popped;
  vx_navi_swiz_pop(*this, const_cast<vx::ViewController*>(controller),
                   [&] { popped = vx::NavigationController::popToViewController(controller, animated); });
  return popped;
}

std::vector<std::shared_ptr<vx::ViewController>> VXAppNavigationController::popToRootViewController(bool animated) {
  std::vector<std::shared_ptr<vx::ViewController>> popped;
  auto* root = viewControllers().empty() ? nullptr : viewControllers().front().get();
  vx_navi_swiz_pop(*this, root, [&] { popped = vx::NavigationController::popToRootViewController(animated); });
  return popped;
}

// ---- Delegate

void VXAppNavigationController::setDelegate(std::weak_ptr<vx::NavigationControllerDelegate> delegate) {
  auto strong = delegate.lock();
  if (strong && dynamic_cast<VXAppNavigationController*>(strong.get()) == this) {
    vx_navi_swiz_setDelegate(*this, strong);
    return;
  }
  externalDelegate_ = std::move(delegate);
  // The installed delegate stays this controller's proxy.
  if (!std::dynamic_pointer_cast<VXNaviDelegateProxy>(vx::NavigationController::delegate())) {
    vx_navi_swiz_setDelegate(*this, nullptr);
  }
}

void VXAppNavigationController::willShowViewController(vx::NavigationController& nav, vx::ViewController& controller,
                                                       bool animated) {
  if (auto external = externalDelegte()) external->willShowViewController(nav, controller, animated);
}

void VXAppNavigationController::didShowViewController(vx::NavigationController& nav, vx::ViewController& controller,
                                                      bool animated) {
  if (auto external = externalDelegte()) external->didShowViewController(nav, controller, animated);
}

std::shared_ptr<vx::ViewControllerAnimatedTransitioning> VXAppNavigationController::animationControllerForOperation(
    vx::NavigationController& nav, vx::NavigationOperation operation, vx::ViewController& from, vx::ViewController& to) {
  std::shared_ptr<vx::ViewControllerAnimatedTransitioning> animator;
  if (auto external = externalDelegte()) animator = external->animationControllerForOperation(nav, operation, from, to);
  setVx_refreshEnable(*this, animator != nullptr);
  return animator;
}

std::shared_ptr<vx::ViewControllerInteractiveTransitioning>
VXAppNavigationController::interactionControllerForAnimationController(vx::NavigationController& nav,
                                                                       vx::ViewControllerAnimatedTransitioning& animator) {
  if (auto external = externalDelegte()) return external->interactionControllerForAnimationController(nav, animator);
  return nullptr;
}

unsigned VXAppNavigationController::supportedInterfaceOrientations(vx::NavigationController& nav) {
  if (auto external = externalDelegte()) return external->supportedInterfaceOrientations(nav);
  return supportedInterfaceOrientations();
}

// ---- Swipe back

std::shared_ptr<vx::PanGestureRecognizer> VXAppNavigationController::fullScreenPopGestureRecognizer() {
  if (!fullScreenPop_) {
    std::weak_ptr<vx::Object> weak = weak_from_this();
    fullScreenPop_ = std::make_shared<vx::PanGestureRecognizer>([weak](vx::GestureRecognizer& recognizer) {
      if (auto self = std::static_pointer_cast<VXAppNavigationController>(weak.lock())) {
        driveInteractivePop(*self, recognizer);
      }
    });
    fullScreenPop_->setMaximumNumberOfTouches(1);
    fullScreenPop_->setDelegate(std::static_pointer_cast<vx::GestureRecognizerDelegate>(
        std::static_pointer_cast<VXAppNavigationController>(shared_from_this())));
  }
  return fullScreenPop_;
}

bool VXAppNavigationController::gestureRecognizerShouldBegin(vx::GestureRecognizer& recognizer) {
  auto top = topViewController();
  if (!top) return true;
  const auto type = vx_naviPresentPopGestureType(*top);
  const vx::GestureRecognizer* own = type == 2   ? fullScreenPop_.get()
                                     : type == 1 ? interactivePopGestureRecognizer().get()
                                                 : nullptr;
  return !(own && &recognizer == own) || vx_naviScreenAllowsPop(*top);
}

// ---- Bar-level refreshes

#define VX_APP_REFRESH_GUARD        \
  if (!vx_refreshEnable(*this)) return; \
  auto top = topViewController();   \
  if (!top) return;

void VXAppNavigationController::vx_refreshBarAlpha() {
  VX_APP_REFRESH_GUARD
  const bool hidden = vx_naviPresentHidden(*top);
  if (hidden && !vx_naviPresentUseAlphaInsteadHidden(*top)) {
    setNavigationBarHidden(true, false);
    return;
  }
  const double alpha = hidden ? 0 : vx_naviPresentAlpha(*top);
  if (alpha > 0 && isNavigationBarHidden()) {
    setNavigationBarHidden(false, false);
    vx_refreshSeparator();
    vx_refreshBackgroundAlpha();
    vx_refreshBlurAlpha();
  }
  naviBar().setNaviAlpha(std::clamp(alpha, 0.001, 1.0));
}

void VXAppNavigationController::vx_refreshTransform() {
  VX_APP_REFRESH_GUARD
  navigationBar().setTransform(vx_naviPresentTransform(*top));
}

void VXAppNavigationController::vx_refreshBackground() {
  VX_APP_REFRESH_GUARD
  vx_refreshBackgroundAlpha();
  vx_refreshBackgroundColor();
  vx_refreshBackgroundImage();
}

void VXAppNavigationController::vx_refreshBackgroundAlpha() {
  VX_APP_REFRESH_GUARD
  naviBar().setNaviBackgroundAlpha(vx_naviPresentBackgroundAlpha(*top));
}

void VXAppNavigationController::vx_refreshBackgroundColor() {
  VX_APP_REFRESH_GUARD
  naviBar().setNaviBackgroundColor(vx_naviPresentBackgroundColor(*top).value_or(vx::Color::white()));
}

void VXAppNavigationController::vx_refreshBackgroundImage() {
  VX_APP_REFRESH_GUARD
  naviBar().updateBackgroundWith(vx_naviPresentBackgroundImage(*top), vx_naviPresentBackgroundLayer(*top));
}

void VXAppNavigationController::vx_refreshSeparator() {
  VX_APP_REFRESH_GUARD
  naviBar().setNaviSeparatorColor(vx_naviPresentSeparatorColor(*top).value_or(vx::Color::clear()));
  naviBar().setNaviSeparatorAlpha(vx_naviPresentSeparatorAlpha(*top));
}

void VXAppNavigationController::vx_refreshBlurAlpha() {
  VX_APP_REFRESH_GUARD
  naviBar().setNaviBlurAlpha(vx_naviPresentBlurAlpha(*top));
}

void VXAppNavigationController::vx_refreshHitThrough() {
  VX_APP_REFRESH_GUARD
  naviBar().setNaviHitThrough(vx_naviPresentHitThrough(*top));
}

void VXAppNavigationController::vx_refreshPopGesture() {
  VX_APP_REFRESH_GUARD
  const auto type = viewControllers().size() > 1 ? vx_naviPresentPopGestureType(*top) : 0;
  auto edge = interactivePopGestureRecognizer();
  if (edge) edge->setEnabled(type == 1);
  auto full = fullScreenPopGestureRecognizer();
  full->setEnabled(type == 2);
  // The platform's pop runs for either gesture; the gestures decide.
  setInteractivePopEnabled(type == 1 || type == 2);
  if (type == 2) {
    auto host = viewIfLoaded();
    if (host) {
      const auto& attached = host->gestureRecognizers();
      if (std::find(attached.begin(), attached.end(), full) == attached.end()) host->addGestureRecognizer(full);
    }
  }
}
#undef VX_APP_REFRESH_GUARD

// ---- Status bar, orientation, presentation

vx::ViewController* VXAppNavigationController::vx_childVCForStatusBar() const {
  auto top = topViewController();
  auto visible = visibleViewController();
  if (!visible || visible == top) return top.get();
  auto presenting = visible->presentingViewController();
  if (presenting && presenting->presentedViewController() == visible) {
    return visible->isBeingDismissed() ? top.get() : visible.get();
  }
  return top.get();
}

const vx::ViewController* VXAppNavigationController::orientationScreen() const {
  if (auto* decisive = vx_orientationDecisiveVC(*this)) return decisive;
  auto visible = visibleViewController();
  if (visible && dynamic_cast<vx::AlertController*>(visible.get())) return topViewController().get();
  return visible.get();
}

bool VXAppNavigationController::shouldAutorotate() const {
  auto* screen = orientationScreen();
  return screen && screen != this ? screen->shouldAutorotate() : vx::ViewController::shouldAutorotate();
}

unsigned VXAppNavigationController::supportedInterfaceOrientations() const {
  auto* screen = orientationScreen();
  return screen && screen != this ? screen->supportedInterfaceOrientations()
                                  : vx::ViewController::supportedInterfaceOrientations();
}

vx::InterfaceOrientation VXAppNavigationController::preferredInterfaceOrientationForPresentation() const {
  auto* screen = orientationScreen();
  return screen && screen != this ? screen->preferredInterfaceOrientationForPresentation()
                                  : vx::ViewController::preferredInterfaceOrientationForPresentation();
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
