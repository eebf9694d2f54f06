#include <gtest/gtest.h>

#include "ControlTestSupport.h"
#include "vx/sys/TimeZone.h"
#include "vx/ui/DatePicker.h"
#include "vx/ui/PickerView.h"

namespace vx {
namespace {

using testing::ControlsTest;

// Hours and minutes, as a time picker would show them.
struct Clockface : PickerViewDataSource, PickerViewDelegate {
  int hours = 24;
  std::vector<std::string> picks;
  int numberOfComponents(PickerView&) override { return 2; }
  int numberOfRows(PickerView&, int component) override { return component == 0 ? hours : 60; }
  std::optional<std::string> pickerViewTitleForRow(PickerView&, int row, int component) override {
    return std::to_string(row) + (component == 0 ? "h" : "m");
  }
  void pickerViewDidSelectRow(PickerView&, int row, int component) override {
    picks.push_back(std::to_string(component) + ":" + std::to_string(row));
  }
};

class PickerTest : public ControlsTest {};

TEST_F(PickerTest, RowsComeFromTheDataSourceAndPicksReachTheDelegate) {
  auto picker = add(std::make_shared<PickerView>(), {0, 500, 375, 216});
  auto face = std::make_shared<Clockface>();
  picker->setDataSource(face);
  picker->setDelegate(face);
  EXPECT_EQ(picker->numberOfComponents(), 2);
  EXPECT_EQ(picker->numberOfRows(1), 60);
  picker->selectRow(8, 0);
  picker->selectRow(99, 1);  // limited
  EXPECT_EQ(picker->selectedRow(1), 59);
  EXPECT_TRUE(face->picks.empty());  // code tells nobody
  EXPECT_EQ(picker->visibleText(), "8h 59m");
  picker->pickRow(30, 1);
  // A tap one row below the middle of the hours wheel.
  Rect hours = picker->componentRect(0);
  tapAt(picker->convertPointTo({hours.midX(), hours.midY() + PickerView::kDefaultRowHeight}, nullptr));
  EXPECT_EQ(face->picks, (std::vector<std::string>{"1:30", "0:9"}));
  face->hours = 5;
  picker->reloadComponent(0);
  EXPECT_EQ(picker->selectedRow(0), 4);
}

TEST_F(PickerTest, EmptyComponentsHaveNoSelection) {
  PickerView picker;
  EXPECT_EQ(picker.numberOfComponents(), 0);
  EXPECT_EQ(picker.selectedRow(0), -1);
  auto face = std::make_shared<Clockface>();
  face->hours = 0;
  picker.setDataSource(face);
  EXPECT_EQ(picker.selectedRow(0), -1);
  EXPECT_EQ(picker.selectedRow(1), 0);
}

TEST_F(PickerTest, PickerNotOwnedBySharedPointerStillPicks) {
  PickerView picker;
  auto face = std::make_shared<Clockface>();
  picker.setDataSource(face);
  picker.setDelegate(face);
  picker.pickRow(3, 0);
  EXPECT_EQ(face->picks, (std::vector<std::string>{"0:3"}));
}

class DatePickerTest : public ControlsTest {
 protected:
  void SetUp() override {
    ControlsTest::SetUp();
    TimeZone::setLocal(TimeZone::timeZoneForSecondsFromGMT(8 * 3600));
  }
  void TearDown() override {
    TimeZone::setLocal(std::nullopt);
    ControlsTest::TearDown();
  }
  // 2024-05-01 00:00 at GMT+8.
  static constexpr double kMay1 = 1714492800;
};

TEST_F(DatePickerTest, PickedDatesAreRoundedToTheIntervalAndLimited) {
  DatePicker picker;
  picker.setDatePickerMode(DatePickerMode::dateAndTime);
  picker.setMinuteInterval(15);
  picker.setMinimumDate(Date{kMay1});
  picker.setMaximumDate(Date{kMay1 + 86400});
  std::vector<std::string> shown;
  picker.addAction([&](Control& c) { shown.push_back(static_cast<DatePicker&>(c).displayedText()); },
                   ControlEvent::valueChanged);
  picker.pickDate(Date{kMay1 + 8 * 3600 + 37 * 60 + 12});  // 08:37:12
  picker.pickDate(Date{kMay1 + 8 * 3600 + 44 * 60});       // still 08:30
  picker.pickDate(Date{kMay1 - 86400});                    // before the minimum
  EXPECT_EQ(shown, (std::vector<std::string>{"2024-05-01 08:30", "2024-05-01 00:00"}));
  // Code keeps the date as given, within the range, and tells nobody.
  picker.setDate(Date{kMay1 + 3 * 86400});
  EXPECT_EQ(picker.date().secondsSince1970, kMay1 + 86400);
  EXPECT_EQ(shown.size(), 2u);
  picker.setDatePickerMode(DatePickerMode::time);
  EXPECT_EQ(picker.displayedText(), "00:00");
  picker.setMinuteInterval(7);  // does not divide an hour
  EXPECT_EQ(picker.minuteInterval(), 1);
}

TEST_F(DatePickerTest, CountDownDurationInWholeIntervals) {
  DatePicker picker;
  picker.setDatePickerMode(DatePickerMode::countDownTimer);
  picker.setMinuteInterval(5);
  picker.setCountDownDuration(5000);  // 83 min 20 s
  EXPECT_DOUBLE_EQ(picker.countDownDuration(), 80 * 60);
  EXPECT_EQ(picker.displayedText(), "1 h 20 min");
  picker.setCountDownDuration(0);
  EXPECT_DOUBLE_EQ(picker.countDownDuration(), 300);
  picker.setCountDownDuration(1e9);
  EXPECT_DOUBLE_EQ(picker.countDownDuration(), 23 * 3600 + 59 * 60);
}

TEST_F(DatePickerTest, WheelLooksAreReachableByKey) {
  DatePicker picker;
  EXPECT_TRUE(picker.setValueForKey("highlightsToday", Value(false)));
  EXPECT_FALSE(picker.highlightsToday());
  Value red(Dictionary{{"red", 1.0}, {"green", 0.0}, {"blue", 0.0}, {"alpha", 1.0}});
  EXPECT_TRUE(picker.setValueForKey("textColor", red));
  EXPECT_EQ(picker.textColor(), Color::red());
}

}  // namespace
}  // namespace vx
