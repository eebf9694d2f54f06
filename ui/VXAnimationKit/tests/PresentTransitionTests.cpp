#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "AnimationKitFixture.h"
#include "VXAnimationKit/VXPresentTransition.h"
#include "VXAnimationKit/VXTransitionViewMatcher.h"
#include "VXAnimationKit/VXViewTransitionAdditions.h"
#include "vx/ui/ImageView.h"
#include "vx/ui/Label.h"
#include "vx/ui/View.h"
#include "vx/ui/ViewController.h"

namespace present_transition_test {

using animkit_test::AnimationKitTest;

std::shared_ptr<vx::View> keyedView(const vx::Rect& frame, const std::string& key, vx::View& parent) {
  auto view = std::make_shared<vx::View>(frame);
  setVx_transitionId(*view, key);
  parent.addSubview(view);
  return view;
}

class Screen : public vx::ViewController {
 public:
  explicit Screen(std::string title) : title_(std::move(title)) {}
  void viewDidLoad() override {
    view()->setBackgroundColor(vx::Color::white());
    auto label = std::make_shared<vx::Label>(vx::Rect{20, 60, 200, 30});
    label->setText(title_);
    view()->addSubview(label);
    if (build) build(*view());
  }
  std::function<void(vx::View&)> build;

 private:
  std::string title_;
};

class PresentTransitionTest : public AnimationKitTest {
 protected:
  void SetUp() override {
    AnimationKitTest::SetUp();
    root_ = std::make_shared<Screen>("Home");
    root_->build = [this](vx::View& v) {
      avatar_ = keyedView({20, 100, 50, 50}, "avatar", v);
      avatar_->setBackgroundColor(vx::Color::red());
      avatar_->layer().setCornerRadius(25);
    };
    window_->setRootViewController(root_);
    drain();
  }
  void TearDown() override {
    root_.reset();
    avatar_.reset();
    AnimationKitTest::TearDown();
  }
  std::shared_ptr<Screen> makeDetail() {
    auto detail = std::make_shared<Screen>("Profile");
    detail->setModalPresentationStyle(vx::ModalPresentationStyle::fullScreen);
    detail->build = [this](vx::View& v) {
      bigAvatar_ = keyedView({100, 300, 120, 120}, "avatar", v);
      bigAvatar_->setBackgroundColor(vx::Color::blue());
    };
    setVx_enableTransition(*detail, true);
    return detail;
  }
  // The snapshots flying in the overlay of the transition under way.
  static const std::vector<std::shared_ptr<vx::View>>& flying() {
    return VXPresentTransition::sharedInstanced()->snapShots();
  }

  std::shared_ptr<Screen> root_;
  std::shared_ptr<vx::View> avatar_, bigAvatar_;
};

TEST_F(PresentTransitionTest, RecursionSubViewsWalksVisibleViewsParentFirst) {
  auto top = std::make_shared<vx::View>();
  auto a = std::make_shared<vx::View>();
  auto a1 = std::make_shared<vx::View>();
  auto b = std::make_shared<vx::View>();
  auto hidden = std::make_shared<vx::View>();
  auto underHidden = std::make_shared<vx::View>();
  top->addSubview(a);
  a->addSubview(a1);
  top->addSubview(hidden);
  hidden->addSubview(underHidden);
  top->addSubview(b);
  hidden->setHidden(true);
  setVx_transitionId(*underHidden, "k");
  EXPECT_EQ(recursionSubViews(*top), (std::vector<std::shared_ptr<vx::View>>{top, a, a1, b}));
  EXPECT_TRUE(recursionSubViews(*hidden).empty());
}

TEST_F(PresentTransitionTest, EnableTransitionSwitchesTheTransitioningDelegate) {
  Screen screen("x");
  EXPECT_FALSE(vx_enableTransition(screen));
  EXPECT_EQ(screen.transitioningDelegate(), nullptr);
  setVx_enableTransition(screen, true);
  EXPECT_TRUE(vx_enableTransition(screen));
  EXPECT_EQ(screen.transitioningDelegate(), VXPresentTransition::sharedInstanced());
  setVx_enableTransition(screen, false);
  EXPECT_FALSE(vx_enableTransition(screen));
  EXPECT_EQ(screen.transitioningDelegate(), nullptr);
  EXPECT_DOUBLE_EQ(VXPresentTransition::sharedInstanced()->transitionDuration(nullptr), 0.35);
}

TEST_F(PresentTransitionTest, MatcherIndexesKeyedViewsAndTheLaterOneWins) {
  auto parent = std::make_shared<vx::View>();
  auto first = keyedView({}, "card", *parent);
  auto second = keyedView({}, "card", *parent);
  auto plain = keyedView({}, "", *parent);
  auto source = keyedView({}, "card", *parent);
  VXTransitionViewMatcher matcher(parent);
  matcher.configureFromViews({source, plain}, {first, plain, second});
  ASSERT_EQ(matcher.toViewsHeroId().size(), 1u);
  EXPECT_EQ(matcher.toViewsHeroId().at("card"), second);
  EXPECT_EQ(matcher.fromViewsHeroId().at("card"), source);
  EXPECT_TRUE(matcher.snapShotViews().empty());
  matcher.hideView(*plain);
  EXPECT_DOUBLE_EQ(plain->alpha(), 0);
  matcher.unhideView(*plain);
  EXPECT_DOUBLE_EQ(plain->alpha(), 1);
  EXPECT_EQ(vx_transitionId(*plain), "");
  EXPECT_EQ(vx_transitionId(*first), "card");
}

TEST_F(PresentTransitionTest, PresentFliesTheKeyedViewToItsPartnerThenShowsTheScreen) {
  stepAnimations();
  auto detail = makeDetail();
  bool presented = false;
  root_->present(detail, true, [&] { presented = true; });
  auto container = VXPresentTransition::sharedInstanced()->transitionContainer();
  ASSERT_NE(container, nullptr);
  EXPECT_FALSE(container->isUserInteractionEnabled());
  // The screens move into an overlay over the container while they fly.
  EXPECT_NE(detail->view()->superview(), container.get());
  EXPECT_DOUBLE_EQ(detail->view()->alpha(), 0);
  EXPECT_DOUBLE_EQ(bigAvatar_->alpha(), 0);
  EXPECT_DOUBLE_EQ(avatar_->alpha(), 0);
  ASSERT_EQ(flying().size(), 1u);
  auto snapshot = flying()[0];
  // Starts at the small avatar's look, heads for the big one's.
  EXPECT_EQ(snapshot->layer().position(), (vx::Point{45, 125}));
  EXPECT_EQ(snapshot->bounds().size, (vx::Size{50, 50}));
  EXPECT_DOUBLE_EQ(snapshot->layer().cornerRadius(), 25);
  auto move = snapshot->layer().animationForKey("vx_transition_position");
  ASSERT_TRUE(move);
  EXPECT_DOUBLE_EQ(move->toValue().asArray().at(0).asDouble(), 160);
  EXPECT_DOUBLE_EQ(move->toValue().asArray().at(1).asDouble(), 360);
  auto grow = snapshot->layer().animationForKey("vx_transition_bounds.size");
  ASSERT_TRUE(grow);
  EXPECT_DOUBLE_EQ(grow->toValue().asArray().at(0).asDouble(), 120);

  wait(0.37);
  EXPECT_FALSE(presented);
  EXPECT_DOUBLE_EQ(detail->view()->alpha(), 0);
  wait(0.01);
  EXPECT_TRUE(presented);
  EXPECT_EQ(root_->presentedViewController(), detail);
  EXPECT_DOUBLE_EQ(detail->view()->alpha(), 1);
  EXPECT_DOUBLE_EQ(bigAvatar_->alpha(), 1);
  EXPECT_DOUBLE_EQ(avatar_->alpha(), 1);
  EXPECT_TRUE(container->isUserInteractionEnabled());
  EXPECT_EQ(detail->view()->superview(), container.get());
  // Overlay and backdrop are gone; the screen reads as the new one.
  EXPECT_EQ(VXPresentTransition::sharedInstanced()->transitionContainer(), nullptr);
  EXPECT_TRUE(driver_.isShowing("Profile"));
  EXPECT_FALSE(driver_.isShowing("Home"));
  for (const auto& sub : window_->subviews()) EXPECT_EQ(std::dynamic_pointer_cast<vx::ImageView>(sub), nullptr);
}

TEST_F(PresentTransitionTest, DismissFliesBackAndLeavesThePresenterAsItWas) {
  auto detail = makeDetail();
  root_->present(detail, true);
  wait(0.5);
  ASSERT_EQ(root_->presentedViewController(), detail);
  stepAnimations();
  bool dismissed = false;
  detail->dismiss(true, [&] { dismissed = true; });
  ASSERT_EQ(flying().size(), 1u);
  EXPECT_EQ(flying()[0]->bounds().size, (vx::Size{120, 120}));
  auto move = flying()[0]->layer().animationForKey("vx_transition_position");
  ASSERT_TRUE(move);
  EXPECT_DOUBLE_EQ(move->toValue().asArray().at(0).asDouble(), 45);
  wait(0.4);
  EXPECT_TRUE(dismissed);
  EXPECT_EQ(root_->presentedViewController(), nullptr);
  EXPECT_EQ(root_->view()->superview(), window_.get());
  EXPECT_DOUBLE_EQ(root_->view()->alpha(), 1);
  EXPECT_DOUBLE_EQ(avatar_->alpha(), 1);
  EXPECT_TRUE(driver_.isShowing("Home"));
  EXPECT_FALSE(driver_.isShowing("Profile"));
  EXPECT_TRUE(driver_.tapAt({30, 110}).ok());
}

TEST_F(PresentTransitionTest, PartnersFollowTheWalkAndHiddenViewsStayOut) {
  stepAnimations();
  auto detail = std::make_shared<Screen>("Profile");
  detail->setModalPresentationStyle(vx::ModalPresentationStyle::fullScreen);
  std::shared_ptr<vx::View> later;
  detail->build = [&](vx::View& v) {
    auto holder = std::make_shared<vx::View>(vx::Rect{0, 0, 375, 400});
    v.addSubview(holder);
    keyedView({10, 10, 20, 20}, "avatar", *holder);
    later = keyedView({200, 500, 80, 80}, "avatar", v);
    auto hidden = std::make_shared<vx::View>(vx::Rect{0, 600, 100, 100});
    hidden->setHidden(true);
    v.addSubview(hidden);
    keyedView({0, 0, 10, 10}, "avatar", *hidden);
  };
  setVx_enableTransition(*detail, true);
  // A hidden keyed view of the presenter never flies.
  auto hiddenSource = std::make_shared<vx::View>(vx::Rect{0, 0, 10, 10});
  hiddenSource->setHidden(true);
  root_->view()->addSubview(hiddenSource);
  keyedView({0, 0, 5, 5}, "other", *hiddenSource);

  root_->present(detail, true);
  ASSERT_EQ(flying().size(), 1u);
  auto move = flying()[0]->layer().animationForKey("vx_transition_position");
  ASSERT_TRUE(move);
  EXPECT_DOUBLE_EQ(move->toValue().asArray().at(0).asDouble(), 240);
  EXPECT_DOUBLE_EQ(move->toValue().asArray().at(1).asDouble(), 540);
  wait(0.4);
  EXPECT_EQ(root_->presentedViewController(), detail);
}

TEST_F(PresentTransitionTest, SourceWithoutPartnerWaitsHiddenAndComesBack) {
  stepAnimations();
  setVx_transitionId(*avatar_, "lonely");
  auto detail = makeDetail();
  root_->present(detail, true);
  EXPECT_TRUE(flying().empty());
  EXPECT_DOUBLE_EQ(avatar_->alpha(), 0);
  wait(0.38);
  EXPECT_DOUBLE_EQ(avatar_->alpha(), 1);
  EXPECT_DOUBLE_EQ(bigAvatar_->alpha(), 1);
  EXPECT_EQ(root_->presentedViewController(), detail);
}

TEST_F(PresentTransitionTest, WithoutKeyedViewsTheScreenIsOnlyHiddenUntilTheCleanup) {
  stepAnimations();
  setVx_transitionId(*avatar_, "");
  auto detail = std::make_shared<Screen>("Plain");
  detail->setModalPresentationStyle(vx::ModalPresentationStyle::fullScreen);
  setVx_enableTransition(*detail, true);
  root_->present(detail, true);
  EXPECT_TRUE(flying().empty());
  EXPECT_DOUBLE_EQ(detail->view()->alpha(), 0);
  EXPECT_FALSE(driver_.isShowing("Plain"));
  wait(0.38);
  EXPECT_DOUBLE_EQ(detail->view()->alpha(), 1);
  EXPECT_TRUE(driver_.isShowing("Plain"));
}

}  // namespace present_transition_test
