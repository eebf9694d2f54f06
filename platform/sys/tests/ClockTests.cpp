#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <ctime>
#include <limits>
#include <set>
#include <thread>
#include <vector>

#include "vx/sys/Clock.h"
#include "vx/sys/Random.h"

namespace vx {
namespace {

using namespace std::chrono_literals;

TEST(ManualClockTest, MovesOnlyWhenToldAndNeverBackwards) {
  ManualClock clock(Clock::TimePoint{} + 10s, Date{1000});
  EXPECT_FALSE(clock.advancesOnItsOwn());
  EXPECT_EQ(clock.now(), Clock::TimePoint{} + 10s);

  clock.advance(1500ms);
  EXPECT_EQ(clock.now(), Clock::TimePoint{} + 11500ms);
  EXPECT_DOUBLE_EQ(clock.wallTime().secondsSince1970, 1001.5);

  clock.advance(-5s);
  clock.advanceTo(Clock::TimePoint{} + 1s);
  EXPECT_EQ(clock.now(), Clock::TimePoint{} + 11500ms);

  clock.advanceTo(Clock::TimePoint{} + 20s);
  EXPECT_DOUBLE_EQ(clock.wallTime().secondsSince1970, 1010.0);

  // The user resets the phone's clock: monotonic time does not care.
  clock.setWallTime(Date{5});
  EXPECT_DOUBLE_EQ(clock.wallTime().secondsSince1970, 5.0);
  EXPECT_EQ(clock.now(), Clock::TimePoint{} + 20s);
}

TEST(ClockTest, SharedClockIsReplaceableAndRestoredByNull) {
  const auto system = Clock::system();
  EXPECT_EQ(Clock::shared(), system);
  EXPECT_TRUE(system->advancesOnItsOwn());
  EXPECT_NEAR(system->wallTime().secondsSince1970, static_cast<double>(std::time(nullptr)), 5.0);

  auto manual = std::make_shared<ManualClock>();
  Clock::setShared(manual);
  EXPECT_EQ(Clock::shared(), manual);
  Clock::setShared(nullptr);
  EXPECT_EQ(Clock::shared(), system);
}

TEST(ClockTest, ObserversHearManualMovesAndClockSwaps) {
  struct Counter final : Clock::Observer {
    void clockDidChange() noexcept override { ++calls; }
    std::atomic<int> calls{0};
  } counter;
  Clock::addObserver(&counter);
  auto manual = std::make_shared<ManualClock>();
  manual->advance(1s);
  manual->advance(0s);  // no move, no news
  Clock::setShared(manual);
  Clock::setShared(nullptr);
  Clock::removeObserver(&counter);
  manual->advance(1s);
  EXPECT_EQ(counter.calls.load(), 3);
}

TEST(ClockTest, DurationFromSeconds) {
  struct Case {
    double seconds;
    Clock::Duration expected;
  };
  const double inf = std::numeric_limits<double>::infinity();
  const Case cases[] = {
      {0.0, 0ns},
      {-1.0, 0ns},
      {std::nan(""), 0ns},
      {1.5, 1500ms},
      {1e-9, 1ns},
      {0.1, 100ms},
      {1e12, Clock::Duration::max()},
      {inf, Clock::Duration::max()},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(durationFromSeconds(c.seconds), c.expected) << c.seconds;
  }
  EXPECT_DOUBLE_EQ(toSeconds(2500ms), 2.5);
}

TEST(ClockTest, AddSaturatingNeverOverflows) {
  const Clock::TimePoint t = Clock::TimePoint{} + 5s;
  EXPECT_EQ(addSaturating(t, 1s), t + 1s);
  EXPECT_EQ(addSaturating(t, -1s), t);
  EXPECT_EQ(addSaturating(t, Clock::Duration::max()), Clock::TimePoint::max());
}

TEST(RandomTest, SameSeedSameSequence) {
  SeededRandom a(42), b(42), c(43);
  std::vector<std::uint64_t> sa, sb, sc;
  for (int i = 0; i < 16; ++i) {
    sa.push_back(a.next());
    sb.push_back(b.next());
    sc.push_back(c.next());
  }
  EXPECT_EQ(sa, sb);
  EXPECT_NE(sa, sc);
  // Seed 0 must not leave the generator stuck at zero.
  SeededRandom zero(0);
  EXPECT_NE(zero.next() | zero.next(), 0u);
}

TEST(RandomTest, UniformIntStaysInInclusiveRangeAndReachesBothEnds) {
  SeededRandom r(7);
  struct Case {
    std::int64_t low, high;
  };
  const Case cases[] = {{0, 5}, {-3, 3}, {5, 0}, {9, 9}, {INT64_MAX - 2, INT64_MAX}, {INT64_MIN, INT64_MIN + 2}};
  for (const auto& c : cases) {
    const auto lo = std::min(c.low, c.high), hi = std::max(c.low, c.high);
    std::set<std::int64_t> seen;
    for (int i = 0; i < 500; ++i) {
      const auto v = r.uniformInt(c.low, c.high);
      ASSERT_GE(v, lo);
      ASSERT_LE(v, hi);
      seen.insert(v);
    }
    EXPECT_EQ(seen.size(), static_cast<std::size_t>(hi - lo + 1)) << c.low << ".." << c.high;
  }
  // The full 64-bit range has no rejection threshold to compute.
  (void)r.uniformInt(INT64_MIN, INT64_MAX);
}

TEST(RandomTest, UniformDoubleIsHalfOpen) {
  SeededRandom r(11);
  double lowest = 1, highest = 0;
  for (int i = 0; i < 2000; ++i) {
    const double d = r.uniformDouble();
    ASSERT_GE(d, 0.0);
    ASSERT_LT(d, 1.0);
    lowest = std::min(lowest, d);
    highest = std::max(highest, d);
    const double ranged = r.uniformDouble(-2.0, 3.0);
    ASSERT_GE(ranged, -2.0);
    ASSERT_LT(ranged, 3.0);
  }
  EXPECT_LT(lowest, 0.01);
  EXPECT_GT(highest, 0.99);
  EXPECT_EQ(r.uniformDouble(4.0, 4.0), 4.0);
  EXPECT_EQ(r.uniformDouble(5.0, 1.0), 5.0);
}

TEST(RandomTest, SharedIsReplaceableAndThreadSafe) {
  auto seeded = std::make_shared<SeededRandom>(1);
  Random::setShared(seeded);
  EXPECT_EQ(Random::shared(), seeded);
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([] {
      for (int i = 0; i < 1000; ++i) (void)Random::shared()->next();
    });
  }
  for (auto& t : threads) t.join();
  Random::setShared(nullptr);
  EXPECT_NE(Random::shared(), seeded);
  EXPECT_NE(Random::shared(), nullptr);
}

}  // namespace
}  // namespace vx
