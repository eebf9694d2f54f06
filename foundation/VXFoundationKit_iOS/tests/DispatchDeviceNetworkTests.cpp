#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <thread>

#include "VXFoundationKit_iOS/VXDispatchHelpers.h"
#include "VXFoundationKit_iOS/VXFileHelpers.h"
#include "VXFoundationKit_iOS/VXNetworkHelpers.h"
#include "vx/device/LocationAuthorization.h"
#include "vx/device/Reachability.h"
#include "vx/device/SystemVersion.h"
#include "vx/device/Telephony.h"
#include "vx/runtime/Class.h"
#include "vx/sys/Bundle.h"
#include "vx/sys/Clock.h"
#include "vx/sys/DispatchQueue.h"
#include "vx/sys/Locale.h"
#include "vx/sys/NotificationCenter.h"
#include "vx/sys/RunLoop.h"
#include "vx/sys/Sandbox.h"
#include "../../../platform/sys/tests/FileModeTestSupport.h"

namespace {

namespace fs = std::filesystem;

void drain() { vx::RunLoop::main().runUntilIdle(); }

// ---- Dispatch

TEST(VXDispatch, AsyncOnMainRunsAtOnceOnMainAndLaterElsewhere) {
  int ran = 0;
  vxDispatchAsyncOnMain([&] { ++ran; });
  EXPECT_EQ(ran, 1) << "on the main thread the block runs before the call returns";

  std::atomic<bool> ranBeforeReturn{false};
  std::thread([&] {
    vxDispatchAsyncOnMain([&] { ++ran; });
    ranBeforeReturn = ran == 2;
  }).join();
  EXPECT_FALSE(ranBeforeReturn);
  EXPECT_EQ(ran, 1);
  drain();
  EXPECT_EQ(ran, 2);

  vxDispatchAsyncOnMain({});  // ignored
  vxDispatchSyncOnMain({});
  vxDispatchAsyncGlobal({});
  vxDispatchAfterOnMain({}, 1);
  drain();
}

TEST(VXDispatch, SyncOnMainFromAnotherThreadWaitsForTheMainLoop) {
  int ranOnMain = 0;
  vxDispatchSyncOnMain([&] { ++ranOnMain; });
  EXPECT_EQ(ranOnMain, 1);

  std::atomic<bool> ran{false};
  std::atomic<bool> onMain{false};
  std::atomic<bool> returnedBeforeRun{false};
  std::thread worker([&] {
    vxDispatchSyncOnMain([&] {
      onMain = vx::RunLoop::isMainThread();
      ran = true;
    });
    returnedBeforeRun = !ran;
  });
  EXPECT_TRUE(vx::RunLoop::main().runUntil([&] { return ran.load(); }, std::chrono::seconds(30)));
  worker.join();
  EXPECT_FALSE(returnedBeforeRun);
  EXPECT_TRUE(onMain);
}

class VXDispatchClockTest : public ::testing::Test {
 protected:
  void SetUp() override {
    vx::Clock::setShared(clock_);
    vx::DispatchQueue::setRunAllOnMainForTesting(true);
  }
  void TearDown() override {
    drain();
    vx::DispatchQueue::setRunAllOnMainForTesting(false);
    vx::Clock::setShared(nullptr);
  }
  void advance(double seconds) { vx::RunLoop::main().advance(vx::durationFromSeconds(seconds)); }
  std::shared_ptr<vx::ManualClock> clock_ = std::make_shared<vx::ManualClock>();
};

TEST_F(VXDispatchClockTest, AfterOnMainAndGlobal) {
  std::vector<std::string> order;
  vxDispatchAfterOnMain([&] { order.push_back("half second"); }, 0.5);
  vxDispatchAfterOnMain([&] { order.push_back("negative"); }, -3);
  vxDispatchAfterOnMain([&] { order.push_back("not a number"); }, std::nan(""));
  vxDispatchAsyncGlobal([&] { order.push_back("global"); });
  EXPECT_TRUE(order.empty());
  drain();
  advance(0.4);
  EXPECT_EQ(order.size(), 3u);
  EXPECT_EQ(std::count(order.begin(), order.end(), "half second"), 0);
  advance(0.1);
  EXPECT_EQ(order.back(), "half second");
}

// ---- Notifications by message name

class PingObserver : public vx::Object {
  VX_DECLARE_CLASS(PingObserver, vx::Object)
 public:
  static void defineClass(vx::ClassBuilder<PingObserver>& c) {
    c.method("onPing:", [](PingObserver& self, const vx::Array& args) {
      self.received.push_back(args.at(0));
      return vx::Value();
    });
    c.method("onPong:", [](PingObserver& self, const vx::Array& args) {
      self.received.push_back(args.at(0));
      return vx::Value();
    });
  }
  std::vector<vx::Value> received;
};

TEST(VXNotifications, ObserversGetTheirSelectorAndMainPostsAtOnce) {
  auto observer = std::make_shared<PingObserver>();
  vx_addObserver(observer, "test.ping", vx::Selector("onPing:"));
  vx_addObserver(observer, vx::Dictionary{{"test.pong", "onPong:"}, {"test.skipped", 5}});

  vxPostNotificationOnMain("test.ping", {{"n", 1}});
  ASSERT_EQ(observer->received.size(), 1u) << "posted on the main thread: delivered before returning";
  const auto& note = observer->received[0];
  EXPECT_EQ(note.asDictionary().at("name").asString(), "test.ping");
  EXPECT_TRUE(note.asDictionary().at("object").isNull());
  EXPECT_EQ(note.asDictionary().at("userInfo").asDictionary().at("n").asInt(), 1);

  std::thread([] { vx_postNotificationAsyncOnMain("test.pong"); }).join();
  EXPECT_EQ(observer->received.size(), 1u);
  drain();
  ASSERT_EQ(observer->received.size(), 2u);
  EXPECT_EQ(observer->received[1].asDictionary().at("name").asString(), "test.pong");

  vx_postNotificationAsyncOnMain("test.skipped");
  EXPECT_EQ(observer->received.size(), 2u);
  observer.reset();
  vx_postNotificationAsyncOnMain("test.ping");  // the observer is gone: nothing to call
}

// ---- Paths and bundle facts

class VXSandboxTest : public ::testing::Test {
 protected:
  void TearDown() override {
    vx::Bundle::setMainBundlePath({});
    vx::Bundle::resetForTesting();
  }
  void write(const fs::path& path, std::string_view text) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
  }
  vx::TemporarySandbox sandbox_;
};

TEST_F(VXSandboxTest, JoinPath) {
  struct Case {
    const char* directory;
    const char* name;
    std::optional<std::string> expected;
  } cases[] = {
      {"/a/b", "c.txt", "/a/b/c.txt"}, {"/a/b/", "c.txt", "/a/b/c.txt"}, {"/a/b", "/c", "/a/b/c"},
      {"/", "c", "/c"},                {"/a/b", "", "/a/b"},             {"", "c.txt", std::nullopt},
      {"", "", std::nullopt},          {"rel", "sub/c", "rel/sub/c"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(vxJoinPath(c.directory, c.name), c.expected) << c.directory << " + " << c.name;
  }
}

TEST_F(VXSandboxTest, FilesInTheSandbox) {
  EXPECT_EQ(vxDocumentPath(), vx::Sandbox::documents().string());
  EXPECT_EQ(vxCachePath(), vx::Sandbox::caches().string());
  const std::string docs = vxDocumentPath();
  write(fs::path(docs) / "five.txt", "12345");

  EXPECT_TRUE(vxFileExists(docs, "five.txt"));
  EXPECT_EQ(vxFileSize(docs, "five.txt"), 5u);
  EXPECT_FALSE(vxFileExists(docs, "missing"));
  EXPECT_EQ(vxFileSize(docs, "missing"), 0u);
  EXPECT_FALSE(vxFileExists("", ""));
  EXPECT_EQ(vxFileSize("", "five.txt"), 0u);

  EXPECT_TRUE(vxCreateDirectory(docs, "a/b/c"));
  EXPECT_TRUE(fs::is_directory(fs::path(docs) / "a/b/c"));
  write(fs::path(docs) / "a/b/c/keep.txt", "x");
  EXPECT_FALSE(vxCreateDirectory(docs, "a/b/c")) << "exists already";
  EXPECT_FALSE(vxCreateDirectory(docs, "five.txt"));
  EXPECT_TRUE(vxFileExists(docs, "a/b/c/keep.txt")) << "nothing changed";
  EXPECT_FALSE(vxCreateDirectory("", "x"));

  EXPECT_TRUE(vxRemoveItem(docs, "a"));
  EXPECT_FALSE(vxFileExists(docs, "a"));
  EXPECT_TRUE(vxRemoveItem(docs, "five.txt"));
  EXPECT_FALSE(vxRemoveItem(docs, "five.txt")) << "nothing left to remove";
  EXPECT_FALSE(vxRemoveItem("", "five.txt"));
}

std::string infoPlist(std::initializer_list<std::pair<const char*, const char*>> entries, std::string extra = {}) {
  std::string xml =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>\n";
  for (const auto& [key, value] : entries) xml += std::string("<key>") + key + "</key><string>" + value + "</string>\n";
  return xml + extra + "</dict></plist>\n";
}

// Folders of the sandbox hold the user's data: each new one is for the user
// alone.
TEST_F(VXSandboxTest, NewFoldersAreForTheUserAlone) {
  const vx::testing::ScopedUmask umask(0);
  const std::string docs = vxDocumentPath();
  ASSERT_TRUE(vxCreateDirectory(docs, "a/b"));
  for (const char* folder : {"a", "a/b"}) EXPECT_EQ(vx::testing::modeOf(fs::path(docs) / folder), 0700u) << folder;
}

TEST_F(VXSandboxTest, BundleFacts) {
  const auto root = sandbox_.root();
  write(root / "Full/Info.plist", infoPlist({{"CFBundleIdentifier", "com.example.home"},
                                             {"CFBundleDisplayName", "Home Plain"},
                                             {"CFBundleName", "HomeApp"},
                                             {"CFBundleShortVersionString", "3.4.1"}}));
  write(root / "Full/en.lproj/InfoPlist.strings", "\"CFBundleDisplayName\" = \"Home Localized\";");
  write(root / "Plain/Info.plist", infoPlist({{"CFBundleDisplayName", "Home Plain"}, {"CFBundleName", "HomeApp"}}));
  write(root / "NameOnly/Info.plist", infoPlist({{"CFBundleName", "HomeApp"}}));
  fs::create_directories(root / "Empty");
  vx::Locale::setPreferredLanguages({"en"});

  struct Case {
    const char* folder;
    const char* id;
    const char* name;
    const char* version;
  } cases[] = {
      {"Full", "com.example.home", "Home Localized", "3.4.1"},
      {"Plain", "", "Home Plain", ""},
      {"NameOnly", "", "HomeApp", ""},
      {"Empty", "", "", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.folder);
    auto bundle = vx::Bundle::bundleWithPath((root / c.folder).string());
    ASSERT_TRUE(bundle);
    EXPECT_EQ(vx_bundleId(*bundle), c.id);
    EXPECT_EQ(vx_bundleName(*bundle), c.name);
    EXPECT_EQ(vx_bundleVersion(*bundle), c.version);
  }
  vx::Bundle::setMainBundlePath((root / "Full").string());
  EXPECT_EQ(vxBundleId(), "com.example.home");
  EXPECT_EQ(vxBundleName(), "Home Localized");
  EXPECT_EQ(vxAppDisplayName(), "Home Localized");
  EXPECT_EQ(vxAppVersion(), "3.4.1");
  EXPECT_EQ(vxBundleShortVersion(), "3.4.1");
  vx::Locale::setPreferredLanguages({});
}

TEST_F(VXSandboxTest, SettingsPageAddresses) {
  const auto root = sandbox_.root();
  write(root / "App/Info.plist", infoPlist({{"CFBundleIdentifier", "com.example.home"}}));
  write(root / "Ext/Info.plist",
        infoPlist({{"CFBundleIdentifier", "com.example.home.widget"}},
                  "<key>NSExtension</key><dict><key>NSExtensionPointIdentifier</key>"
                  "<string>com.example.widget</string></dict>\n"));
  write(root / "EmptyExt/Info.plist", infoPlist({}, "<key>NSExtension</key><dict></dict>\n"));

  struct Case {
    const char* folder;
    const char* scheme;
  } schemes[] = {{"App", "App-prefs"}, {"Ext", "prefs"}, {"EmptyExt", "App-prefs"}};
  for (const auto& c : schemes) {
    vx::Bundle::setMainBundlePath((root / c.folder).string());
    EXPECT_EQ(vx_prefsUrlScheme(), c.scheme) << c.folder;
  }

  vx::Bundle::setMainBundlePath((root / "App").string());
  EXPECT_EQ(vx_appPrefsWifi(), "App-prefs:root=WIFI");
  EXPECT_EQ(vx_appPrefsBLE(), "App-prefs:root=Bluetooth");
  EXPECT_EQ(vx_prefsUrlWithQuery(vx::Dictionary{{"root", "General"}, {"path", "About"}, {"n", 2}}),
            "App-prefs:n=2&path=About&root=General");
  EXPECT_EQ(vx_prefsUrlWithQuery(vx::Dictionary{}), "App-prefs");
  EXPECT_EQ(vx_appPrefsApplicationSetting(), "app-settings:com.example.home");
  EXPECT_EQ(vx_appPrefsLocation(), vx_appPrefsApplicationSetting());
  vx::SystemVersion::setMajorVersion(10);
  EXPECT_EQ(vx_appPrefsLocation(), "App-prefs:root=Privacy&path=LOCATION");
  vx::SystemVersion::resetForTesting();
}

// ---- Network type and its changes

class VXNetworkTest : public ::testing::Test {
 protected:
  void TearDown() override {
    vx::Reachability::resetForTesting();
    vx::Telephony::resetForTesting();
    vx::LocationAuthorization::resetForTesting();
    vx::Locale::setCurrent(std::nullopt);
    drain();
  }
  static constexpr std::uint32_t kCellular = vx::kReachabilityFlagReachable | vx::kReachabilityFlagIsWWAN;
};

TEST_F(VXNetworkTest, NetworkTypeNumbers) {
  using R = vx::ReachabilityStatus;
  using T = vx::RadioAccessTechnology;
  struct Case {
    R route;
    std::uint32_t flags;
    std::optional<T> radio;
    VXNetworkStatus expected;
    bool reachable;
    bool cellular;
  } cases[] = {
      {R::ViaWiFi, vx::kReachabilityFlagReachable, T::LTE, VXNetworkStatusWiFi, true, false},
      {R::NotReachable, 0, T::LTE, VXNetworkStatusNotReachable, false, false},
      {R::ViaWWAN, kCellular, T::LTE, VXNetworkStatus4G, true, true},
      {R::ViaWWAN, kCellular, T::WCDMA, VXNetworkStatus3G, true, true},
      {R::ViaWWAN, kCellular, T::eHRPD, VXNetworkStatus3G, true, true},
      {R::ViaWWAN, kCellular, T::CDMAEVDORevB, VXNetworkStatus3G, true, true},
      {R::ViaWWAN, kCellular, T::Edge, VXNetworkStatus2G, true, true},
      {R::ViaWWAN, kCellular, T::CDMA1x, VXNetworkStatus2G, true, true},
      {R::ViaWWAN, kCellular, T::NR, VXNetworkStatusUnknown, true, true},
      {R::ViaWWAN, kCellular, std::nullopt, VXNetworkStatusUnknown, true, true},
      // Cellular status without the cellular route flag.
      {R::ViaWWAN, vx::kReachabilityFlagReachable, T::LTE, VXNetworkStatusUnknown, true, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << static_cast<int>(c.route) << "/" << c.flags << "/"
                                      << (c.radio ? static_cast<int>(*c.radio) : -1));
    vx::Reachability::setInternetRoute(c.route, c.flags);
    vx::Telephony::setCurrentRadioAccessTechnology(c.radio);
    EXPECT_EQ(vxNetworkStatus(), c.expected);
    EXPECT_EQ(vx_networkStatus(*vx::Reachability::reachabilityForInternetConnection()), c.expected);
    EXPECT_EQ(vxIsNetworkReachable(), c.reachable);
    EXPECT_EQ(vxIsCellularNetwork(), c.cellular);
    EXPECT_EQ(vxIsWiFi(), c.cellular);
  }
}

TEST_F(VXNetworkTest, ObserversHearChangesUntilAllAreGone) {
  auto monitor = vx::Reachability::reachabilityForInternetConnection();
  auto first = std::make_shared<vx::Object>();
  auto second = std::make_shared<vx::Object>();
  std::vector<std::string> heard;
  vx_addNetworkStatusObserver(monitor, first, [&](VXNetworkStatus s) { heard.push_back("first " + std::to_string(s)); });
  vx_addNetworkStatusObserver(monitor, first, [&](VXNetworkStatus) { heard.push_back("replaced handler"); });
  vx_addNetworkStatusObserver(monitor, second, [&](VXNetworkStatus s) { heard.push_back("second " + std::to_string(s)); });
  EXPECT_TRUE(vx_isListeningNetworkStatus(*monitor));
  EXPECT_TRUE(monitor->isNotifying());

  vx::Telephony::setCurrentRadioAccessTechnology(vx::RadioAccessTechnology::LTE);
  vx::Reachability::setInternetRoute(vx::ReachabilityStatus::ViaWWAN, kCellular);
  drain();
  EXPECT_EQ(heard, (std::vector<std::string>{"first 4", "second 4"}));

  // Another monitor's notification is not this monitor's change.
  heard.clear();
  auto other = vx::Reachability::reachabilityForInternetConnection();
  vx::NotificationCenter::defaultCenter().post(vx::Reachability::kReachabilityChangedNotification,
                                               vx::Value(vx::ObjectRef(other)));
  EXPECT_TRUE(heard.empty());

  // Listening goes on while observers go away, until a change finds none.
  first.reset();
  vx::Reachability::setInternetRoute(vx::ReachabilityStatus::ViaWiFi, vx::kReachabilityFlagReachable);
  drain();
  EXPECT_EQ(heard, (std::vector<std::string>{"second 100"}));
  second.reset();
  EXPECT_TRUE(vx_isListeningNetworkStatus(*monitor));
  vx::Reachability::setInternetRoute(vx::ReachabilityStatus::NotReachable, 0);
  drain();
  EXPECT_FALSE(vx_isListeningNetworkStatus(*monitor));
  EXPECT_FALSE(monitor->isNotifying());
  EXPECT_EQ(heard.size(), 1u);

  // A new observer starts listening again, registered once.
  auto third = std::make_shared<vx::Object>();
  int calls = 0;
  vx_addNetworkStatusObserver(monitor, third, [&](VXNetworkStatus) { ++calls; });
  vx::Reachability::setInternetRoute(vx::ReachabilityStatus::ViaWiFi, vx::kReachabilityFlagReachable);
  drain();
  EXPECT_EQ(calls, 1);
}

TEST_F(VXNetworkTest, PermissionsAndCountry) {
  using S = vx::LocationAuthorizationStatus;
  struct Case {
    bool servicesOn;
    S status;
    bool authorized;
  } cases[] = {
      {false, S::AuthorizedAlways, false}, {true, S::NotDetermined, true}, {true, S::Restricted, false},
      {true, S::Denied, false},            {true, S::AuthorizedAlways, true}, {true, S::AuthorizedWhenInUse, true},
  };
  for (const auto& c : cases) {
    vx::LocationAuthorization::setLocationServicesEnabled(c.servicesOn);
    vx::LocationAuthorization::setAuthorizationStatus(c.status);
    EXPECT_EQ(vxLocationAuthorized(), c.authorized) << c.servicesOn << "/" << static_cast<int>(c.status);
    EXPECT_EQ(VXDeviceAuthorization::locationAuthorizationStatus(), static_cast<std::int32_t>(c.status));
  }
  vx::Telephony::setCellularDataRestrictedState(vx::CellularDataRestrictedState::NotRestricted);
  EXPECT_EQ(VXDeviceAuthorization::cellularDataAuthorizationStatus(), 2u);
  EXPECT_EQ(&VXDeviceAuthorization::shareInstance(), &VXDeviceAuthorization::shareInstance());

  vx::Locale::setCurrent(vx::Locale("de_DE"));
  vx::Telephony::setCarrierISOCountryCode("cn");
  EXPECT_EQ(vxISOCountryCode(), "CN");
  vx::Telephony::setCarrierISOCountryCode("");  // no SIM card
  EXPECT_EQ(vx_ISOCountryCode(), "DE");
  vx::Locale::setCurrent(vx::Locale("en"));
  EXPECT_EQ(vx_ISOCountryCode(), std::nullopt);
}

TEST(VXUnits, Temperatures) {
  EXPECT_DOUBLE_EQ(vxCelsiusToFahrenheit(100), 212);
  EXPECT_DOUBLE_EQ(vxFahrenheitToCelsius(212), 100);
  EXPECT_DOUBLE_EQ(vxCelsiusToFahrenheit(-40), -40);
  EXPECT_DOUBLE_EQ(vxFahrenheitToCelsius(32), 0);
}

}  // namespace
