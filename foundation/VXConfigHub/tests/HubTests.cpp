#include "ConfigHubTestSupport.h"
#include "VXConfigHub/VXConfigUpdateScheduler.h"
#include "VXConfigHub/VXConfigUsage.h"
#include "vx/runtime/Message.h"
#include "vx/sys/ApplicationState.h"
#include "vx/sys/NotificationCenter.h"

namespace {

struct Change {
  std::string key;
  vx::Value oldValue, newValue;
  bool onMain = false;
};

VXConfigValue::Callback recordInto(std::vector<Change>& changes) {
  return [&changes](const std::string&, const std::string&, const std::string& key, const vx::Value& oldValue,
                    const vx::Value& newValue) {
    changes.push_back({key, oldValue, newValue, vx::RunLoop::isMainThread()});
  };
}

bool inputHasModule(const vx::Array& input, const std::string& module) {
  return std::any_of(input.begin(), input.end(), [&](const vx::Value& v) { return v["module"].asString() == module; });
}

using HubTest = ConfigHubTest;

TEST_F(HubTest, MissingConfigurationGivesDefaultAndIsAskedForNextPull) {
  auto hub = startHub();
  auto quic = VXConfigValue::initWithKey("use_quic", "mqtt", "sdk", VXConfigValueClass::number(), vx::Value(true), {});
  EXPECT_EQ(quic->value(), vx::Value(true));
  ASSERT_EQ(hub->missMatchList().size(), 2u) << "the hub's own tracker, then this one";
  VXConfigValue::initWithKey("other", "mqtt", "sdk", VXConfigValueClass::string(), vx::Value("d"), {});
  EXPECT_EQ(hub->missMatchList().size(), 2u) << "a configuration is added once";

  transport_.answer(kPullApi, pullAnswer({}));
  auto outcome = pull(hub);
  drain();
  ASSERT_TRUE(outcome->finished);
  EXPECT_FALSE(outcome->error);
  EXPECT_TRUE(hub->missMatchList().empty()) << "reset after a good pull";

  const vx::Array input = pullInput(0);
  auto mqtt = std::find_if(input.begin(), input.end(),
                           [](const vx::Value& v) { return v["module"].asString() == "kavoclient:sdk:mqtt"; });
  ASSERT_NE(mqtt, input.end());
  EXPECT_EQ(*mqtt, vx::Value::dict({{"type", "ios"},
                                    {"appVersion", "3.2.1"},
                                    {"module", "kavoclient:sdk:mqtt"},
                                    {"lastId", ""},
                                    {"lastGmtModified", 0},
                                    {"lastVersion", 0}}));
  // The configurations the build declares it uses are asked for as well.
  EXPECT_TRUE(inputHasModule(input, "kavoclient:ziriviv:config"));
  EXPECT_TRUE(inputHasModule(input, "kavoclient:ziriviv:tracker"));
}

TEST_F(HubTest, FullPatchIsStoredNotifiedOnMainAndSurvivesRestart) {
  auto hub = startHub();
  std::vector<Change> changes;
  auto quic = VXConfigValue::initWithKey("use_quic", "mqtt", "sdk", VXConfigValueClass::number(), vx::Value(true),
                                         recordInto(changes));
  transport_.answer(kPullApi, pullAnswer({patchElement("sdk:mqtt", true, vx::Value::dict({{"use_quic", "false"}}), 2)}));
  auto outcome = pull(hub);
  drain();

  ASSERT_TRUE(outcome->finished);
  EXPECT_FALSE(outcome->error);
  ASSERT_EQ(outcome->patches.size(), 1u);
  EXPECT_FALSE(hub->isUpdating());
  EXPECT_EQ(quic->value(), vx::Value(false));
  ASSERT_EQ(changes.size(), 1u);
  EXPECT_EQ(changes[0].key, "use_quic");
  EXPECT_EQ(changes[0].oldValue, vx::Value(true));
  EXPECT_EQ(changes[0].newValue, vx::Value(false));
  EXPECT_TRUE(changes[0].onMain);
  auto fetched = eventsWithId(kVXConfigHubFetchEventId);
  ASSERT_EQ(fetched.size(), 1u);
  EXPECT_EQ(fetched[0].attributes, (vx::Dictionary{{"result", true}}));

  // A new process: a fresh hub reads the stored configuration from disk.
  quic.reset();
  VXConfigHubCenter::resetForTesting();
  drain();
  auto restarted = startHub();
  EXPECT_EQ(VXConfigHub::valueForKey("use_quic", "mqtt", "sdk"), vx::Value("false"));
  auto stored = restarted->configWithName("mqtt", "sdk");
  ASSERT_TRUE(stored);
  EXPECT_EQ(stored->version, 2);
  EXPECT_EQ(stored->dataId, "id-1");
  EXPECT_EQ(stored->appVersion, "3.2.1");
  EXPECT_TRUE(std::filesystem::is_directory(sandbox_.root() / "Documents" / "VXConfigHub_release"));
}

TEST_F(HubTest, DeltaPatchesApplyOnlyToConfigurationsThatWereAskedFor) {
  auto hub = startHub();
  hub->setConfig(*VXConfigMetaData::createMetaDataWithGroup("sdk", "ble", 1, "b1"),
                 vx::Dictionary{{"keep", "1"}, {"drop", "1"}, {"edit", "1"}});
  drain();  // the pull asks for what the disk store lists
  std::vector<Change> changes;
  auto drop = VXConfigValue::initWithKey("drop", "ble", "sdk", VXConfigValueClass::string(), vx::Value("none"),
                                         recordInto(changes));
  auto edit = VXConfigValue::initWithKey("edit", "ble", "sdk", VXConfigValueClass::string(), vx::Value("none"),
                                         recordInto(changes));

  transport_.answer(
      kPullApi,
      pullAnswer({patchElement("sdk:ble", false, vx::Value::dict({{"c", vx::Value::dict({{"edit", "2"}})},
                                                                 {"d", vx::Value::dict({{"drop", 0}})}}), 2),
                  // Not asked for: a delta is ignored, a whole configuration is stored.
                  patchElement("extra:delta", false, vx::Value::dict({{"i", vx::Value::dict({{"a", "1"}})}}), 1),
                  patchElement("extra:full", true, vx::Value::dict({{"a", "1"}}), 1)}));
  pull(hub);
  drain();

  EXPECT_EQ(edit->value(), vx::Value("2"));
  EXPECT_EQ(drop->value(), vx::Value("none")) << "a deleted key falls back to the default";
  EXPECT_EQ(hub->valueForKey("keep", "ble", "sdk"), vx::Value("1"));
  ASSERT_EQ(changes.size(), 2u);
  EXPECT_EQ(hub->configWithName("ble", "sdk")->version, 2);
  EXPECT_FALSE(hub->memoryStore()->configWithName("delta", "extra"));
  EXPECT_EQ(hub->valueForKey("a", "full", "extra"), vx::Value("1"));
}

TEST_F(HubTest, PullsThatCannotRunFailAtOnce) {
  auto idle = VXConfigHubCenter::sharedInstance();
  auto early = pull(idle);
  ASSERT_TRUE(early->finished) << "before setup";
  EXPECT_EQ(early->error->code(), VXConfigHubErrorBusy);
  EXPECT_EQ(early->error->domain(), kVXConfigHubErrorDomain);
  EXPECT_EQ(early->error->localizedDescription(), "config hub is fetching update...");

  auto hub = startHub();
  transport_.hold(kPullApi);
  auto first = pull(hub);
  auto second = pull(hub);
  EXPECT_TRUE(hub->isUpdating());
  ASSERT_TRUE(second->finished);
  EXPECT_EQ(second->error->code(), VXConfigHubErrorBusy);
  EXPECT_FALSE(first->finished);
  EXPECT_EQ(transport_.callsOf(kPullApi).size(), 1u);

  transport_.finishPending(kPullApi, vx::Value(pullAnswer({})));
  drain();
  EXPECT_TRUE(first->finished);
  EXPECT_FALSE(hub->isUpdating());
}

struct FailedPullCase {
  const char* label;
  vx::Result<vx::Value> answer;
  std::int64_t expectedCode;
};

TEST_F(HubTest, FailedOrMalformedPullsStoreNothingAndKeepTheMisses) {
  const FailedPullCase cases[] = {
      {"cloud error", vx::Error("Cloud", 42, "server says no"), 42},
      {"answer is no dictionary", vx::Value("oops"), VXConfigHubErrorMalformed},
      {"output is no list", vx::Value::dict({{"output", "x"}}), VXConfigHubErrorMalformed},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    VXConfigHubCenter::resetForTesting();
    EventRecorder::events().clear();
    auto hub = startHub();
    hub->valueForKey("k", "absent", "sdk");
    const auto misses = hub->missMatchList().size();

    transport_.hold(kPullApi);
    auto outcome = pull(hub);
    transport_.finishPending(kPullApi, c.answer);
    drain();

    ASSERT_TRUE(outcome->finished);
    ASSERT_TRUE(outcome->error);
    EXPECT_EQ(outcome->error->code(), c.expectedCode);
    EXPECT_FALSE(hub->isUpdating());
    EXPECT_EQ(hub->missMatchList().size(), misses);
    EXPECT_TRUE(hub->localStore()->allMetaData().empty());
    auto fetched = eventsWithId(kVXConfigHubFetchEventId);
    ASSERT_EQ(fetched.size(), 1u);
    EXPECT_EQ(fetched[0].attributes.at("result"), vx::Value(false));
    EXPECT_EQ(fetched[0].attributes.at("errorCode"), vx::Value(c.expectedCode));
    EXPECT_EQ(fetched[0].attributes.at("errorMsg"), vx::Value(outcome->error->localizedDescription()));
  }
}

TEST_F(HubTest, MalformedPatchIsSkippedWhileGoodOnesApply) {
  auto hub = startHub();
  vx::Value broken = vx::Value::dict({{"module", "kavoclient:sdk:mqtt"}, {"isFull", true}, {"data", "{not json"}});
  transport_.answer(kPullApi, pullAnswer({broken, patchElement("sdk:ble", true, vx::Value::dict({{"a", "1"}}), 1)}));
  auto outcome = pull(hub);
  drain();
  EXPECT_FALSE(outcome->error);
  EXPECT_EQ(outcome->patches.size(), 1u);
  EXPECT_FALSE(hub->configWithName("mqtt", "sdk"));
  EXPECT_EQ(hub->valueForKey("a", "ble", "sdk"), vx::Value("1"));
}

TEST_F(HubTest, EachEnvironmentHasItsOwnStore) {
  auto hub = startHub();
  hub->setConfig(*VXConfigMetaData::createMetaDataWithGroup("sdk", "mqtt", 1, std::nullopt),
                 vx::Dictionary{{"k", "release"}});
  EXPECT_EQ(hub->valueForKey("k", "mqtt", "sdk"), vx::Value("release"));

  KavoSmartSDK::sharedInstance()->setEnv(0);
  EXPECT_TRUE(hub->valueForKey("k", "mqtt", "sdk").isNull()) << "memory cleared, daily store empty";
  EXPECT_TRUE(hub->memoryStore()->allMetaData().empty());
  hub->setConfig(*VXConfigMetaData::createMetaDataWithGroup("sdk", "mqtt", 1, std::nullopt),
                 vx::Dictionary{{"k", "daily"}});
  drain();

  KavoSmartSDK::sharedInstance()->setEnv(2);
  EXPECT_EQ(hub->valueForKey("k", "mqtt", "sdk"), vx::Value("release"));
  const auto documents = sandbox_.root() / "Documents";
  EXPECT_TRUE(std::filesystem::is_directory(documents / "VXConfigHub_release"));
  EXPECT_TRUE(std::filesystem::is_directory(documents / "VXConfigHub_daily"));
}

TEST_F(HubTest, ObserversAreRegisteredAndRemoved) {
  auto hub = startHub();
  EXPECT_FALSE(hub->addObserverForKey("", "mqtt", "sdk", {}));
  int calls = 0;
  auto observer = VXConfigHub::addObserverForKey("k", "mqtt", "sdk", [&](auto&&...) { ++calls; });
  auto twice = VXConfigHub::addObserverForKey("k", "mqtt", "sdk", [&](auto&&...) { ++calls; });
  EXPECT_EQ(hub->observerCount("sdk.mqtt.k"), 2u);
  VXConfigHub::removeObserver(twice);
  {
    auto value = VXConfigValue::initWithKey("k", "mqtt", "sdk", VXConfigValueClass::string(), {}, {});
    EXPECT_EQ(hub->observerCount("sdk.mqtt.k"), 2u);
  }
  drain();
  EXPECT_EQ(hub->observerCount("sdk.mqtt.k"), 1u) << "a destroyed value removes its observer";

  transport_.answer(kPullApi, pullAnswer({patchElement("sdk:mqtt", true, vx::Value::dict({{"k", "v"}}), 1)}));
  pull(hub);
  drain();
  EXPECT_EQ(calls, 1);
}

TEST_F(HubTest, BatchObserverGathersABurstIntoOneCallback) {
  startHub();
  auto make = [](const char* key) {
    return VXConfigValue::initWithKey(key, "config", "oem", VXConfigValueClass::string(), {}, {});
  };
  int ownCallbacks = 0;
  auto first = make("a");
  first->setCallback([&](auto&&...) { ++ownCallbacks; });
  std::vector<std::vector<std::string>> batches;
  auto batch = VXConfigBatchObserver::initWithConfigs({first, nullptr, make("b"), make("c")},
                                                      [&](const std::vector<VXConfigValuePtr>& changed) {
                                                        std::vector<std::string> keys;
                                                        for (const auto& v : changed) keys.push_back(v->key());
                                                        batches.push_back(keys);
                                                      });
  EXPECT_EQ(batch->configs().size(), 3u);

  transport_.answer(kPullApi,
                    pullAnswer({patchElement("oem:config", true, vx::Value::dict({{"a", "1"}, {"b", "1"}, {"c", "1"}}), 1)}));
  pull(VXConfigHubCenter::sharedInstance());
  drain();
  EXPECT_TRUE(batches.empty()) << "the emission waits 0.1 s after the last change";
  EXPECT_EQ(ownCallbacks, 1) << "the value's own callback still runs";
  advance(0.1);
  ASSERT_EQ(batches.size(), 1u);
  EXPECT_EQ(batches[0], (std::vector<std::string>{"a", "b", "c"}));
  EXPECT_TRUE(batch->changedConfigs().empty());

  batch->configChangedKey("a", "config", "oem");
  advance(0.05);
  batch->configChangedKey("a", "config", "oem");
  batch->configChangedKey("zzz", "config", "oem");  // not one of the batch's values
  advance(0.05);
  EXPECT_EQ(batches.size(), 1u) << "the second change restarted the wait";
  advance(0.06);
  ASSERT_EQ(batches.size(), 2u);
  EXPECT_EQ(batches[1], (std::vector<std::string>{"a", "a"}));
}

TEST_F(HubTest, SchedulerPullsAfterLaunchAndOnLateReturnsToForeground) {
  auto hub = startHub();
  auto foreground = [] {
    vx::NotificationCenter::defaultCenter().post(vx::kApplicationWillEnterForegroundNotification);
    drain();
  };
  transport_.answer(kPullApi, pullAnswer({}));
  drain();
  EXPECT_TRUE(transport_.callsOf(kPullApi).empty());
  advance(3);
  ASSERT_TRUE(hub->updateScheduler());
  EXPECT_EQ(hub->updateScheduler()->minUpdateInterval(), 180);
  EXPECT_EQ(transport_.callsOf(kPullApi).size(), 1u) << "the first pull follows the scheduler at once";

  const struct {
    double after;
    std::size_t pulls;
  } steps[] = {{100, 1}, {80, 1}, {1, 2}, {180, 2}, {0.5, 3}};
  // Seconds since the last trigger: 100, 180 (not more than 180), 181, then
  // 180 again, then 180.5.
  for (const auto& step : steps) {
    advance(step.after);
    foreground();
    EXPECT_EQ(transport_.callsOf(kPullApi).size(), step.pulls) << "after " << step.after;
  }

  // The wait itself is a setting.
  transport_.answer(kPullApi, pullAnswer({patchElement("ziriviv:config", true, vx::Value::dict({{"wait", "10"}}), 1)}));
  hub->updateConfigsFromRemoteWithCompleteBlock(nullptr);
  drain();
  EXPECT_EQ(hub->updateScheduler()->minUpdateInterval(), 10);
  const auto before = transport_.callsOf(kPullApi).size();
  advance(11);
  foreground();
  EXPECT_EQ(transport_.callsOf(kPullApi).size(), before + 1);
}

TEST_F(HubTest, TrackerChangeSendsTheCoverageEvent) {
  auto hub = startHub();
  transport_.answer(kPullApi, pullAnswer({patchElement("ziriviv:tracker", true, vx::Value::dict({{"id", "T-9"}}), 1)}));
  pull(hub);
  drain();
  auto coverage = eventsWithId(kVXConfigHubCoverageEventId);
  ASSERT_EQ(coverage.size(), 1u);
  EXPECT_EQ(coverage[0].attributes, (vx::Dictionary{{"trackerId", "T-9"}}));
  EXPECT_EQ(hub->apmTracker()->value(), vx::Value("T-9"));

  VXConfigHub::setAPMLogEnable(false);
  transport_.answer(kPullApi, pullAnswer({patchElement("ziriviv:tracker", true, vx::Value::dict({{"id", "T-10"}}), 2)}));
  pull(hub);
  drain();
  EXPECT_EQ(eventsWithId(kVXConfigHubCoverageEventId).size(), 1u) << "events off";
  EXPECT_EQ(eventsWithId(kVXConfigHubFetchEventId).size(), 1u);
}

TEST_F(HubTest, UsageTextsBecomeRecords) {
  auto metas = VXConfigHubCenter::parseConfigUsage({"sdk:mqtt", "nocolon", "a:b:c", "sdk:mqtt", ":x", "oem:config"});
  std::vector<std::string> names;
  for (const auto& m : metas) names.push_back(m.group + ":" + m.name + "@" + std::to_string(m.version));
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"oem:config@0", "sdk:mqtt@0"}));
  for (const auto& m : metas) EXPECT_FALSE(m.dataId);

  auto usage = VXConfigHubCenter::userConfigUsage();
  auto has = [&](const char* group, const char* name) {
    return std::any_of(usage.begin(), usage.end(), [&](auto& m) { return m.group == group && m.name == name; });
  };
  EXPECT_TRUE(has("ziriviv", "tracker"));
  EXPECT_TRUE(has("ziriviv", "config"));
}

TEST_F(HubTest, ReadsAndWritesWaitForSetupAndTheFacadeForwardsByName) {
  auto hub = VXConfigHubCenter::sharedInstance();
  hub->setConfig(*VXConfigMetaData::createMetaDataWithGroup("sdk", "mqtt", 1, std::nullopt), {{"k", "v"}});
  EXPECT_FALSE(hub->configWithName("mqtt", "sdk"));
  EXPECT_TRUE(hub->allMetaData().empty());
  EXPECT_TRUE(hub->missMatchList().empty());

  vx::sendClass(VXConfigHub::staticClass(), "start");
  EXPECT_TRUE(hub->isSetup());
  hub->setConfig(*VXConfigMetaData::createMetaDataWithGroup("sdk", "mqtt", 1, std::nullopt), {{"k", "v"}});
  EXPECT_EQ(vx::sendClass(VXConfigHub::staticClass(), "valueForKey:withName:inGroup:", {"k", "mqtt", "sdk"}),
            vx::Value("v"));
}

}  // namespace

namespace {

// The same pull with real queues: observer registration waits for the hub
// queue, patches are applied on it, files are written on the io queue, and
// callbacks come back to the main thread.
class ThreadedHubTest : public ConfigHubTest {
 protected:
  void SetUp() override {
    ConfigHubTest::SetUp();
    vx::DispatchQueue::setRunAllOnMainForTesting(false);
    vx::Clock::setShared(nullptr);
  }
};

TEST_F(ThreadedHubTest, PullAppliesOnTheHubQueueAndCallsBackOnMain) {
  auto hub = startHub();
  std::vector<Change> changes;
  auto quic = VXConfigValue::initWithKey("use_quic", "mqtt", "sdk", VXConfigValueClass::number(), vx::Value(true),
                                         recordInto(changes));
  transport_.answer(kPullApi, pullAnswer({patchElement("sdk:mqtt", true, vx::Value::dict({{"use_quic", "0.5"}}), 2)}));
  auto outcome = pull(hub);
  ASSERT_TRUE(vx::RunLoop::main().runUntil([&] { return !changes.empty() && !hub->isUpdating(); },
                                           std::chrono::seconds(10)));
  EXPECT_TRUE(outcome->finished);
  EXPECT_TRUE(changes[0].onMain);
  EXPECT_EQ(quic->value(), vx::Value(0.5));

  hub->localStore()->ioTaskSync([] {});  // the queued writes have run
  VXConfigHubCenter::resetForTesting();
  EXPECT_EQ(VXConfigHubCenter::sharedInstance()->isSetup(), false);
  startHub();
  EXPECT_EQ(VXConfigHub::valueForKey("use_quic", "mqtt", "sdk"), vx::Value("0.5"));
}

}  // namespace
