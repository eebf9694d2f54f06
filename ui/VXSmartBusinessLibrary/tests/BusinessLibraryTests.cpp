#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <vector>

#include "VXKVStorageLibrary/VXKVInstance.h"
#include "VXSmartBusinessLibrary/VXUserLocationInfo.h"
#include "VXSmartBusinessLibrary/ZDScheduledLocationManager.h"
#include "VXSmartBusinessLibrary/ZDWebViewController.h"
#include "vx/device/LocationAuthorization.h"
#include "vx/sys/Bundle.h"
#include "vx/sys/Clock.h"
#include "vx/sys/DispatchQueue.h"
#include "vx/sys/Keychain.h"
#include "vx/sys/RunLoop.h"
#include "vx/sys/Sandbox.h"
#include "vx/sys/UserDefaults.h"
#include "vx/ui/WebView.h"

namespace {

class RecordingDelegate : public ZDScheduledLocationManagerDelegate {
 public:
  void scheduledLocationManageDidUpdateLocations(const vx::Location& location) override { fixes.push_back(location); }
  void scheduledLocationManageDidFailWithError(const vx::Error& error) override { errors.push_back(error); }
  std::vector<vx::Location> fixes;
  std::vector<vx::Error> errors;
};

class ScheduledLocationTest : public ::testing::Test {
 protected:
  void SetUp() override {
    clock_ = std::make_shared<vx::ManualClock>();
    vx::Clock::setShared(clock_);
    vx::LocationAuthorization::resetForTesting();
    vx::LocationAuthorization::setLocationServicesEnabled(true);
    vx::LocationProvider::setShared(provider_);
    manager_->setDelegate(delegate_);
  }
  void TearDown() override {
    manager_.reset();
    vx::RunLoop::main().runUntilIdle();
    vx::LocationProvider::setShared(nullptr);
    vx::LocationAuthorization::resetForTesting();
    vx::RunLoop::main().resetForTesting();
    vx::Clock::setShared(nullptr);
  }
  static void advance(double seconds) { vx::RunLoop::main().advance(vx::durationFromSeconds(seconds)); }

  std::shared_ptr<vx::ManualClock> clock_;
  std::shared_ptr<vx::ManualLocationProvider> provider_ = std::make_shared<vx::ManualLocationProvider>();
  std::shared_ptr<RecordingDelegate> delegate_ = std::make_shared<RecordingDelegate>();
  std::shared_ptr<ZDScheduledLocationManager> manager_ = std::make_shared<ZDScheduledLocationManager>();
};

TEST_F(ScheduledLocationTest, IntervalIsBoundedToOneTo170Seconds) {
  struct Case {
    double asked, used;
  } cases[] = {{200, 170}, {170, 170}, {30, 30}, {1, 1}, {0.2, 1}, {-5, 1}};
  for (const auto& c : cases) EXPECT_DOUBLE_EQ(ZDScheduledLocationManager::boundedInterval(c.asked), c.used) << c.asked;
}

TEST_F(ScheduledLocationTest, FixesAreTakenAtOnceAndThenEveryInterval) {
  manager_->getUserLocationWithInterval(200);
  EXPECT_EQ(provider_->requestCount(), 1u);
  provider_->deliver({10, 20, 5, {}});
  vx::RunLoop::main().runUntilIdle();
  ASSERT_EQ(delegate_->fixes.size(), 1u);
  EXPECT_DOUBLE_EQ(delegate_->fixes[0].latitude, 10);

  advance(169);
  EXPECT_EQ(provider_->requestCount(), 1u) << "a 200 s interval runs at 170 s";
  advance(1);
  EXPECT_EQ(provider_->requestCount(), 2u);
  provider_->fail(vx::Error(vx::kLocationErrorDomain, vx::kLocationErrorLocationUnknown, "no fix"));
  vx::RunLoop::main().runUntilIdle();
  ASSERT_EQ(delegate_->errors.size(), 1u);

  advance(170);
  EXPECT_EQ(provider_->requestCount(), 3u) << "a failure does not stop later fixes";
}

TEST_F(ScheduledLocationTest, NoRequestsWhileServicesAreOffOrOneIsInFlight) {
  vx::LocationAuthorization::setLocationServicesEnabled(false);
  manager_->getUserLocationWithInterval(10);
  advance(30);
  EXPECT_EQ(provider_->requestCount(), 0u);

  vx::LocationAuthorization::setLocationServicesEnabled(true);
  advance(10);
  advance(10);
  EXPECT_EQ(provider_->requestCount(), 1u) << "the unanswered request is not repeated";

  manager_->stopUpdatingLocation();
  provider_->deliver({1, 2, 5, {}});
  advance(100);
  EXPECT_EQ(provider_->requestCount(), 1u);
  EXPECT_EQ(delegate_->fixes.size(), 1u);
}

TEST(ZDWebViewControllerTest, LoadsItsAddressWhenFirstShown) {
  auto controller = ZDWebViewController::initWithUrlString("https://example.com/help?a=1");
  EXPECT_FALSE(controller->webView()) << "nothing is made before the screen is used";
  controller->viewWillAppear(false);
  ASSERT_TRUE(controller->webView());
  ASSERT_TRUE(controller->webView()->currentNavigation());
  EXPECT_EQ(controller->webView()->currentNavigation()->request.url, "https://example.com/help?a=1");
  const auto id = controller->webView()->currentNavigation()->id;
  controller->viewWillAppear(false);
  EXPECT_EQ(controller->webView()->currentNavigation()->id, id) << "shown again: no second load";
}

TEST(VXUserLocationInfoTest, StoresTheLocationInTheKeyValueStore) {
  vx::DispatchQueue::setRunAllOnMainForTesting(true);
  vx::TemporarySandbox sandbox;
  const auto bundle = sandbox.root() / "bundle";
  std::filesystem::create_directories(bundle);
  std::ofstream(bundle / "Info.plist") << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>"
                                       << "<key>CFBundleIdentifier</key><string>com.example.smart</string></dict></plist>\n";
  vx::Bundle::setMainBundlePath(bundle.string());
  VXKVInstance::resetForTesting();
  vx::UserDefaults::resetForTesting();
  vx::Keychain::resetForTesting();

  EXPECT_TRUE(VXUserLocationInfo::locationInfo().empty());
  VXUserLocationInfo::setLocationInfo({{"latitude", "30.250000"}, {"longitude", "120.500000"}});
  auto stored = VXUserLocationInfo::locationInfo();
  EXPECT_EQ(stored["latitude"], vx::Value("30.250000"));
  EXPECT_EQ(stored["longitude"], vx::Value("120.500000"));

  vx::RunLoop::main().runUntilIdle();
  VXKVInstance::resetForTesting();
  vx::UserDefaults::resetForTesting();
  vx::Keychain::resetForTesting();
  vx::Bundle::resetForTesting();
  vx::Bundle::setMainBundlePath("");
  vx::DispatchQueue::setRunAllOnMainForTesting(false);
}

}  // namespace
