#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "VXFoundationKit_iOS/VXRegionChecker.h"
#include "VXFoundationKit_iOS/VXVersion.h"
#include "VXFoundationKit_iOS/VXWeakProxy.h"
#include "vx/runtime/Message.h"

TEST(VXVersionString, ComparesAsVersions) {
  struct Case {
    const char* a;
    const char* b;
    int expected;
  } cases[] = {
      {"1.2.10", "1.2.9", 1},          {"1.0", "1.0.0", 0},           {"1.0.0.1", "1.0.0", 1},
      {"3.1", "3.01", 0},              {"2.0.0-rc.1", "2.0.0", -1},   {"2.0.0", "2.0.0-beta.3", 1},
      {"2.0.0-rc.2", "2.0.0-rc.10", -1}, {"2.0.0-beta.3", "2.0.0-rc.1", 1}, {"2.0.0-RC.2", "2.0.0-rc.2", 0},
      {"1.0.0-rc.1-x", "1.0.0", 0},    {"1.a.3", "1.0.3", 0},         {"x1.2", "1.2", -1},
      {"1.0.2", "1.0.10", -1},         {"", "0", 0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(VXVersionString(c.a).compareToVersion(c.b), c.expected) << c.a << " vs " << c.b;
    EXPECT_EQ(VXVersionString(c.b).compareToVersion(c.a), -c.expected) << c.b << " vs " << c.a;
  }
}

TEST(VXVersionString, SortsAndEquality) {
  std::vector<VXVersionString> list{VXVersionString("1.10"), VXVersionString("1.9"), VXVersionString("1.9-rc.1")};
  std::sort(list.begin(), list.end());
  EXPECT_EQ(list[0].string(), "1.9-rc.1");
  EXPECT_EQ(list[1].string(), "1.9");
  EXPECT_EQ(list[2].string(), "1.10");
  EXPECT_FALSE(VXVersionString("1.0").isEqual("1.0.0"));
  EXPECT_TRUE(VXVersionString("1.0").isEqual("1.0"));
  EXPECT_EQ(VXVersionString(vx::Value(5)).string(), "");
  const char16_t units[] = u"2.1.0-rc.3";
  EXPECT_EQ(VXVersionString::initWithCharacters(units, 10).string(), "2.1.0-rc.3");
}

TEST(VXRegionChecker, DecidesMainlandChina) {
  auto& checker = VXRegionChecker::shareInstance();
  struct Case {
    double lat, lon;
    bool inChina;
  } cases[] = {
      {42.8899, 85.0, true},   // on the border of an included rectangle
      {25.03, 121.56, false},  // Taipei: excluded
      {39.9, 116.4, true},     // Beijing
      {21.03, 105.85, false},  // Hanoi: included and excluded
      {48.85, 2.35, false},    // Paris
  };
  for (const auto& c : cases) EXPECT_EQ(checker.isInChina({c.lat, c.lon}), c.inChina) << c.lat << "," << c.lon;
  VXGeoRectangle a({10, 20}, {5, 30}), b({5, 30}, {10, 20});
  EXPECT_EQ(a.west(), b.west());
  EXPECT_EQ(a.north(), b.north());
  EXPECT_EQ(a.east(), 30);
  EXPECT_EQ(a.south(), 5);
}

TEST(VXRegionChecker, ConvertsCoordinates) {
  VXCoordinate taipei{25.03, 121.56};
  auto same = vxWgs84ToGcj02(taipei);
  EXPECT_EQ(same.latitude, taipei.latitude);
  EXPECT_EQ(same.longitude, taipei.longitude);
  VXCoordinate beijing{39.9, 116.4};
  auto shifted = vxWgs84ToGcj02(beijing);
  double dLatM = (shifted.latitude - beijing.latitude) * 111000;
  double dLonM = (shifted.longitude - beijing.longitude) * 111000 * std::cos(39.9 / 180 * M_PI);
  double shift = std::hypot(dLatM, dLonM);
  EXPECT_GT(shift, 100);
  EXPECT_LT(shift, 1000);
  auto back = vxGcj02ToWgs84(shifted);
  EXPECT_LT(std::fabs(back.latitude - beijing.latitude) * 111000, 5);
  EXPECT_LT(std::fabs(back.longitude - beijing.longitude) * 111000, 5);
  EXPECT_TRUE(vxIsOutsideChina(taipei));
}

namespace {
class Ticker : public vx::Object {
  VX_DECLARE_CLASS(Ticker, vx::Object)
 public:
  static void defineClass(vx::ClassBuilder<Ticker>& c) { c.method("tick", &Ticker::tick); }
  int tick() { return ++ticks; }
  int ticks = 0;
};
}  // namespace

TEST(VXWeakProxy, ForwardsWhileTargetLivesThenAnswersZero) {
  auto ticker = std::make_shared<Ticker>();
  auto proxy = VXWeakProxy::proxyWithTarget(ticker);
  EXPECT_TRUE(proxy->isProxy());
  EXPECT_EQ(vx::send(proxy, "tick").asInt(), 1);
  EXPECT_TRUE(proxy->respondsTo(vx::sel("tick")));
  EXPECT_TRUE(proxy->isKindOf<Ticker>());
  EXPECT_TRUE(proxy->isEqual(ticker));
  EXPECT_NE(proxy->hash(), 0u);
  EXPECT_EQ(proxy->targetClass(), &Ticker::staticClass());

  // A holder of the proxy (a timer, say) does not keep the target alive.
  std::weak_ptr<Ticker> watch = ticker;
  ticker.reset();
  EXPECT_TRUE(watch.expired());
  EXPECT_EQ(proxy->target(), nullptr);
  EXPECT_TRUE(vx::send(proxy, "tick").isNull());
  EXPECT_FALSE(proxy->respondsTo(vx::sel("tick")));
  EXPECT_FALSE(proxy->isKindOf<Ticker>());
  EXPECT_EQ(proxy->hash(), 0u);
  EXPECT_EQ(proxy->targetClass(), nullptr);
}
