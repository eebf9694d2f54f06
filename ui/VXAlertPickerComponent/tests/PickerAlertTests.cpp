#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "VXAlertPickerComponent/H5AlertPickerViewController.h"
#include "VXAlertPickerComponent/VXAlertPickerView.h"
#include "VXAnimationKit/VXViewAnimations.h"
#include "VXOEMConfig_iOS/VXTheme.h"
#include "vx/sys/Clock.h"
#include "vx/sys/RunLoop.h"
#include "vx/ui/Animation.h"
#include "vx/ui/Application.h"
#include "vx/ui/Button.h"
#include "vx/ui/Label.h"
#include "vx/ui/PickerView.h"
#include "vx/ui/Responder.h"
#include "vx/ui/Screen.h"
#include "vx/ui/TestDriver.h"
#include "vx/ui/TouchDispatcher.h"
#include "vx/ui/TraitCollection.h"
#include "vx/ui/Window.h"

namespace picker_alert_test {

// The panel container as host: lays the picker over itself, slides the
// sheet up and takes the picker's view away when told to close.
class PanelHost : public vx::ViewController, public H5AlertPickerViewControllerDelegate {
 public:
  void open(vx::Dictionary config, std::int64_t sid) {
    picker = std::make_shared<H5AlertPickerViewController>();
    picker->setSid(sid);
    picker->setConfig(std::move(config));
    picker->setDelegate(std::dynamic_pointer_cast<H5AlertPickerViewControllerDelegate>(shared_from_this()));
    view()->addSubview(picker->view());
    vx_fadeInWithAlpha(*picker->view());
    vx_presentFromSuperView(*picker->alertPickerView());
  }
  void jsCommondSuccess(std::int64_t sid, const vx::Dictionary& data) override {
    auto key = data.find(kH5AlertPickerSelectedKey);
    log.push_back("answer " + std::to_string(sid) + " " +
                  (key == data.end() ? "<none>" : key->second.isString() ? key->second.asString()
                                                                          : std::to_string(key->second.asInt())));
    ASSERT_EQ(data.size(), 1u);
  }
  void cancelButtonTap(std::int64_t sid) override { log.push_back("cancel " + std::to_string(sid)); }
  void confirmButtonTap(std::int64_t sid, std::int64_t row) override {
    log.push_back("confirm " + std::to_string(sid) + " row " + std::to_string(row));
  }
  void closeCurrentViewController(H5AlertPickerViewController& controller) override {
    log.push_back("close");
    if (auto v = controller.viewIfLoaded()) v->removeFromSuperview();
  }

  std::shared_ptr<H5AlertPickerViewController> picker;
  std::vector<std::string> log;
};

// A delegate answering only the close.
class CloseOnly : public H5AlertPickerViewControllerDelegate {
 public:
  void closeCurrentViewController(H5AlertPickerViewController&) override { ++closes; }
  int closes = 0;
};

vx::Dictionary config(std::optional<vx::Value> selected = std::nullopt) {
  vx::Dictionary c;
  c["rangeKeys"] = vx::Value(vx::Array{vx::Value("low"), vx::Value("mid"), vx::Value("high"), vx::Value("max")});
  c["rangeValues"] = vx::Value(vx::Array{vx::Value("Low"), vx::Value("Medium"), vx::Value("High"), vx::Value("Max")});
  c["title"] = vx::Value("Fan speed");
  c["cancelText"] = vx::Value("Cancel");
  c["confirmText"] = vx::Value("OK");
  if (selected) c["selected"] = *selected;
  return c;
}

class PickerAlertTest : public ::testing::Test {
 protected:
  void SetUp() override {
    clock_ = std::make_shared<vx::ManualClock>();
    vx::Clock::setShared(clock_);
    reset();
    window_ = std::make_shared<vx::Window>();
    host_ = std::make_shared<PanelHost>();
    window_->setRootViewController(host_);
    window_->makeKeyAndVisible();
    drain();
  }
  void TearDown() override {
    host_.reset();
    window_.reset();
    reset();
    vx::Clock::setShared(nullptr);
  }
  static void reset() {
    vx::TouchDispatcher::resetForTesting();
    vx::Window::resetForTesting();
    vx::Application::resetForTesting();
    vx::Animation::resetForTesting();
    vx::Responder::resetFirstResponderForTesting();
    vx::Screen::main()->resetToDefaults();
    vx::TraitCollection::setCurrent(vx::TraitCollection::phoneDefault());
    VXTheme::resetForTesting();
    vx::RunLoop::main().resetForTesting();
  }
  void drain() { driver_.runUntilIdle(); }
  vx::PickerView& wheel() { return *host_->picker->alertPickerView()->pickerView(); }

  std::shared_ptr<vx::ManualClock> clock_;
  std::shared_ptr<vx::Window> window_;
  std::shared_ptr<PanelHost> host_;
  vx::TestDriver driver_;
};

TEST_F(PickerAlertTest, SheetSitsAtTheBottomBelowTheBars) {
  host_->open(config(), 7);
  drain();
  auto& picker = *host_->picker;
  // Below the status bar (44 on the default notched screen) and a 44-point
  // bar, down to the bottom of the screen.
  EXPECT_EQ(picker.view()->frame(), (vx::Rect{0, 88, 375, 812 - 88}));
  auto sheet = picker.alertPickerView();
  EXPECT_EQ(sheet->frame(), (vx::Rect{0, 724 - 265, 375, 265}));
  ASSERT_EQ(sheet->subviews().size(), 4u);
  EXPECT_EQ(sheet->subviews()[0]->frame(), (vx::Rect{0, 0, 375, 48}));
  EXPECT_EQ(sheet->subviews()[1]->frame(), (vx::Rect{0, 49, 375, 164}));
  EXPECT_EQ(sheet->pickerView()->frame(), (vx::Rect{10, 0, 355, 164}));
  EXPECT_EQ(sheet->cancelButton()->frame(), (vx::Rect{0, 217, 187.5, 48}));
  EXPECT_EQ(sheet->confirmButton()->frame(), (vx::Rect{187.5, 217, 187.5, 48}));
  EXPECT_EQ(sheet->backgroundColor(), VXTheme::theme()->app_bg_color());
  EXPECT_EQ(sheet->titleLabel()->textColor(), VXTheme::theme()->list_secondary_color());
  EXPECT_DOUBLE_EQ(sheet->cancelButton()->titleLabel()->font().pointSize(), 20);
  EXPECT_DOUBLE_EQ(wheel().rowHeight(0), 48);
  EXPECT_EQ(picker.view()->backgroundColor(), vx::Color::black().withAlphaComponent(0.6));
  EXPECT_TRUE(driver_.isShowing("Fan speed"));
  EXPECT_TRUE(driver_.isShowing("Cancel"));
  EXPECT_TRUE(driver_.isShowing("OK"));
  EXPECT_TRUE(driver_.isShowing("Low"));
}

TEST_F(PickerAlertTest, ConfirmAnswersTheKeyOfTheChosenRow) {
  struct Case {
    const char* name;
    std::optional<vx::Value> selected;
    int pick;  // -1: leave the wheel alone
    std::vector<std::string> log;
  };
  const std::vector<Case> cases = {
      {"no starting row", std::nullopt, -1, {"answer 5 low", "confirm 5 row 0", "close"}},
      {"starting row as text", vx::Value("2"), -1, {"answer 5 high", "confirm 5 row 2", "close"}},
      {"starting row as number", vx::Value(1), -1, {"answer 5 mid", "confirm 5 row 1", "close"}},
      {"row picked on the wheel", vx::Value(1), 3, {"answer 5 max", "confirm 5 row 3", "close"}},
      {"starting row beyond the list", vx::Value(9), -1, {"answer 5 max", "confirm 5 row 3", "close"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    host_->log.clear();
    host_->open(config(c.selected), 5);
    drain();
    if (c.pick >= 0) wheel().pickRow(c.pick, 0);
    ASSERT_TRUE(driver_.tap("OK").ok());
    drain();
    EXPECT_EQ(host_->log, c.log);
    EXPECT_EQ(host_->picker->view()->superview(), nullptr);
    EXPECT_FALSE(driver_.isShowing("Fan speed"));
  }
}

TEST_F(PickerAlertTest, CancelAnswersAnEmptyKeyWhateverTheWheelShows) {
  host_->open(config(vx::Value(0)), 3);
  drain();
  wheel().pickRow(2, 0);
  EXPECT_EQ(host_->picker->selectedRow(), 2);
  ASSERT_TRUE(driver_.tap("Cancel").ok());
  drain();
  EXPECT_EQ(host_->log, (std::vector<std::string>{"answer 3 ", "cancel 3", "close"}));
}

TEST_F(PickerAlertTest, TapsOutsideTheControlsCloseWithoutAnAnswer) {
  struct Case {
    const char* name;
    vx::Point point;  // window coordinates
  };
  const std::vector<Case> cases = {
      {"the dimmed area", {187, 200}},
      {"the title bar", {187, 459 + 88 + 20}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    host_->log.clear();
    host_->open(config(), 9);
    drain();
    ASSERT_TRUE(driver_.tapAt(c.point).ok());
    drain();
    EXPECT_EQ(host_->log, std::vector<std::string>{"close"});
  }
}

TEST_F(PickerAlertTest, TapsOnTheWheelPickRowsAndKeepTheSheetOpen) {
  host_->open(config(), 6);
  drain();
  const vx::Rect wheelFrame = wheel().convertRectTo(wheel().bounds(), nullptr);
  ASSERT_TRUE(driver_.tapAt({wheelFrame.midX(), wheelFrame.midY() + 48}).ok());
  drain();
  EXPECT_TRUE(host_->log.empty());
  EXPECT_EQ(host_->picker->selectedRow(), wheel().selectedRow(0));
  EXPECT_TRUE(driver_.isShowing("Fan speed"));
}

TEST_F(PickerAlertTest, DelegateAnsweringOnlyTheCloseIsToldOnEveryWay) {
  auto closeOnly = std::make_shared<CloseOnly>();
  for (const char* how : {"OK", "Cancel", "outside"}) {
    SCOPED_TRACE(how);
    auto picker = std::make_shared<H5AlertPickerViewController>();
    picker->setConfig(config());
    picker->setDelegate(closeOnly);
    host_->view()->addSubview(picker->view());
    drain();
    if (std::string(how) == "outside") {
      ASSERT_TRUE(driver_.tapAt({187, 200}).ok());
      picker->view()->removeFromSuperview();
    } else {
      ASSERT_TRUE(driver_.tap(how).ok());
    }
    drain();
  }
  EXPECT_EQ(closeOnly->closes, 3);
}

TEST_F(PickerAlertTest, ShortOrMissingListsNeverReadPastTheirEnds) {
  vx::Dictionary c;
  c["rangeKeys"] = vx::Value(vx::Array{vx::Value("a"), vx::Value("b")});
  c["rangeValues"] = vx::Value(vx::Array{vx::Value("A")});
  c["selected"] = vx::Value(1);
  c["confirmText"] = vx::Value("OK");
  host_->open(c, 1);
  drain();
  EXPECT_EQ(host_->picker->titleForPickerViewRow(1), "");
  EXPECT_EQ(host_->picker->titleForPickerViewRow(-1), "");
  EXPECT_TRUE(host_->picker->keyForPickerViewRow(2).isNull());
  EXPECT_EQ(host_->picker->alertPickerView()->titleLabel()->text(), "");
  ASSERT_TRUE(driver_.tap("OK").ok());
  drain();
  EXPECT_EQ(host_->log.front(), "answer 1 b");

  // No keys at all: a wheel without rows, and confirm answers nothing
  // chosen.
  host_->log.clear();
  vx::Dictionary empty;
  empty["confirmText"] = vx::Value("OK");
  host_->open(empty, 2);
  drain();
  EXPECT_EQ(wheel().numberOfRows(0), 0);
  ASSERT_TRUE(driver_.tap("OK").ok());
  drain();
  EXPECT_EQ(host_->log, (std::vector<std::string>{"answer 2 ", "confirm 2 row 0", "close"}));
}

TEST_F(PickerAlertTest, PickerReleasedBeforeTheSheetIsDownAnswersNothing) {
  vx::Animation::setImmediate(false);
  host_->open(config(), 4);
  drain();
  driver_.wait(0.5);
  ASSERT_TRUE(driver_.tap("OK").ok());
  host_->picker->view()->removeFromSuperview();
  host_->picker.reset();
  driver_.wait(0.5);
  EXPECT_TRUE(host_->log.empty());
}

}  // namespace picker_alert_test
