#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "vx/loc/LocationManager.h"
#include "vx/loc/LocationProvider.h"
#include "vx/sys/RunLoop.h"

namespace {

class LocationProviderTest : public ::testing::Test {
 protected:
  void TearDown() override {
    vx::LocationProvider::setShared(nullptr);
    vx::RunLoop::main().runUntilIdle();
  }
  static void drain() { vx::RunLoop::main().runUntilIdle(); }
};

TEST_F(LocationProviderTest, DefaultProviderFailsLaterOnTheMainLoop) {
  std::optional<vx::Result<vx::Location>> answer;
  vx::LocationProvider::shared()->requestLocation([&](vx::Result<vx::Location> r) { answer = std::move(r); });
  EXPECT_FALSE(answer) << "never inside the request";
  drain();
  ASSERT_TRUE(answer);
  ASSERT_FALSE(answer->ok());
  EXPECT_EQ(answer->error().domain(), vx::kLocationErrorDomain);
  EXPECT_EQ(answer->error().code(), vx::kLocationErrorLocationUnknown);
}

TEST_F(LocationProviderTest, ManualProviderAnswersWaitingRequestsOnce) {
  auto provider = std::make_shared<vx::ManualLocationProvider>();
  vx::LocationProvider::setShared(provider);
  std::vector<vx::Result<vx::Location>> answers;
  auto record = [&](vx::Result<vx::Location> r) { answers.push_back(std::move(r)); };
  vx::LocationProvider::shared()->requestLocation(record);
  vx::LocationProvider::shared()->requestLocation(record);
  EXPECT_EQ(provider->pendingCount(), 2u);

  provider->deliver({30.25, 120.5, 5, {}});
  EXPECT_TRUE(answers.empty());
  drain();
  ASSERT_EQ(answers.size(), 2u);
  EXPECT_DOUBLE_EQ(answers[0].value().latitude, 30.25);
  EXPECT_DOUBLE_EQ(answers[1].value().longitude, 120.5);

  provider->fail(vx::Error(vx::kLocationErrorDomain, vx::kLocationErrorDenied, "denied"));
  drain();
  EXPECT_EQ(answers.size(), 2u) << "answered requests are not answered again";

  vx::LocationProvider::shared()->requestLocation(record);
  provider->fail(vx::Error(vx::kLocationErrorDomain, vx::kLocationErrorDenied, "denied"));
  drain();
  ASSERT_EQ(answers.size(), 3u);
  EXPECT_EQ(answers[2].error().code(), vx::kLocationErrorDenied);
  EXPECT_EQ(provider->requestCount(), 3u);
}

TEST(LocationDistanceTest, MetresAlongTheSurface) {
  struct Case {
    const char* name;
    vx::Location a, b;
    double metres;
  } cases[] = {
      {"same point", {30.25, 120.5, 5, {}}, {30.25, 120.5, 5, {}}, 0},
      {"a degree along a meridian", {30, 120, 5, {}}, {31, 120, 5, {}}, 111195.08},
      {"a degree along the equator", {0, -0.5, 5, {}}, {0, 0.5, 5, {}}, 111195.08},
      {"a degree of longitude at 60 degrees north", {60, 10, 5, {}}, {60, 11, 5, {}}, 55597.01},
      {"across the date line", {0, 179.5, 5, {}}, {0, -179.5, 5, {}}, 111195.08},
      {"to the far side of the earth", {0, 0, 5, {}}, {0, 180, 5, {}}, 20015115.07},
      {"200 m: a distance filter's step", {30, 120, 5, {}}, {30 + 200 / 111195.08, 120, 5, {}}, 200},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_NEAR(c.a.distanceFromLocation(c.b), c.metres, 0.01);
    EXPECT_DOUBLE_EQ(c.a.distanceFromLocation(c.b), c.b.distanceFromLocation(c.a)) << "either way";
  }
}

TEST_F(LocationProviderTest, ManagerRecordsTheAuthorizationRequest) {
  vx::LocationManager manager;
  EXPECT_FALSE(manager.whenInUseAuthorizationRequested());
  manager.requestWhenInUseAuthorization();
  EXPECT_TRUE(manager.whenInUseAuthorizationRequested());
}

}  // namespace
