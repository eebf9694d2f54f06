// Process entry of the application.
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>

#include <sys/signalfd.h>
#include <unistd.h>

#include "BuildModules.h"
#include "VXModuleManager/VXModuleCenter.h"
#include "VXModuleManager/VXModuleConfig.h"
#include "VXModuleManager/VXModuleLoader.h"
#include "VXSmartApplicationModule/VXSmartApplicationModuleImpl.h"
#include "VXUIAutoTester/VXUIAutoTester.h"
#include "vx/sys/ApplicationState.h"
#include "vx/sys/Bundle.h"
#include "vx/sys/DispatchQueue.h"
#include "vx/sys/ProcessInfo.h"
#include "vx/sys/RunLoop.h"
#include "vx/sys/Sandbox.h"
#include "vx/ui/Application.h"
#include "vx/ui/Renderer.h"
#include "vx/ui/ScreenDump.h"
#include "vx/ui/UIClasses.h"
#include "vx/ui/Window.h"

namespace {

struct LaunchOptions {
  bool exitAfterLaunch = false;
  bool dumpScreen = false;
  std::filesystem::path screenshot;
  std::filesystem::path sandboxRoot;
  std::filesystem::path resources = VX_RESOURCES_DIR;
};

// Exit statuses besides 0: the launch failed (a configuration error among
// them), or the command line was not understood.
constexpr int kLaunchFailed = 1;
constexpr int kUsageError = 2;

// How long a screen's entrance may take before --dump-screen or
// --screenshot reads it.
constexpr auto kScreenSettleTime = std::chrono::milliseconds(1500);

void printUsage(std::FILE* to) {
  std::fputs(
      "usage: vxsmart [--exit-after-launch] [--dump-screen] [--screenshot FILE] [--sandbox DIR] [--resources DIR]\n"
      "               [ui_auto_test] [disable_animation]\n"
      "  --exit-after-launch  launch, then leave the main loop and exit\n"
      "  --dump-screen        after launch, print the visible screen as a text tree and exit\n"
      "  --screenshot FILE    after launch, draw the screen into a PNG file and exit\n"
      "  --sandbox DIR        the application's data folder (default $VX_SANDBOX_ROOT,\n"
      "                       else $XDG_DATA_HOME/vxsmart, else ~/.local/share/vxsmart)\n"
      "  --resources DIR      the packaged resources folder\n"
      "  --help, -h           print this text and exit\n"
      "  ui_auto_test         give views the identifiers automated UI tests look for\n"
      "  disable_animation    turn view animations off\n",
      to);
}

// Says what was not understood, then the usage.
bool usageError(const std::string& what) {
  std::fprintf(stderr, "vxsmart: %s\n", what.c_str());
  printUsage(stderr);
  return false;
}

std::filesystem::path defaultSandboxRoot() {
  if (auto root = vx::ProcessInfo::environmentValue("VX_SANDBOX_ROOT")) return *root;
  if (auto data = vx::ProcessInfo::environmentValue("XDG_DATA_HOME")) return std::filesystem::path(*data) / "vxsmart";
  if (auto home = vx::ProcessInfo::environmentValue("HOME")) {
    return std::filesystem::path(*home) / ".local/share/vxsmart";
  }
  return std::filesystem::temp_directory_path() / "vxsmart";
}

// Answers false (after saying why) when the arguments are not understood.
bool parseOptions(int argc, char** argv, LaunchOptions& options) {
  for (int i = 1; i < argc; ++i) {
    std::string_view arg = argv[i];
    auto next = [&](std::filesystem::path& into) {
      if (i + 1 >= argc) return usageError(std::string(arg) + " needs a path");
      into = argv[++i];
      return true;
    };
    if (arg == "--exit-after-launch") {
      options.exitAfterLaunch = true;
    } else if (arg == "--dump-screen") {
      options.dumpScreen = options.exitAfterLaunch = true;
    } else if (arg == "--screenshot") {
      if (!next(options.screenshot)) return false;
      options.exitAfterLaunch = true;
    } else if (arg == "--sandbox") {
      if (!next(options.sandboxRoot)) return false;
    } else if (arg == "--resources") {
      if (!next(options.resources)) return false;
    } else if (arg == "--help" || arg == "-h") {
      printUsage(stdout);
      std::exit(0);
    } else if (arg == kVXUIAutoTestArgument || arg == kVXDisableAnimationArgument) {
      // Launch arguments the modules read themselves.
    } else if (arg.size() > 1 && arg.front() == '-') {
      return usageError("unknown option " + std::string(arg));
    } else {
      return usageError("unknown argument " + std::string(arg));
    }
  }
  if (options.sandboxRoot.empty()) options.sandboxRoot = defaultSandboxRoot();
  return true;
}

// SIGINT and SIGTERM end the main loop through a signal descriptor watched
// by the loop, so shutdown runs on the main thread like any other event.
class TerminationSignals {
 public:
  TerminationSignals() {
    sigset_t mask;
    sigemptyset(&mask);
    sigaddset(&mask, SIGINT);
    sigaddset(&mask, SIGTERM);
    if (sigprocmask(SIG_BLOCK, &mask, nullptr) == 0) fd_ = signalfd(-1, &mask, SFD_CLOEXEC | SFD_NONBLOCK);
  }
  ~TerminationSignals() {
    watch_.cancel();
    if (fd_ >= 0) close(fd_);
  }
  TerminationSignals(const TerminationSignals&) = delete;
  TerminationSignals& operator=(const TerminationSignals&) = delete;

  bool watch(vx::RunLoop& loop) {
    if (fd_ < 0) return false;
    auto watch = loop.watch(fd_, vx::IoEvents::Read, [this, &loop](vx::IoEvents) {
      signalfd_siginfo info{};
      while (read(fd_, &info, sizeof info) == sizeof info) {
      }
      loop.stop();
    });
    if (!watch.ok()) return false;
    watch_ = std::move(watch).value();
    return true;
  }

 private:
  int fd_ = -1;
  vx::FdWatch watch_;
};

// The module framework launches without a module list that applies: from
// what provider classes declare when the resources hold none (this build
// registers no provider), and with nothing when the list does not read and
// the bundle leaves its exceptions off. Either way the window would stay
// empty; for this program both are configuration errors, said as the
// framework says its own.
bool moduleListApplies(const std::filesystem::path& resources) {
  auto bundle = vx::Bundle::main();
  if (!bundle || bundle->pathForResource("config_modules", "json").empty()) {
    std::fprintf(stderr, "%s: %s not found in %s\n", VXModuleConfigError::kName, kVXModuleConfigFileName,
                 resources.c_str());
    return false;
  }
  // Creating the loader reads the module list. A raised error was said and
  // kept by the loader; one left unraised (exceptions off) was said and kept
  // by the configuration service.
  if (!VXModuleLoader::sharedInstance().lastError().empty()) return false;
  auto config = std::dynamic_pointer_cast<VXModuleConfigService>(VXModuleCenter::configService());
  return config && config->lastError().empty();
}

int runApplication(int argc, char** argv) {
  LaunchOptions options;
  if (!parseOptions(argc, argv, options)) return kUsageError;

  if (auto status = vx::Sandbox::setRoot(options.sandboxRoot); !status.ok()) {
    std::fprintf(stderr, "vxsmart: %s\n", status.error().description().c_str());
    return kLaunchFailed;
  }
  vx::Bundle::setMainBundlePath(options.resources.string());

  if (auto status = vx::registerUIClasses(); !status.ok()) {
    std::fprintf(stderr, "vxsmart: %s\n", status.error().description().c_str());
    return kLaunchFailed;
  }
  vx::installSnapshotRenderer();

  if (auto status = vxRegisterBuildModules(); !status.ok()) {
    std::fprintf(stderr, "vxsmart: %s\n", status.error().description().c_str());
    return kLaunchFailed;
  }
  auto prepared = vxPrepareApplication();
  if (!prepared.ok()) {
    std::fprintf(stderr, "vxsmart: %s\n", prepared.error().description().c_str());
    return kLaunchFailed;
  }
  if (!moduleListApplies(options.resources)) return kLaunchFailed;

  auto& loop = vx::RunLoop::main();
  TerminationSignals signals;
  if (!signals.watch(loop)) std::fprintf(stderr, "vxsmart: cannot watch termination signals\n");

  int status = 0;
  vx::TimerHandle screenRead;
  loop.post([&] {
    // The module launcher builds the modules and the application service
    // the root screen; a configuration error has been said and stops here.
    if (!vx::Application::shared()->launch()) {
      std::fprintf(stderr, "vxsmart: the launch stopped\n");
      status = kLaunchFailed;
      loop.stop();
      return;
    }
    std::printf("vxsmart: launched (%s)\n", vx::Bundle::main()->bundleIdentifier().c_str());
    if (!options.exitAfterLaunch) return;
    // The screen is read once it has settled: the work posted by the launch
    // has run and the first screen's entrance (buttons that slide in after
    // it appears) is over.
    screenRead = loop.schedule(kScreenSettleTime, [&] {
      if (options.dumpScreen) std::fputs(vx::dumpScreen().c_str(), stdout);
      if (!options.screenshot.empty()) {
        if (auto written = vx::renderScreenshot(options.screenshot.string()); !written.ok()) {
          std::fprintf(stderr, "vxsmart: %s\n", written.error().description().c_str());
          status = kLaunchFailed;
        }
      }
      loop.stop();
    });
  });
  loop.run();
  std::fflush(stdout);

  vx::ApplicationLifecycle::willTerminate();
  return status;
}

// How long the background work still queued at exit may take to end.
constexpr auto kBackgroundShutdownDeadline = std::chrono::seconds(5);

}  // namespace

int main(int argc, char** argv) {
  // Read first, so it is the entry time the start-up duration counts from.
  vxSetProcessStartTime(vx::ProcessInfo::processStartTime().secondsSince1970);
  vx::ProcessInfo::setArguments(argc, argv);

  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  ignore.sa_flags = 0;
  if (sigaction(SIGPIPE, &ignore, nullptr) != 0) {
    std::perror("cannot ignore SIGPIPE");
    return -1;
  }
  const int status = runApplication(argc, argv);
  // The pool and timer threads end before static objects are destroyed: a
  // task still running then would use singletons already gone.
  if (!vx::DispatchQueue::shutdownBackgroundThreads(kBackgroundShutdownDeadline)) {
    std::fputs("vxsmart: background work did not end in time; exiting without cleanup\n", stderr);
    std::fflush(nullptr);
    std::_Exit(status);
  }
  return status;
}
