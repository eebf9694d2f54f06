#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "VXSmartBusinessLibrary/ZDScheduledLocationManager.h"
#include "vx/device/LocationAuthorization.h"
#include "vx/sys/ApplicationState.h"
#include "vx/sys/Clock.h"
#include "vx/sys/RunLoop.h"
#include "vx/ui/Application.h"

namespace location_test {

class RecordingDelegate : public ZDScheduledLocationManagerDelegate {
 public:
  void scheduledLocationManageDidUpdateLocations(const vx::Location& location) override { fixes.push_back(location); }
  void scheduledLocationManageDidFailWithError(const vx::Error& error) override { errors.push_back(error); }
  std::vector<vx::Location> fixes;
  std::vector<vx::Error> errors;
};

// About 1.1 km apart per step, beyond the 200 m distance filter.
vx::Location place(int step) { return {30.0 + 0.01 * step, 120.0, 5, {}}; }

class LocationManagerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    clock_ = std::make_shared<vx::ManualClock>();
    vx::Clock::setShared(clock_);
    vx::RunLoop::main().resetForTesting();
    vx::Application::resetForTesting();
    vx::ApplicationLifecycle::resetForTesting();
    vx::ApplicationLifecycle::setState(vx::ApplicationState::Active);
    vx::LocationAuthorization::resetForTesting();
    vx::LocationAuthorization::setLocationServicesEnabled(true);
    vx::LocationProvider::setShared(provider_);
  }
  void TearDown() override {
    manager_.reset();
    vx::RunLoop::main().runUntilIdle();
    vx::LocationProvider::setShared(nullptr);
    vx::LocationAuthorization::resetForTesting();
    vx::ApplicationLifecycle::resetForTesting();
    vx::Application::resetForTesting();
    vx::RunLoop::main().resetForTesting();
    vx::Clock::setShared(nullptr);
  }
  std::shared_ptr<ZDScheduledLocationManager> make() {
    manager_ = std::make_shared<ZDScheduledLocationManager>();
    manager_->setDelegate(delegate_);
    return manager_;
  }
  static void advance(double seconds) { vx::RunLoop::main().advance(vx::durationFromSeconds(seconds)); }
  // Answers the request in flight with the fix and lets the manager ask again.
  void deliver(const vx::Location& fix) {
    provider_->deliver(fix);
    vx::RunLoop::main().runUntilIdle();
  }
  static std::size_t backgroundTasks() { return vx::Application::shared()->backgroundTaskCount(); }

  std::shared_ptr<vx::ManualClock> clock_;
  std::shared_ptr<vx::ManualLocationProvider> provider_ = std::make_shared<vx::ManualLocationProvider>();
  std::shared_ptr<RecordingDelegate> delegate_ = std::make_shared<RecordingDelegate>();
  std::shared_ptr<ZDScheduledLocationManager> manager_;
};

TEST_F(LocationManagerTest, FixesReachTheDelegateExceptDuringTheQuietWindow) {
  auto manager = make();
  EXPECT_FALSE(manager->isUpdatingLocation()) << "made with updates off";
  EXPECT_TRUE(manager->isWaitTimerPending());
  EXPECT_EQ(provider_->requestCount(), 0u);

  manager->getUserLocationWithInterval(10);
  EXPECT_EQ(manager->checkLocationInterval(), 10);
  EXPECT_TRUE(manager->isUpdatingLocation());
  EXPECT_EQ(provider_->requestCount(), 1u);
  deliver(place(1));
  ASSERT_EQ(delegate_->fixes.size(), 1u);

  advance(3);  // the wait timer fires once: the window opens
  EXPECT_FALSE(manager->isWaitTimerPending());
  EXPECT_TRUE(manager->isCheckTimerPending());
  EXPECT_EQ(backgroundTasks(), 0u) << "the application is active";
  deliver(place(2));
  advance(5);
  deliver(place(3));
  EXPECT_EQ(delegate_->fixes.size(), 1u) << "fixes in the window are dropped";

  advance(5);  // t = 13: the window closes
  EXPECT_FALSE(manager->isCheckTimerPending());
  deliver(place(4));
  ASSERT_EQ(delegate_->fixes.size(), 2u);
  EXPECT_DOUBLE_EQ(delegate_->fixes[1].latitude, place(4).latitude);
  advance(1);
  deliver(place(5));
  EXPECT_EQ(delegate_->fixes.size(), 3u) << "after the window every fix is passed on";

  advance(100);
  EXPECT_FALSE(manager->isWaitTimerPending()) << "the window happens once";
  EXPECT_FALSE(manager->isCheckTimerPending());
}

TEST_F(LocationManagerTest, AskingAgainChangesTheWindowWithoutASecondRequest) {
  auto manager = make();
  manager->getUserLocationWithInterval(10);
  manager->getUserLocationWithInterval(40);
  EXPECT_EQ(manager->checkLocationInterval(), 40);
  EXPECT_EQ(provider_->requestCount(), 1u) << "one request in flight at a time";
  advance(3 + 39);
  EXPECT_TRUE(manager->isCheckTimerPending());
  advance(1);
  EXPECT_FALSE(manager->isCheckTimerPending());
}

TEST_F(LocationManagerTest, WindowLengthIsBoundedTo1To170Seconds) {
  struct Case {
    std::int32_t asked;
    double window;
  } cases[] = {{200, 170}, {170, 170}, {25, 25}, {2, 2}, {1, 1}, {0, 1}, {-40, 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.asked);
    auto manager = make();
    manager->getUserLocationWithInterval(c.asked);
    advance(3);
    ASSERT_TRUE(manager->isCheckTimerPending());
    advance(c.window - 0.001);
    EXPECT_TRUE(manager->isCheckTimerPending());
    advance(0.001);
    EXPECT_FALSE(manager->isCheckTimerPending());
  }
}

TEST_F(LocationManagerTest, WithoutLocationAccessNothingStartsAndBecomingActiveReportsIt) {
  struct Case {
    const char* name;
    bool servicesOn;
    vx::LocationAuthorizationStatus status;
    bool available;
  } cases[] = {
      {"services off", false, vx::LocationAuthorizationStatus::AuthorizedWhenInUse, false},
      {"denied", true, vx::LocationAuthorizationStatus::Denied, false},
      {"restricted", true, vx::LocationAuthorizationStatus::Restricted, false},
      {"not determined", true, vx::LocationAuthorizationStatus::NotDetermined, true},
      {"always", true, vx::LocationAuthorizationStatus::AuthorizedAlways, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    delegate_->errors.clear();
    const auto requestsBefore = provider_->requestCount();
    vx::LocationAuthorization::setLocationServicesEnabled(c.servicesOn);
    vx::LocationAuthorization::setAuthorizationStatus(c.status);
    EXPECT_EQ(ZDScheduledLocationManager::isLocationServiceAvailable(), c.available);
    auto manager = make();
    manager->getUserLocationWithInterval(30);
    EXPECT_EQ(manager->isUpdatingLocation(), c.available);
    EXPECT_EQ(provider_->requestCount() - requestsBefore, c.available ? 1u : 0u);
    EXPECT_EQ(manager->checkLocationInterval(), c.available ? 30 : 0);

    vx::ApplicationLifecycle::setState(vx::ApplicationState::Inactive);
    vx::ApplicationLifecycle::setState(vx::ApplicationState::Active);
    if (c.available) {
      EXPECT_TRUE(delegate_->errors.empty());
    } else {
      ASSERT_EQ(delegate_->errors.size(), 1u);
      EXPECT_EQ(delegate_->errors[0].domain(), "VXLocation");
      EXPECT_EQ(delegate_->errors[0].code(), 1501);
      EXPECT_EQ(delegate_->errors[0].userInfo().at("NSLocalizedFailureReason"),
                vx::Value("Authorization status denied"));
    }
    manager_.reset();
  }
}

TEST_F(LocationManagerTest, PlatformFailuresPassUnchangedAndUpdatesGoOn) {
  auto manager = make();
  manager->getUserLocationWithInterval(5);
  provider_->fail(vx::Error(vx::kLocationErrorDomain, vx::kLocationErrorLocationUnknown, "no fix"));
  vx::RunLoop::main().runUntilIdle();
  ASSERT_EQ(delegate_->errors.size(), 1u);
  EXPECT_EQ(delegate_->errors[0].domain(), vx::kLocationErrorDomain);
  EXPECT_EQ(delegate_->errors[0].code(), vx::kLocationErrorLocationUnknown);
  EXPECT_EQ(provider_->requestCount(), 1u) << "the next request is paced";
  advance(1);
  EXPECT_EQ(provider_->requestCount(), 2u);
}

TEST_F(LocationManagerTest, NearbyFixesAreFilteredOut) {
  auto manager = make();
  manager->getUserLocationWithInterval(5);
  deliver({30.0, 120.0, 5, {}});
  advance(1);
  deliver({30.001, 120.0, 5, {}});  // about 110 m: inside the filter
  advance(1);
  deliver({30.003, 120.0, 5, {}});  // about 330 m from the last one passed
  ASSERT_EQ(delegate_->fixes.size(), 2u);
  EXPECT_DOUBLE_EQ(delegate_->fixes[1].latitude, 30.003);
}

// A place `metres` north of a fixed point (a degree of latitude is
// 111,195 m on the sphere the distances are measured on).
vx::Location north(double metres) { return {30.0 + metres / 111195.08, 120.0, 5, {}}; }

TEST_F(LocationManagerTest, DistanceFilterReportsMovesOf200MetresFromTheLastReportedFix) {
  auto manager = make();
  manager->getUserLocationWithInterval(10);
  struct Step {
    const char* name;
    double secondsBefore;  // the manager asks again a second after each answer
    bool restartBefore;    // stopAllLocation, then asked again
    double metres;         // where the phone is
    bool reported;
  } steps[] = {
      {"the first fix", 0, false, 0, true},
      {"150 m on", 1, false, 150, false},
      {"199 m from the first", 1, false, 199, false},
      {"1 km away, inside the quiet window (3 s to 13 s)", 1, false, 1000, false},
      {"still there after the window: the move is news to the delegate", 10, false, 1000, true},
      {"150 m on", 1, false, 1150, false},
      {"201 m from the last reported", 1, false, 1201, true},
      {"150 m from the last reported", 1, false, 1351, false},
      {"219 m from the last reported, 69 m from the last heard", 1, false, 1420, true},
      {"the same place after a restart: a first fix again", 1, true, 1420, true},
      {"and the filter holds after it", 1, false, 1500, false},
  };
  for (const auto& s : steps) {
    SCOPED_TRACE(s.name);
    advance(s.secondsBefore);
    if (s.restartBefore) {
      manager->stopAllLocation();
      manager->getUserLocationWithInterval(10);
    }
    const auto before = delegate_->fixes.size();
    deliver(north(s.metres));
    ASSERT_EQ(delegate_->fixes.size() - before, s.reported ? 1u : 0u);
    if (s.reported) {
      EXPECT_DOUBLE_EQ(delegate_->fixes.back().latitude, north(s.metres).latitude);
    }
  }
}

TEST_F(LocationManagerTest, StoppingTwiceIsHarmlessAndEndsEverything) {
  auto manager = make();
  manager->getUserLocationWithInterval(5);
  advance(3);
  manager->startBackgroundTask();
  EXPECT_EQ(backgroundTasks(), 1u);
  manager->stopAllLocation();
  manager->stopAllLocation();
  EXPECT_FALSE(manager->isUpdatingLocation());
  EXPECT_FALSE(manager->isCheckTimerPending());
  EXPECT_FALSE(manager->isWaitTimerPending());
  EXPECT_EQ(backgroundTasks(), 0u);
  EXPECT_EQ(manager->bgTask(), vx::Application::kInvalidBackgroundTask);

  deliver(place(1));  // the request made before the stop answers late
  advance(30);
  EXPECT_TRUE(delegate_->fixes.empty());
  EXPECT_EQ(provider_->requestCount(), 1u) << "no further requests";
}

TEST_F(LocationManagerTest, BackgroundTaskCoversTheWindowWhenNotActive) {
  vx::ApplicationLifecycle::setState(vx::ApplicationState::Inactive);
  vx::ApplicationLifecycle::setState(vx::ApplicationState::Background);
  auto manager = make();
  manager->getUserLocationWithInterval(10);
  advance(3);
  EXPECT_EQ(backgroundTasks(), 1u) << "the window starts in the background";
  advance(10);
  EXPECT_EQ(backgroundTasks(), 1u);
  advance(1);
  EXPECT_EQ(backgroundTasks(), 0u) << "ended a second after the window";

  // Entering the background begins one; becoming active ends it.
  vx::ApplicationLifecycle::setState(vx::ApplicationState::Inactive);
  vx::ApplicationLifecycle::setState(vx::ApplicationState::Active);
  vx::ApplicationLifecycle::setState(vx::ApplicationState::Inactive);
  vx::ApplicationLifecycle::setState(vx::ApplicationState::Background);
  EXPECT_EQ(backgroundTasks(), 1u);
  vx::ApplicationLifecycle::setState(vx::ApplicationState::Inactive);
  vx::ApplicationLifecycle::setState(vx::ApplicationState::Active);
  EXPECT_EQ(backgroundTasks(), 0u);
  EXPECT_TRUE(delegate_->errors.empty());
}

TEST_F(LocationManagerTest, AnExpiringBackgroundTaskEndsTheWindowEarly) {
  vx::ApplicationLifecycle::setState(vx::ApplicationState::Inactive);
  auto manager = make();
  manager->getUserLocationWithInterval(100);
  advance(3);
  ASSERT_TRUE(manager->isCheckTimerPending());
  vx::Application::shared()->expireBackgroundTasks();
  EXPECT_FALSE(manager->isCheckTimerPending()) << "the expiration handler runs the timer event";
  advance(1);
  EXPECT_EQ(backgroundTasks(), 0u);
}

TEST_F(LocationManagerTest, DelegatesThatListenToNothingAndManagersThatGoAway) {
  auto silent = std::make_shared<ZDScheduledLocationManagerDelegate>();
  auto manager = make();
  manager->setDelegate(silent);
  manager->getUserLocationWithInterval(5);
  deliver(place(1));
  provider_->fail(vx::Error(vx::kLocationErrorDomain, 0));
  vx::LocationAuthorization::setLocationServicesEnabled(false);
  vx::ApplicationLifecycle::setState(vx::ApplicationState::Inactive);
  vx::ApplicationLifecycle::setState(vx::ApplicationState::Active);

  // Gone with a request in flight, timers pending and a background task.
  vx::LocationAuthorization::setLocationServicesEnabled(true);
  auto other = make();
  other->getUserLocationWithInterval(5);
  other->startBackgroundTask();
  other.reset();
  manager_.reset();
  EXPECT_EQ(backgroundTasks(), 0u);
  deliver(place(2));
  advance(60);
  vx::ApplicationLifecycle::setState(vx::ApplicationState::Inactive);
  vx::ApplicationLifecycle::setState(vx::ApplicationState::Background);
  EXPECT_TRUE(delegate_->fixes.empty());
}

TEST_F(LocationManagerTest, AProviderThatAnswersAtOnceCannotKeepTheLoopBusy) {
  class Eager : public vx::LocationProvider {
   public:
    void requestLocation(vx::LocationCompletion completion) override {
      ++requests;
      vx::RunLoop::main().post([completion] { completion(vx::Location{30, 120, 5, {}}); });
    }
    int requests = 0;
  };
  auto eager = std::make_shared<Eager>();
  vx::LocationProvider::setShared(eager);
  auto manager = make();
  manager->getUserLocationWithInterval(5);
  vx::RunLoop::main().runUntilIdle();
  EXPECT_EQ(eager->requests, 1);
  advance(10);
  EXPECT_LE(eager->requests, 11) << "one request a second at most";
}

}  // namespace location_test
