#include <gtest/gtest.h>

#include "ControlTestSupport.h"
#include "vx/runtime/Class.h"
#include "vx/ui/Button.h"
#include "vx/ui/Control.h"

namespace vx {
namespace {

using testing::ControlsTest;
using testing::Finger;

const std::vector<std::pair<ControlEvent, const char*>> kEventNames = {
    {ControlEvent::touchDown, "down"},
    {ControlEvent::touchDownRepeat, "repeat"},
    {ControlEvent::touchDragInside, "dragIn"},
    {ControlEvent::touchDragOutside, "dragOut"},
    {ControlEvent::touchDragEnter, "enter"},
    {ControlEvent::touchDragExit, "exit"},
    {ControlEvent::touchUpInside, "upIn"},
    {ControlEvent::touchUpOutside, "upOut"},
    {ControlEvent::touchCancel, "cancel"},
    {ControlEvent::valueChanged, "value"},
    {ControlEvent::primaryActionTriggered, "primary"},
};

// Registers one callback per event kind, logging its name.
void logEvents(Control& control, std::vector<std::string>& log) {
  for (const auto& [event, name] : kEventNames) {
    control.addAction([&log, n = name](Control&) { log.push_back(n); }, event);
  }
}

class ControlTest : public ControlsTest {};

TEST_F(ControlTest, TouchSequencesBecomeControlEvents) {
  enum class End { lift, cancel };
  struct Case {
    const char* name;
    std::vector<Point> moves;  // window points after going down at (100, 100)
    End end;
    std::vector<std::string> expected;
  };
  // The control spans (50, 50) - (150, 150); the tolerance reaches 70
  // points further.
  const std::vector<Case> cases = {
      {"tap", {}, End::lift, {"down", "upIn", "primary"}},
      {"double tap's second touch", {}, End::lift, {"down", "repeat", "upIn", "primary"}},
      {"drag inside", {{120, 120}}, End::lift, {"down", "dragIn", "upIn", "primary"}},
      {"within the tolerance", {{200, 100}}, End::lift, {"down", "dragIn", "upIn", "primary"}},
      {"drag out", {{300, 100}}, End::lift, {"down", "dragOut", "exit", "upOut"}},
      {"out and back", {{300, 100}, {100, 100}}, End::lift,
       {"down", "dragOut", "exit", "dragIn", "enter", "upIn", "primary"}},
      {"cancelled", {{120, 120}}, End::cancel, {"down", "dragIn", "cancel"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto button = add(std::make_shared<Button>(), {50, 50, 100, 100});
    std::vector<std::string> log;
    logEvents(*button, log);
    int taps = std::string(c.name) == "double tap's second touch" ? 2 : 1;
    Finger finger(window_, {100, 100}, taps);
    EXPECT_EQ(finger.view(), button);
    for (Point p : c.moves) finger.moveTo(p);
    if (c.end == End::lift) finger.lift();
    else finger.cancel();
    EXPECT_EQ(log, c.expected);
    EXPECT_FALSE(button->isHighlighted());
    EXPECT_FALSE(button->isTracking());
    button->removeFromSuperview();
  }
}

TEST_F(ControlTest, HighlightedOnlyWhileTheFingerIsInside) {
  auto control = add(std::make_shared<Control>(), {50, 50, 100, 100});
  Finger finger(window_, {100, 100});
  EXPECT_TRUE(control->isHighlighted());
  EXPECT_TRUE(hasState(control->state(), ControlState::highlighted));
  finger.moveTo({300, 300});
  EXPECT_FALSE(control->isHighlighted());
  finger.moveTo({60, 60});
  EXPECT_TRUE(control->isHighlighted());
  finger.lift();
  EXPECT_FALSE(control->isHighlighted());
}

TEST_F(ControlTest, DisabledControlPassesTouchesToWhatIsBehind) {
  struct Catcher : View {
    int began = 0, ended = 0;
    void touchesBegan(const TouchList&, const Event*) override { ++began; }
    void touchesEnded(const TouchList&, const Event*) override { ++ended; }
  };
  auto cell = add(std::make_shared<Catcher>(), {0, 0, 375, 200});
  auto button = std::make_shared<Button>();
  button->setFrame({50, 50, 100, 100});
  cell->addSubview(button);
  button->setEnabled(false);
  std::vector<std::string> log;
  logEvents(*button, log);
  tapAt({100, 100});
  EXPECT_TRUE(log.empty());
  EXPECT_EQ(cell->began, 1);
  EXPECT_EQ(cell->ended, 1);
  EXPECT_TRUE(hasState(button->state(), ControlState::disabled));
}

TEST_F(ControlTest, StateCombinesItsFlags) {
  Control control;
  EXPECT_EQ(control.state(), ControlState::normal);
  control.setSelected(true);
  control.setEnabled(false);
  EXPECT_EQ(control.state(), ControlState::selected | ControlState::disabled);
  EXPECT_FALSE(hasState(control.state(), ControlState::highlighted));
}

TEST_F(ControlTest, TargetsWithAnOwnerLiveAsLongAsTheOwner) {
  auto control = std::make_shared<Control>();
  auto owner = std::make_shared<Object>();
  int ownedCalls = 0, freeCalls = 0;
  control->addTarget(owner, [&](Control&) { ++ownedCalls; }, ControlEvent::valueChanged);
  control->addAction([&](Control&) { ++freeCalls; }, ControlEvent::valueChanged);
  control->sendActions(ControlEvent::valueChanged);
  EXPECT_EQ(ownedCalls, 1);
  EXPECT_EQ(control->targetCount(), 2u);
  owner.reset();
  control->sendActions(ControlEvent::valueChanged);
  EXPECT_EQ(ownedCalls, 1);
  EXPECT_EQ(freeCalls, 2);
  EXPECT_EQ(control->targetCount(), 1u);
}

TEST_F(ControlTest, RemovingTargetsTakesEventsAwayPerOwner) {
  auto control = std::make_shared<Control>();
  auto a = std::make_shared<Object>();
  auto b = std::make_shared<Object>();
  std::vector<std::string> log;
  control->addTarget(a, [&](Control&, const Event*) { log.push_back("a"); },
                     ControlEvent::touchUpInside | ControlEvent::valueChanged);
  control->addTarget(b, [&](Control&) { log.push_back("b"); }, ControlEvent::valueChanged);
  control->removeTarget(a.get(), ControlEvent::valueChanged);
  control->sendActions(ControlEvent::valueChanged);
  control->sendActions(ControlEvent::touchUpInside);
  EXPECT_EQ(log, (std::vector<std::string>{"b", "a"}));
  EXPECT_EQ(control->allControlEvents(), ControlEvent::touchUpInside | ControlEvent::valueChanged);
  control->removeTarget(nullptr);
  EXPECT_EQ(control->targetCount(), 0u);
  EXPECT_EQ(control->allControlEvents(), ControlEvent::none);
}

TEST_F(ControlTest, CallbacksMayChangeTheTargetsWhileBeingSent) {
  auto control = std::make_shared<Control>();
  std::vector<std::string> log;
  ControlTargetId second = 0;
  control->addAction(
      [&](Control& c) {
        log.push_back("first");
        c.removeTarget(second);  // not called afterwards
        c.addAction([&](Control&) { log.push_back("late"); }, ControlEvent::valueChanged);
      },
      ControlEvent::valueChanged);
  second = control->addAction([&](Control&) { log.push_back("second"); }, ControlEvent::valueChanged);
  control->sendActions(ControlEvent::valueChanged);
  EXPECT_EQ(log, (std::vector<std::string>{"first"}));
}

TEST_F(ControlTest, ControlsAreRegisteredByName) {
  ASSERT_TRUE(registerControlClasses().ok());
  for (const char* name : {"Control", "Button", "Label", "ImageView", "TextField", "TextView", "Switch", "Slider",
                           "SegmentedControl", "PageControl", "ActivityIndicatorView", "ProgressView", "DatePicker",
                           "PickerView", "SearchBar"}) {
    SCOPED_TRACE(name);
    auto object = ClassRegistry::shared().createInstance(name);
    ASSERT_NE(object, nullptr);
    EXPECT_EQ(object->classInfo().name(), name);
    EXPECT_TRUE(object->classInfo().isSubclassOf(View::staticClass()));
  }
}

}  // namespace
}  // namespace vx
