#pragma once
// A fresh installation per test: its own sandbox, a main bundle with a known
// identifier, a known device identifier, and no store opened yet.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <ostream>
#include <string>

#include "KavoSmartBaseKit/KavoSmartSDK.h"
#include "KavoSmartBaseKit/VXSDKDevice.h"
#include "VXKVStorageLibrary/VXKVInstance.h"
#include "VXKVStorageLibrary/VXKVStorage.h"
#include "VXKVStorageLibrary/VXKVStore.h"
#include "vx/sys/Bundle.h"
#include "vx/sys/DispatchQueue.h"
#include "vx/sys/Keychain.h"
#include "vx/sys/RunLoop.h"
#include "vx/sys/Sandbox.h"
#include "vx/sys/UserDefaults.h"

namespace vx {
// Readable values in failure messages.
inline void PrintTo(const Value& value, std::ostream* out) { *out << value.description(); }
}  // namespace vx

inline constexpr const char* kTestBundleId = "com.example.smart";
inline constexpr const char* kTestDeviceId = "0F2C5B1E-7A3D-4E59-9B61-2C8D4F7A1B3E";

class KVTest : public ::testing::Test {
 protected:
  void SetUp() override {
    vx::DispatchQueue::setRunAllOnMainForTesting(true);
    forgetProcessState();
    const auto bundle = sandbox_.root() / "bundle";
    std::filesystem::create_directories(bundle);
    std::ofstream(bundle / "Info.plist")
        << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>"
        << "<key>CFBundleIdentifier</key><string>" << kTestBundleId << "</string></dict></plist>\n";
    vx::Bundle::setMainBundlePath(bundle.string());
    setDeviceId(kTestDeviceId);
  }
  void TearDown() override {
    vx::RunLoop::main().runUntilIdle();
    forgetProcessState();
    VXKVInstance::setSettings({});
    vx::Bundle::resetForTesting();
    vx::Bundle::setMainBundlePath("");
    vx::DispatchQueue::setRunAllOnMainForTesting(false);
  }
  // What a new launch of the process forgets; the files stay.
  static void forgetProcessState() {
    VXKVInstance::resetForTesting();
    KavoSmartSDK::sharedInstance()->resetForTesting();
    vx::UserDefaults::resetForTesting();
    vx::Keychain::resetForTesting();
  }
  static void restart() { forgetProcessState(); }
  static void setDeviceId(const std::string& uuid) {
    vx::UserDefaults::standard()->setObject(vx::Value(uuid), kVXUniqueIdentifierKey);
  }
  static std::shared_ptr<VXKVStore> store() { return VXKVInstance::defaultInstance()->kvInstance(); }
  static std::shared_ptr<vx::UserDefaults> defaults() { return vx::UserDefaults::standard(); }

  vx::TemporarySandbox sandbox_;
};
