#include "vx/sys/TimeZone.h"

#include <unicode/simpletz.h>

#include <cstdio>
#include <cstdlib>
#include <mutex>

#include "IcuSupport.h"

namespace vx {
namespace {

// Fixed offsets beyond this are not real zones.
constexpr int kMaxFixedOffsetSeconds = 18 * 3600;

struct LocalSetting {
  std::mutex mutex;
  std::optional<TimeZone> zone;
};

LocalSetting& localSetting() {
  static LocalSetting instance;
  return instance;
}

std::string fixedOffsetName(int seconds) {
  if (seconds == 0) return "GMT";
  const int minutes = std::abs(seconds) / 60;
  char text[16];
  std::snprintf(text, sizeof text, "GMT%c%02d%02d", seconds < 0 ? '-' : '+', minutes / 60, minutes % 60);
  return text;
}

}  // namespace

TimeZone::TimeZone(std::string name, std::shared_ptr<const Impl> impl)
    : name_(std::move(name)), impl_(std::move(impl)) {}

std::optional<TimeZone> TimeZone::timeZoneWithName(std::string_view name) {
  if (name.empty()) return std::nullopt;
  std::unique_ptr<icu::TimeZone> zone(icu::TimeZone::createTimeZone(icusupport::toUnicode(name)));
  if (!zone || *zone == icu::TimeZone::getUnknown()) return std::nullopt;
  return TimeZone(std::string(name), std::make_shared<const Impl>(std::move(zone)));
}

TimeZone TimeZone::timeZoneForSecondsFromGMT(int seconds) {
  if (seconds > kMaxFixedOffsetSeconds) seconds = kMaxFixedOffsetSeconds;
  if (seconds < -kMaxFixedOffsetSeconds) seconds = -kMaxFixedOffsetSeconds;
  std::string name = fixedOffsetName(seconds);
  auto zone = std::make_unique<icu::SimpleTimeZone>(seconds * 1000, icusupport::toUnicode(name));
  return TimeZone(std::move(name), std::make_shared<const Impl>(std::move(zone)));
}

TimeZone TimeZone::gmt() { return timeZoneForSecondsFromGMT(0); }

TimeZone TimeZone::local() {
  LocalSetting& s = localSetting();
  {
    std::lock_guard lock(s.mutex);
    if (s.zone) return *s.zone;
  }
  static const TimeZone host = [] {
    std::unique_ptr<icu::TimeZone> zone(icu::TimeZone::detectHostTimeZone());
    if (!zone || *zone == icu::TimeZone::getUnknown()) return gmt();
    icu::UnicodeString id;
    zone->getID(id);
    return TimeZone(icusupport::toUtf8(id), std::make_shared<const Impl>(std::move(zone)));
  }();
  return host;
}

void TimeZone::setLocal(std::optional<TimeZone> zone) {
  LocalSetting& s = localSetting();
  std::lock_guard lock(s.mutex);
  s.zone = std::move(zone);
}

namespace {

// Raw and daylight-saving parts of the offset at a moment, in milliseconds.
void offsetsAt(const icu::TimeZone& zone, Date at, std::int32_t& raw, std::int32_t& dst) {
  UErrorCode status = U_ZERO_ERROR;
  raw = 0;
  dst = 0;
  zone.getOffset(icusupport::toUDate(at), false, raw, dst, status);
  if (U_FAILURE(status)) raw = dst = 0;
}

}  // namespace

int TimeZone::secondsFromGMT(Date at) const {
  std::int32_t raw = 0, dst = 0;
  offsetsAt(impl_->zone(), at, raw, dst);
  return (raw + dst) / 1000;
}

int TimeZone::secondsFromGMT() const { return secondsFromGMT(icusupport::now()); }

bool TimeZone::isDaylightSavingTime(Date at) const {
  std::int32_t raw = 0, dst = 0;
  offsetsAt(impl_->zone(), at, raw, dst);
  return dst != 0;
}

std::string TimeZone::abbreviation(Date at) const {
  icu::UnicodeString name;
  impl_->zone().getDisplayName(isDaylightSavingTime(at), icu::TimeZone::SHORT, icu::Locale("en_US"), name);
  return icusupport::toUtf8(name);
}

std::string TimeZone::abbreviation() const { return abbreviation(icusupport::now()); }

}  // namespace vx
