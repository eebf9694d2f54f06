// Putting an alert on the screen and taking it off: its window and root
// controller, the spring animations, the keyboard, the remove-all
// notification and the stacking of alert windows.
#include <algorithm>

#include "VXAlertView/VXAlertView.h"
#include "VXAlertView/VXAlertWindow.h"
#include "VXUIKit/VXViewControllerHelpers.h"
#include "vx/sys/RunLoop.h"
#include "vx/ui/Animation.h"
#include "vx/ui/Button.h"
#include "vx/ui/Keyboard.h"
#include "vx/ui/Screen.h"
#include "vx/ui/ScrollView.h"
#include "vx/ui/TextField.h"

void registerLiveAlert(const std::shared_ptr<VXAlertView>& alert);
void unregisterLiveAlert(const VXAlertView* alert);

namespace {

// The show and dismiss animations, both directions.
constexpr double kSpringDuration = 0.5;
constexpr double kSpringDamping = 1.0;
constexpr double kSpringVelocity = 0.5;

void spring(const std::function<void()>& animations, vx::AnimationCompletion completion) {
  vx::View::animateWithSpring(kSpringDuration, 0, kSpringDamping, kSpringVelocity, vx::AnimationOptions::none,
                              animations, std::move(completion));
}

bool isAlertWindowClass(const vx::Window& window) {
  return window.classInfo().name().find("Alert") != std::string::npos;
}

}  // namespace

// ---- Window and controller

VXAlertWindow::VXAlertWindow() : vx::Window(vx::Screen::main()->bounds()) {
  setAutoresizingMask(vx::kAutoresizingFlexibleWidth | vx::kAutoresizingFlexibleHeight);
  setOpaque(false);
  setBackgroundColor(vx::Color::clear());
  setWindowLevel(vx::WindowLevel::statusBar + 1);
}

VXAlertViewController::VXAlertViewController(const std::shared_ptr<VXAlertView>& alertView,
                                             std::shared_ptr<vx::View> view)
    : weakAlert_(alertView), container_(std::move(view)) {}

void VXAlertViewController::viewDidLoad() {
  vx::ViewController::viewDidLoad();
  view()->setBackgroundColor(vx::Color::clear());
  if (container_) {
    container_->setFrame(view()->bounds());
    view()->addSubview(container_);
  }
}

bool VXAlertViewController::shouldAutorotate() const {
  auto top = vxTopViewController();
  if (!top || top.get() == this) return vx::ViewController::shouldAutorotate();
  return top->shouldAutorotate();
}

unsigned VXAlertViewController::supportedInterfaceOrientations() const {
  // With no screen beneath to follow, the platform's own answer.
  auto top = vxTopViewController();
  if (!top || top.get() == this) return vx::ViewController::supportedInterfaceOrientations();
  return top->supportedInterfaceOrientations();
}

// ---- Showing

vx::Size VXAlertView::containerSize() const {
  if (viewController_) {
    const vx::Size size = viewController_->view()->bounds().size;
    if (size.width > 0 && size.height > 0) return size;
  }
  if (alertWindow_) return alertWindow_->bounds().size;
  return vx::Screen::main()->bounds().size;
}

void VXAlertView::showAnimated(bool animated, const std::shared_ptr<vx::View>& view, Completion completion) {
  if (!initialized_ || showing_ || dismissed_ || !viewController_) return;
  auto self = std::static_pointer_cast<VXAlertView>(shared_from_this());
  showInView_ = view;
  alertWindow_->setWindowLevel(vx::WindowLevel::statusBar + 1);
  if (view) {
    setupViewsWithSize(view->frame().size);
    layoutViewsWithSize(view->frame().size);
    isShowInView_ = true;
    view->addSubview(view_);
  } else {
    // Loads the controller's view, which takes the container in.
    (void)viewController_->view();
    setupViewsWithSize({0, 0});
    layoutViewsWithSize({0, 0});
    view_->setUserInteractionEnabled(false);
    // An alert already on screen goes out of sight behind this one, keeping
    // its state; the tracker brings it back when this one goes.
    for (const auto& window : vx::Window::windows()) {
      if (window != alertWindow_ && dynamic_cast<VXAlertWindow*>(window.get())) window->setHidden(true);
    }
    alertWindow_->makeKeyAndVisible();
  }
  showing_ = true;
  viewController_->retainAlertView();
  registerLiveAlert(self);
  addObservers();
  if (willShowHandler_) willShowHandler_(*this);
  if (animated) {
    spring([self] { self->animationViews(); },
           [self, completion](bool) { self->didShow(completion); });
  } else {
    animationViews();
    didShow(completion);
  }
}

void VXAlertView::didShow(const Completion& completion) {
  if (type_ == VXAlertViewType::VXAlertViewTypeTextField && !textFieldsArray_.empty()) {
    textFieldsArray_.front()->becomeFirstResponder();
  }
  if (view_) view_->setUserInteractionEnabled(true);
  if (completion) completion();
  if (didShowHandler_) didShowHandler_(*this);
}

void VXAlertView::animationViews() {
  if (!view_) return;
  backgroundView_->setAlpha(coverAlpha_);
  if (style_ == 0) {
    for (vx::View* panel : panelViews()) {
      panel->setTransform(vx::AffineTransform::identity());
      panel->setAlpha(1);
    }
  } else {
    for (vx::View* panel : panelViews()) {
      panel->setCenter(scrollViewCenterShowed_);
    }
  }
  if (style_ == 1 && cancelButtonOffsetY_ != 0 && cancelButton_) {
    for (vx::View* part : cancelViews()) {
      part->setCenter(cancelButtonCenterShowed_);
    }
    cancelSeperateView_->setCenter(cancelSepViewCenterShowed_);
  }
}

// ---- Dismissing

void VXAlertView::dismissAnimated(bool animated, Completion completion) {
  if (!showing_) return;
  auto self = std::static_pointer_cast<VXAlertView>(shared_from_this());
  view_->setUserInteractionEnabled(false);
  showing_ = false;
  view_->endEditing(true);
  if (willDismissHandler_) willDismissHandler_(*this);
  if (animated) {
    spring([self] { self->dismissAnimationView(); },
           [self, completion](bool) {
             self->dismissComplete();
             if (completion) completion();
           });
  } else {
    dismissAnimationView();
    dismissComplete();
    if (completion) completion();
  }
}

void VXAlertView::dismissAnimationView() {
  if (!view_) return;
  backgroundView_->setAlpha(0);
  if (style_ == 0) {
    for (vx::View* panel : panelViews()) {
      panel->setTransform(vx::AffineTransform::makeScale(0.9, 0.9));
      panel->setAlpha(0);
    }
  } else {
    for (vx::View* panel : panelViews()) {
      panel->setCenter(scrollViewCenterHidden_);
    }
    if (cancelSeperateView_) cancelSeperateView_->setCenter(cancelSepViewCenterHidden_);
  }
  if (style_ == 1 && cancelButtonOffsetY_ != 0 && cancelButton_) {
    for (vx::View* part : cancelViews()) {
      part->setCenter(cancelButtonCenterHidden_);
    }
  }
}

void VXAlertView::dismissComplete() {
  if (!viewController_) return;
  auto self = std::static_pointer_cast<VXAlertView>(shared_from_this());
  dismissed_ = true;
  showing_ = false;
  removeObservers();
  auto window = alertWindow_;
  if (window) window->setHidden(true);
  if (auto handler = std::move(didDismissHandler_)) {
    didDismissHandler_ = nullptr;
    handler(*this);
  }
  if (isShowInView_ && view_) view_->removeFromSuperview();
  unregisterLiveAlert(this);
  // Breaks the alert-controller cycle: the alert lives on only while a
  // caller holds it.
  viewController_->releaseAlertView();
  viewController_.reset();
  alertWindow_.reset();
  view_.reset();
  // Hiding the window above posted the platform's hidden notification; by
  // the tracker's deferred check the window is released, or at least no
  // longer tracked, so the alert it covered comes back.
  if (window) VXAlertWindowTracker::sharedInstance()->forgetWindow(window);
}

// ---- Observers

void VXAlertView::addObservers() {
  removeObservers();
  auto& center = vx::NotificationCenter::defaultCenter();
  std::weak_ptr<VXAlertView> weak = std::static_pointer_cast<VXAlertView>(shared_from_this());
  observers_.push_back(center.addObserver(vx::Keyboard::kWillShowNotification, [weak](const vx::Notification& note) {
    if (auto self = weak.lock()) self->keyboardVisibleChanged(note, true);
  }));
  observers_.push_back(center.addObserver(vx::Keyboard::kWillHideNotification, [weak](const vx::Notification& note) {
    if (auto self = weak.lock()) self->keyboardVisibleChanged(note, false);
  }));
  observers_.push_back(
      center.addObserver(vx::Keyboard::kWillChangeFrameNotification, [weak](const vx::Notification& note) {
        if (auto self = weak.lock()) self->keyboardFrameChanged(note);
      }));
  observers_.push_back(center.addObserver(vx::kWindowDidBecomeVisibleNotification, [weak](const vx::Notification& note) {
    if (auto self = weak.lock()) self->windowVisibleChanged(note);
  }));
  observers_.push_back(center.addObserver(kVXAlertRemoveAllAlertNotification, [weak](const vx::Notification&) {
    if (auto self = weak.lock()) self->removeSelfFromWindow();
  }));
}

void VXAlertView::removeObservers() { observers_.clear(); }

bool VXAlertView::followsKeyboard() const {
  return showing_ && alertWindow_ && !alertWindow_->isHidden() && alertWindow_->isKeyWindow();
}

void VXAlertView::keyboardVisibleChanged(const vx::Notification& note, bool willShow) {
  if (!followsKeyboard()) return;
  const vx::Value* end = note.userInfo.count(vx::Keyboard::kFrameEndKey) != 0
                             ? &note.userInfo.at(vx::Keyboard::kFrameEndKey)
                             : nullptr;
  if (!end) return;
  const vx::Rect frame = vx::Keyboard::rectFromValue(*end);
  if (frame.size.height == 0) return;
  double duration = vx::Keyboard::kAnimationDuration;
  if (auto it = note.userInfo.find(vx::Keyboard::kAnimationDurationKey); it != note.userInfo.end()) {
    duration = it->second.asDouble(duration);
  }
  std::uint32_t curve = vx::Keyboard::kAnimationCurve;
  if (auto it = note.userInfo.find(vx::Keyboard::kAnimationCurveKey); it != note.userInfo.end()) {
    curve = static_cast<std::uint32_t>(it->second.asDouble(curve));
  }
  auto self = std::static_pointer_cast<VXAlertView>(shared_from_this());
  const double height = willShow ? frame.size.height : 0;
  vx::View::animate(duration, 0, static_cast<vx::AnimationOptions>(curve << 16), [self, height] {
    self->keyboardHeight_ = height;
    if (self->view_) self->layoutViewsWithSize(self->view_->bounds().size);
  });
}

void VXAlertView::keyboardFrameChanged(const vx::Notification& note) {
  if (!followsKeyboard()) return;
  auto duration = note.userInfo.find(vx::Keyboard::kAnimationDurationKey);
  if (duration == note.userInfo.end() || duration->second.asDouble(-1) != 0) return;
  auto end = note.userInfo.find(vx::Keyboard::kFrameEndKey);
  if (end == note.userInfo.end()) return;
  keyboardHeight_ = vx::Keyboard::rectFromValue(end->second).size.height;
}

void VXAlertView::windowVisibleChanged(const vx::Notification& note) {
  auto window = note.object.asObjectOf<vx::Window>();
  if (window && window == alertWindow_ && viewController_) viewController_->view()->setNeedsLayout();
}

void VXAlertView::removeSelfFromWindow() {
  if (keepOnWindowWhenRecieveRemoveNotification_) return;
  dismissAnimated(false, nullptr);
}

// ---- Text fields

void VXAlertView::textFieldChanged(vx::TextField& field) {
  if (field.tag() != 0 || !disableButtonIfNoText_ || buttons_.empty()) return;
  buttons_.back()->setEnabled(!field.text().empty());
}

bool VXAlertView::textFieldShouldReturn(vx::TextField& field) {
  const auto next = static_cast<std::size_t>(field.tag()) + 1;
  if (next < textFieldsArray_.size()) {
    textFieldsArray_[next]->becomeFirstResponder();
  } else if (field.returnKeyType() == vx::ReturnKeyType::done) {
    field.resignFirstResponder();
  }
  return true;
}

// ---- Window tracker

std::shared_ptr<VXAlertWindowTracker> VXAlertWindowTracker::sharedInstance() {
  // Never released, so it never stops observing.
  static auto* shared = new std::shared_ptr<VXAlertWindowTracker>(std::make_shared<VXAlertWindowTracker>());
  return *shared;
}

void VXAlertWindowTracker::startObserving() {
  if (!tokens_.empty()) return;
  auto& center = vx::NotificationCenter::defaultCenter();
  std::weak_ptr<VXAlertWindowTracker> weak = std::static_pointer_cast<VXAlertWindowTracker>(shared_from_this());
  tokens_.push_back(center.addObserver(vx::kWindowDidBecomeVisibleNotification, [weak](const vx::Notification& note) {
    if (auto self = weak.lock()) self->windowVisibleChanged(note, true);
  }));
  tokens_.push_back(center.addObserver(vx::kWindowDidBecomeHiddenNotification, [weak](const vx::Notification& note) {
    if (auto self = weak.lock()) self->windowVisibleChanged(note, false);
  }));
}

std::shared_ptr<vx::Window> VXAlertWindowTracker::lastWindow() {
  std::erase_if(windowsArray_, [](const auto& container) { return !container->window(); });
  return windowsArray_.empty() ? nullptr : windowsArray_.back()->window();
}

void VXAlertWindowTracker::forgetWindow(const std::shared_ptr<vx::Window>& window) {
  std::erase_if(windowsArray_, [&window](const auto& container) {
    auto held = container->window();
    return !held || held == window;
  });
}

bool VXAlertWindowTracker::isWindowsArrayContains(const std::shared_ptr<vx::Window>& window) const {
  return std::any_of(windowsArray_.begin(), windowsArray_.end(),
                     [&window](const auto& container) { return container->window() == window; });
}

void VXAlertWindowTracker::windowVisibleChanged(const vx::Notification& note, bool visible) {
  auto window = note.object.asObjectOf<vx::Window>();
  if (!window || !isAlertWindowClass(*window)) return;
  auto last = lastWindow();
  if (!visible) {
    // Once the hidden window has been released, the alert window it
    // covered comes back.
    std::weak_ptr<vx::Window> gone = window;
    window.reset();
    std::weak_ptr<VXAlertWindowTracker> weak = std::static_pointer_cast<VXAlertWindowTracker>(shared_from_this());
    vx::RunLoop::main().post([weak, gone] {
      auto self = weak.lock();
      if (!self) return;
      // A window still referenced somewhere (a touch being delivered) but
      // no longer tracked has gone for good as well.
      auto still = gone.lock();
      if (still && self->isWindowsArrayContains(still)) return;
      still.reset();
      if (auto back = self->lastWindow()) back->makeKeyAndVisible();
    });
    return;
  }
  if (isWindowsArrayContains(window)) {
    // An older alert window shown again while a newer one is tracked goes
    // back behind it.
    if (last && last != window) {
      window->setHidden(true);
      last->makeKeyAndVisible();
    }
    return;
  }
  if (last && !dynamic_cast<VXAlertWindow*>(window.get())) last->setHidden(true);
  windowsArray_.push_back(VXAlertWindowContainer::containerWithWindow(window));
}
