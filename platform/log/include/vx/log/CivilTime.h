#pragma once
// Calendar fields of a moment at a fixed offset from UTC, without a time-zone
// service: log lines and log file names stamp every record, so this is kept
// to plain arithmetic on the proleptic Gregorian calendar.

#include "vx/runtime/Value.h"

namespace vx {

struct CivilTime {
  int year = 1970, month = 1, day = 1, hour = 0, minute = 0, second = 0, millisecond = 0;
};

// Fractions below a millisecond are dropped (rounded toward the past).
CivilTime civilTimeFromDate(Date date, int secondsFromUtc = 0);
// The moment the fields name at that offset.
Date dateFromCivilTime(const CivilTime& time, int secondsFromUtc = 0);

}  // namespace vx
