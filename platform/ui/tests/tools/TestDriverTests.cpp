#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "ToolsTestFixture.h"
#include "vx/sys/RunLoop.h"
#include "vx/ui/LongPressGestureRecognizer.h"
#include "vx/ui/TapGestureRecognizer.h"
#include "vx/ui/TestDriver.h"

namespace vx::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;

// A plain view that takes touches and remembers them.
class TouchRecorder : public View {
 public:
  using View::View;
  void touchesBegan(const TouchList& touches, const Event*) override { record("began", touches); }
  void touchesMoved(const TouchList& touches, const Event*) override { record("moved", touches); }
  void touchesEnded(const TouchList& touches, const Event*) override {
    record("ended", touches);
    if (onTap) onTap();
  }
  void touchesCancelled(const TouchList& touches, const Event*) override { record("cancelled", touches); }

  std::function<void()> onTap;
  std::vector<std::string> phases;
  std::vector<Point> locations;
  std::vector<double> times;

 private:
  void record(const char* phase, const TouchList& touches) {
    phases.emplace_back(phase);
    locations.push_back(touches.front()->locationInView(this));
    times.push_back(touches.front()->timestamp());
  }
};

// A view that shows a text and a state, as controls describe themselves.
class Shows : public View {
 public:
  Shows(const Rect& frame, std::string text, std::string state = {})
      : View(frame), text_(std::move(text)), state_(std::move(state)) {}
  std::string visibleText() const override { return text_; }
  DumpDescription debugDescriptionForDump() const override { return {"Shows", text_, state_}; }
  void setState(std::string state) { state_ = std::move(state); }

 private:
  std::string text_;
  std::string state_;
};

class TestDriverTest : public ToolsTest {
 protected:
  void SetUp() override {
    ToolsTest::SetUp();
    window_ = makeWindow();
    button_ = std::make_shared<TouchRecorder>(Rect{100, 300, 100, 40});
    button_->setAccessibilityIdentifier("go");
    window_->addSubview(button_);
  }

 public:  // reached by the arrangement functions of table-driven cases
  template <class T, class... Args>
  std::shared_ptr<T> add(const std::shared_ptr<View>& parent, Args&&... args) {
    auto v = std::make_shared<T>(std::forward<Args>(args)...);
    parent->addSubview(v);
    return v;
  }

  std::shared_ptr<Window> window_;
  std::shared_ptr<TouchRecorder> button_;
  TestDriver driver_;
};

TEST_F(TestDriverTest, TapDeliversATouchAtTheVisibleCentre) {
  ASSERT_TRUE(driver_.tap(button_).ok());
  EXPECT_THAT(button_->phases, ElementsAre("began", "ended"));
  EXPECT_EQ(button_->locations.front(), (Point{50, 20}));

  // Partly outside the window: the centre of the part that shows.
  button_->setFrame({300, 300, 150, 40});
  button_->phases.clear();
  button_->locations.clear();
  ASSERT_TRUE(driver_.tap("go").ok());
  EXPECT_THAT(button_->phases, ElementsAre("began", "ended"));
  EXPECT_EQ(button_->locations.front(), (Point{37.5, 20}));
}

TEST_F(TestDriverTest, RefusesWhatAPersonCouldNotTap) {
  struct Case {
    const char* name;
    std::function<void(TestDriverTest&)> arrange;
    TestDriverError code;
    const char* why;
  };
  const std::vector<Case> cases = {
      {"hidden", [](TestDriverTest& t) { t.button_->setHidden(true); }, TestDriverError::notVisible,
       "cannot tap View [go]: not visible (hidden)"},
      {"transparent", [](TestDriverTest& t) { t.button_->setAlpha(0.001); }, TestDriverError::notVisible,
       "not visible (transparent)"},
      {"hidden ancestor",
       [](TestDriverTest& t) {
         auto parent = t.add<View>(t.window_, Rect{0, 0, 375, 812});
         parent->setAccessibilityIdentifier("page");
         parent->addSubview(t.button_);
         parent->setHidden(true);
       },
       TestDriverError::notVisible, "not visible (View [page] is hidden)"},
      {"zero size", [](TestDriverTest& t) { t.button_->setFrame({10, 10, 0, 40}); }, TestDriverError::notVisible,
       "zero size"},
      {"outside the window", [](TestDriverTest& t) { t.button_->setFrame({400, 10, 50, 40}); },
       TestDriverError::outsideWindow, "outside the window"},
      {"clipped away",
       [](TestDriverTest& t) {
         auto list = t.add<View>(t.window_, Rect{0, 0, 375, 200});
         list->setClipsToBounds(true);
         list->addSubview(t.button_);
       },
       TestDriverError::notVisible, "clipped away"},
      {"removed", [](TestDriverTest& t) { t.button_->removeFromSuperview(); }, TestDriverError::noWindow,
       "not in a shown window"},
      {"disabled",
       [](TestDriverTest& t) {
         auto control = t.add<Shows>(t.window_, Rect{100, 300, 100, 40}, "Go", "selected disabled");
         control->addSubview(t.button_);
         t.button_->setFrame(control->bounds());
       },
       TestDriverError::disabled, "disabled (inside disabled Shows \"Go\")"},
      {"interaction off above",
       [](TestDriverTest& t) {
         auto parent = t.add<View>(t.window_, Rect{0, 0, 375, 812});
         parent->setAccessibilityIdentifier("page");
         parent->addSubview(t.button_);
         parent->setUserInteractionEnabled(false);
       },
       TestDriverError::notInteractive, "user interaction is off on View [page]"},
      {"covered by a sibling",
       [](TestDriverTest& t) {
         t.add<View>(t.window_, Rect{0, 250, 375, 100})->setAccessibilityIdentifier("sheet");
       },
       TestDriverError::covered, "covered by View [sheet]"},
      {"covered by another window",
       [](TestDriverTest& t) {
         auto alert = std::make_shared<Window>(Rect{0, 0, 375, 812});
         alert->setWindowLevel(WindowLevel::alert);
         alert->setHidden(false);
         t.add<View>(alert, Rect{50, 250, 275, 200})->setAccessibilityIdentifier("alert");
       },
       TestDriverError::covered, "covered by View [alert]"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Window::resetForTesting();
    SetUp();
    c.arrange(*this);
    auto status = driver_.tap(button_);
    ASSERT_FALSE(status.ok());
    EXPECT_EQ(status.error().domain(), kTestDriverErrorDomain);
    EXPECT_EQ(status.error().code(), static_cast<int>(c.code));
    EXPECT_THAT(status.error().localizedDescription(), HasSubstr(c.why));
    EXPECT_FALSE(driver_.isTappable(*button_));
    EXPECT_TRUE(button_->phases.empty()) << "no touch reached the view";
  }
}

TEST_F(TestDriverTest, CoverThatTakesNoTouchesDoesNotCover) {
  auto glass = add<View>(window_, Rect{0, 0, 375, 812});
  glass->setUserInteractionEnabled(false);
  ASSERT_TRUE(driver_.tap(button_).ok());
  EXPECT_THAT(button_->phases, ElementsAre("began", "ended"));
}

TEST_F(TestDriverTest, TappingATextThatTakesNoTouchesTapsWhatHoldsIt) {
  auto title = add<Shows>(button_, Rect{10, 10, 80, 20}, "Continue");
  title->setUserInteractionEnabled(false);
  ASSERT_TRUE(driver_.tap("Continue").ok());
  EXPECT_THAT(button_->phases, ElementsAre("began", "ended"));
  EXPECT_EQ(button_->locations.front(), (Point{50, 20}));

  // But an interactive view under the text's centre that is not its
  // ancestor covers it.
  auto other = add<View>(window_, Rect{140, 310, 20, 20});
  other->setAccessibilityIdentifier("badge");
  auto status = driver_.tap("Continue");
  ASSERT_FALSE(status.ok());
  EXPECT_THAT(status.error().localizedDescription(), HasSubstr("covered by View [badge]"));
}

TEST_F(TestDriverTest, TouchesReachGestureRecognizersAndCountMultiTaps) {
  int singles = 0, doubles = 0, presses = 0;
  auto single = std::make_shared<TapGestureRecognizer>([&singles](GestureRecognizer&) { ++singles; });
  auto twice = std::make_shared<TapGestureRecognizer>([&doubles](GestureRecognizer&) { ++doubles; });
  twice->setNumberOfTapsRequired(2);
  auto press = std::make_shared<LongPressGestureRecognizer>([&presses](GestureRecognizer& r) {
    if (r.state() == GestureRecognizerState::began) ++presses;
  });
  button_->addGestureRecognizer(single);
  button_->addGestureRecognizer(twice);
  button_->addGestureRecognizer(press);
  single->requireGestureRecognizerToFail(twice);

  // The single tap waits on the clock for the double tap to fail.
  ASSERT_TRUE(driver_.tap(button_).ok());
  EXPECT_EQ(singles, 0);
  driver_.wait(1);
  EXPECT_EQ(singles, 1);
  ASSERT_TRUE(driver_.tap(button_, 2).ok());
  EXPECT_EQ(doubles, 1);
  driver_.wait(1);
  EXPECT_EQ(singles, 1);
  EXPECT_EQ(presses, 0);
  driver_.wait(1);
  ASSERT_TRUE(driver_.longPress(button_, 1).ok());
  EXPECT_EQ(presses, 1);
}

TEST_F(TestDriverTest, FindsByIdentifierTextAndClassPreferringWhatShows) {
  auto hiddenCopy = add<Shows>(window_, Rect{0, 0, 100, 20}, "Living room");
  hiddenCopy->setHidden(true);
  auto shown = add<Shows>(window_, Rect{0, 100, 100, 20}, "Living room");
  auto other = add<Shows>(window_, Rect{0, 200, 100, 20}, "Kitchen light");
  other->setAccessibilityIdentifier("kitchen");

  EXPECT_EQ(driver_.findByText("Living room"), shown);
  EXPECT_EQ(driver_.findByText("light", TextMatch::contains), other);
  EXPECT_EQ(driver_.findByText("light"), nullptr);
  EXPECT_EQ(driver_.findById("kitchen"), other);
  EXPECT_EQ(driver_.findById("go"), button_);
  EXPECT_EQ(driver_.findById("nothing"), nullptr);
  EXPECT_EQ(driver_.findByClass("Window"), window_);
  EXPECT_EQ(driver_.findByClass("Responder"), window_) << "superclasses match too";
  EXPECT_EQ(driver_.findAll([](const View& v) { return v.visibleText() == "Living room"; }).size(), 2u);
  EXPECT_EQ(driver_.findKind<TouchRecorder>(), button_);

  shown->setHidden(true);
  EXPECT_EQ(driver_.findByText("Living room"), hiddenCopy) << "found though hidden, so a tap can say why";

  auto status = driver_.tap("no such thing");
  ASSERT_FALSE(status.ok());
  EXPECT_EQ(status.error().code(), static_cast<int>(TestDriverError::notFound));
}

TEST_F(TestDriverTest, BoundDriverLooksInItsWindowOnly) {
  auto other = std::make_shared<Window>();
  other->setWindowLevel(WindowLevel::alert);
  other->setHidden(false);
  add<Shows>(other, Rect{0, 0, 100, 20}, "Alert text");
  TestDriver bound(window_);
  EXPECT_EQ(bound.findByText("Alert text"), nullptr);
  EXPECT_EQ(driver_.findByText("Alert text")->window(), other.get());
  EXPECT_EQ(bound.window(), window_);
  EXPECT_EQ(driver_.window(), window_) << "the key window";
}

TEST_F(TestDriverTest, LongPressHoldsForItsDurationOnTheRunLoopClock) {
  ASSERT_TRUE(driver_.longPress(button_, 1.5).ok());
  ASSERT_THAT(button_->phases, ElementsAre("began", "ended"));
  EXPECT_NEAR(button_->times[1] - button_->times[0], 1.5, 1e-6);

  button_->setHidden(true);
  auto status = driver_.longPress(button_);
  ASSERT_FALSE(status.ok());
  EXPECT_THAT(status.error().localizedDescription(), HasSubstr("cannot long-press View [go]: not visible"));
}

TEST_F(TestDriverTest, PanMovesTheFingerInStepsAndSwipeFlicksAcrossAView) {
  ASSERT_TRUE(driver_.pan({110, 310}, {190, 330}, 0.4, 4).ok());
  ASSERT_THAT(button_->phases, ElementsAre("began", "moved", "moved", "moved", "moved", "ended"));
  EXPECT_EQ(button_->locations[0], (Point{10, 10}));
  EXPECT_EQ(button_->locations[2], (Point{50, 20}));
  EXPECT_EQ(button_->locations[5], (Point{90, 30}));
  EXPECT_NEAR(button_->times[5] - button_->times[0], 0.4, 1e-6);

  button_->phases.clear();
  button_->locations.clear();
  ASSERT_TRUE(driver_.swipe(button_, SwipeDirection::left).ok());
  ASSERT_GE(button_->locations.size(), 3u);
  EXPECT_GT(button_->locations.front().x, button_->locations.back().x);
  EXPECT_EQ(button_->phases.back(), "ended");

  EXPECT_FALSE(driver_.pan({-5, 10}, {100, 10}).ok());
}

TEST_F(TestDriverTest, ReadsTheScreenInReadingOrder) {
  // A row: a big title on the left, a smaller value on the right whose top
  // is higher; then a line below; a hidden and a clipped text left out.
  add<Shows>(window_, Rect{16, 100, 200, 30}, "Temperature");
  add<Shows>(window_, Rect{250, 98, 100, 20}, "21 °C");
  add<Shows>(window_, Rect{16, 140, 200, 20}, "Humidity");
  add<Shows>(window_, Rect{16, 160, 200, 20}, "Secret")->setHidden(true);
  auto clip = add<View>(window_, Rect{0, 200, 375, 10});
  clip->setClipsToBounds(true);
  add<Shows>(clip, Rect{0, 20, 100, 20}, "Below the fold");
  // A button and its title show one text.
  auto button = add<Shows>(window_, Rect{16, 600, 343, 44}, "Save");
  add<Shows>(button, Rect{150, 12, 40, 20}, "Save");

  EXPECT_THAT(driver_.visibleTexts(), ElementsAre("Temperature", "21 °C", "Humidity", "Save"));
  EXPECT_EQ(driver_.screenText(), "Temperature\n21 °C\nHumidity\nSave");
  EXPECT_TRUE(driver_.isShowing("Humid"));
  EXPECT_FALSE(driver_.isShowing("Humid", TextMatch::exact));
  EXPECT_FALSE(driver_.isShowing("Secret"));
  EXPECT_THAT(driver_.dump(), HasSubstr("Shows \"21 °C\" (250, 98, 100, 20)"));
}

TEST_F(TestDriverTest, RunUntilIdleDrainsTasksAndLayoutWaitUntilMovesTheClock) {
  class Counting : public View {
   public:
    using View::View;
    void layoutSubviews() override { ++layouts; }
    int layouts = 0;
  };
  auto counting = add<Counting>(window_, Rect{0, 0, 10, 10});
  driver_.runUntilIdle();
  counting->layouts = 0;
  bool ran = false;
  RunLoop::main().post([&] {
    ran = true;
    counting->setNeedsLayout();
  });
  driver_.runUntilIdle();
  EXPECT_TRUE(ran);
  EXPECT_EQ(counting->layouts, 1);

  bool fired = false;
  auto start = clock_->now();
  auto timer = RunLoop::main().schedule(durationFromSeconds(2), [&] { fired = true; });
  EXPECT_TRUE(driver_.waitUntil([&] { return fired; }, 5));
  EXPECT_NEAR(toSeconds(clock_->now() - start), 2, 1e-6);
  EXPECT_FALSE(driver_.waitUntil([] { return false; }, 1));
  driver_.wait(0.5);
  EXPECT_NEAR(toSeconds(clock_->now() - start), 3.5, 1e-6);
}

// Two screens swapped in the window by a button, as a person goes from one
// to the next and reads it.
TEST_F(TestDriverTest, TwoScreenFlowThroughTheDriver) {
  auto first = add<View>(window_, window_->bounds());
  add<Shows>(first, Rect{16, 60, 343, 30}, "Devices");
  auto addButton = add<TouchRecorder>(first, Rect{16, 700, 343, 44});
  addButton->setAccessibilityIdentifier("add-device");
  button_->removeFromSuperview();

  auto second = std::make_shared<View>(window_->bounds());
  add<Shows>(second, Rect{16, 60, 343, 30}, "Add a device");
  add<Shows>(second, Rect{16, 100, 343, 30}, "Searching nearby…");
  // The next screen comes on the next run-loop turn after the touch up, as
  // a control's action scheduling a transition would.
  addButton->onTap = [&] {
    RunLoop::main().post([&] {
      first->removeFromSuperview();
      window_->addSubview(second);
    });
  };

  EXPECT_EQ(driver_.screenText(), "Devices");
  ASSERT_TRUE(driver_.tap("add-device").ok());
  EXPECT_THAT(driver_.visibleTexts(), ElementsAre("Add a device", "Searching nearby…"));
  EXPECT_FALSE(driver_.tap(addButton).ok()) << "the first screen is gone";
}

}  // namespace
}  // namespace vx::testing
