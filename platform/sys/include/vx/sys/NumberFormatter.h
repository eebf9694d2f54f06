#pragma once
// Decimal numbers as text in a locale: fraction digits, rounding mode and
// grouping, the locale's separators and digits.

#include <memory>
#include <string>

#include "vx/sys/Locale.h"

namespace vx {

// The numbering is fixed: callers pass these numbers through from stored
// settings and scripts.
enum class RoundingMode : int {
  Ceiling = 0,   // towards +infinity
  Floor = 1,     // towards -infinity
  Down = 2,      // towards zero
  Up = 3,        // away from zero
  HalfEven = 4,  // nearest, ties to the even digit
  HalfDown = 5,  // nearest, ties towards zero
  HalfUp = 6,    // nearest, ties away from zero
};

// A rounding mode from its number; a number outside 0 ... 6 gives HalfEven.
RoundingMode roundingModeFromInt(int mode) noexcept;

class NumberFormatter {
 public:
  // Decimal style in the current locale: grouping on, 0 to 3 fraction
  // digits, half-even rounding.
  NumberFormatter();
  ~NumberFormatter();
  NumberFormatter(const NumberFormatter&);
  NumberFormatter& operator=(const NumberFormatter&);

  void setLocale(Locale locale);
  void setMinimumFractionDigits(int digits);
  void setMaximumFractionDigits(int digits);
  void setRoundingMode(RoundingMode mode);
  void setUsesGroupingSeparator(bool uses);

  int minimumFractionDigits() const noexcept { return minFraction_; }
  int maximumFractionDigits() const noexcept { return maxFraction_; }
  RoundingMode roundingMode() const noexcept { return rounding_; }
  bool usesGroupingSeparator() const noexcept { return grouping_; }

  // Thread-safe; "NaN" and the infinity sign for non-finite values.
  std::string stringFromNumber(double value) const;

 private:
  class Impl;
  void rebuild();

  Locale locale_;
  int minFraction_ = 0;
  int maxFraction_ = 3;
  RoundingMode rounding_ = RoundingMode::HalfEven;
  bool grouping_ = true;
  std::shared_ptr<const Impl> impl_;
};

}  // namespace vx
