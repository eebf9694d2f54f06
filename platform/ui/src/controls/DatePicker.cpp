#include "vx/ui/DatePicker.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "vx/sys/Calendar.h"
#include "vx/sys/Clock.h"
#include "vx/ui/Canvas.h"
#include "vx/ui/TextLayout.h"

namespace vx {

namespace {
constexpr double kMaxCountDown = 23 * 3600 + 59 * 60;
}

DatePicker::DatePicker() : date_(Clock::shared()->wallTime()) { setFrame({0, 0, 320, kDefaultHeight}); }

void DatePicker::setDatePickerMode(DatePickerMode mode) {
  mode_ = mode;
  setNeedsDisplay();
}

Date DatePicker::limited(Date date) const {
  if (minimum_ && date < *minimum_) date = *minimum_;
  if (maximum_ && date > *maximum_) date = *maximum_;
  return date;
}

void DatePicker::setDate(Date date, bool) {
  date_ = limited(date);
  setNeedsDisplay();
}

void DatePicker::setMinimumDate(std::optional<Date> date) {
  minimum_ = date;
  date_ = limited(date_);
  setNeedsDisplay();
}

void DatePicker::setMaximumDate(std::optional<Date> date) {
  maximum_ = date;
  date_ = limited(date_);
  setNeedsDisplay();
}

void DatePicker::setMinuteInterval(int minutes) {
  minuteInterval_ = (minutes >= 1 && minutes <= 30 && 60 % minutes == 0) ? minutes : 1;
  setNeedsDisplay();
}

TimeZone DatePicker::timeZone() const { return timeZone_ ? *timeZone_ : TimeZone::local(); }

void DatePicker::setTimeZone(std::optional<TimeZone> zone) {
  timeZone_ = std::move(zone);
  setNeedsDisplay();
}

void DatePicker::setCountDownDuration(double seconds) {
  double step = 60.0 * minuteInterval_;
  double rounded = std::floor(std::max(0.0, seconds) / step) * step;
  countDown_ = std::clamp(rounded, std::max(60.0, step), kMaxCountDown);
  setNeedsDisplay();
}

void DatePicker::setTextColor(std::optional<Color> color) {
  textColor_ = std::move(color);
  setNeedsDisplay();
}

Date DatePicker::roundedToInterval(Date date) const {
  // Whole minutes on the wheels; the interval counts from the full hour of
  // the picker's zone (zone offsets are whole quarter hours).
  double local = date.secondsSince1970 + timeZone().secondsFromGMT(date);
  double step = 60.0 * minuteInterval_;
  double rounded = std::floor(local / step) * step;
  return Date{date.secondsSince1970 - (local - rounded)};
}

void DatePicker::pickDate(Date date) {
  Date picked = limited(roundedToInterval(date));
  if (picked == date_) return;
  date_ = picked;
  setNeedsDisplay();
  sendActions(ControlEvent::valueChanged);
}

void DatePicker::pickCountDownDuration(double seconds) {
  double old = countDown_;
  setCountDownDuration(seconds);
  if (countDown_ != old) sendActions(ControlEvent::valueChanged);
}

std::string DatePicker::displayedText() const {
  char buf[64];
  if (mode_ == DatePickerMode::countDownTimer) {
    auto minutes = static_cast<long>(countDown_ / 60);
    std::snprintf(buf, sizeof buf, "%ld h %ld min", minutes / 60, minutes % 60);
    return buf;
  }
  auto c = Calendar(timeZone()).components(date_);
  long y = static_cast<long>(c.year.value_or(0)), mo = static_cast<long>(c.month.value_or(0)),
       d = static_cast<long>(c.day.value_or(0)), h = static_cast<long>(c.hour.value_or(0)),
       mi = static_cast<long>(c.minute.value_or(0));
  switch (mode_) {
    case DatePickerMode::time: std::snprintf(buf, sizeof buf, "%02ld:%02ld", h, mi); break;
    case DatePickerMode::date: std::snprintf(buf, sizeof buf, "%04ld-%02ld-%02ld", y, mo, d); break;
    default: std::snprintf(buf, sizeof buf, "%04ld-%02ld-%02ld %02ld:%02ld", y, mo, d, h, mi); break;
  }
  return buf;
}

Size DatePicker::sizeThatFits(Size size) const {
  return {size.width > 0 ? size.width : bounds().width(), kDefaultHeight};
}

void DatePicker::drawContent(Canvas& canvas, const Rect&) const {
  Rect b = bounds();
  TextAttributes a;
  a.font = Font::systemFont(21);
  a.foregroundColor = textColor_.value_or(Color::black());
  ParagraphStyle style;
  style.alignment = TextAlignment::center;
  a.paragraphStyle = style;
  TextContainer container;
  container.size = {std::max(1.0, b.width()), kUnboundedLength};
  TextLayout layout = TextLayout::make(AttributedString(displayedText(), a), container);
  canvas.drawText(layout, {b.minX(), b.midY() - layout.size().height / 2});
}

DumpDescription DatePicker::debugDescriptionForDump() const {
  DumpDescription d;
  d.kind = "DatePicker";
  d.text = displayedText();
  if (!isEnabled()) d.state = "disabled";
  return d;
}

Value DatePicker::textColorValue() const {
  if (!textColor_) return Value();
  auto c = textColor_->components();
  return Value(Dictionary{{"red", c.red}, {"green", c.green}, {"blue", c.blue}, {"alpha", c.alpha}});
}

void DatePicker::setTextColorValue(Value value) {
  const auto& d = value.asDictionary();
  if (d.empty()) {
    setTextColor(std::nullopt);
    return;
  }
  auto part = [&d](const char* k, double def) {
    auto it = d.find(k);
    return it == d.end() ? def : it->second.asDouble(def);
  };
  setTextColor(Color::rgba(part("red", 0), part("green", 0), part("blue", 0), part("alpha", 1)));
}

void DatePicker::defineClass(ClassBuilder<DatePicker>& builder) {
  builder.property("textColor", &DatePicker::textColorValue, &DatePicker::setTextColorValue)
      .property("highlightsToday", &DatePicker::highlightsToday, &DatePicker::setHighlightsToday);
}

}  // namespace vx
