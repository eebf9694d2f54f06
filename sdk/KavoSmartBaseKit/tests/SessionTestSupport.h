#pragma once
// Set-up shared by the session and account tests: the SDK test fixture plus
// an app group, a main bundle with an identifier, counters of the login and
// logout notifications, and readers of the stored session forms.
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <optional>
#include <string>

#include "KavoSmartBaseKit/KavoSmartSDK.h"
#include "KavoSmartBaseKit/KavoUser.h"
#include "KavoSmartBaseKit/VXAppEnvConfig.h"
#include "KavoSmartBaseKit/VXDarwinNotificationCenter.h"
#include "KavoSmartUtil/VXSDKUtil.h"
#include "SdkTestSupport.h"
#include "vx/sys/Bundle.h"
#include "vx/sys/NotificationCenter.h"
#include "vx/sys/UserDefaults.h"

inline constexpr const char* kTestAppGroup = "group.test.shared";
inline constexpr const char* kTestBundleId = "com.example.smart";

// Counts deliveries of one local notification, from any thread, and lets a
// test wait (with a wall-clock guard) for deliveries made on other threads.
class NotificationCounter {
 public:
  explicit NotificationCounter(std::string name)
      : token_(vx::NotificationCenter::defaultCenter().addObserver(std::move(name), [this](const vx::Notification&) {
          std::lock_guard lock(mutex_);
          ++count_;
          changed_.notify_all();
        })) {}

  int count() const {
    std::lock_guard lock(mutex_);
    return count_;
  }
  // True once at least `n` deliveries arrived; false after the guard.
  bool waitFor(int n, std::chrono::seconds guard = std::chrono::seconds(10)) {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, guard, [&] { return count_ >= n; });
  }

 private:
  mutable std::mutex mutex_;
  std::condition_variable changed_;
  int count_ = 0;
  vx::ObserverToken token_;
};

class SessionTest : public SdkTest {
 protected:
  void SetUp() override {
    SdkTest::SetUp();
    VXDarwinNotificationCenter::defaultCenter()->resetForTesting();
    writeMainBundle();
    VXAppEnvConfig::sharedInstance()->setAppGroupName(kTestAppGroup);
  }
  void TearDown() override {
    SdkTest::TearDown();
    vxsdk_setProcessRole(VXSDKProcessRole::HostApp);
    VXDarwinNotificationCenter::defaultCenter()->resetForTesting();
    vx::Bundle::setMainBundlePath("");
    vx::Bundle::resetForTesting();
  }

  static std::shared_ptr<vx::UserDefaults> standard() { return vx::UserDefaults::standard(); }
  static std::shared_ptr<vx::UserDefaults> group() { return vx::UserDefaults::suite(kTestAppGroup); }
  static std::shared_ptr<vx::UserDefaults> legacyGroup() {
    return vx::UserDefaults::suite(std::string("group.") + kTestBundleId);
  }

  // The record stored as V4 in `store`: none when missing or unreadable.
  static std::optional<KavoUserInfo> storedRecord(const std::shared_ptr<vx::UserDefaults>& store) {
    auto data = store->dataForKey(kDefaultKavoUserV4);
    if (!data) return std::nullopt;
    return KavoUser::decryptValue(*data);
  }

  static vx::Value signedInAnswer(std::string sid = "sid-123", std::string uid = "ay1") {
    return vx::Value::dict({{"sid", sid},
                            {"ecode", "ec-9"},
                            {"uid", uid},
                            {"nickname", "Ann"},
                            {"username", "ann@example.test"},
                            {"phoneCode", "49"},
                            {"tempUnit", 1},
                            {"dataVersion", 1},
                            {"domain", vx::Value::dict({{"regionCode", "EU"},
                                                        {"mobileApiUrl", "https://a.example.test"},
                                                        {"mobileMqttsUrl", "m.example.test"}})},
                            {"extras", vx::Value::dict({{"k", "v"}})}});
  }

 private:
  void writeMainBundle() {
    const std::filesystem::path folder = sandbox_.root() / "tmp" / "MainBundle";
    std::filesystem::create_directories(folder);
    std::ofstream(folder / "Info.plist")
        << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<plist version=\"1.0\"><dict>"
           "<key>CFBundleIdentifier</key><string>"
        << kTestBundleId
        << "</string>"
           "<key>CFBundleDisplayName</key><string>Smart</string>"
           "</dict></plist>\n";
    vx::Bundle::resetForTesting();
    vx::Bundle::setMainBundlePath(folder.string());
  }
};
