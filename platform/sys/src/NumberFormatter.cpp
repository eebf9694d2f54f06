#include "vx/sys/NumberFormatter.h"

#include <unicode/numberformatter.h>

#include <algorithm>
#include <cmath>

#include "IcuSupport.h"

namespace vx {
namespace {

constexpr int kMaxFractionDigits = 100;

UNumberFormatRoundingMode toIcu(RoundingMode mode) {
  switch (mode) {
    case RoundingMode::Ceiling: return UNUM_ROUND_CEILING;
    case RoundingMode::Floor: return UNUM_ROUND_FLOOR;
    case RoundingMode::Down: return UNUM_ROUND_DOWN;
    case RoundingMode::Up: return UNUM_ROUND_UP;
    case RoundingMode::HalfEven: return UNUM_ROUND_HALFEVEN;
    case RoundingMode::HalfDown: return UNUM_ROUND_HALFDOWN;
    case RoundingMode::HalfUp: return UNUM_ROUND_HALFUP;
  }
  return UNUM_ROUND_HALFEVEN;
}

}  // namespace

RoundingMode roundingModeFromInt(int mode) noexcept {
  return mode >= 0 && mode <= 6 ? static_cast<RoundingMode>(mode) : RoundingMode::HalfEven;
}

// The configured ICU formatter; immutable once built, and ICU allows
// formatting with it from several threads at once.
class NumberFormatter::Impl {
 public:
  explicit Impl(icu::number::LocalizedNumberFormatter f) : formatter(std::move(f)) {}
  icu::number::LocalizedNumberFormatter formatter;
};

NumberFormatter::NumberFormatter() : locale_(Locale::current()) { rebuild(); }
NumberFormatter::~NumberFormatter() = default;
NumberFormatter::NumberFormatter(const NumberFormatter&) = default;
NumberFormatter& NumberFormatter::operator=(const NumberFormatter&) = default;

void NumberFormatter::setLocale(Locale locale) {
  locale_ = std::move(locale);
  rebuild();
}

void NumberFormatter::setMinimumFractionDigits(int digits) {
  minFraction_ = std::clamp(digits, 0, kMaxFractionDigits);
  maxFraction_ = std::max(maxFraction_, minFraction_);
  rebuild();
}

void NumberFormatter::setMaximumFractionDigits(int digits) {
  maxFraction_ = std::clamp(digits, 0, kMaxFractionDigits);
  minFraction_ = std::min(minFraction_, maxFraction_);
  rebuild();
}

void NumberFormatter::setRoundingMode(RoundingMode mode) {
  rounding_ = mode;
  rebuild();
}

void NumberFormatter::setUsesGroupingSeparator(bool uses) {
  grouping_ = uses;
  rebuild();
}

void NumberFormatter::rebuild() {
  auto formatter = icu::number::NumberFormatter::withLocale(icusupport::toIcuLocale(locale_))
                       .precision(icu::number::Precision::minMaxFraction(minFraction_, maxFraction_))
                       .roundingMode(toIcu(rounding_))
                       .grouping(grouping_ ? UNUM_GROUPING_AUTO : UNUM_GROUPING_OFF);
  impl_ = std::make_shared<const Impl>(std::move(formatter));
}

std::string NumberFormatter::stringFromNumber(double value) const {
  UErrorCode status = U_ZERO_ERROR;
  icu::UnicodeString text = impl_->formatter.formatDouble(value, status).toString(status);
  if (U_FAILURE(status)) return std::isnan(value) ? "NaN" : std::to_string(value);
  return icusupport::toUtf8(text);
}

}  // namespace vx
