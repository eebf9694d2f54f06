// Launch to the root screen with the packaged module list and the modules
// of this build: the module loader reads config_modules.json, builds the
// modules, runs the launch tasks and the application service installs the
// root screen (the sign-in screen on a fresh sandbox). The goal is under
// 50 ms per launch.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <optional>

#include "BuildModules.h"
#include "VXModuleManager/VXModuleLoader.h"
#include "VXModuleManager/VXModuleMixBridge.h"
#include "VXModuleManager/VXRouteService.h"
#include "VXSmartApplicationModule/VXSmartApplicationModuleImpl.h"
#include "vx/sys/Bundle.h"
#include "vx/sys/DispatchQueue.h"
#include "vx/sys/ProcessInfo.h"
#include "vx/sys/RunLoop.h"
#include "vx/sys/Sandbox.h"
#include "vx/sys/UserDefaults.h"
#include "vx/ui/Application.h"
#include "vx/ui/UIClasses.h"
#include "vx/ui/Window.h"

namespace {

// The packaged resources: $VX_SOURCE_DIR/resources, else the nearest
// "resources" folder with a module list above the working folder.
std::optional<std::filesystem::path> packagedResources() {
  if (auto root = vx::ProcessInfo::environmentValue("VX_SOURCE_DIR")) return std::filesystem::path(*root) / "resources";
  for (auto dir = std::filesystem::current_path(); !dir.empty(); dir = dir.parent_path()) {
    if (std::filesystem::exists(dir / "resources" / "config_modules.json")) return dir / "resources";
    if (dir == dir.parent_path()) break;
  }
  return std::nullopt;
}

void resetLaunch() {
  VXModuleLoader::resetForTesting();
  vx::Window::resetForTesting();
  vx::Application::resetForTesting();
  VXModuleServiceRegistry::oneInstance()->resetForTesting();
  VXModuleMixBridge::shareInstance().resetForTesting();
  VXRouteService::oneInstance()->resetForTesting();
  VXSmartApplicationModuleImpl::resetForTesting();
  vx::UserDefaults::resetForTesting();
  vx::Bundle::resetForTesting();
  vx::RunLoop::main().runUntilIdle();
}

void BM_LaunchToRootScreen(benchmark::State& state) {
  const auto resources = packagedResources();
  if (!resources) {
    state.SkipWithError("packaged resources not found: set VX_SOURCE_DIR");
    return;
  }
  vx::TemporarySandbox sandbox;
  vx::DispatchQueue::setRunAllOnMainForTesting(true);
  if (!vx::registerUIClasses().ok() || !vxRegisterBuildModules().ok()) {
    state.SkipWithError("UI classes or the modules of this build not registered");
    return;
  }
  for (auto _ : state) {
    state.PauseTiming();
    resetLaunch();
    vx::Bundle::setMainBundlePath(resources->string());
    state.ResumeTiming();

    auto prepared = vxPrepareApplication();
    const bool launched = prepared.ok() && vx::Application::shared()->launch();
    vx::RunLoop::main().runUntilIdle();
    auto window = vx::Window::keyWindow();
    if (!launched || !window || !window->rootViewController()) {
      state.SkipWithError("the launch did not reach a root screen");
      break;
    }
    benchmark::DoNotOptimize(window->rootViewController().get());
  }
  resetLaunch();
  vx::DispatchQueue::setRunAllOnMainForTesting(false);
}
BENCHMARK(BM_LaunchToRootScreen)->Unit(benchmark::kMillisecond);

}  // namespace
