#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>

#include "VXKVStorageLibrary/VXKVInstance.h"
#include "VXSmartBusinessLibrary/VXUserLocationInfo.h"
#include "VXSmartBusinessLibrary/ZDScheduledLocationManager.h"
#include "vx/sys/Bundle.h"
#include "vx/sys/DispatchQueue.h"
#include "vx/sys/Keychain.h"
#include "vx/sys/RunLoop.h"
#include "vx/sys/Sandbox.h"
#include "vx/sys/UserDefaults.h"

// The schedule of the location manager and the web screens have test files
// of their own (LocationTests.cpp, WebViewControllerTests.cpp).
namespace business_library_test {

TEST(ScheduledLocationIntervalTest, IntervalIsBoundedToOneTo170Seconds) {
  struct Case {
    std::int32_t asked, used;
  } cases[] = {{200, 170}, {171, 170}, {170, 170}, {30, 30}, {2, 2}, {1, 1}, {0, 1}, {-5, 1}};
  for (const auto& c : cases) EXPECT_EQ(ZDScheduledLocationManager::boundedInterval(c.asked), c.used) << c.asked;
}

TEST(VXUserLocationInfoTest, DistanceReadsTheCoordinatesFromTheirTexts) {
  auto at = [](std::string latitude, std::string longitude) {
    VXUserLocationInfo info;
    info.latitude = std::move(latitude);
    info.longitude = std::move(longitude);
    return info;
  };
  struct Case {
    const char* name;
    VXUserLocationInfo a, b;
    double metres;
  } cases[] = {
      {"same coordinates", at("30.250000", "120.500000"), at("30.250000", "120.500000"), 0},
      {"a degree apart", at("30.250000", "120.500000"), at("31.250000", "120.500000"), 111195.08},
      {"no number reads as 0", at("north", ""), at("0", "0"), 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_NEAR(c.a.distanceFromLocation(c.b), c.metres, 0.01);
  }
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
  EXPECT_FALSE(VXUserLocationInfo::getLocationInfo()) << "nothing stored: no record";
  VXUserLocationInfo::setLocationInfo({{"latitude", "30.250000"}, {"longitude", "120.500000"}});
  auto stored = VXUserLocationInfo::locationInfo();
  EXPECT_EQ(stored["latitude"], vx::Value("30.250000"));
  EXPECT_EQ(stored["longitude"], vx::Value("120.500000"));
  auto record = VXUserLocationInfo::getLocationInfo();
  ASSERT_TRUE(record);
  EXPECT_EQ(record->latitude, "30.250000");
  EXPECT_EQ(record->longitude, "120.500000");
  EXPECT_EQ(record->city, "");

  VXUserLocationInfo::clearLocationInfo();
  EXPECT_FALSE(VXUserLocationInfo::getLocationInfo());

  vx::RunLoop::main().runUntilIdle();
  VXKVInstance::resetForTesting();
  vx::UserDefaults::resetForTesting();
  vx::Keychain::resetForTesting();
  vx::Bundle::resetForTesting();
  vx::Bundle::setMainBundlePath("");
  vx::DispatchQueue::setRunAllOnMainForTesting(false);
}

}  // namespace business_library_test
