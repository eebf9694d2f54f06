#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/utsname.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "VXAPMLibrary/VXAPMServices.h"
#include "VXKVStorageLibrary/VXKVInstance.h"
#include "VXKVStorageLibrary/VXKVStorage.h"
#include "VXModuleManager/VXModuleCenter.h"
#include "VXOOMMonitor/VXOOMMonitorImpl.h"
#include "VXOOMMonitor/VXOOMTracker.h"
#include "vx/runtime/Json.h"
#include "vx/runtime/Message.h"
#include "vx/sys/ApplicationState.h"
#include "vx/sys/Bundle.h"
#include "vx/sys/Clock.h"
#include "vx/sys/DispatchQueue.h"
#include "vx/sys/FileUtil.h"
#include "vx/sys/RunLoop.h"
#include "vx/sys/Sandbox.h"
#include "vx/sys/UserDefaults.h"
#include "vx/ui/AlertController.h"
#include "vx/ui/TestDriver.h"
#include "vx/ui/ViewController.h"
#include "vx/ui/Window.h"
#include "../../../platform/sys/tests/FileModeTestSupport.h"

namespace {

struct Recorded {
  std::vector<std::pair<std::string, vx::Dictionary>> events;
  bool crashed = false;
  std::vector<std::string> monitorsStarted;
  vx::Array records;
  std::vector<std::string> shared;
  bool shareCompletes = true;
};
Recorded recorded;

class FakeAPM : public vx::Object, public VXAnalyticsEventProtocol, public VXCrashReportProtocol {
  VX_DECLARE_CLASS(FakeAPM, vx::Object)
 public:
  void event(std::string_view eventId, const vx::Dictionary& attributes) override {
    recorded.events.emplace_back(std::string(eventId), attributes);
  }
  void forceUpload() override {}
  bool crashedLastLaunch() override { return recorded.crashed; }
  void reportErrorException(const VXExceptionInfo&) override {}
};

}  // namespace

// The optional components carry the names the tracker looks for.
class VXMallocLogger : public vx::Object, public VXMemoryLoggerProtocol {
  VX_DECLARE_CLASS(VXMallocLogger, vx::Object)
 public:
  VXMallocLogger() = default;
  void startMallocStackMonitor(std::int64_t threshold, const std::string& id) override {
    recorded.monitorsStarted.push_back("malloc:" + std::to_string(threshold) + ":" + id);
  }
  void startVMStackMonitor(std::int64_t threshold, const std::string& id) override {
    recorded.monitorsStarted.push_back("vm:" + std::to_string(threshold) + ":" + id);
  }
  vx::Array getMallocDataByUUID(const std::string&, std::int64_t) override { return recorded.records; }

 private:
  static void defineClass(vx::ClassBuilder<VXMallocLogger>& c) {
    c.classMethod("sharedInstance", [](const vx::ClassInfo&, const vx::Array&) {
      static auto instance = std::make_shared<VXMallocLogger>();
      return vx::Value(instance);
    });
  }
};

class VXSystemData : public vx::Object, public VXSystemDataProtocol {
  VX_DECLARE_CLASS(VXSystemData, vx::Object)
 public:
  VXSystemData() = default;
  static inline bool traced = false;
  bool isSimulator() override { return false; }
  bool isBeingTraced() override { return traced; }
  std::string createUUID() override { return "run-42"; }
  std::string getOSVersion() override { return "os-9"; }
  std::string getCPUArchitecture() override { return "arm64"; }
};

namespace {

class OOMTrackerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    vx::DispatchQueue::setRunAllOnMainForTesting(true);
    clock_ = std::make_shared<vx::ManualClock>();
    vx::Clock::setShared(clock_);
    recorded = {};
    VXSystemData::traced = false;
    VXModuleServiceRegistry::oneInstance()->resetForTesting();
    VXModuleCenter::registService(&FakeAPM::staticClass(), vx::protocolOf<VXAnalyticsEventProtocol>());
    VXModuleCenter::registService(&FakeAPM::staticClass(), vx::protocolOf<VXCrashReportProtocol>());
    newInstallation();
    setEnvironment(5 * 1024 * 1024, "16");
  }

  void TearDown() override {
    vx::RunLoop::main().runUntilIdle();
    VXOOMTracker::resetForTesting();
    VXOOMTracker::setEnvironment({});
    vx::Window::resetForTesting();
    VXModuleServiceRegistry::oneInstance()->resetForTesting();
    VXKVInstance::resetForTesting();
    vx::UserDefaults::resetForTesting();
    vx::Bundle::setMainBundlePath("");
    vx::Bundle::resetForTesting();
    vx::ApplicationLifecycle::resetForTesting();
    vx::RunLoop::main().resetForTesting();
    vx::Clock::setShared(nullptr);
    vx::DispatchQueue::setRunAllOnMainForTesting(false);
  }

  void newInstallation() {
    VXOOMTracker::resetForTesting();
    VXKVInstance::resetForTesting();
    vx::UserDefaults::resetForTesting();
    sandbox_ = std::make_unique<vx::TemporarySandbox>();
    setBuild("100");
  }

  void setBuild(const std::string& build) {
    const auto dir = sandbox_->root() / ("bundle" + build);
    std::filesystem::create_directories(dir);
    ASSERT_TRUE(vx::writeFileAtomically(dir / "Info.plist",
                                        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>"
                                        "<key>CFBundleIdentifier</key><string>com.example.home</string>"
                                        "<key>CFBundleExecutable</key><string>home</string>"
                                        "<key>CFBundleVersion</key><string>" +
                                            build + "</string></dict></plist>\n")
                    .ok());
    vx::Bundle::setMainBundlePath(dir.string());
  }

  void setEnvironment(std::uint64_t footprint, std::string systemVersion, bool footprintFails = false) {
    VXOOMEnvironment environment;
    environment.footprintBytes = [footprint, footprintFails]() -> vx::Result<std::uint64_t> {
      if (footprintFails) return vx::Error("test", 1, "no footprint");
      return footprint;
    };
    environment.systemName = [] { return std::string("TestOS"); };
    environment.systemVersion = [systemVersion] { return systemVersion; };
    environment.share = [](const std::string& path, std::function<void(bool)> done) {
      recorded.shared.push_back(path);
      done(recorded.shareCompletes);
    };
    VXOOMTracker::setEnvironment(environment);
  }

  // One launch of the application: a new process, the launch task.
  void launch() {
    VXOOMTracker::resetForTesting();
    vx::ApplicationLifecycle::resetForTesting();
    VXOOMMonitorTask task;
    task.start();
    vx::RunLoop::main().runUntilIdle();
  }

  std::shared_ptr<vx::ManualClock> clock_;
  std::unique_ptr<vx::TemporarySandbox> sandbox_;
};
// The run-end table reaches the fixture's helpers.
struct OOMTrackerTestAccess : OOMTrackerTest {
  using OOMTrackerTest::setBuild;
  using OOMTrackerTest::setEnvironment;
};

TEST_F(OOMTrackerTest, ModuleRegistersItsTaskWithDefaultRunModeAndPriority) {
  ASSERT_TRUE(VXOOMMonitorRegisterClasses().ok());
  const auto* module = vx::ClassRegistry::shared().classNamed("VXOOMMonitorImpl");
  ASSERT_NE(module, nullptr);
  const auto tasks = vx::send(module->createInstance(), "registLaunchTasks");
  ASSERT_TRUE(tasks.isArray());
  EXPECT_EQ(tasks.asArray(), (vx::Array{vx::Value("VXOOMMonitorTask")}));
  const auto* task = vx::ClassRegistry::shared().classNamed("VXOOMMonitorTask");
  ASSERT_NE(task, nullptr);
  EXPECT_FALSE(task->findClassMethod(vx::Selector("runMode")));
  EXPECT_FALSE(task->findClassMethod(vx::Selector("priority")));
}

// How the run between two launches ended, and whether that is a FOOM.
struct RunEnd {
  const char* name;
  std::function<void(OOMTrackerTest&)> end;
  bool reported;
};

TEST_F(OOMTrackerTest, OnlyAForegroundKillAfterAMemoryWarningIsReported) {
  const std::vector<RunEnd> cases = {
      {"killed in the foreground", [](OOMTrackerTest&) {}, true},
      {"ended by the user", [](OOMTrackerTest&) { vx::ApplicationLifecycle::willTerminate(); }, false},
      {"killed in the background",
       [](OOMTrackerTest&) { vx::ApplicationLifecycle::setState(vx::ApplicationState::Background); }, false},
      {"crashed", [](OOMTrackerTest&) { recorded.crashed = true; }, false},
      {"application updated", [](OOMTrackerTest& t) { static_cast<OOMTrackerTestAccess&>(t).setBuild("101"); }, false},
      {"system updated", [](OOMTrackerTest& t) { static_cast<OOMTrackerTestAccess&>(t).setEnvironment(5 * 1024 * 1024, "17"); }, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    newInstallation();
    setEnvironment(5 * 1024 * 1024, "16");
    recorded.events.clear();
    recorded.crashed = false;

    launch();  // first launch: the version check is true, nothing to report
    EXPECT_TRUE(recorded.events.empty());
    vx::ApplicationLifecycle::didReceiveMemoryWarning();
    c.end(*this);

    launch();
    recorded.crashed = false;
    if (c.reported) {
      ASSERT_EQ(recorded.events.size(), 1u);
      EXPECT_EQ(recorded.events[0].first, kVXOOMEventId);
      EXPECT_EQ(vx::Value(recorded.events[0].second["used_mem"]).asDouble(), 5.0);
      EXPECT_FALSE(VXKVStorage::objectValueForKey(kVXOOMMemoryStateKey, VXKVObjectClass::Dictionary).isDictionary());
      // The state went with the report: a second FOOM in a row has none.
      launch();
      EXPECT_EQ(recorded.events.size(), 1u);
    } else {
      EXPECT_TRUE(recorded.events.empty());
      // The state stays for a later FOOM.
      launch();
      ASSERT_EQ(recorded.events.size(), 1u);
    }
  }
}

// Without a stand-in, the versions compared between runs and written into
// the record are the running system's own, as the kernel reports them.
TEST_F(OOMTrackerTest, SystemNameAndVersionAreTheRunningSystems) {
  utsname host{};
  ASSERT_EQ(::uname(&host), 0);
  VXOOMEnvironment environment;
  environment.footprintBytes = []() -> vx::Result<std::uint64_t> { return std::uint64_t{1024}; };
  VXOOMTracker::setEnvironment(environment);
  launch();
  EXPECT_EQ(VXKVStorage::stringValueForKey(kVXOOMSystemVersionKey).asString(), host.release);
  const auto info = VXOOMTracker::sharedInstance()->systemInfoData();
  EXPECT_EQ(vx::Value(info.at("systemVersion")).asString(), host.release);
  EXPECT_EQ(vx::Value(info.at("systemName")).asString(), host.sysname);
}

TEST_F(OOMTrackerTest, ForegroundAgainAfterBackgroundCountsAsForeground) {
  launch();
  vx::ApplicationLifecycle::setState(vx::ApplicationState::Background);
  vx::ApplicationLifecycle::setState(vx::ApplicationState::Active);
  vx::ApplicationLifecycle::didReceiveMemoryWarning();
  launch();
  EXPECT_EQ(recorded.events.size(), 1u);
}

TEST_F(OOMTrackerTest, MemoryStateNamesTheTopScreenAndItsDevice) {
  class PanelController : public vx::ViewController {
    VX_DECLARE_CLASS(PanelController, vx::ViewController)
   public:
    static void defineClass(vx::ClassBuilder<PanelController>& c) {
      c.method("devId", [](PanelController&, const vx::Array&) { return vx::Value("dev-7"); });
    }
  };
  auto window = std::make_shared<vx::Window>();
  window->setRootViewController(std::make_shared<PanelController>());
  window->makeKeyAndVisible();
  clock_->setWallTime(vx::Date{1'700'000'000.5});

  auto state = VXOOMTracker::sharedInstance()->currentMemoryState();
  EXPECT_EQ(state["topVC"], vx::Value("PanelController"));
  EXPECT_EQ(state["devId"], vx::Value("dev-7"));
  EXPECT_EQ(state["utc"], vx::Value(std::int64_t{1'700'000'000}));
  EXPECT_EQ(state["used_mem"].asDouble(), 5.0);

  window->setRootViewController(std::make_shared<vx::ViewController>());
  state = VXOOMTracker::sharedInstance()->currentMemoryState();
  EXPECT_EQ(state["devId"], vx::Value(""));

  VXOOMTracker::resetForTesting();
  setEnvironment(0, "16", /*footprintFails=*/true);
  EXPECT_EQ(VXOOMTracker::sharedInstance()->currentMemoryState()["used_mem"].asDouble(), -1.0);
}

TEST_F(OOMTrackerTest, WithoutComponentsNoAllocationMonitoring) {
  launch();
  EXPECT_EQ(VXOOMTracker::sharedInstance()->memoryLogger(), nullptr);
  EXPECT_TRUE(recorded.monitorsStarted.empty());
  EXPECT_TRUE(VXKVStorage::stringValueForKey(kVXOOMLastUUIDKey).isNull());
}

class OOMComponentsTest : public OOMTrackerTest {
 protected:
  void SetUp() override {
    OOMTrackerTest::SetUp();
    ASSERT_TRUE(vx::ClassRegistry::shared().registerClass<VXMallocLogger>().ok());
    ASSERT_TRUE(vx::ClassRegistry::shared().registerClass<VXSystemData>().ok());
  }
};

TEST_F(OOMComponentsTest, MonitoringStartsUnlessADebuggerIsAttached) {
  VXSystemData::traced = true;
  launch();
  EXPECT_TRUE(recorded.monitorsStarted.empty());

  VXSystemData::traced = false;
  launch();
  EXPECT_EQ(recorded.monitorsStarted, (std::vector<std::string>{"malloc:3072:run-42", "vm:3072:run-42"}));
  EXPECT_EQ(VXKVStorage::stringValueForKey(kVXOOMLastUUIDKey), vx::Value("run-42"));
}

TEST_F(OOMComponentsTest, AfterAFoomTheRecordIsWrittenOfferedAndDeletedOnceShared) {
  auto window = std::make_shared<vx::Window>();
  window->setRootViewController(std::make_shared<vx::ViewController>());
  window->makeKeyAndVisible();
  recorded.records = {vx::Value(vx::Dictionary{{"stack", vx::Value("a;b")}})};

  launch();
  vx::ApplicationLifecycle::didReceiveMemoryWarning();
  launch();
  ASSERT_EQ(recorded.events.size(), 1u);

  const auto path = VXOOMTracker::sharedInstance()->allocStacksLogPathWithUUID("run-42");
  EXPECT_EQ(std::filesystem::path(path).parent_path(), vx::Sandbox::library() / "VXMallocStacks");
  auto text = vx::readTextFile(path);
  ASSERT_TRUE(text.ok());
  auto file = vx::parseJson(text.value());
  ASSERT_TRUE(file.ok());
  auto root = file.value().asDictionary();
  EXPECT_EQ(root["MemoryRecord"], vx::Value(recorded.records));
  EXPECT_EQ(root["AppState"].asDictionary().at("used_mem").asDouble(), 5.0);
  auto system = root["SystemData"].asDictionary();
  EXPECT_EQ(system["systemName"], vx::Value("TestOS"));
  EXPECT_EQ(system["bundleVersion"], vx::Value("100"));
  EXPECT_EQ(system["executableName"], vx::Value("home"));
  EXPECT_EQ(system["cpuArch"], vx::Value("arm64"));

  vx::TestDriver driver;
  clock_->advance(std::chrono::seconds(14));
  driver.runUntilIdle();
  EXPECT_FALSE(driver.isShowing("FOOM Warning"));
  clock_->advance(std::chrono::seconds(1));
  driver.runUntilIdle();
  ASSERT_TRUE(driver.isShowing("please share the memory record log to developer"));
  ASSERT_TRUE(driver.tap("OK").ok());
  EXPECT_EQ(recorded.shared, std::vector<std::string>{path});
  EXPECT_FALSE(std::filesystem::exists(path));
}

// The record shows what the app held in memory: its folder and file are for
// the user alone, whatever the umask (the widest one here).
TEST_F(OOMComponentsTest, TheRecordIsForTheUserAlone) {
  const vx::testing::ScopedUmask umask(0);
  recorded.records = {vx::Value("r")};
  launch();
  vx::ApplicationLifecycle::didReceiveMemoryWarning();
  launch();
  const std::filesystem::path path = VXOOMTracker::sharedInstance()->allocStacksLogPathWithUUID("run-42");
  struct Case {
    std::filesystem::path path;
    unsigned mode;
  } cases[] = {{path.parent_path(), 0700}, {path, 0600}};
  for (const auto& c : cases) EXPECT_EQ(vx::testing::modeOf(c.path), c.mode) << c.path;
}

TEST_F(OOMComponentsTest, ACancelledShareKeepsTheRecord) {
  recorded.records = {vx::Value("r")};
  recorded.shareCompletes = false;
  launch();
  vx::ApplicationLifecycle::didReceiveMemoryWarning();
  launch();
  const auto path = VXOOMTracker::sharedInstance()->allocStacksLogPathWithUUID("run-42");
  VXOOMTracker::sharedInstance()->shareAction(path);
  EXPECT_TRUE(std::filesystem::exists(path));
}

}  // namespace
