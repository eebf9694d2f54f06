#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "VXOEMConfig_iOS/VXCustomConfig.h"
#include "VXOEMConfig_iOS/VXTheme.h"
#include "VXOEMConfig_iOS/VXThemeHelpers.h"
#include "VXPopupViewController/VXPopupViewController.h"
#include "vx/sys/Bundle.h"
#include "vx/sys/Clock.h"
#include "vx/sys/RunLoop.h"
#include "vx/sys/Sandbox.h"
#include "vx/sys/UserDefaults.h"
#include "vx/ui/Animation.h"
#include "vx/ui/Application.h"
#include "vx/ui/Button.h"
#include "vx/ui/Label.h"
#include "vx/ui/Screen.h"
#include "vx/ui/TestDriver.h"
#include "vx/ui/TraitCollection.h"
#include "vx/ui/Window.h"

namespace popup_presentation_test {

// A role picker as the member screens make one: a bar that keeps its
// touches, a title and a button, laid out at the bottom of a clear
// full-screen view.
class RolePicker : public VXPopupViewController {
 public:
  void viewDidLoad() override {
    view()->setBackgroundColor(vx::Color::clear());
    bar = std::make_shared<VXShapeLayerView>(vx::Rect{0, 600, 375, 56});
    bar->setAccessibilityIdentifier("bar");
    bar->setBackgroundColor(VXTheme::theme()->B4());
    view()->addSubview(bar);
    auto title = std::make_shared<vx::Label>();
    title->setText("Choose a role");
    title->setFrame({20, 610, 200, 30});
    view()->addSubview(title);
    auto owner = std::make_shared<vx::Button>();
    owner->setTitle("Owner", vx::ControlState::normal);
    owner->setFrame({20, 680, 335, 44});
    owner->addAction([this](vx::Control&) { ++ownerTaps; }, vx::ControlEvent::touchUpInside);
    view()->addSubview(owner);
  }
  std::shared_ptr<VXShapeLayerView> bar;
  int ownerTaps = 0;
};

class PopupPresentationTest : public ::testing::Test {
 protected:
  void SetUp() override {
    sandbox_ = std::make_unique<vx::TemporarySandbox>();
    const auto bundle = sandbox_->root() / "bundle";
    std::filesystem::create_directories(bundle);
    std::ofstream(bundle / "custom.json") << R"({"is_darkMode_support":true})";
    vx::Clock::setShared(std::make_shared<vx::ManualClock>());
    vx::Bundle::resetForTesting();
    vx::Bundle::setMainBundlePath(bundle.string());
    vx::UserDefaults::resetForTesting();
    resetShared();

    root_ = std::make_shared<vx::ViewController>();
    auto behind = std::make_shared<vx::Label>();
    behind->setText("Members");
    behind->setFrame({20, 100, 200, 30});
    root_->view()->addSubview(behind);
    window_ = std::make_shared<vx::Window>();
    window_->setRootViewController(root_);
    window_->makeKeyAndVisible();
    driver_.runUntilIdle();
    picker_ = std::make_shared<RolePicker>();
    picker_->setWillPresentBlock([this] { log_.push_back("willPresent"); });
    picker_->setDidPresentBlock([this] { log_.push_back("didPresent"); });
    picker_->setWillDismissBlock([this] { log_.push_back("willDismiss"); });
    picker_->setDidDismissBlock([this] { log_.push_back("didDismiss"); });
    picker_->setTouchBlock([this] { log_.push_back("touch"); });
  }
  void TearDown() override {
    picker_.reset();
    root_.reset();
    window_.reset();
    resetShared();
    vx::RunLoop::main().resetForTesting();
    vx::Bundle::setMainBundlePath({});
    vx::Bundle::resetForTesting();
    vx::UserDefaults::resetForTesting();
    vx::Clock::setShared(nullptr);
    sandbox_.reset();
  }
  static void resetShared() {
    vx::TransitionContext::resetForTesting();
    VXTheme::resetForTesting();
    VXCustomConfig::resetForTesting();
    vx::Window::resetForTesting();
    vx::Application::resetForTesting();
    vx::Animation::resetForTesting();
    vx::Screen::main()->resetToDefaults();
    vx::TraitCollection::setCurrent(vx::TraitCollection::phoneDefault());
  }
  void advance(double seconds) { vx::RunLoop::main().advance(vx::durationFromSeconds(seconds)); }
  void present() {
    picker_->presentPopupViewController(nullptr, [this] { log_.push_back("presented"); });
    driver_.runUntilIdle();
    log_.clear();
  }
  static bool hasAnimation(vx::AnimationKind kind, double duration, double damping = -1) {
    for (const auto& info : vx::Animation::running()) {
      if (info.kind == kind && info.duration == duration && (damping < 0 || info.springDamping == damping)) return true;
    }
    return false;
  }

  std::unique_ptr<vx::TemporarySandbox> sandbox_;
  std::shared_ptr<vx::Window> window_;
  std::shared_ptr<vx::ViewController> root_;
  std::shared_ptr<RolePicker> picker_;
  std::vector<std::string> log_;
  vx::TestDriver driver_;
};

TEST_F(PopupPresentationTest, StartsAsItsOwnCustomPortraitPresentation) {
  EXPECT_EQ(picker_->modalPresentationStyle(), vx::ModalPresentationStyle::custom);
  EXPECT_TRUE(picker_->touchAutoDismiss());
  EXPECT_TRUE(std::dynamic_pointer_cast<VXPopupSpringAnimator>(picker_->showAnimation()));
  EXPECT_TRUE(std::dynamic_pointer_cast<VXPopupFadeAnimator>(picker_->dismissAnimation()));
  EXPECT_FALSE(picker_->shouldAutorotate());
  EXPECT_EQ(picker_->supportedInterfaceOrientations(), vx::kOrientationMaskPortrait);
  const auto& background = picker_->backgroundView();
  EXPECT_EQ(background->frame(), (vx::Rect{}));
  EXPECT_EQ(picker_->backgroundView(), background) << "made once";
  const auto expected = N8(VXTheme::theme()->B1()).resolvedColor();
  EXPECT_EQ(background->backgroundColor().resolvedColor(), expected);

  struct Case {
    std::shared_ptr<VXPopupAnimatorBase> animator;
    double duration;
    double damping;  // -1: none
    double velocity;
  };
  const Case cases[] = {
      {std::make_shared<VXPopupSpringAnimator>(), 0.5, 1.0, 2.0},
      {std::make_shared<VXPopupFadeAnimator>(), 0.5, -1, 0},
      {std::make_shared<VXPopupZoomSpringAnimator>(), 0.8, 0.8, 2.0},
      {std::make_shared<VXPopupZoomFadeAnimator>(), 0.2, -1, 0},
  };
  for (const auto& c : cases) {
    EXPECT_DOUBLE_EQ(c.animator->duration(), c.duration);
    EXPECT_DOUBLE_EQ(c.animator->transitionDuration(nullptr), c.duration);
    EXPECT_DOUBLE_EQ(c.animator->delay(), 0);
    if (auto spring = std::dynamic_pointer_cast<VXPopupSpringAnimatorBase>(c.animator)) {
      EXPECT_DOUBLE_EQ(spring->springWithDamping(), c.damping);
      EXPECT_DOUBLE_EQ(spring->springVelocity(), c.velocity);
    } else {
      EXPECT_LT(c.damping, 0);
    }
  }
}

TEST_F(PopupPresentationTest, PresentsFromTheKeyWindowRootOverADimmedPresenter) {
  vx::Animation::setImmediate(false);
  picker_->presentPopupViewController(nullptr, [this] { log_.push_back("presented"); });
  // Both blocks run in the turn of the request, before the slide ends.
  EXPECT_EQ(log_, (std::vector<std::string>{"willPresent", "didPresent"}));
  EXPECT_EQ(root_->presentedViewController(), picker_);
  EXPECT_TRUE(hasAnimation(vx::AnimationKind::spring, 0.5, 1.0));
  advance(0.5);
  driver_.runUntilIdle();
  EXPECT_EQ(log_.back(), "presented");

  auto presentation = std::dynamic_pointer_cast<VXPopupPresentationController>(picker_->presentationController());
  ASSERT_TRUE(presentation);
  EXPECT_EQ(presentation->backgroundView(), picker_->backgroundView());
  auto* container = presentation->containerView();
  ASSERT_TRUE(container);
  ASSERT_FALSE(container->subviews().empty());
  EXPECT_EQ(container->subviews().front(), picker_->backgroundView()) << "the dimming view lies at the back";
  EXPECT_EQ(picker_->backgroundView()->frame(), container->bounds());
  EXPECT_DOUBLE_EQ(picker_->backgroundView()->alpha(), 1);
  EXPECT_FALSE(presentation->shouldRemovePresentersView());
  EXPECT_TRUE(root_->view()->window()) << "the presenting screen stays beneath";
  EXPECT_TRUE(driver_.isShowing("Choose a role"));
  EXPECT_TRUE(picker_->view()->transform().isIdentity());
  EXPECT_EQ(picker_->view()->frame(), container->bounds());
}

TEST_F(PopupPresentationTest, ATouchOnTheBareViewDismissesAndThenRunsTheTouchBlock) {
  present();
  vx::Animation::setImmediate(false);
  ASSERT_TRUE(driver_.tapAt({200, 300}).ok());  // above the content: the popup's own view
  EXPECT_EQ(log_, (std::vector<std::string>{"willDismiss", "didDismiss"})) << "the touch block waits for the end";
  EXPECT_TRUE(hasAnimation(vx::AnimationKind::timed, 0.5));
  EXPECT_DOUBLE_EQ(picker_->backgroundView()->alpha(), 0) << "fading out alongside";
  advance(0.5);
  driver_.runUntilIdle();
  EXPECT_EQ(log_, (std::vector<std::string>{"willDismiss", "didDismiss", "touch"}));
  EXPECT_FALSE(root_->presentedViewController());
  EXPECT_FALSE(driver_.isShowing("Choose a role"));
  // The fade animator puts the view back, so the same popup can come again.
  EXPECT_TRUE(picker_->view()->transform().isIdentity());
  EXPECT_DOUBLE_EQ(picker_->view()->alpha(), 1);

  vx::Animation::setImmediate(true);
  present();
  EXPECT_EQ(root_->presentedViewController(), picker_);
  EXPECT_TRUE(driver_.isShowing("Choose a role"));
}

TEST_F(PopupPresentationTest, TouchesOnTheBarOrControlsOrWithAutoDismissOffKeepThePopup) {
  present();
  ASSERT_TRUE(driver_.tap(driver_.findById("bar")).ok());
  ASSERT_TRUE(driver_.tap("Owner").ok());
  EXPECT_EQ(picker_->ownerTaps, 1);
  EXPECT_TRUE(log_.empty());
  EXPECT_EQ(root_->presentedViewController(), picker_);

  picker_->setTouchAutoDismiss(false);
  ASSERT_TRUE(driver_.tapAt({200, 300}).ok());
  driver_.runUntilIdle();
  EXPECT_TRUE(log_.empty()) << "no dismissal and no touch block";
  EXPECT_EQ(root_->presentedViewController(), picker_);

  // Dismissing from code runs the blocks around the request, not the touch block.
  picker_->dismissPopupViewControllerAnimated(false, [this] { log_.push_back("done"); });
  driver_.runUntilIdle();
  EXPECT_EQ(log_, (std::vector<std::string>{"willDismiss", "done", "didDismiss"}));
  EXPECT_FALSE(root_->presentedViewController());
}

TEST_F(PopupPresentationTest, ZoomAnimatorsGrowAndShrinkFromTheCentre) {
  picker_->setShowAnimation(std::make_shared<VXPopupZoomSpringAnimator>());
  picker_->setDismissAnimation(std::make_shared<VXPopupZoomFadeAnimator>());
  vx::Animation::setImmediate(false);
  picker_->presentPopupViewController(nullptr);
  EXPECT_TRUE(hasAnimation(vx::AnimationKind::spring, 0.8, 0.8));
  advance(0.8);
  driver_.runUntilIdle();
  EXPECT_EQ(root_->presentedViewController(), picker_);
  EXPECT_TRUE(picker_->view()->transform().isIdentity());

  picker_->dismissPopupViewControllerAnimated(true);
  EXPECT_TRUE(hasAnimation(vx::AnimationKind::timed, 0.2));
  EXPECT_EQ(picker_->view()->transform(), vx::AffineTransform::makeScale(0.01, 0.01));
  advance(0.2);
  driver_.runUntilIdle();
  EXPECT_FALSE(root_->presentedViewController());
  EXPECT_TRUE(picker_->view()->transform().isIdentity());
  EXPECT_DOUBLE_EQ(picker_->view()->alpha(), 1);
}

TEST_F(PopupPresentationTest, PresentsFromAGivenControllerAndNotWithoutOne) {
  auto other = std::make_shared<VXPopupViewController>();
  picker_->presentPopupViewController(root_);
  driver_.runUntilIdle();
  // Presented from the popup on top: a stack of popups.
  other->presentPopupViewController(picker_);
  driver_.runUntilIdle();
  EXPECT_EQ(picker_->presentedViewController(), other);
  other->dismissPopupViewControllerAnimated(false);
  picker_->dismissPopupViewControllerAnimated(false);
  driver_.runUntilIdle();
  EXPECT_FALSE(root_->presentedViewController());

  // No key window: nothing is asked and no block runs.
  window_->setHidden(true);
  vx::Window::resetForTesting();
  log_.clear();
  auto lone = std::make_shared<RolePicker>();
  lone->setWillPresentBlock([this] { log_.push_back("willPresent"); });
  lone->presentPopupViewController(nullptr);
  EXPECT_TRUE(log_.empty());
  EXPECT_FALSE(lone->presentingViewController());
}

TEST_F(PopupPresentationTest, ShapeBarFillFollowsTheThemeAndItsBackgroundStaysClear) {
  present();
  auto& bar = *picker_->bar;
  EXPECT_EQ(bar.backgroundColor().resolvedColor(), vx::Color::clear().resolvedColor());
  const auto theme = VXTheme::theme();
  ASSERT_TRUE(bar.shapeLayer().fillColor());
  EXPECT_EQ(bar.shapeLayer().fillColor()->resolvedColor(), theme->B4().resolvedColor());
  VXThemeManager::shareInstance()->changeThemePattern(1);
  EXPECT_EQ(bar.shapeLayer().fillColor()->resolvedColor(), theme->B4().resolvedColor());

  bar.setBackgroundColor(vx::Color::red());
  EXPECT_EQ(themeUIActionMap(bar).size(), 1u) << "a later colour replaces the action";
  VXThemeManager::shareInstance()->changeThemePattern(0);
  EXPECT_EQ(bar.shapeLayer().fillColor()->resolvedColor(), vx::Color::red().resolvedColor());

  auto plain = std::make_shared<VXShapeLayerView>();
  ASSERT_TRUE(plain->shapeLayer().fillColor());
  EXPECT_EQ(plain->shapeLayer().fillColor()->resolvedColor(), vx::Color::white().resolvedColor());
}

TEST_F(PopupPresentationTest, ADismissedPopupIsReleased) {
  std::weak_ptr<RolePicker> weak = picker_;
  present();
  ASSERT_TRUE(driver_.tapAt({200, 300}).ok());
  driver_.runUntilIdle();
  EXPECT_EQ(log_, (std::vector<std::string>{"willDismiss", "didDismiss", "touch"}));
  picker_.reset();
  EXPECT_TRUE(weak.expired()) << "no cycle through its animators, presentation or blocks";
}

TEST_F(PopupPresentationTest, ATouchOnAPopupPresentedFromAnotherDismissesOnlyTheTopOne) {
  present();
  auto top = std::make_shared<VXPopupViewController>();
  top->view()->setBackgroundColor(vx::Color::clear());
  std::vector<std::string> topLog;
  top->setTouchBlock([&topLog] { topLog.push_back("touch"); });
  top->presentPopupViewController(picker_);
  driver_.runUntilIdle();
  ASSERT_EQ(picker_->presentedViewController(), top);
  log_.clear();

  ASSERT_TRUE(driver_.tapAt({200, 300}).ok());
  driver_.runUntilIdle();
  EXPECT_EQ(topLog, std::vector<std::string>{"touch"});
  EXPECT_TRUE(log_.empty()) << "the popup beneath heard nothing";
  EXPECT_FALSE(picker_->presentedViewController());
  EXPECT_EQ(root_->presentedViewController(), picker_) << "the popup beneath stays";
}

}  // namespace popup_presentation_test
