#include "ModuleTestSupport.h"

namespace {

std::vector<std::string>& taskLog() {
  static std::vector<std::string> log;
  return log;
}


#define LAUNCH_TASK(Name, runMode, priority)                                                    \
  class Name : public vx::Object {                                                              \
    VX_DECLARE_CLASS(Name, vx::Object)                                                          \
   public:                                                                                      \
    static void defineClass(vx::ClassBuilder<Name>& c) {                                        \
      if (runMode >= 0) c.classValue("runMode", runMode);                                       \
      if (priority >= 0) c.classValue("priority", priority);                                    \
      c.method("start", [](Name&, const vx::Array&) {                                           \
        taskLog().push_back(#Name);                                                             \
        return vx::Value();                                                                     \
      });                                                                                       \
    }                                                                                           \
  };
LAUNCH_TASK(SerialHigh, 666, 1001)
LAUNCH_TASK(SerialDefault, 666, -1)
LAUNCH_TASK(SerialLow, 666, 10)
LAUNCH_TASK(MainLow, 1, 5)
LAUNCH_TASK(MainHigh, 1, 900)
LAUNCH_TASK(GlobalNoMode, -1, -1)
LAUNCH_TASK(GlobalZero, 0, 1000)
#undef LAUNCH_TASK

class NoStartTask : public vx::Object {
  VX_DECLARE_CLASS(NoStartTask, vx::Object)
};

class LaunchTaskTest : public ModuleManagerTest {
 protected:
  void SetUp() override {
    ModuleManagerTest::SetUp();
    for (const auto* cls : {&SerialHigh::staticClass(), &SerialDefault::staticClass(), &SerialLow::staticClass(),
                            &MainLow::staticClass(), &MainHigh::staticClass(), &GlobalNoMode::staticClass(),
                            &GlobalZero::staticClass(), &NoStartTask::staticClass()})
      ASSERT_TRUE(vx::ClassRegistry::shared().registerClass(*cls).ok());
    taskLog().clear();
    service_ = std::dynamic_pointer_cast<VXLaunchTaskService>(VXModuleCenter::taskService());
    ASSERT_TRUE(service_);
  }
  std::shared_ptr<VXLaunchTaskService> service_;
};

TEST_F(LaunchTaskTest, GroupsRunInPriorityOrderAndPlace) {
  service_->registLaunchTaskFromArray({"SerialLow", "MainLow", "GlobalNoMode", "SerialDefault", "MainHigh",
                                       "GlobalZero", "SerialHigh", "NoStartTask", "NoSuchTask", 42});
  EXPECT_EQ(names(service_->serialMainTaskArr()),
            (std::vector<std::string>{"SerialLow", "SerialDefault", "SerialHigh"}));
  EXPECT_EQ(names(service_->asyncGlobalTaskArr()),
            (std::vector<std::string>{"GlobalNoMode", "GlobalZero", "NoStartTask"}));

  service_->executeLaunchTasks();
  // The serial group has run when the call returns; the main-queue group has not started.
  EXPECT_EQ(taskLog(), (std::vector<std::string>{"SerialHigh", "SerialDefault", "SerialLow"}));
  vx::RunLoop::main().runUntilIdle();
  std::vector<std::string> mainGroup, globalGroup;
  for (const auto& name : taskLog()) {
    if (name.starts_with("Main")) mainGroup.push_back(name);
    if (name.starts_with("Global")) globalGroup.push_back(name);
  }
  EXPECT_EQ(mainGroup, (std::vector<std::string>{"MainHigh", "MainLow"}));
  EXPECT_EQ(globalGroup, (std::vector<std::string>{"GlobalZero", "GlobalNoMode"}));
}

TEST_F(LaunchTaskTest, TaskRegisteredTwiceRunsTwiceOnOneInstance) {
  service_->registLaunchTask(vx::Value("SerialLow"));
  service_->registLaunchTask(vx::Value("SerialLow"));
  service_->setEnableCircleCheck(true);
  service_->executeLaunchTasks();
  EXPECT_EQ(taskLog(), (std::vector<std::string>{"SerialLow", "SerialLow"}));
  auto instance = service_->taskInstanceWithClass(&SerialLow::staticClass());
  EXPECT_EQ(service_->taskInstanceWithClass(&SerialLow::staticClass()), instance);
}

TEST_F(LaunchTaskTest, DebugRecordOnlyWithDebugFlag) {
  auto defaults = vx::UserDefaults::standard();
  defaults->setObject(vx::Value("stale"), kVXDebugModuleTaskTime);
  service_->registLaunchTaskFromArray({"SerialLow", "GlobalZero"});
  service_->executeLaunchTasks();
  vx::RunLoop::main().runUntilIdle();
  EXPECT_TRUE(defaults->objectForKey(kVXDebugModuleTaskTime).isNull()) << "removed and never written";

  defaults->setBool(true, kVXModuleManagerDebugEnable);
  auto debugService = std::make_shared<VXLaunchTaskService>();
  debugService->registLaunchTaskFromArray({"SerialLow", "GlobalZero"});
  debugService->executeLaunchTasks();
  vx::RunLoop::main().runUntilIdle();
  auto record = defaults->objectForKey(kVXDebugModuleTaskTime);
  EXPECT_TRUE(record["SerialLow"].isNumber());
  EXPECT_TRUE(record["GlobalZero"].isNumber());
}

}  // namespace
