#pragma once
// A main bundle in a temporary folder that each test fills with the files it
// needs (custom.json, customColor.plist, pages), a manual clock, and fresh
// shared configuration, theme and defaults around every test.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "KavoSmartBaseKit/KavoSmartSDK.h"
#include "VXOEMConfig_iOS/VXCustomConfig.h"
#include "vx/sys/Bundle.h"
#include "vx/ui/Color.h"
#include "vx/sys/Clock.h"
#include "vx/sys/Locale.h"
#include "vx/sys/RunLoop.h"
#include "vx/sys/Sandbox.h"
#include "vx/sys/UserDefaults.h"

namespace oemtest {

class BundleFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    sandbox_ = std::make_unique<vx::TemporarySandbox>();
    bundleDir_ = sandbox_->root() / "bundle";
    std::filesystem::create_directories(bundleDir_);
    clock_ = std::make_shared<vx::ManualClock>();
    vx::Clock::setShared(clock_);
    vx::Bundle::resetForTesting();
    vx::Bundle::setMainBundlePath(bundleDir_.string());
    vx::UserDefaults::resetForTesting();
    vx::Locale::setPreferredLanguages({"en"});
    KavoSmartSDK::sharedInstance()->resetForTesting();
    VXCustomConfig::resetForTesting();
  }
  void TearDown() override {
    VXCustomConfig::resetForTesting();
    KavoSmartSDK::sharedInstance()->resetForTesting();
    vx::Locale::setPreferredLanguages({});
    vx::Bundle::setMainBundlePath({});
    vx::Bundle::resetForTesting();
    vx::UserDefaults::resetForTesting();
    vx::RunLoop::main().resetForTesting();
    vx::Clock::setShared(nullptr);
    sandbox_.reset();
  }

  void writeFile(const std::string& relative, const std::string& contents) {
    const auto path = bundleDir_ / relative;
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << contents;
    vx::Bundle::resetForTesting();
    vx::Bundle::setMainBundlePath(bundleDir_.string());
  }

  std::unique_ptr<vx::TemporarySandbox> sandbox_;
  std::filesystem::path bundleDir_;
  std::shared_ptr<vx::ManualClock> clock_;
};

// The colour as drawn in the current appearance, component by component.
inline void expectComponents(const vx::Color& c, double r, double g, double b, double a) {
  auto comps = c.resolvedColor().components();
  EXPECT_NEAR(comps.red, r, 1e-6);
  EXPECT_NEAR(comps.green, g, 1e-6);
  EXPECT_NEAR(comps.blue, b, 1e-6);
  EXPECT_NEAR(comps.alpha, a, 1e-6);
}

}  // namespace oemtest
