#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CoreTestFixture.h"
#include "vx/runtime/Class.h"
#include "vx/ui/Layer.h"
#include "vx/ui/UIClasses.h"
#include "vx/ui/View.h"
#include "vx/ui/Window.h"

namespace vx {
namespace {

using testing::UICoreTest;

// Records the tree and window hooks in the order they arrive.
class HookView : public View {
 public:
  explicit HookView(std::vector<std::string>* log, std::string name = "v") : log_(log), name_(std::move(name)) {}
  void willMoveToSuperview(View* s) override { log_->push_back(name_ + ".willMoveToSuperview:" + (s ? "view" : "null")); }
  void didMoveToSuperview() override { log_->push_back(name_ + ".didMoveToSuperview"); }
  void willMoveToWindow(Window* w) override { log_->push_back(name_ + ".willMoveToWindow:" + (w ? "window" : "null")); }
  void didMoveToWindow() override { log_->push_back(name_ + ".didMoveToWindow:" + (window() ? "window" : "null")); }
  void didAddSubview(View*) override { log_->push_back(name_ + ".didAddSubview"); }
  void willRemoveSubview(View*) override { log_->push_back(name_ + ".willRemoveSubview"); }

 private:
  std::vector<std::string>* log_;
  std::string name_;
};

std::vector<View*> raw(const std::vector<std::shared_ptr<View>>& list) {
  std::vector<View*> out;
  for (auto& v : list) out.push_back(v.get());
  return out;
}

// The view layers among the sublayers, in order.
std::vector<View*> layerOrder(const View& parent) {
  std::vector<View*> out;
  for (auto& layer : parent.layer().sublayers()) {
    if (layer->delegateView() != nullptr) out.push_back(layer->delegateView());
  }
  return out;
}

class ViewTreeTest : public UICoreTest {};

TEST_F(ViewTreeTest, SubviewsAreOwnedAndBackPointersClearedWhenTheSuperviewDies) {
  auto parent = std::make_shared<View>(Rect{0, 0, 100, 100});
  auto child = std::make_shared<View>(Rect{10, 10, 20, 20});
  parent->addSubview(child);
  std::weak_ptr<View> weakChild = child;
  EXPECT_EQ(child->superview(), parent.get());
  EXPECT_EQ(child->layer().superlayer(), &parent->layer());
  parent.reset();
  EXPECT_EQ(child->superview(), nullptr);
  EXPECT_EQ(child->layer().superlayer(), nullptr);
  child.reset();
  EXPECT_TRUE(weakChild.expired());
}

TEST_F(ViewTreeTest, OrderingOperationsKeepLayersInTheSameOrder) {
  auto parent = std::make_shared<View>();
  auto a = std::make_shared<View>(), b = std::make_shared<View>(), c = std::make_shared<View>(),
       d = std::make_shared<View>();
  auto freeLayer = std::make_shared<Layer>();
  parent->addSubview(a);
  parent->layer().addSublayer(freeLayer);  // above a
  parent->addSubview(b);
  parent->insertSubview(c, 0);
  EXPECT_EQ(raw(parent->subviews()), (std::vector<View*>{c.get(), a.get(), b.get()}));
  parent->insertSubviewAbove(d, a.get());
  EXPECT_EQ(raw(parent->subviews()), (std::vector<View*>{c.get(), a.get(), d.get(), b.get()}));
  parent->insertSubviewBelow(b, c.get());
  EXPECT_EQ(raw(parent->subviews()), (std::vector<View*>{b.get(), c.get(), a.get(), d.get()}));
  parent->bringSubviewToFront(b.get());
  EXPECT_EQ(raw(parent->subviews()), (std::vector<View*>{c.get(), a.get(), d.get(), b.get()}));
  parent->sendSubviewToBack(d.get());
  EXPECT_EQ(raw(parent->subviews()), (std::vector<View*>{d.get(), c.get(), a.get(), b.get()}));
  parent->exchangeSubviews(0, 3);
  EXPECT_EQ(raw(parent->subviews()), (std::vector<View*>{b.get(), c.get(), a.get(), d.get()}));
  EXPECT_EQ(layerOrder(*parent), raw(parent->subviews()));
  EXPECT_EQ(parent->layer().sublayers().size(), 5u);  // the free layer stays
  EXPECT_EQ(a->indexInSuperview(), 2u);

  c->removeFromSuperview();
  EXPECT_EQ(raw(parent->subviews()), (std::vector<View*>{b.get(), a.get(), d.get()}));
  EXPECT_EQ(layerOrder(*parent), raw(parent->subviews()));
  EXPECT_EQ(c->superview(), nullptr);
}

TEST_F(ViewTreeTest, RefusesCycles) {
  auto a = std::make_shared<View>(), b = std::make_shared<View>();
  a->addSubview(b);
  b->addSubview(a);
  a->addSubview(a);
  EXPECT_EQ(a->superview(), nullptr);
  EXPECT_EQ(b->subviews().size(), 0u);
  EXPECT_EQ(a->subviews().size(), 1u);
}

TEST_F(ViewTreeTest, MovingBetweenSuperviewsRemovesFromTheOldOne) {
  auto first = std::make_shared<View>(), second = std::make_shared<View>(), child = std::make_shared<View>();
  first->addSubview(child);
  second->addSubview(child);
  EXPECT_TRUE(first->subviews().empty());
  EXPECT_TRUE(first->layer().sublayers().empty());
  EXPECT_EQ(child->superview(), second.get());
}

TEST_F(ViewTreeTest, HooksArriveInOrderForTheSubtree) {
  std::vector<std::string> log;
  auto window = makeWindow();
  auto parent = std::make_shared<HookView>(&log, "p");
  auto child = std::make_shared<HookView>(&log, "c");
  parent->addSubview(child);
  log.clear();
  window->addSubview(parent);
  EXPECT_EQ(log, (std::vector<std::string>{"p.willMoveToSuperview:view", "p.willMoveToWindow:window",
                                           "c.willMoveToWindow:window", "p.didMoveToWindow:window",
                                           "c.didMoveToWindow:window", "p.didMoveToSuperview"}));
  EXPECT_EQ(child->window(), window.get());
  log.clear();
  parent->removeFromSuperview();
  EXPECT_EQ(log, (std::vector<std::string>{"p.willMoveToSuperview:null", "p.willMoveToWindow:null",
                                           "c.willMoveToWindow:null", "p.didMoveToWindow:null",
                                           "c.didMoveToWindow:null", "p.didMoveToSuperview"}));
  EXPECT_EQ(child->window(), nullptr);

  log.clear();
  auto other = std::make_shared<View>();
  other->addSubview(child);  // from p to a view outside any window: no window hooks
  EXPECT_EQ(log, (std::vector<std::string>{"c.willMoveToSuperview:view", "p.willRemoveSubview", "c.didMoveToSuperview"}));
}

TEST_F(ViewTreeTest, FindsViewsByTagAndIdentifierDepthFirst) {
  auto root = std::make_shared<View>();
  auto a = std::make_shared<View>(), b = std::make_shared<View>(), deep = std::make_shared<View>();
  root->addSubview(a);
  root->addSubview(b);
  a->addSubview(deep);
  deep->setTag(7);
  b->setTag(7);
  deep->setAccessibilityIdentifier("deep");
  EXPECT_EQ(root->viewWithTag(7), deep);
  EXPECT_EQ(root->viewWithAccessibilityIdentifier("deep"), deep);
  EXPECT_EQ(root->viewWithTag(99), nullptr);
  EXPECT_EQ(root->viewWithAccessibilityIdentifier(""), nullptr);
}

class ViewGeometryTest : public UICoreTest {};

TEST_F(ViewGeometryTest, FrameBoundsAndCenterAgree) {
  auto view = std::make_shared<View>(Rect{10, 20, 100, 50});
  EXPECT_EQ(view->bounds(), (Rect{0, 0, 100, 50}));
  EXPECT_EQ(view->center(), (Point{60, 45}));
  view->setCenter({100, 100});
  EXPECT_EQ(view->frame(), (Rect{50, 75, 100, 50}));
  view->setBounds({5, 5, 40, 20});
  EXPECT_EQ(view->frame(), (Rect{80, 90, 40, 20}));  // size changes about the centre
  view->setFrame({0, 0, -30, 10});                    // negative sizes are standardized
  EXPECT_EQ(view->frame(), (Rect{-30, 0, 30, 10}));
}

TEST_F(ViewGeometryTest, TransformChangesTheFrameButNotTheBounds) {
  auto view = std::make_shared<View>(Rect{0, 0, 100, 40});
  view->setTransform(AffineTransform::makeScale(2, 0.5));
  EXPECT_EQ(view->bounds(), (Rect{0, 0, 100, 40}));
  EXPECT_TRUE(approxEqual(view->frame(), Rect{-50, 10, 200, 20}));
  view->setTransform(AffineTransform::makeRotation(M_PI / 2));
  EXPECT_TRUE(approxEqual(view->frame(), Rect{30, -30, 40, 100}, 1e-9));
}

TEST_F(ViewGeometryTest, ConvertsThroughBoundsOriginsAndTransforms) {
  auto window = makeWindow();
  auto scroll = std::make_shared<View>(Rect{0, 100, 375, 300});
  scroll->setBounds({0, 50, 375, 300});  // scrolled down by 50
  auto cell = std::make_shared<View>(Rect{10, 60, 100, 40});
  window->addSubview(scroll);
  scroll->addSubview(cell);
  EXPECT_EQ(cell->convertPointTo({0, 0}, nullptr), (Point{10, 110}));
  EXPECT_EQ(cell->convertPointTo({0, 0}, window.get()), (Point{10, 110}));
  EXPECT_EQ(cell->convertPointFrom({10, 110}, nullptr), (Point{0, 0}));
  EXPECT_EQ(cell->convertRectTo(cell->bounds(), scroll.get()), (Rect{10, 60, 100, 40}));

  auto sibling = std::make_shared<View>(Rect{200, 0, 50, 50});
  window->addSubview(sibling);
  sibling->setTransform(AffineTransform::makeScale(2, 2));  // frame {175,-25,100,100}
  EXPECT_TRUE(approxEqual(cell->convertPointTo({0, 0}, sibling.get()), Point{(10 - 175) / 2.0, (110 + 25) / 2.0}));
  Point back = sibling->convertPointTo(cell->convertPointTo({3, 4}, sibling.get()), cell.get());
  EXPECT_TRUE(approxEqual(back, Point{3, 4}));
}

TEST_F(ViewGeometryTest, ConvertsBetweenWindowsThroughTheScreen) {
  auto lower = makeWindow();
  auto upper = std::make_shared<Window>(Rect{0, 400, 375, 412});
  upper->makeKeyAndVisible();
  auto view = std::make_shared<View>(Rect{10, 10, 10, 10});
  upper->addSubview(view);
  EXPECT_EQ(view->convertPointTo({0, 0}, lower.get()), (Point{10, 410}));
}

TEST_F(ViewGeometryTest, AutoresizingSharesTheChangeBetweenFlexibleParts) {
  struct Case {
    unsigned mask;
    Rect expected;
  } cases[] = {
      {kAutoresizingNone, {10, 10, 80, 80}},
      {kAutoresizingFlexibleWidth | kAutoresizingFlexibleHeight, {10, 10, 180, 130}},
      {kAutoresizingFlexibleLeftMargin | kAutoresizingFlexibleTopMargin, {110, 60, 80, 80}},
      {kAutoresizingFlexibleLeftMargin | kAutoresizingFlexibleRightMargin, {60, 10, 80, 80}},
      // width 80 and right margin 10 share +100 in proportion 8:1
      {kAutoresizingFlexibleWidth | kAutoresizingFlexibleRightMargin, {10, 10, 80 + 800.0 / 9, 80}},
  };
  for (const auto& c : cases) {
    auto parent = std::make_shared<View>(Rect{0, 0, 100, 100});
    auto child = std::make_shared<View>(Rect{10, 10, 80, 80});
    child->setAutoresizingMask(c.mask);
    parent->addSubview(child);
    parent->setFrame({0, 0, 200, 150});
    EXPECT_TRUE(approxEqual(child->frame(), c.expected)) << c.mask << " gave " << toString(child->frame());
  }
}

class HitTestTest : public UICoreTest {
 protected:
  void SetUp() override {
    UICoreTest::SetUp();
    window = makeWindow();
    container = std::make_shared<View>(Rect{0, 0, 200, 200});
    button = std::make_shared<View>(Rect{20, 20, 20, 20});
    window->addSubview(container);
    container->addSubview(button);
  }
  std::shared_ptr<Window> window;
  std::shared_ptr<View> container, button;
};

TEST_F(HitTestTest, FindsTheDeepestInteractiveVisibleView) {
  struct Case {
    const char* what;
    std::function<void(View&)> change;
    bool buttonHit;
  } cases[] = {
      {"plain", [](View&) {}, true},
      {"hidden", [](View& v) { v.setHidden(true); }, false},
      {"nearly transparent", [](View& v) { v.setAlpha(0.009); }, false},
      {"just visible", [](View& v) { v.setAlpha(0.01); }, true},
      {"not interactive", [](View& v) { v.setUserInteractionEnabled(false); }, false},
  };
  for (const auto& c : cases) {
    auto target = std::make_shared<View>(Rect{20, 20, 20, 20});
    container->addSubview(target);
    c.change(*target);
    auto hit = window->hitTest({30, 30}, nullptr);
    EXPECT_EQ(hit == target, c.buttonHit) << c.what;
    if (!c.buttonHit) {
      EXPECT_EQ(hit, button) << c.what;  // falls through to what is below
    }
    target->removeFromSuperview();
  }
  EXPECT_EQ(window->hitTest({100, 100}, nullptr), container);
  container->setUserInteractionEnabled(false);
  EXPECT_EQ(window->hitTest({30, 30}, nullptr), window);  // the subtree goes with it
}

TEST_F(HitTestTest, SubviewsOutsideTheirSuperviewAreNotHit) {
  auto outside = std::make_shared<View>(Rect{190, 190, 50, 50});
  container->addSubview(outside);
  EXPECT_EQ(window->hitTest({195, 195}, nullptr), outside);
  EXPECT_EQ(window->hitTest({220, 220}, nullptr), window);
}

TEST_F(HitTestTest, ExtensionWidensTheTouchArea) {
  struct Case {
    Point point;  // in the button's coordinates
    bool inside;
  } cases[] = {{{-5, 25}, true}, {{-11, 0}, false}, {{29.9, 29.9}, true}, {{30, 10}, false}, {{10, -10}, true}};
  button->setHitTestExtension({10, 10, 10, 10});
  for (const auto& c : cases) {
    EXPECT_EQ(button->pointInside(c.point, nullptr), c.inside) << toString(c.point);
  }
  EXPECT_EQ(window->hitTest({15, 15}, nullptr), button);
  button->setHitTestExtension({});
  EXPECT_FALSE(button->pointInside({-5, 25}, nullptr));
}

TEST_F(HitTestTest, OverridesCanPassTouchesThrough) {
  class PassThrough : public View {
   public:
    using View::View;
    std::shared_ptr<View> hitTest(Point p, const Event* e) override {
      auto hit = View::hitTest(p, e);
      return hit.get() == this ? nullptr : hit;
    }
  };
  auto overlay = std::make_shared<PassThrough>(Rect{0, 0, 200, 200});
  auto badge = std::make_shared<View>(Rect{100, 100, 10, 10});
  overlay->addSubview(badge);
  container->addSubview(overlay);
  EXPECT_EQ(window->hitTest({30, 30}, nullptr), button);
  EXPECT_EQ(window->hitTest({105, 105}, nullptr), badge);
}

TEST_F(HitTestTest, HiddenWindowTakesNoTouches) {
  window->setHidden(true);
  EXPECT_EQ(window->hitTest({30, 30}, nullptr), nullptr);
}

class ViewLookTest : public UICoreTest {};

TEST_F(ViewLookTest, LookLivesOnTheLayer) {
  auto view = std::make_shared<View>();
  view->setBackgroundColor(Color::red());
  view->setAlpha(1.5);
  view->setClipsToBounds(true);
  view->setHidden(true);
  EXPECT_EQ(view->layer().backgroundColor(), Color::red());
  EXPECT_EQ(view->layer().opacity(), 1.0);
  EXPECT_TRUE(view->layer().masksToBounds());
  EXPECT_TRUE(view->layer().isHidden());
  view->setAlpha(-1);
  EXPECT_EQ(view->alpha(), 0.0);
}

TEST_F(ViewLookTest, TintIsInheritedAndChangesAreAnnounced) {
  struct TintView : View {
    int changes = 0;
    void tintColorDidChange() override { ++changes; }
  };
  auto parent = std::make_shared<TintView>();
  auto child = std::make_shared<TintView>();
  auto own = std::make_shared<TintView>();
  parent->addSubview(child);
  parent->addSubview(own);
  own->setTintColor(Color::green());
  int childBefore = child->changes, ownBefore = own->changes;
  parent->setTintColor(Color::red());
  EXPECT_EQ(child->tintColor(), Color::red());
  EXPECT_EQ(own->tintColor(), Color::green());
  EXPECT_EQ(child->changes, childBefore + 1);
  EXPECT_EQ(own->changes, ownBefore);  // its own tint did not change
  parent->setTintColor(std::nullopt);
  EXPECT_EQ(child->tintColor(), Color::rgba(0, 122.0 / 255, 1));
}

TEST_F(ViewLookTest, VisibleOnScreenNeedsEveryAncestorVisibleAndAWindow) {
  auto window = makeWindow();
  auto parent = std::make_shared<View>(Rect{0, 0, 10, 10});
  auto child = std::make_shared<View>(Rect{0, 0, 10, 10});
  parent->addSubview(child);
  EXPECT_FALSE(child->isVisibleOnScreen());
  window->addSubview(parent);
  EXPECT_TRUE(child->isVisibleOnScreen());
  parent->setAlpha(0);
  EXPECT_FALSE(child->isVisibleOnScreen());
  parent->setAlpha(1);
  window->setHidden(true);
  EXPECT_FALSE(child->isVisibleOnScreen());
}

class TraitTest : public UICoreTest {};

struct TraitView : View {
  std::vector<UserInterfaceStyle> previous;
  void traitCollectionDidChange(const TraitCollection& before) override {
    previous.push_back(before.userInterfaceStyle);
  }
};

TEST_F(TraitTest, OverridesFlowDownAndChangesAreAnnounced) {
  auto window = makeWindow();
  auto parent = std::make_shared<TraitView>();
  auto child = std::make_shared<TraitView>();
  parent->addSubview(child);
  window->addSubview(parent);
  EXPECT_EQ(child->traitCollection().userInterfaceStyle, UserInterfaceStyle::light);
  EXPECT_EQ(child->traitCollection().displayScale, 3.0);
  // Entering the window changed the display scale to the screen's.
  EXPECT_EQ(child->previous.size(), 1u);
  child->previous.clear();
  parent->setOverrideUserInterfaceStyle(UserInterfaceStyle::dark);
  EXPECT_EQ(child->traitCollection().userInterfaceStyle, UserInterfaceStyle::dark);
  EXPECT_EQ(child->previous, (std::vector<UserInterfaceStyle>{UserInterfaceStyle::light}));
  parent->setOverrideUserInterfaceStyle(UserInterfaceStyle::unspecified);
  EXPECT_EQ(child->previous.size(), 2u);
}

TEST_F(TraitTest, ApplicationWideChangeReachesViewsAtTheNextPass) {
  auto window = makeWindow();
  auto view = std::make_shared<TraitView>();
  window->addSubview(view);
  drain();
  TraitCollection dark = TraitCollection::phoneDefault();
  dark.userInterfaceStyle = UserInterfaceStyle::dark;
  TraitCollection::setCurrent(dark);
  window->layoutIfNeeded();
  EXPECT_EQ(view->previous, (std::vector<UserInterfaceStyle>{UserInterfaceStyle::light}));
  EXPECT_EQ(view->traitCollection().userInterfaceStyle, UserInterfaceStyle::dark);
}

class SafeAreaTest : public UICoreTest {};

TEST_F(SafeAreaTest, ViewsGetTheirShareOfTheScreensSafeArea) {
  auto window = makeWindow();
  EXPECT_EQ(window->safeAreaInsets(), (EdgeInsets{44, 0, 34, 0}));
  struct Case {
    Rect frame;
    EdgeInsets expected;
  } cases[] = {
      {{0, 0, 375, 812}, {44, 0, 34, 0}},
      {{0, 100, 375, 100}, {0, 0, 0, 0}},
      {{0, 20, 375, 792}, {24, 0, 34, 0}},
      {{0, 700, 375, 112}, {0, 0, 34, 0}},
  };
  for (const auto& c : cases) {
    auto view = std::make_shared<View>(c.frame);
    window->addSubview(view);
    EXPECT_EQ(view->safeAreaInsets(), c.expected) << toString(c.frame);
  }
}

TEST_F(SafeAreaTest, AdditionalInsetsAddUpForDescendants) {
  auto window = makeWindow();
  auto root = std::make_shared<View>(Rect{0, 0, 375, 812});
  auto content = std::make_shared<View>(Rect{0, 0, 375, 812});
  window->addSubview(root);
  root->addSubview(content);
  root->setAdditionalSafeAreaInsets({44, 0, 49, 0});  // a bar on top, a tab bar below
  EXPECT_EQ(root->safeAreaInsets(), (EdgeInsets{88, 0, 83, 0}));
  EXPECT_EQ(content->safeAreaInsets(), (EdgeInsets{88, 0, 83, 0}));
  auto detached = std::make_shared<View>(Rect{0, 0, 10, 10});
  EXPECT_EQ(detached->safeAreaInsets(), EdgeInsets{});
}

TEST_F(SafeAreaTest, ScreenChangesAreAnnouncedInTheLayoutPass) {
  struct Watcher : View {
    using View::View;
    int changes = 0;
    void safeAreaInsetsDidChange() override { ++changes; }
  };
  auto window = makeWindow();
  auto view = std::make_shared<Watcher>(Rect{0, 0, 375, 812});
  window->addSubview(view);
  drain();
  EXPECT_EQ(view->changes, 1);  // from zero to the screen's insets
  Screen::main()->setSafeAreaInsets({20, 0, 0, 0});
  drain();
  EXPECT_EQ(view->changes, 2);
  EXPECT_EQ(view->safeAreaInsets(), (EdgeInsets{20, 0, 0, 0}));
  drain();
  EXPECT_EQ(view->changes, 2);
}

class ResponderTest : public UICoreTest {};

struct FocusView : View {
  bool canBecome = true;
  bool canResign = true;
  int resigned = 0;
  bool canBecomeFirstResponder() const override { return canBecome; }
  bool canResignFirstResponder() const override { return canResign; }
  void didResignFirstResponder() override { ++resigned; }
};

TEST_F(ResponderTest, FocusMovesOnlyWhenBothSidesAgree) {
  auto a = std::make_shared<FocusView>(), b = std::make_shared<FocusView>();
  auto plain = std::make_shared<View>();
  EXPECT_FALSE(plain->becomeFirstResponder());
  EXPECT_TRUE(a->becomeFirstResponder());
  EXPECT_TRUE(a->isFirstResponder());
  a->canResign = false;
  EXPECT_FALSE(b->becomeFirstResponder());
  EXPECT_TRUE(a->isFirstResponder());
  a->canResign = true;
  EXPECT_TRUE(b->becomeFirstResponder());
  EXPECT_EQ(a->resigned, 1);
  EXPECT_EQ(Responder::currentFirstResponder(), b);
  b.reset();  // a responder that goes away takes the focus with it
  EXPECT_EQ(Responder::currentFirstResponder(), nullptr);
}

TEST_F(ResponderTest, LeavingTheWindowOrEndEditingDropsTheFocus) {
  auto window = makeWindow();
  auto form = std::make_shared<View>();
  auto field = std::make_shared<FocusView>();
  window->addSubview(form);
  form->addSubview(field);
  ASSERT_TRUE(field->becomeFirstResponder());
  field->canResign = false;
  EXPECT_FALSE(form->endEditing(false));
  EXPECT_TRUE(form->endEditing(true));
  EXPECT_FALSE(field->isFirstResponder());
  field->canResign = true;
  ASSERT_TRUE(field->becomeFirstResponder());
  form->removeFromSuperview();
  EXPECT_FALSE(field->isFirstResponder());
}

TEST_F(ResponderTest, UnhandledTouchesClimbToTheOwnerThenTheSuperview) {
  struct Sink : View {
    int began = 0;
    void touchesBegan(const TouchList&, const Event*) override { ++began; }
  };
  struct Owner : Responder, ViewOwnerHooks {
    int began = 0;
    int layouts = 0;
    void touchesBegan(const TouchList&, const Event*) override { ++began; }
    void ownedViewDidLayoutSubviews() override { ++layouts; }
  };
  auto parent = std::make_shared<Sink>();
  auto middle = std::make_shared<View>();
  auto leaf = std::make_shared<View>();
  parent->addSubview(middle);
  middle->addSubview(leaf);
  leaf->touchesBegan({}, nullptr);
  EXPECT_EQ(parent->began, 1);
  auto owner = std::make_shared<Owner>();
  middle->setOwningController(owner);
  leaf->touchesBegan({}, nullptr);
  EXPECT_EQ(owner->began, 1);
  EXPECT_EQ(parent->began, 1);
  middle->layoutIfNeeded();
  EXPECT_EQ(owner->layouts, 1);
  owner.reset();
  EXPECT_EQ(middle->nextResponder(), parent.get());
}

TEST_F(ViewTreeTest, GestureRecognizersAreAnnouncedToTheHook) {
  std::vector<std::pair<GestureRecognizer*, View*>> calls;
  View::setGestureAttachHook([&calls](GestureRecognizer& g, View* v) { calls.emplace_back(&g, v); });
  // Any object will do for the hook's bookkeeping; the type is opaque here.
  auto recognizer = std::shared_ptr<GestureRecognizer>(reinterpret_cast<GestureRecognizer*>(new int(0)),
                                                       [](GestureRecognizer* p) { delete reinterpret_cast<int*>(p); });
  {
    auto view = std::make_shared<View>();
    view->addGestureRecognizer(recognizer);
    view->addGestureRecognizer(recognizer);
    EXPECT_EQ(view->gestureRecognizers().size(), 1u);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].second, view.get());
  }
  ASSERT_EQ(calls.size(), 2u);  // detached when the view went away
  EXPECT_EQ(calls[1].second, nullptr);
  View::setGestureAttachHook(nullptr);
}

TEST_F(ViewTreeTest, SnapshotGoesThroughTheRendererAfterLayout) {
  struct Counting : View {
    int layouts = 0;
    void layoutSubviews() override { ++layouts; }
  };
  auto view = std::make_shared<Counting>();
  view->setFrame({0, 0, 4, 4});
  EXPECT_EQ(view->snapshotImage(), nullptr);
  View::setSnapshotRenderer([](View& v) { return Image::withColor(Color::red(), v.bounds().size); });
  view->setNeedsLayout();
  auto image = view->snapshotImage();
  ASSERT_NE(image, nullptr);
  EXPECT_EQ(image->size(), (Size{4, 4}));
  EXPECT_GE(view->layouts, 1);
  View::setSnapshotRenderer(nullptr);
}

TEST(UIClasses, RegistersByNameAndMayBeCalledAgain) {
  ASSERT_TRUE(registerUIClasses().ok());
  ASSERT_TRUE(registerUIClasses().ok());
  // Core classes, and one of each other area's, found by name.
  for (const char* name : {"View", "Window", "StackView", "ShapeLayer", "GradientLayer", "LayoutConstraint", "Button",
                           "TableView", "ViewController", "TapGestureRecognizer"}) {
    EXPECT_NE(ClassRegistry::shared().classNamed(name), nullptr) << name;
  }
  EXPECT_EQ(ClassRegistry::shared().classNamed("View"), &View::staticClass());
}

TEST_F(ViewTreeTest, DumpDescriptionDefaultsToTheClassName) {
  auto view = std::make_shared<View>();
  EXPECT_EQ(view->debugDescriptionForDump().kind, "View");
  EXPECT_EQ(view->visibleText(), "");
  view->setTag(3);
  EXPECT_NE(view->description().find("tag = 3"), std::string::npos);
}

}  // namespace
}  // namespace vx

namespace vx {
namespace {

TEST_F(ViewTreeTest, IdentifierResolverAnswersReadsUntilRemoved) {
  auto view = std::make_shared<View>();
  view->setAccessibilityIdentifier("stored");
  std::vector<std::string> seen;
  auto previous = View::setAccessibilityIdentifierResolver([&seen](View& v, const std::string& stored) {
    seen.push_back(stored);
    v.setTag(7);  // the resolver may change the view it was given
    return stored.empty() ? std::string("computed") : "resolved_" + stored;
  });
  EXPECT_FALSE(previous);
  EXPECT_EQ(view->accessibilityIdentifier(), "resolved_stored");
  EXPECT_EQ(view->tag(), 7);
  EXPECT_EQ(std::make_shared<View>()->accessibilityIdentifier(), "computed");

  // Installing another one answers the first, which can be put back.
  auto first = View::setAccessibilityIdentifierResolver(nullptr);
  ASSERT_TRUE(first);
  EXPECT_EQ(view->accessibilityIdentifier(), "stored");
  EXPECT_EQ(seen, (std::vector<std::string>{"stored", ""}));
  View::setAccessibilityIdentifierResolver(std::move(first));
  EXPECT_EQ(view->accessibilityIdentifier(), "resolved_stored");
  View::setAccessibilityIdentifierResolver(std::move(previous));
  EXPECT_EQ(view->accessibilityIdentifier(), "stored");
}

TEST_F(ViewTreeTest, SubviewObserverHearsEveryWayOfAddingButNotMovesWithinTheList) {
  auto parent = std::make_shared<View>();
  auto a = std::make_shared<View>();
  auto b = std::make_shared<View>();
  auto c = std::make_shared<View>();
  auto d = std::make_shared<View>();
  std::vector<std::pair<View*, View*>> added;
  auto previous = View::setSubviewAddedObserver([&added](View& superview, View& subview) {
    EXPECT_EQ(subview.superview(), &superview);  // called once the view is in place
    added.emplace_back(&superview, &subview);
  });
  EXPECT_FALSE(previous);
  parent->addSubview(a);
  parent->insertSubview(b, 0);
  parent->insertSubviewAbove(c, a.get());
  parent->insertSubviewBelow(d, a.get());
  parent->addSubview(b);  // already a subview: only reordered
  parent->addSubview(parent);  // refused
  a->addSubview(b);  // moved to a new superview
  auto mine = View::setSubviewAddedObserver(std::move(previous));
  EXPECT_TRUE(mine);
  parent->addSubview(std::make_shared<View>());
  EXPECT_EQ(added, (std::vector<std::pair<View*, View*>>{
                       {parent.get(), a.get()}, {parent.get(), b.get()}, {parent.get(), c.get()},
                       {parent.get(), d.get()}, {a.get(), b.get()}}));
}

}  // namespace
}  // namespace vx
