#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "AnimationKitFixture.h"
#include "VXAnimationKit/VXCardTransitionProtocols.h"
#include "VXAnimationKit/VXKeyedTransition.h"
#include "VXAnimationKit/VXPushScreenshotTransition.h"
#include "vx/ui/ImageView.h"
#include "vx/ui/Label.h"
#include "vx/ui/NavigationController.h"
#include "vx/ui/View.h"
#include "vx/ui/ViewController.h"

namespace card_transition_test {

using animkit_test::AnimationKitTest;

class CardView : public vx::View, public VXCardTransitionCardParts {
 public:
  explicit CardView(const vx::Rect& frame) : vx::View(frame) {}
  void build() {
    background_ = std::make_shared<vx::ImageView>(vx::Rect{0, 0, 335, 160});
    background_->layer().setCornerRadius(12);
    background_->setImage(vx::Image::withColor(vx::Color::blue(), {335, 160}));
    addSubview(background_);
    name_ = std::make_shared<vx::Label>(vx::Rect{16, 16, 200, 22});
    name_->setText("Movie night");
    name_->setFont(vx::Font::systemFont(17));
    addSubview(name_);
    edit_ = std::make_shared<vx::View>(vx::Rect{290, 16, 24, 24});
    addSubview(edit_);
    action_ = std::make_shared<vx::View>(vx::Rect{16, 110, 80, 30});
    addSubview(action_);
    dim_ = std::make_shared<vx::View>(vx::Rect{0, 0, 335, 160});
    addSubview(dim_);
  }
  std::shared_ptr<vx::Label> nameLabel() override { return name_; }
  std::shared_ptr<vx::ImageView> backgroundImageView() override { return background_; }
  std::shared_ptr<vx::View> editImageView() override { return edit_; }
  std::shared_ptr<vx::View> actionView() override { return action_; }
  std::shared_ptr<vx::View> dimView() override { return dim_; }

  std::shared_ptr<vx::ImageView> background_;
  std::shared_ptr<vx::Label> name_;
  std::shared_ptr<vx::View> edit_, action_, dim_;
};

class HeaderView : public vx::View, public VXCardTransitionHeaderParts {
 public:
  explicit HeaderView(const vx::Rect& frame) : vx::View(frame) {}
  void build() {
    name_ = std::make_shared<vx::Label>(vx::Rect{16, 60, 250, 34});
    name_->setText("Movie night");
    name_->setFont(vx::Font::systemFont(28));
    addSubview(name_);
    editName_ = std::make_shared<vx::View>(vx::Rect{270, 64, 24, 24});
    addSubview(editName_);
    editImage_ = std::make_shared<vx::View>(vx::Rect{330, 20, 30, 30});
    addSubview(editImage_);
    subName_ = std::make_shared<vx::Label>(vx::Rect{16, 100, 250, 20});
    subName_->setText("4 devices");
    addSubview(subName_);
    indicator_ = std::make_shared<vx::View>(vx::Rect{16, 130, 60, 4});
    addSubview(indicator_);
  }
  std::shared_ptr<vx::Label> nameLabel() override { return name_; }
  std::shared_ptr<vx::View> editNameButton() override { return editName_; }
  std::shared_ptr<vx::View> editImageButton() override { return editImage_; }
  std::shared_ptr<vx::Label> subNameLabel() override { return subName_; }
  std::shared_ptr<vx::View> sceneInfoIndicator() override { return indicator_; }

  std::shared_ptr<vx::Label> name_, subName_;
  std::shared_ptr<vx::View> editName_, editImage_, indicator_;
};

class PlainScreen : public vx::ViewController {};

class CardOnlyScreen : public vx::ViewController, public VXCardTransitionProtocol {
 public:
  bool disableAnimation() override { return disabled; }
  bool disabled = false;
};

class ListScreen : public vx::ViewController, public VXCardListTransitionProtocol {
 public:
  void viewDidLoad() override {
    card = std::make_shared<CardView>(vx::Rect{20, 300, 335, 160});
    card->build();
    view()->addSubview(card);
  }
  std::shared_ptr<vx::View> animationView() override { return card; }
  bool disableAnimation() override { return disabled; }
  std::shared_ptr<CardView> card;
  bool disabled = false;
};

class DetailScreen : public vx::ViewController, public VXCardDetailTransitionProtocol {
 public:
  explicit DetailScreen(bool withHeader = true) : withHeader_(withHeader) {}
  void viewDidLoad() override {
    view()->setBackgroundColor(vx::Color::white());
    area = std::make_shared<vx::View>(vx::Rect{0, 0, 375, 260});
    view()->addSubview(area);
    background = std::make_shared<vx::ImageView>(vx::Rect{0, 0, 375, 260});
    background->setAlpha(0);
    area->addSubview(background);
    if (withHeader_) {
      header = std::make_shared<HeaderView>(vx::Rect{0, 44, 375, 200});
      header->build();
      view()->addSubview(header);
    }
  }
  std::shared_ptr<vx::View> animationView() override { return area; }
  std::shared_ptr<vx::View> bgImageView() override { return background; }
  std::shared_ptr<vx::View> animateMainView() override { return header; }
  std::shared_ptr<vx::View> area;
  std::shared_ptr<vx::ImageView> background;
  std::shared_ptr<HeaderView> header;

 private:
  bool withHeader_;
};

class CardTransitionTest : public AnimationKitTest {
 protected:
  void SetUp() override {
    AnimationKitTest::SetUp();
    list_ = std::make_shared<ListScreen>();
    nav_ = std::make_shared<vx::NavigationController>(list_);
    window_->setRootViewController(nav_);
    drain();
  }
  void TearDown() override {
    nav_.reset();
    list_.reset();
    AnimationKitTest::TearDown();
  }
  // Whether a subview of the header is a picture of another view.
  static std::size_t imageViewsIn(const vx::View& view) {
    std::size_t count = 0;
    for (const auto& sub : view.subviews()) {
      if (dynamic_cast<const vx::ImageView*>(sub.get())) ++count;
    }
    return count;
  }

  std::shared_ptr<ListScreen> list_;
  std::shared_ptr<vx::NavigationController> nav_;
};

TEST_F(CardTransitionTest, AnimatorsAcceptOnlyTheirPairsOfScreens) {
  auto detail = std::make_shared<DetailScreen>();
  auto cardOnly = std::make_shared<CardOnlyScreen>();
  auto plain = std::make_shared<PlainScreen>();
  auto disabledList = std::make_shared<ListScreen>();
  disabledList->disabled = true;
  auto otherList = std::make_shared<ListScreen>();
  using Op = vx::NavigationOperation;
  struct Case {
    const char* name;
    Op op;
    vx::ViewController* from;
    vx::ViewController* to;
    bool screenshot;
    bool keyed;
  };
  const std::vector<Case> cases = {
      {"push list to detail", Op::push, list_.get(), detail.get(), true, true},
      {"pop detail to list", Op::pop, detail.get(), list_.get(), true, true},
      {"pop list to detail (roles reversed)", Op::pop, list_.get(), detail.get(), false, true},
      {"push detail to list", Op::push, detail.get(), list_.get(), false, true},
      {"push to a card-only screen", Op::push, list_.get(), cardOnly.get(), false, true},
      {"push list to list", Op::push, list_.get(), otherList.get(), false, true},
      {"disabled list", Op::push, disabledList.get(), detail.get(), false, true},
      {"plain screen", Op::push, list_.get(), plain.get(), false, false},
      {"plain to detail", Op::pop, plain.get(), detail.get(), false, false},
  };
  auto screenshot = std::make_shared<VXPushScreenshotTransition>();
  auto keyed = std::make_shared<VXKeyedTransition>();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto a = screenshot->animationControllerForOperation(*nav_, c.op, *c.from, *c.to);
    EXPECT_EQ(a != nullptr, c.screenshot);
    if (a) {
      EXPECT_EQ(screenshot->isPush(), c.op == Op::push);
    }
    auto b = keyed->animationControllerForOperation(*nav_, c.op, *c.from, *c.to);
    EXPECT_EQ(b != nullptr, c.keyed);
    EXPECT_EQ(keyed->shouldAnimation(), c.keyed);
    if (b) {
      EXPECT_EQ(keyed->isPush(), c.op == Op::push);
    }
  }
  EXPECT_DOUBLE_EQ(screenshot->transitionDuration(nullptr), 1.1);
  EXPECT_DOUBLE_EQ(keyed->transitionDuration(nullptr), 1.1);
  EXPECT_EQ(VXKeyedTransition::shared(), VXKeyedTransition::shared());
}

TEST_F(CardTransitionTest, KeyedAnimatorOffersItsDriverOnlyForPops) {
  auto keyed = std::make_shared<VXKeyedTransition>();
  auto detail = std::make_shared<DetailScreen>();
  auto driver = std::make_shared<vx::PercentDrivenInteractiveTransition>();
  keyed->animationControllerForOperation(*nav_, vx::NavigationOperation::pop, *detail, *list_);
  EXPECT_EQ(keyed->interactionControllerForAnimationController(*nav_, *keyed), nullptr);
  keyed->setPercentDrivenTransition(driver);
  EXPECT_EQ(keyed->interactionControllerForAnimationController(*nav_, *keyed), driver);
  keyed->animationControllerForOperation(*nav_, vx::NavigationOperation::push, *list_, *detail);
  EXPECT_EQ(keyed->interactionControllerForAnimationController(*nav_, *keyed), nullptr);
}

TEST_F(CardTransitionTest, ScreenShotViewShowsTheViewAtItsFrame) {
  auto empty = VXPushScreenshotTransition::screenShotView(nullptr);
  ASSERT_TRUE(empty);
  EXPECT_EQ(empty->image(), nullptr);
  auto view = std::make_shared<vx::View>(vx::Rect{10, 20, 30, 40});
  view->setBackgroundColor(vx::Color::red());
  auto shot = VXKeyedTransition::screenShotView(view);
  EXPECT_EQ(shot->frame(), (vx::Rect{10, 20, 30, 40}));
  ASSERT_TRUE(shot->image());
  EXPECT_EQ(shot->image()->size(), (vx::Size{30, 40}));
}

TEST_F(CardTransitionTest, ScreenshotPushGrowsTheCardIntoTheDetailScreen) {
  auto animator = std::make_shared<VXPushScreenshotTransition>();
  nav_->setDelegate(animator);
  stepAnimations();
  auto detail = std::make_shared<DetailScreen>();
  ASSERT_TRUE(nav_->pushViewController(detail, true));
  // Under way: the card's background is hidden, the header's parts wait
  // at alpha 0 under the card's pictures, and the screen takes no touch.
  EXPECT_TRUE(list_->card->background_->isHidden());
  EXPECT_FALSE(detail->view()->isUserInteractionEnabled());
  EXPECT_DOUBLE_EQ(detail->header->editName_->alpha(), 1);  // its fade is in the model already
  EXPECT_EQ(imageViewsIn(*detail->header), 2u);
  EXPECT_TRUE(nav_->isTransitioning());
  wait(1.0);
  EXPECT_FALSE(nav_->isTransitioning());
  EXPECT_EQ(nav_->topViewController(), detail);
  EXPECT_FALSE(list_->card->background_->isHidden());
  EXPECT_TRUE(detail->view()->isUserInteractionEnabled());
  EXPECT_EQ(detail->area->frame(), (vx::Rect{0, 0, 375, 260}));
  EXPECT_DOUBLE_EQ(detail->area->layer().cornerRadius(), 0);
  EXPECT_DOUBLE_EQ(detail->background->alpha(), 1);
  EXPECT_EQ(detail->view()->backgroundColor(), vx::Color::white());
  // The copy of the name is gone; the two card pictures stay, transparent.
  for (const auto& sub : detail->header->subviews()) {
    if (auto label = std::dynamic_pointer_cast<vx::Label>(sub)) {
      EXPECT_TRUE(label == detail->header->name_ || label == detail->header->subName_);
    }
    if (std::dynamic_pointer_cast<vx::ImageView>(sub)) {
      EXPECT_DOUBLE_EQ(sub->alpha(), 0);
    }
  }
  EXPECT_TRUE(driver_.isShowing("4 devices"));
}

TEST_F(CardTransitionTest, DeclinedPairsGetThePlatformSlide) {
  auto animator = std::make_shared<VXPushScreenshotTransition>();
  nav_->setDelegate(animator);
  list_->disabled = true;
  stepAnimations();
  auto detail = std::make_shared<DetailScreen>();
  ASSERT_TRUE(nav_->pushViewController(detail, true));
  // Nothing of the card moves: the platform slides the screen in.
  EXPECT_FALSE(list_->card->background_->isHidden());
  EXPECT_TRUE(detail->view()->isUserInteractionEnabled());
  wait(1.2);
  EXPECT_EQ(nav_->topViewController(), detail);
  EXPECT_EQ(imageViewsIn(*detail->header), 0u);
}

TEST_F(CardTransitionTest, ScreenshotPopsShrinkTheCardBackAndCleanUp) {
  for (bool withHeader : {true, false}) {
    SCOPED_TRACE(withHeader ? "with header" : "without header");
    auto animator = std::make_shared<VXPushScreenshotTransition>();
    nav_->setDelegate(animator);
    auto detail = std::make_shared<DetailScreen>(withHeader);
    ASSERT_TRUE(nav_->pushViewController(detail, false));
    drain();
    vx::Animation::resetForTesting();
    stepAnimations();
    ASSERT_TRUE(nav_->popViewController(true));
    EXPECT_TRUE(list_->card->isHidden());
    if (withHeader) {
      EXPECT_TRUE(detail->header->isHidden());
    }
    auto* container = list_->view()->superview();
    ASSERT_NE(container, nullptr);
    const std::size_t during = container->subviews().size();
    EXPECT_GT(during, 2u);  // list, detail and the moving card picture
    wait(1.15);
    EXPECT_FALSE(nav_->isTransitioning());
    EXPECT_EQ(nav_->topViewController(), list_);
    EXPECT_FALSE(list_->card->isHidden());
    if (withHeader) {
      EXPECT_FALSE(detail->header->isHidden());
    }
    // Only the list screen is left in the container.
    ASSERT_EQ(container->subviews().size(), 1u);
    EXPECT_EQ(container->subviews()[0], list_->view());
    EXPECT_TRUE(driver_.isShowing("Movie night"));
  }
}

TEST_F(CardTransitionTest, KeyedPushAndPopMoveTheDetailAreaAndRemoveItOnTheWayBack) {
  nav_->setDelegate(VXKeyedTransition::shared());
  stepAnimations();
  auto detail = std::make_shared<DetailScreen>();
  ASSERT_TRUE(nav_->pushViewController(detail, true));
  EXPECT_TRUE(list_->card->background_->isHidden());
  wait(1.1);
  EXPECT_EQ(nav_->topViewController(), detail);
  EXPECT_DOUBLE_EQ(detail->view()->alpha(), 1);
  EXPECT_DOUBLE_EQ(detail->header->name_->alpha(), 1);
  EXPECT_FALSE(list_->card->background_->isHidden());
  // The area sits over the detail screen in the container until the pop.
  auto* container = detail->view()->superview();
  ASSERT_NE(container, nullptr);
  EXPECT_EQ(detail->area->superview(), container);
  EXPECT_EQ(detail->area->frame(), (vx::Rect{0, 0, 375, 260}));

  ASSERT_TRUE(nav_->popViewController(true));
  EXPECT_DOUBLE_EQ(detail->header->name_->alpha(), 0);
  wait(1.15);
  EXPECT_EQ(nav_->topViewController(), list_);
  EXPECT_EQ(detail->area->superview(), nullptr);
  EXPECT_FALSE(list_->card->background_->isHidden());
  EXPECT_DOUBLE_EQ(list_->view()->alpha(), 1);
  EXPECT_TRUE(driver_.isShowing("Movie night"));
}

TEST_F(CardTransitionTest, CancelledInteractivePopIsReportedUnfinished) {
  auto keyed = std::make_shared<VXKeyedTransition>();
  auto driver = std::make_shared<vx::PercentDrivenInteractiveTransition>();
  keyed->setPercentDrivenTransition(driver);
  nav_->setDelegate(keyed);
  auto detail = std::make_shared<DetailScreen>();
  ASSERT_TRUE(nav_->pushViewController(detail, false));
  drain();
  stepAnimations();
  ASSERT_TRUE(nav_->handleInteractivePop(vx::InteractivePopPhase::began, 10));
  EXPECT_TRUE(driver->isDriving());
  driver->updateInteractiveTransition(0.2);
  driver->cancelInteractiveTransition();
  wait(1.2);
  EXPECT_FALSE(nav_->isTransitioning());
  EXPECT_EQ(nav_->topViewController(), detail);
  EXPECT_EQ(nav_->viewControllers().size(), 2u);
}

TEST_F(CardTransitionTest, KeyedPropertyAnimationRunsEveryKeyFromTheBeginLook) {
  struct Case {
    const char* name;
    bool sameLooks;
    bool withColours;
    std::vector<std::string> keys;
  };
  const std::vector<Case> cases = {
      {"different looks", false, true,
       {"vx_transition_backgroundColor", "vx_transition_bounds.size", "vx_transition_cornerRadius",
        "vx_transition_position"}},
      {"equal looks still animate", true, true,
       {"vx_transition_backgroundColor", "vx_transition_bounds.size", "vx_transition_cornerRadius",
        "vx_transition_position"}},
      {"a look without background", false, false,
       {"vx_transition_bounds.size", "vx_transition_cornerRadius", "vx_transition_position"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto begin = std::make_shared<VXTransitionViewState>();
    begin->setPosition({50, 60});
    begin->setSize({100, 40});
    begin->setCornerRadius(4);
    if (c.withColours) begin->setBackgroundColor(vx::Color::red());
    auto final = std::make_shared<VXTransitionViewState>(*begin);
    if (!c.sameLooks) {
      final->setPosition({200, 400});
      final->setSize({300, 120});
      final->setCornerRadius(16);
      if (c.withColours) final->setBackgroundColor(vx::Color::blue());
    }
    auto snapshot = std::make_shared<vx::View>(vx::Rect{0, 0, 10, 10});
    window_->addSubview(snapshot);
    VXKeyedTransition transition;
    transition.setSnapShot(snapshot);
    transition.setBeginState(begin);
    transition.setFinalState(final);
    transition.startAnimations();

    EXPECT_EQ(snapshot->layer().position(), (vx::Point{50, 60}));
    EXPECT_EQ(snapshot->bounds().size, (vx::Size{100, 40}));
    EXPECT_DOUBLE_EQ(snapshot->layer().cornerRadius(), 4);
    if (c.withColours) {
      EXPECT_EQ(snapshot->backgroundColor(), vx::Color::red());
    }
    auto keys = snapshot->layer().animationKeys();
    std::sort(keys.begin(), keys.end());
    EXPECT_EQ(keys, c.keys);
    EXPECT_EQ(transition.stateDict().size(), c.keys.size());
    auto corner = snapshot->layer().animationForKey("vx_transition_cornerRadius");
    ASSERT_TRUE(corner);
    EXPECT_DOUBLE_EQ(corner->duration(), 0.35);
    EXPECT_DOUBLE_EQ(corner->toValue().asDouble(), final->cornerRadius());
    auto position = snapshot->layer().animationForKey("vx_transition_position");
    ASSERT_TRUE(position);
    EXPECT_DOUBLE_EQ(position->duration(), 0.375);
    EXPECT_DOUBLE_EQ(position->toValue().asArray().at(0).asDouble(), final->position().x);
    wait(0.4);
    EXPECT_TRUE(snapshot->layer().animationKeys().empty());
    snapshot->removeFromSuperview();
  }
}

TEST_F(CardTransitionTest, AnimationKeyValuesHoldTheLookByKeyPath) {
  VXTransitionViewState state;
  state.setPosition({1, 2});
  state.setSize({3, 4});
  state.setCornerRadius(5);
  auto values = VXKeyedTransition::getAnimationKeyValue(state);
  EXPECT_EQ(values.size(), 3u);
  state.setBackgroundColor(vx::Color::rgba(0.5, 0.25, 1, 0.75));
  values = VXKeyedTransition::getAnimationKeyValue(state);
  ASSERT_EQ(values.size(), 4u);
  EXPECT_DOUBLE_EQ(values["position"].asArray().at(1).asDouble(), 2);
  EXPECT_DOUBLE_EQ(values["bounds.size"].asArray().at(0).asDouble(), 3);
  EXPECT_DOUBLE_EQ(values["cornerRadius"].asDouble(), 5);
  EXPECT_DOUBLE_EQ(values["backgroundColor"].asArray().at(3).asDouble(), 0.75);
  // Missing pieces make the animation do nothing rather than fail.
  VXKeyedTransition empty;
  empty.startAnimations();
  EXPECT_TRUE(empty.stateDict().empty());
}

}  // namespace card_transition_test
