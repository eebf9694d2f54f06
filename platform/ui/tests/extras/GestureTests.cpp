#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "ExtrasTestFixture.h"
#include "vx/ui/Button.h"
#include "vx/ui/GestureRecognizer.h"
#include "vx/ui/LongPressGestureRecognizer.h"
#include "vx/ui/PanGestureRecognizer.h"
#include "vx/ui/ScreenEdgePanGestureRecognizer.h"
#include "vx/ui/SwipeGestureRecognizer.h"
#include "vx/ui/Switch.h"
#include "vx/ui/TapGestureRecognizer.h"
#include "vx/ui/TextField.h"
#include "vx/ui/TouchDispatcher.h"

namespace vx::testing {
namespace {

using State = GestureRecognizerState;
using Strings = std::vector<std::string>;

// Every state a recognizer passes through (through key-value observing of
// "state", so failures and resets show too), and the states its action saw.
struct Watch {
  Strings states;
  Strings actions;
};

std::shared_ptr<Watch> watch(GestureRecognizer& g) {
  auto w = std::make_shared<Watch>();
  g.observe("state", [w](Object&, const Value&, const Value& now) {
    w->states.push_back(toString(static_cast<State>(now.asInt())));
  });
  g.addAction([w](GestureRecognizer& r) { w->actions.push_back(toString(r.state())); });
  return w;
}

class GestureTest : public ExtrasTest {
 protected:
  void SetUp() override {
    ExtrasTest::SetUp();
    window = makeWindow();
    box = std::make_shared<TouchLogView>(Rect{100, 100, 200, 200});
    window->addSubview(box);
  }

  std::shared_ptr<Window> window;
  std::shared_ptr<TouchLogView> box;
  // Inside the box.
  const Point centre{200, 200};
};

// ---- Delivery

TEST_F(GestureTest, TouchesReachTheHitViewAndRecognizersOfItsAncestors) {
  auto child = std::make_shared<TouchLogView>(Rect{10, 10, 50, 50});
  box->addSubview(child);
  auto tap = std::make_shared<TapGestureRecognizer>();
  tap->setCancelsTouchesInView(false);
  auto w = watch(*tap);
  box->addGestureRecognizer(tap);
  EXPECT_EQ(tap->view(), box.get());

  TouchDispatcher::tap(window, {120, 120});  // on the child
  EXPECT_EQ(child->log, (Strings{"began", "ended"}));
  EXPECT_EQ(w->actions, Strings{"ended"});
  EXPECT_EQ(tap->locationInView(child.get()).x, 10);
  EXPECT_EQ(tap->locationInView(nullptr).y, 120);

  TouchDispatcher::tap(window, {10, 10});  // outside the box: not its recognizer's touch
  EXPECT_EQ(w->actions, Strings{"ended"});
}

TEST_F(GestureTest, RecognizersResetOnTheNextTurnAndForANewSequence) {
  auto tap = std::make_shared<TapGestureRecognizer>();
  auto w = watch(*tap);
  box->addGestureRecognizer(tap);
  TouchDispatcher::tap(window, centre);
  EXPECT_EQ(tap->state(), State::ended);
  drain();
  EXPECT_EQ(tap->state(), State::possible);
  TouchDispatcher::tap(window, centre);
  TouchDispatcher::tap(window, centre);  // no turn in between: reset when the touch begins
  EXPECT_EQ(w->actions, (Strings{"ended", "ended", "ended"}));
}

TEST_F(GestureTest, RemovedOrDestroyedViewDetachesItsRecognizer) {
  auto pan = std::make_shared<PanGestureRecognizer>();
  auto w = watch(*pan);
  box->addGestureRecognizer(pan);
  auto touch = TouchDispatcher::touchDown(window, centre);
  TouchDispatcher::touchMove(touch, {240, 200});
  EXPECT_EQ(pan->state(), State::began);
  box->removeGestureRecognizer(pan.get());
  EXPECT_EQ(pan->view(), nullptr);
  EXPECT_EQ(pan->state(), State::possible);
  TouchDispatcher::touchMove(touch, {260, 200});
  TouchDispatcher::touchUp(touch);
  EXPECT_EQ(w->actions, Strings{"began"});

  auto other = std::make_shared<View>(Rect{0, 0, 10, 10});
  other->addGestureRecognizer(pan);
  EXPECT_EQ(pan->view(), other.get());
  other.reset();
  EXPECT_EQ(pan->view(), nullptr);
}

TEST_F(GestureTest, MovingARecognizerTakesItOffItsFormerView) {
  auto tap = std::make_shared<TapGestureRecognizer>();
  auto other = std::make_shared<View>(Rect{0, 0, 50, 50});
  window->addSubview(other);
  box->addGestureRecognizer(tap);
  other->addGestureRecognizer(tap);
  EXPECT_TRUE(box->gestureRecognizers().empty());
  ASSERT_EQ(other->gestureRecognizers().size(), 1u);
  EXPECT_EQ(tap->view(), other.get());
}

TEST_F(GestureTest, ActionOfAGoneOwnerDoesNotRun) {
  auto tap = std::make_shared<TapGestureRecognizer>();
  box->addGestureRecognizer(tap);
  int kept = 0, dropped = 0;
  auto keeper = std::make_shared<int>(0);
  auto leaver = std::make_shared<int>(0);
  tap->addTarget(keeper, [&kept](GestureRecognizer&) { ++kept; });
  tap->addTarget(leaver, [&dropped](GestureRecognizer&) { ++dropped; });
  leaver.reset();
  TouchDispatcher::tap(window, centre);
  EXPECT_EQ(kept, 1);
  EXPECT_EQ(dropped, 0);

  tap->removeTarget(keeper);
  drain();
  TouchDispatcher::tap(window, centre);
  EXPECT_EQ(kept, 1);
  EXPECT_TRUE(tap->targetActions().empty());
}

TEST_F(GestureTest, CopiedTargetActionDrivesTheSameHandler) {
  auto edge = std::make_shared<ScreenEdgePanGestureRecognizer>();
  int calls = 0;
  auto owner = std::make_shared<int>(0);
  edge->addTarget(owner, [&calls](GestureRecognizer&) { ++calls; });
  auto full = std::make_shared<PanGestureRecognizer>();
  full->addTargetAction(edge->targetActions().front());
  box->addGestureRecognizer(full);
  TouchDispatcher::pan(window, centre, {260, 200}, 4, 0.1);
  EXPECT_GE(calls, 3);  // began, changed..., ended
}

// ---- Taps

struct TapCase {
  const char* name;
  int tapsRequired;
  int touchesRequired;
  // What the fingers do, run against the window.
  void (*perform)(const std::shared_ptr<Window>&, Point);
  bool recognized;
};

const TapCase kTapCases[] = {
    {"single", 1, 1, [](auto& w, Point p) { TouchDispatcher::tap(w, p); }, true},
    {"held long, still a tap", 1, 1, [](auto& w, Point p) { TouchDispatcher::longPress(w, p, 2.0); }, true},
    {"moved too far", 1, 1,
     [](auto& w, Point p) {
       auto t = TouchDispatcher::touchDown(w, p);
       TouchDispatcher::touchMove(t, {p.x + 15, p.y});
       TouchDispatcher::touchUp(t);
     },
     false},
    {"small wobble", 1, 1,
     [](auto& w, Point p) {
       auto t = TouchDispatcher::touchDown(w, p);
       TouchDispatcher::touchMove(t, {p.x + 6, p.y - 6});
       TouchDispatcher::touchUp(t);
     },
     true},
    {"double", 2, 1, [](auto& w, Point p) { TouchDispatcher::tap(w, p, 2); }, true},
    {"double too slow", 2, 1,
     [](auto& w, Point p) {
       TouchDispatcher::tap(w, p);
       advanceLoop(0.4);
       TouchDispatcher::tap(w, p);
     },
     false},
    {"double just in time", 2, 1,
     [](auto& w, Point p) {
       TouchDispatcher::tap(w, p);
       advanceLoop(0.34);
       TouchDispatcher::tap(w, p);
     },
     true},
    {"double far apart", 2, 1,
     [](auto& w, Point p) {
       TouchDispatcher::tap(w, p);
       advanceLoop(0.1);
       TouchDispatcher::tap(w, {p.x + 60, p.y});
     },
     false},
    {"one tap of a double", 2, 1, [](auto& w, Point p) { TouchDispatcher::tap(w, p); }, false},
    {"two fingers wanted, one given", 1, 2, [](auto& w, Point p) { TouchDispatcher::tap(w, p); }, false},
    {"two fingers", 1, 2,
     [](auto& w, Point p) {
       auto ts = TouchDispatcher::touchesDown(w, {p, {p.x + 30, p.y}});
       TouchDispatcher::touchesUp(ts);
     },
     true},
    {"two fingers lifting one by one", 1, 2,
     [](auto& w, Point p) {
       auto ts = TouchDispatcher::touchesDown(w, {p, {p.x + 30, p.y}});
       TouchDispatcher::touchUp(ts[0]);
       TouchDispatcher::touchUp(ts[1]);
     },
     true},
    {"three fingers for two", 1, 2,
     [](auto& w, Point p) {
       auto ts = TouchDispatcher::touchesDown(w, {p, {p.x + 30, p.y}, {p.x, p.y + 30}});
       TouchDispatcher::touchesUp(ts);
     },
     false},
    {"cancelled", 1, 1, [](auto& w, Point p) { TouchDispatcher::touchCancel(TouchDispatcher::touchDown(w, p)); },
     false},
};

TEST_F(GestureTest, TapCases) {
  for (const auto& c : kTapCases) {
    SCOPED_TRACE(c.name);
    auto tap = std::make_shared<TapGestureRecognizer>();
    tap->setNumberOfTapsRequired(c.tapsRequired);
    tap->setNumberOfTouchesRequired(c.touchesRequired);
    auto w = watch(*tap);
    box->addGestureRecognizer(tap);
    c.perform(window, centre);
    advanceLoop(1.0);  // let a waiting multi-tap time out
    EXPECT_EQ(w->actions, c.recognized ? Strings{"ended"} : Strings{});
    if (!c.recognized) {
      ASSERT_FALSE(w->states.empty());
      EXPECT_EQ(w->states.front(), "failed");
      EXPECT_EQ(tap->state(), State::possible);
    }
    box->removeGestureRecognizer(tap.get());
    TouchDispatcher::resetForTesting();
  }
}

TEST_F(GestureTest, DoubleTapFailsWhenTheTimeWindowRunsOutOnTheClock) {
  auto tap = std::make_shared<TapGestureRecognizer>();
  tap->setNumberOfTapsRequired(2);
  auto w = watch(*tap);
  box->addGestureRecognizer(tap);
  TouchDispatcher::tap(window, centre);
  advanceLoop(TapGestureRecognizer::kMaximumTapInterval - 0.01);
  EXPECT_EQ(tap->state(), State::possible);
  advanceLoop(0.02);
  EXPECT_EQ(w->states.front(), "failed");
}

TEST_F(GestureTest, TouchesCarryTheirTapCount) {
  std::vector<int> counts;
  struct CountView : View {
    std::vector<int>* counts;
    explicit CountView(std::vector<int>* c) : View(Rect{0, 0, 100, 100}), counts(c) {}
    void touchesBegan(const TouchList& touches, const Event*) override { counts->push_back(touches[0]->tapCount()); }
  };
  window->addSubview(std::make_shared<CountView>(&counts));
  TouchDispatcher::tap(window, {50, 50}, 3);
  advanceLoop(0.5);
  TouchDispatcher::tap(window, {50, 50});
  EXPECT_EQ(counts, (std::vector<int>{1, 2, 3, 1}));
}

TEST_F(GestureTest, SingleTapWaitsForTheDoubleTapToFail) {
  auto single = std::make_shared<TapGestureRecognizer>();
  auto twice = std::make_shared<TapGestureRecognizer>();
  twice->setNumberOfTapsRequired(2);
  single->requireGestureRecognizerToFail(twice);
  auto ws = watch(*single);
  auto wd = watch(*twice);
  box->addGestureRecognizer(single);
  box->addGestureRecognizer(twice);

  double start = now();
  double firedAt = -1;
  single->addAction([&](GestureRecognizer&) { firedAt = now(); });
  TouchDispatcher::tap(window, centre);
  EXPECT_TRUE(ws->actions.empty());
  advanceLoop(1.0);
  EXPECT_EQ(ws->actions, Strings{"ended"});
  EXPECT_NEAR(firedAt - start, TapGestureRecognizer::kMaximumTapInterval, 1e-6);
  EXPECT_TRUE(wd->actions.empty());

  ws->actions.clear();
  TouchDispatcher::tap(window, centre, 2);
  advanceLoop(1.0);
  EXPECT_EQ(wd->actions, Strings{"ended"});
  EXPECT_TRUE(ws->actions.empty());
}

// ---- Long press

TEST_F(GestureTest, LongPressBeginsAfterTheMinimumDurationOnTheClock) {
  auto press = std::make_shared<LongPressGestureRecognizer>();
  auto w = watch(*press);
  double beganAt = -1;
  press->addAction([&](GestureRecognizer& g) {
    if (g.state() == State::began) beganAt = now();
  });
  box->addGestureRecognizer(press);

  double start = now();
  auto touch = TouchDispatcher::touchDown(window, centre);
  advanceLoop(0.49);
  EXPECT_EQ(press->state(), State::possible);
  advanceLoop(0.2);
  EXPECT_EQ(press->state(), State::began);
  EXPECT_NEAR(beganAt - start, 0.5, 1e-6);
  TouchDispatcher::touchMove(touch, {centre.x + 40, centre.y});  // any distance once begun
  TouchDispatcher::touchUp(touch);
  EXPECT_EQ(w->actions, (Strings{"began", "changed", "ended"}));
  EXPECT_EQ(press->locationInView(box.get()).x, 140);
}

TEST_F(GestureTest, LongPressFailsWhenLiftedEarlyOrMovedTooFar) {
  auto press = std::make_shared<LongPressGestureRecognizer>();
  press->setMinimumPressDuration(1.0);
  auto w = watch(*press);
  box->addGestureRecognizer(press);

  TouchDispatcher::longPress(window, centre, 0.9);
  advanceLoop(2);
  EXPECT_TRUE(w->actions.empty());
  EXPECT_EQ(w->states, (Strings{"failed", "possible"}));

  w->states.clear();
  auto touch = TouchDispatcher::touchDown(window, centre);
  TouchDispatcher::touchMove(touch, {centre.x, centre.y + 11});
  advanceLoop(2);
  TouchDispatcher::touchUp(touch);
  EXPECT_TRUE(w->actions.empty());
  EXPECT_EQ(w->states.front(), "failed");
}

TEST_F(GestureTest, LongPressPreventsTheTapAndATapPreventsTheLongPress) {
  auto press = std::make_shared<LongPressGestureRecognizer>();
  auto tap = std::make_shared<TapGestureRecognizer>();
  auto wp = watch(*press);
  auto wt = watch(*tap);
  box->addGestureRecognizer(press);
  box->addGestureRecognizer(tap);

  TouchDispatcher::longPress(window, centre, 1.0);
  EXPECT_EQ(wp->actions, (Strings{"began", "ended"}));
  EXPECT_TRUE(wt->actions.empty());

  drain();
  wp->actions.clear();
  TouchDispatcher::tap(window, centre);
  advanceLoop(1.0);
  EXPECT_EQ(wt->actions, Strings{"ended"});
  EXPECT_TRUE(wp->actions.empty());
}

// ---- Pan

TEST_F(GestureTest, PanReportsTranslationAndVelocity) {
  auto pan = std::make_shared<PanGestureRecognizer>();
  auto w = watch(*pan);
  std::vector<Point> translations;
  Point endVelocity;
  pan->addAction([&](GestureRecognizer& g) {
    auto& p = static_cast<PanGestureRecognizer&>(g);
    translations.push_back(p.translationInView(box.get()));
    if (g.state() == State::ended) endVelocity = p.velocityInView(box.get());
  });
  box->addGestureRecognizer(pan);

  TouchDispatcher::pan(window, {150, 150}, {250, 150}, 10, 0.3);
  ASSERT_GE(w->actions.size(), 3u);
  EXPECT_EQ(w->actions.front(), "began");
  EXPECT_EQ(w->actions.back(), "ended");
  EXPECT_EQ(translations.front().x, 10);  // began once the hysteresis was passed
  EXPECT_EQ(translations.back().x, 100);
  EXPECT_EQ(translations.back().y, 0);
  EXPECT_NEAR(endVelocity.x, 100 / 0.3, 1e-6);
  EXPECT_NEAR(endVelocity.y, 0, 1e-9);
}

TEST_F(GestureTest, PanTranslationFollowsTheViewsCoordinateSpace) {
  box->setTransform(AffineTransform::makeScale(2, 2));
  auto pan = std::make_shared<PanGestureRecognizer>();
  Point inBox, inWindow, velocity;
  pan->addAction([&](GestureRecognizer& g) {
    auto& p = static_cast<PanGestureRecognizer&>(g);
    inBox = p.translationInView(box.get());
    inWindow = p.translationInView(nullptr);
    velocity = p.velocityInView(box.get());
  });
  box->addGestureRecognizer(pan);
  TouchDispatcher::pan(window, centre, {centre.x + 60, centre.y + 20}, 6, 0.6);
  EXPECT_NEAR(inWindow.x, 60, 1e-9);
  EXPECT_NEAR(inBox.x, 30, 1e-9);
  EXPECT_NEAR(inBox.y, 10, 1e-9);
  EXPECT_NEAR(velocity.x, 50, 1e-6);
}

TEST_F(GestureTest, SetTranslationRestartsTheMeasure) {
  auto pan = std::make_shared<PanGestureRecognizer>();
  std::vector<double> steps;
  pan->addAction([&](GestureRecognizer& g) {
    auto& p = static_cast<PanGestureRecognizer&>(g);
    steps.push_back(p.translationInView(box.get()).x);
    p.setTranslation({}, box.get());
  });
  box->addGestureRecognizer(pan);
  TouchDispatcher::pan(window, {150, 150}, {250, 150}, 10, 0.2);
  // began at 10 points, then 10 points per step, then nothing new at the end.
  EXPECT_EQ(steps, (std::vector<double>{10, 10, 10, 10, 10, 10, 10, 10, 10, 10, 0}));
}

TEST_F(GestureTest, PanBelowTheHysteresisOrWithTooManyFingersFails) {
  auto pan = std::make_shared<PanGestureRecognizer>();
  pan->setMaximumNumberOfTouches(1);
  auto w = watch(*pan);
  box->addGestureRecognizer(pan);
  TouchDispatcher::pan(window, centre, {centre.x + 9, centre.y}, 3, 0.1);
  EXPECT_TRUE(w->actions.empty());
  EXPECT_EQ(w->states.front(), "failed");

  drain();
  auto ts = TouchDispatcher::touchesDown(window, {centre, {centre.x + 20, centre.y}});
  TouchDispatcher::touchesMove(ts, {{centre.x + 50, centre.y}, {centre.x + 70, centre.y}});
  TouchDispatcher::touchesUp(ts);
  EXPECT_TRUE(w->actions.empty());
}

TEST_F(GestureTest, TwoFingerPanKeepsTranslationWhenAFingerLifts) {
  auto pan = std::make_shared<PanGestureRecognizer>();
  pan->setMinimumNumberOfTouches(1);
  std::vector<double> xs;
  pan->addAction([&](GestureRecognizer& g) { xs.push_back(static_cast<PanGestureRecognizer&>(g).translationInView(nullptr).x); });
  box->addGestureRecognizer(pan);
  auto ts = TouchDispatcher::touchesDown(window, {{150, 150}, {170, 150}});
  EXPECT_EQ(pan->numberOfTouches(), 2u);
  TouchDispatcher::touchesMove(ts, {{170, 150}, {190, 150}});  // centroid +20: began
  TouchDispatcher::touchUp(ts[1]);                             // centroid jumps back 10
  TouchDispatcher::touchMove(ts[0], {180, 150});               // +10 more
  TouchDispatcher::touchUp(ts[0]);
  EXPECT_EQ(xs, (std::vector<double>{20, 30, 30}));
}

// ---- Swipe

struct SwipeCase {
  const char* name;
  unsigned direction;
  Point delta;
  double duration;
  bool recognized;
};

const SwipeCase kSwipeCases[] = {
    {"right", kSwipeDirectionRight, {80, 0}, 0.1, true},
    {"left wanted right", kSwipeDirectionRight, {-80, 0}, 0.1, false},
    {"left", kSwipeDirectionLeft, {-80, 5}, 0.1, true},
    {"up of up-or-down", kSwipeDirectionUp | kSwipeDirectionDown, {0, -80}, 0.1, true},
    {"down of up-or-down", kSwipeDirectionUp | kSwipeDirectionDown, {10, 80}, 0.1, true},
    {"too slow", kSwipeDirectionRight, {80, 0}, 1.0, false},
    {"too short", kSwipeDirectionRight, {40, 0}, 0.1, false},
    {"too slanted", kSwipeDirectionRight, {80, 60}, 0.1, false},
    {"any", kSwipeDirectionRight | kSwipeDirectionLeft | kSwipeDirectionUp | kSwipeDirectionDown, {0, 90}, 0.1,
     true},
};

TEST_F(GestureTest, SwipeCases) {
  for (const auto& c : kSwipeCases) {
    SCOPED_TRACE(c.name);
    auto swipe = std::make_shared<SwipeGestureRecognizer>();
    swipe->setDirection(c.direction);
    auto w = watch(*swipe);
    box->addGestureRecognizer(swipe);
    TouchDispatcher::pan(window, centre, {centre.x + c.delta.x, centre.y + c.delta.y}, 8, c.duration);
    EXPECT_EQ(w->actions, c.recognized ? Strings{"ended"} : Strings{});
    box->removeGestureRecognizer(swipe.get());
    drain();
  }
}

// ---- Screen edge pan

struct EdgeCase {
  const char* name;
  unsigned edges;
  Point from;
  Point to;
  bool began;
};

const EdgeCase kEdgeCases[] = {
    {"from the left edge rightwards", kRectEdgeLeft, {5, 400}, {200, 400}, true},
    {"away from the edge", kRectEdgeLeft, {100, 400}, {300, 400}, false},
    {"from the left edge but vertically", kRectEdgeLeft, {5, 400}, {10, 600}, false},
    {"from the left edge leftwards", kRectEdgeLeft, {15, 400}, {0, 400}, false},
    {"from the right edge", kRectEdgeRight, {370, 400}, {200, 400}, true},
    {"right edge not wanted", kRectEdgeLeft, {370, 400}, {200, 400}, false},
    {"bottom edge upwards", kRectEdgeBottom, {180, 805}, {180, 600}, true},
};

TEST_F(GestureTest, ScreenEdgePanCases) {
  for (const auto& c : kEdgeCases) {
    SCOPED_TRACE(c.name);
    auto edge = std::make_shared<ScreenEdgePanGestureRecognizer>();
    edge->setEdges(c.edges);
    auto w = watch(*edge);
    window->addGestureRecognizer(edge);
    TouchDispatcher::pan(window, c.from, c.to, 10, 0.3);
    if (c.began) {
      ASSERT_FALSE(w->actions.empty());
      EXPECT_EQ(w->actions.front(), "began");
      EXPECT_EQ(w->actions.back(), "ended");
    } else {
      EXPECT_TRUE(w->actions.empty());
    }
    window->removeGestureRecognizer(edge.get());
    drain();
  }
}

// ---- Delegates and relations

struct TestDelegate : GestureRecognizerDelegate {
  bool begin = true;
  bool receive = true;
  bool simultaneous = false;
  GestureRecognizer* mustFail = nullptr;
  int asked = 0;
  bool gestureRecognizerShouldBegin(GestureRecognizer&) override {
    ++asked;
    return begin;
  }
  bool shouldReceiveTouch(GestureRecognizer&, const Touch&) override { return receive; }
  bool shouldRecognizeSimultaneously(GestureRecognizer&, GestureRecognizer&) override { return simultaneous; }
  bool shouldRequireFailureOf(GestureRecognizer&, GestureRecognizer& other) override { return &other == mustFail; }
};

TEST_F(GestureTest, DelegateRefusingToBeginFailsTheRecognizer) {
  auto delegate = std::make_shared<TestDelegate>();
  delegate->begin = false;
  auto pan = std::make_shared<PanGestureRecognizer>();
  pan->setDelegate(delegate);
  auto w = watch(*pan);
  box->addGestureRecognizer(pan);
  TouchDispatcher::pan(window, centre, {centre.x + 80, centre.y});
  EXPECT_EQ(delegate->asked, 1);
  EXPECT_TRUE(w->actions.empty());
  EXPECT_EQ(w->states.front(), "failed");
  // The view keeps its touches.
  EXPECT_EQ(box->log, (Strings{"began", "moved", "ended"}));
}

TEST_F(GestureTest, DelegateHidingTheTouchLeavesTheRecognizerOut) {
  auto delegate = std::make_shared<TestDelegate>();
  delegate->receive = false;
  auto tap = std::make_shared<TapGestureRecognizer>();
  tap->setDelegate(delegate);
  auto w = watch(*tap);
  box->addGestureRecognizer(tap);
  TouchDispatcher::tap(window, centre);
  EXPECT_TRUE(w->states.empty());
  EXPECT_EQ(box->log, (Strings{"began", "ended"}));
}

TEST_F(GestureTest, GoneDelegateIsNotAsked) {
  auto tap = std::make_shared<TapGestureRecognizer>();
  {
    auto delegate = std::make_shared<TestDelegate>();
    delegate->begin = false;
    tap->setDelegate(delegate);
  }
  auto w = watch(*tap);
  box->addGestureRecognizer(tap);
  TouchDispatcher::tap(window, centre);
  EXPECT_EQ(w->actions, Strings{"ended"});
}

TEST_F(GestureTest, OnlyOneOfTwoPansUnlessSimultaneousIsAllowed) {
  auto inner = std::make_shared<View>(Rect{50, 50, 100, 100});
  box->addSubview(inner);
  auto outerPan = std::make_shared<PanGestureRecognizer>();
  auto innerPan = std::make_shared<PanGestureRecognizer>();
  auto wo = watch(*outerPan);
  auto wi = watch(*innerPan);
  box->addGestureRecognizer(outerPan);
  inner->addGestureRecognizer(innerPan);

  TouchDispatcher::pan(window, centre, {centre.x + 40, centre.y}, 4, 0.1);
  EXPECT_EQ(wi->actions.front(), "began");  // the deepest view's goes first
  EXPECT_TRUE(wo->actions.empty());

  drain();
  auto delegate = std::make_shared<TestDelegate>();
  delegate->simultaneous = true;
  outerPan->setDelegate(delegate);  // asked of either side
  wi->actions.clear();
  TouchDispatcher::pan(window, centre, {centre.x + 40, centre.y}, 4, 0.1);
  EXPECT_EQ(wi->actions.back(), "ended");
  EXPECT_EQ(wo->actions.back(), "ended");
}

TEST_F(GestureTest, BeganGestureStopsUndecidedOnes) {
  auto press = std::make_shared<LongPressGestureRecognizer>();
  press->setMinimumPressDuration(0.2);
  auto pan = std::make_shared<PanGestureRecognizer>();
  auto wp = watch(*press);
  auto wn = watch(*pan);
  box->addGestureRecognizer(pan);
  box->addGestureRecognizer(press);
  auto touch = TouchDispatcher::touchDown(window, centre);
  advanceLoop(0.3);
  EXPECT_EQ(wp->actions, Strings{"began"});
  EXPECT_EQ(wn->states.front(), "failed");
  TouchDispatcher::touchMove(touch, {centre.x + 50, centre.y});
  TouchDispatcher::touchUp(touch);
  EXPECT_EQ(wp->actions, (Strings{"began", "changed", "ended"}));
  EXPECT_TRUE(wn->actions.empty());
}

TEST_F(GestureTest, BeganGestureCancelsOneInProgressThatSharesATouch) {
  auto pan = std::make_shared<PanGestureRecognizer>();
  auto press = std::make_shared<LongPressGestureRecognizer>();
  auto wn = watch(*pan);
  auto wp = watch(*press);
  box->addGestureRecognizer(pan);
  auto first = TouchDispatcher::touchDown(window, centre);
  TouchDispatcher::touchMove(first, {centre.x + 30, centre.y});
  EXPECT_EQ(wn->actions, Strings{"began"});
  // A second finger comes down and stays: the press (added since) takes it,
  // and the pan, following it too, is cancelled when the press begins.
  box->addGestureRecognizer(press);
  auto second = TouchDispatcher::touchDown(window, {centre.x - 50, centre.y});
  EXPECT_EQ(press->numberOfTouches(), 1u);
  EXPECT_EQ(pan->numberOfTouches(), 2u);
  advanceLoop(0.6);
  EXPECT_EQ(wp->actions, Strings{"began"});
  EXPECT_EQ(wn->actions, (Strings{"began", "cancelled"}));
  TouchDispatcher::touchesUp({first, second});
  EXPECT_EQ(wp->actions, (Strings{"began", "ended"}));
}

TEST_F(GestureTest, GesturesOfSeparateTouchesDoNotStopEachOther) {
  auto other = std::make_shared<View>(Rect{0, 400, 375, 300});
  window->addSubview(other);
  auto pan = std::make_shared<PanGestureRecognizer>();
  auto press = std::make_shared<LongPressGestureRecognizer>();
  auto wn = watch(*pan);
  auto wp = watch(*press);
  box->addGestureRecognizer(pan);
  other->addGestureRecognizer(press);
  auto first = TouchDispatcher::touchDown(window, centre);
  TouchDispatcher::touchMove(first, {centre.x + 30, centre.y});
  auto second = TouchDispatcher::touchDown(window, {100, 500});
  advanceLoop(0.6);
  TouchDispatcher::touchMove(first, {centre.x + 60, centre.y});
  TouchDispatcher::touchesUp({first, second});
  EXPECT_EQ(wn->actions, (Strings{"began", "changed", "ended"}));
  EXPECT_EQ(wp->actions, (Strings{"began", "ended"}));
}

TEST_F(GestureTest, DelegateRequiredFailureOrdersRecognizers) {
  auto pan = std::make_shared<PanGestureRecognizer>();
  auto swipe = std::make_shared<SwipeGestureRecognizer>();
  auto delegate = std::make_shared<TestDelegate>();
  delegate->mustFail = swipe.get();
  pan->setDelegate(delegate);
  auto wp = watch(*pan);
  auto ws = watch(*swipe);
  box->addGestureRecognizer(pan);
  box->addGestureRecognizer(swipe);

  // A quick flick to the right: the swipe wins, the pan that waited fails.
  TouchDispatcher::swipe(window, centre, {centre.x + 90, centre.y});
  EXPECT_EQ(ws->actions, Strings{"ended"});
  EXPECT_TRUE(wp->actions.empty());

  // A slow drag: the swipe fails and the waiting pan begins then.
  drain();
  TouchDispatcher::pan(window, centre, {centre.x + 90, centre.y}, 10, 1.0);
  EXPECT_EQ(ws->actions, Strings{"ended"});
  ASSERT_FALSE(wp->actions.empty());
  EXPECT_EQ(wp->actions.front(), "began");
  EXPECT_EQ(wp->actions.back(), "ended");
}

TEST_F(GestureTest, BeginPolicyCanVetoRecognizers) {
  auto tap = std::make_shared<TapGestureRecognizer>();
  tap->setName("background");
  auto w = watch(*tap);
  box->addGestureRecognizer(tap);
  GestureRecognizer::setBeginPolicy([](GestureRecognizer& g) { return g.name() != "background"; });
  TouchDispatcher::tap(window, centre);
  GestureRecognizer::setBeginPolicy(nullptr);
  EXPECT_TRUE(w->actions.empty());
  drain();
  TouchDispatcher::tap(window, centre);
  EXPECT_EQ(w->actions, Strings{"ended"});
}

// ---- Controls and their ancestors' taps

namespace gesture_control_taps {

// Which control, where the recognizer sits and what it is, and where the
// finger lands relative to the control inside the box.
struct ControlTapCase {
  const char* name;
  std::shared_ptr<Control> (*make)();
  enum class Owner { box, control, inner } owner;
  int tapsRequired;
  int touchesRequired;
  enum class Target { control, innerView, beside } target;
  bool controlEnabled;
  int taps;  // taps of one finger at the target
  bool recognizerFires;
  int controlActions;  // touch-up-inside
};

std::shared_ptr<Control> makeButton() { return std::make_shared<Button>(); }
std::shared_ptr<Control> makeSwitch() { return std::make_shared<Switch>(); }
std::shared_ptr<Control> makePlainControl() { return std::make_shared<Control>(); }
std::shared_ptr<Control> makeTextField() { return std::make_shared<TextField>(); }

using Owner = ControlTapCase::Owner;
using Target = ControlTapCase::Target;

const ControlTapCase kControlTapCases[] = {
    {"ancestor single tap on a button", makeButton, Owner::box, 1, 1, Target::control, true, 1, false, 1},
    {"ancestor single tap on a view inside a button", makeButton, Owner::box, 1, 1, Target::innerView, true, 1, false,
     1},
    {"ancestor single tap on a switch", makeSwitch, Owner::box, 1, 1, Target::control, true, 1, false, 1},
    {"ancestor single tap beside the button", makeButton, Owner::box, 1, 1, Target::beside, true, 1, true, 0},
    // A greyed-out button passes its touches on, so the ancestor takes them.
    {"ancestor single tap on a disabled button", makeButton, Owner::box, 1, 1, Target::control, false, 1, true, 0},
    // Only the plain tap yields; a double tap is not what a button does.
    {"ancestor double tap on a button", makeButton, Owner::box, 2, 1, Target::control, true, 2, true, 1},
    // Controls whose action is not a plain tap leave their ancestors alone.
    {"ancestor single tap on a plain control", makePlainControl, Owner::box, 1, 1, Target::control, true, 1, true, 0},
    {"ancestor single tap on a text field", makeTextField, Owner::box, 1, 1, Target::control, true, 1, true, 0},
    // The button's own recognizer wins over its touch-up-inside.
    {"single tap of the button itself", makeButton, Owner::control, 1, 1, Target::control, true, 1, true, 0},
    // A recognizer on a view inside the control is below it, not an ancestor.
    {"single tap of a view inside the button", makeButton, Owner::inner, 1, 1, Target::innerView, true, 1, true, 0},
};

TEST_F(GestureTest, PlainTapsOfAncestorsLeaveButtonsTheirTouches) {
  for (const auto& c : kControlTapCases) {
    SCOPED_TRACE(c.name);
    auto host = std::make_shared<TouchLogView>(Rect{0, 0, 200, 200});
    box->addSubview(host);
    auto control = c.make();
    control->setFrame({20, 20, 100, 40});
    control->setEnabled(c.controlEnabled);
    int actions = 0;
    control->addAction([&actions](Control&) { ++actions; }, ControlEvent::touchUpInside);
    host->addSubview(control);
    auto inner = std::make_shared<View>(Rect{10, 10, 20, 20});
    control->addSubview(inner);

    auto tap = std::make_shared<TapGestureRecognizer>();
    tap->setNumberOfTapsRequired(c.tapsRequired);
    tap->setNumberOfTouchesRequired(c.touchesRequired);
    auto w = watch(*tap);
    View* owner = c.owner == Owner::box       ? host.get()
                  : c.owner == Owner::control ? static_cast<View*>(control.get())
                                              : inner.get();
    owner->addGestureRecognizer(tap);

    // In window coordinates: the box is at (100, 100). A switch keeps its
    // own size, so the finger lands near the controls' corner.
    Point at = c.target == Target::control     ? Point{100 + 20 + 5, 100 + 20 + 5}
               : c.target == Target::innerView ? Point{100 + 20 + 15, 100 + 20 + 15}
                                               : Point{100 + 150, 100 + 150};
    TouchDispatcher::tap(window, at, c.taps);
    advanceLoop(1.0);  // let a waiting multi-tap decide

    EXPECT_EQ(w->actions, c.recognizerFires ? Strings{"ended"} : Strings{});
    EXPECT_EQ(actions, c.controlActions);
    EXPECT_FALSE(control->isHighlighted());
    control->resignFirstResponder();
    host->removeFromSuperview();
    drain();
    TouchDispatcher::resetForTesting();
  }
}

}  // namespace gesture_control_taps

TEST_F(GestureTest, OtherGesturesOfAncestorsStillFollowATouchOnAControl) {
  auto button = std::make_shared<Button>(Rect{20, 20, 100, 40});
  int actions = 0;
  button->addAction([&actions](Control&) { ++actions; }, ControlEvent::touchUpInside);
  box->addSubview(button);
  auto pan = std::make_shared<PanGestureRecognizer>();
  auto tap = std::make_shared<TapGestureRecognizer>();
  auto wp = watch(*pan);
  auto wt = watch(*tap);
  box->addGestureRecognizer(pan);
  box->addGestureRecognizer(tap);

  // A drag that starts on the button is the ancestor's pan; the button's
  // touch is cancelled, so no action runs.
  TouchDispatcher::pan(window, {150, 140}, {250, 140});
  EXPECT_EQ(wp->actions.front(), "began");
  EXPECT_EQ(wp->actions.back(), "ended");
  EXPECT_EQ(actions, 0);
  EXPECT_FALSE(button->isTracking());
  drain();

  // The plain tap on the button is the button's alone.
  TouchDispatcher::tap(window, {150, 140});
  EXPECT_TRUE(wt->actions.empty());
  EXPECT_EQ(actions, 1);
}

// ---- Touches of the views

TEST_F(GestureTest, RecognizedGestureCancelsTheViewsTouches) {
  auto pan = std::make_shared<PanGestureRecognizer>();
  box->addGestureRecognizer(pan);
  auto touch = TouchDispatcher::touchDown(window, centre);
  TouchDispatcher::touchMove(touch, {centre.x + 5, centre.y});
  TouchDispatcher::touchMove(touch, {centre.x + 30, centre.y});  // the pan begins
  TouchDispatcher::touchMove(touch, {centre.x + 60, centre.y});
  TouchDispatcher::touchUp(touch);
  EXPECT_EQ(box->log, (Strings{"began", "moved", "cancelled"}));

  box->log.clear();
  drain();
  auto tap = std::make_shared<TapGestureRecognizer>();
  box->addGestureRecognizer(tap);
  TouchDispatcher::tap(window, centre);
  EXPECT_EQ(box->log, (Strings{"began", "cancelled"}));

  box->log.clear();
  drain();
  tap->setCancelsTouchesInView(false);
  TouchDispatcher::tap(window, centre);
  EXPECT_EQ(box->log, (Strings{"began", "ended"}));
}

TEST_F(GestureTest, DelaysTouchesBeganHoldsTouchesUntilTheRecognizerDecides) {
  auto twice = std::make_shared<TapGestureRecognizer>();
  twice->setNumberOfTapsRequired(2);
  twice->setDelaysTouchesBegan(true);
  box->addGestureRecognizer(twice);

  TouchDispatcher::tap(window, centre);
  EXPECT_TRUE(box->log.empty());
  advanceLoop(1.0);  // the double tap fails: the view gets the single tap late
  EXPECT_EQ(box->log, (Strings{"began", "ended"}));

  box->log.clear();
  TouchDispatcher::tap(window, centre, 2);
  advanceLoop(1.0);
  EXPECT_TRUE(box->log.empty());  // recognized: the view never saw the taps
}

TEST_F(GestureTest, DisablingCancelsAGestureInProgress) {
  auto pan = std::make_shared<PanGestureRecognizer>();
  auto w = watch(*pan);
  box->addGestureRecognizer(pan);
  auto touch = TouchDispatcher::touchDown(window, centre);
  TouchDispatcher::touchMove(touch, {centre.x + 30, centre.y});
  pan->setEnabled(false);
  EXPECT_EQ(pan->state(), State::possible);
  TouchDispatcher::touchMove(touch, {centre.x + 60, centre.y});
  TouchDispatcher::touchUp(touch);
  EXPECT_EQ(w->actions, (Strings{"began", "cancelled"}));

  drain();
  TouchDispatcher::pan(window, centre, {centre.x + 60, centre.y});
  EXPECT_EQ(w->actions.size(), 2u);  // off: no new gesture
  pan->setEnabled(true);
  TouchDispatcher::pan(window, centre, {centre.x + 60, centre.y});
  EXPECT_EQ(w->actions.back(), "ended");
}

TEST_F(GestureTest, CancelledTouchCancelsTheGesture) {
  auto pan = std::make_shared<PanGestureRecognizer>();
  auto w = watch(*pan);
  box->addGestureRecognizer(pan);
  auto touch = TouchDispatcher::touchDown(window, centre);
  TouchDispatcher::touchMove(touch, {centre.x + 30, centre.y});
  TouchDispatcher::touchCancel(touch);
  EXPECT_EQ(w->actions, (Strings{"began", "cancelled"}));
  EXPECT_TRUE(TouchDispatcher::activeTouches().empty());
}

TEST_F(GestureTest, ActionRemovingTheViewMidGestureIsSafe) {
  auto pan = std::make_shared<PanGestureRecognizer>();
  int calls = 0;
  pan->addAction([&](GestureRecognizer&) {
    ++calls;
    box->removeFromSuperview();
    box.reset();
  });
  box->addGestureRecognizer(pan);
  std::weak_ptr<PanGestureRecognizer> weak = pan;
  pan.reset();
  TouchDispatcher::pan(window, centre, {centre.x + 60, centre.y});
  EXPECT_EQ(calls, 1);
  drain();
  EXPECT_TRUE(weak.expired());
}

}  // namespace
}  // namespace vx::testing
