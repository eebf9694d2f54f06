#pragma once
// Shared set-up of the module manager tests: a temporary sandbox, a main
// bundle of its own holding the module list under test, queues that run on
// the main loop, and every singleton of the framework reset.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "VXModuleManager/VXLaunchTaskService.h"
#include "VXModuleManager/VXModuleCenter.h"
#include "VXModuleManager/VXModuleConfig.h"
#include "VXModuleManager/VXModuleLoader.h"
#include "VXModuleManager/VXModuleMixBridge.h"
#include "VXModuleManager/VXNotifyService.h"
#include "VXModuleManager/VXRouteService.h"
#include "vx/sys/Bundle.h"
#include "vx/sys/DispatchQueue.h"
#include "vx/sys/RunLoop.h"
#include "vx/sys/Sandbox.h"
#include "vx/sys/UserDefaults.h"
#include "vx/ui/Window.h"

inline std::filesystem::path fixturePath(const std::string& name) {
  const char* root = std::getenv("VX_SOURCE_DIR");
  std::filesystem::path base = root ? std::filesystem::path(root) : std::filesystem::path(VX_TEST_SOURCE_FALLBACK);
  return base / "app" / "VXModuleManager" / "tests" / "data" / name;
}

class ModuleManagerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    vx::DispatchQueue::setRunAllOnMainForTesting(true);
    resetAll();
    static std::atomic<int> counter{0};
    bundleDir_ = sandbox_.root() / ("bundle" + std::to_string(counter++));
    std::filesystem::create_directories(bundleDir_);
    vx::Bundle::setMainBundlePath(bundleDir_.string());
  }
  void TearDown() override {
    vx::RunLoop::main().runUntilIdle();
    resetAll();
    vx::Bundle::setMainBundlePath("");
    vx::DispatchQueue::setRunAllOnMainForTesting(false);
  }
  static void resetAll() {
    VXModuleLoader::resetForTesting();
    VXModuleLoader::setKeyWindowHandler(nullptr);
    vx::Window::resetForTesting();
    VXModuleServiceRegistry::oneInstance()->resetForTesting();
    VXModuleMixBridge::shareInstance().resetForTesting();
    VXRouteService::oneInstance()->resetForTesting();
    VXModuleConfigProviderRegistry::shareManager().resetForTesting();
    vx::UserDefaults::resetForTesting();
    vx::Bundle::resetForTesting();
  }
  // Puts a fixture of tests/data in place as the bundle's module list.
  void useModuleList(const std::string& fixture) {
    std::filesystem::copy_file(fixturePath(fixture), bundleDir_ / "config_modules.json",
                               std::filesystem::copy_options::overwrite_existing);
  }
  void writeModuleList(const std::string& text) {
    std::ofstream(bundleDir_ / "config_modules.json", std::ios::binary) << text;
  }
  // A bundle information dictionary with one boolean key.
  void writeInfoBool(const std::string& key, bool value) {
    std::ofstream(bundleDir_ / "Info.plist")
        << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict><key>" << key << "</key>"
        << (value ? "<true/>" : "<false/>") << "</dict></plist>\n";
    vx::Bundle::resetForTesting();
    vx::Bundle::setMainBundlePath(bundleDir_.string());
  }
  static std::shared_ptr<VXModuleConfigService> config() {
    return std::dynamic_pointer_cast<VXModuleConfigService>(VXModuleCenter::configService());
  }
  static std::vector<std::string> names(const VXClassList& classes) {
    std::vector<std::string> out;
    for (const auto* cls : classes) out.push_back(cls ? cls->name() : "(null)");
    return out;
  }

  vx::TemporarySandbox sandbox_;
  std::filesystem::path bundleDir_;
};
