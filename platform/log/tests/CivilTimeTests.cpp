#include <gtest/gtest.h>

#include "vx/log/CivilTime.h"

namespace {

TEST(CivilTime, FieldsAtAnOffsetAndBack) {
  struct Case {
    double seconds;
    int offset;
    vx::CivilTime expected;
  };
  const Case cases[] = {
      {0, 0, {1970, 1, 1, 0, 0, 0, 0}},
      {1'600'000'000.9999, 0, {2020, 9, 13, 12, 26, 40, 999}},
      {951'782'400, 0, {2000, 2, 29, 0, 0, 0, 0}},          // leap day of a century leap year
      {1'700'000'000, -8 * 3600, {2023, 11, 14, 14, 13, 20, 0}},
      {1'704'067'199, 8 * 3600, {2024, 1, 1, 7, 59, 59, 0}},  // next year ahead of UTC
      {-1.5, 0, {1969, 12, 31, 23, 59, 58, 500}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.seconds);
    const auto t = vx::civilTimeFromDate(vx::Date{c.seconds}, c.offset);
    EXPECT_EQ(std::tie(t.year, t.month, t.day, t.hour, t.minute, t.second, t.millisecond),
              std::tie(c.expected.year, c.expected.month, c.expected.day, c.expected.hour, c.expected.minute,
                       c.expected.second, c.expected.millisecond));
    EXPECT_NEAR(vx::dateFromCivilTime(t, c.offset).secondsSince1970, c.seconds, 0.001);
  }
}

}  // namespace
