#pragma once
// Date pickers: a date (or a count-down duration) picked on wheels.
//
// The date set in code is kept as given (limited to the minimum and
// maximum dates) and sends nothing. A person picking a date (pickDate, the
// test driver's way of turning the wheels) gets it limited to the range and
// rounded down to the minute interval in the picker's time zone, and the
// picker sends valueChanged when the date changed.

#include <optional>
#include <string>

#include "vx/runtime/Value.h"
#include "vx/sys/TimeZone.h"
#include "vx/ui/Control.h"

namespace vx {

// The phone's numbering.
enum class DatePickerMode { time = 0, date = 1, dateAndTime = 2, countDownTimer = 3 };
enum class DatePickerStyle { automatic = 0, wheels = 1, compact = 2, inlineStyle = 3 };

class DatePicker : public Control {
  VX_DECLARE_CLASS(DatePicker, Control)

 public:
  static constexpr double kDefaultHeight = 216;

  DatePicker();

  DatePickerMode datePickerMode() const { return mode_; }
  void setDatePickerMode(DatePickerMode mode);
  DatePickerStyle preferredDatePickerStyle() const { return style_; }
  void setPreferredDatePickerStyle(DatePickerStyle style) { style_ = style; }

  // The clock's time when the picker was made, by default.
  Date date() const { return date_; }
  void setDate(Date date, bool animated = false);
  std::optional<Date> minimumDate() const { return minimum_; }
  void setMinimumDate(std::optional<Date> date);
  std::optional<Date> maximumDate() const { return maximum_; }
  void setMaximumDate(std::optional<Date> date);
  // 1 ... 30 and a divisor of 60; other values count as 1.
  int minuteInterval() const { return minuteInterval_; }
  void setMinuteInterval(int minutes);
  // The local zone when none is set.
  TimeZone timeZone() const;
  void setTimeZone(std::optional<TimeZone> zone);

  // Seconds of the count-down timer mode: whole minutes of the interval,
  // from one interval (at least a minute) to 23 h 59 min.
  double countDownDuration() const { return countDown_; }
  void setCountDownDuration(double seconds);

  // Looks the picker's wheels take (reachable by key as "textColor" and
  // "highlightsToday").
  std::optional<Color> textColor() const { return textColor_; }
  void setTextColor(std::optional<Color> color);
  bool highlightsToday() const { return highlightsToday_; }
  void setHighlightsToday(bool value) { highlightsToday_ = value; }

  // ---- As a person turning the wheels
  void pickDate(Date date);
  void pickCountDownDuration(double seconds);

  // "2024-05-01 08:30", "08:30", "2024-05-01" or "1 h 30 min" by mode.
  std::string displayedText() const;

  Size intrinsicContentSize() const override { return {kNoIntrinsicMetric, kDefaultHeight}; }
  Size sizeThatFits(Size size) const override;
  void drawContent(Canvas& canvas, const Rect& rect) const override;
  DumpDescription debugDescriptionForDump() const override;
  std::string visibleText() const override { return displayedText(); }

 private:
  static void defineClass(ClassBuilder<DatePicker>& builder);

  Date limited(Date date) const;
  Date roundedToInterval(Date date) const;
  Value textColorValue() const;
  void setTextColorValue(Value value);

  DatePickerMode mode_ = DatePickerMode::dateAndTime;
  DatePickerStyle style_ = DatePickerStyle::automatic;
  Date date_;
  std::optional<Date> minimum_;
  std::optional<Date> maximum_;
  int minuteInterval_ = 1;
  std::optional<TimeZone> timeZone_;
  double countDown_ = 0;
  std::optional<Color> textColor_;
  bool highlightsToday_ = true;
};

using DatePickerRef = std::shared_ptr<DatePicker>;

}  // namespace vx
