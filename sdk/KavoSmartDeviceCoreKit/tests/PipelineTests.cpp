// The DP publish: filter refusal, the chain of communication-mode stages,
// the choice by device type, and the cloud and LAN sends with their
// gateway-offline rule and cloud retry.

#include <optional>
#include <ostream>
#include <thread>

#include "KavoSmartDeviceCoreKit/VXDeviceCoreError.h"
#include "KavoSmartDeviceCoreKit/VXDpPublishPipeline.h"
#include "KavoSmartDeviceCoreKit/VXDpPublishPipelineStages.h"
#include "KavoSmartSocketChannelKit/KavoSmartSocketChannel.h"
#include "PipelineTestSupport.h"

using pipeline_test::Outcome;
using pipeline_test::PipelineFixture;
using Route = std::vector<std::string>;

namespace {

constexpr std::int64_t kLan = VXDevicePublishModeLocal;
constexpr std::int64_t kCloud = VXDevicePublishModeInternet;
constexpr std::int64_t kAuto = VXDevicePublishModeAuto;
constexpr std::int64_t kEndOfChain = kVXDeviceCoreErrorEndOfChain;

constexpr std::uint64_t type(VXDeviceType t) { return static_cast<std::uint64_t>(t); }

vx::Error noLinkError() {
  return vx::Error(kKavoSmartSocketChannelErrorDomain, kKavoSmartSocketChannelErrorNoLink, "no link");
}
vx::Error lostAnswerError() { return vx::Error("lan.test", 7, "no answer"); }

}  // namespace

// ---- Building the chain

TEST(PipelineChainTest, StagesFollowTheModesAndSkipUnknownTypes) {
  struct Case {
    std::vector<std::uint64_t> types;
    std::vector<const std::type_info*> stages;
  };
  const Case cases[] = {
      {{0, 1, 2, 3, 4, 5, 6},
       {&typeid(VXLanDpPublishPipeline), &typeid(VXCloudDpPublishPipeline), &typeid(VXNbDpPublishPipeline),
        &typeid(VXBleDpPublishPipeline), &typeid(VXMeshDpPublishPipeline), &typeid(VXModeFiveDpPublishPipeline),
        &typeid(VXModeSixDpPublishPipeline)}},
      {{7, 1}, {&typeid(VXCloudDpPublishPipeline)}},
      {{1, 99, 0}, {&typeid(VXCloudDpPublishPipeline), &typeid(VXLanDpPublishPipeline)}},
      {{7}, {}},
      {{}, {}},
  };
  for (const auto& c : cases) {
    std::vector<VXCommunicationModeModel> modes;
    for (auto t : c.types) modes.push_back({t, 2.2});
    std::vector<const std::type_info*> built;
    for (auto stage = VXDpPublishPipeline::pipelineWithModes(modes); stage; stage = stage->nextPipeline()) {
      const VXDpPublishPipeline& s = *stage;
      built.push_back(&typeid(s));
    }
    ASSERT_EQ(built.size(), c.stages.size()) << "modes of size " << c.types.size();
    for (std::size_t i = 0; i < built.size(); ++i) EXPECT_STREQ(built[i]->name(), c.stages[i]->name()) << "stage " << i;
  }
}

TEST(PipelineChainTest, EndOfChainFailsAtOnceWithSystemError) {
  VXDpPublishPipeline stage;
  int failures = 0;
  vx::Error error;
  stage.publishDps({{"1", true}}, [] { FAIL() << "no success at the end of the chain"; },
                   [&](const vx::Error& e) {
                     ++failures;
                     error = e;
                   });
  // Synchronously, on the calling thread.
  EXPECT_EQ(failures, 1);
  EXPECT_EQ(error.code(), kEndOfChain);
  EXPECT_EQ(error.domain(), kVXDeviceCoreKitErrorDomain);
  // Without a failure block nothing happens.
  stage.publishDps({{"1", true}}, nullptr, nullptr);
}

// ---- The chain of communication modes

struct ChainCase {
  const char* name;
  std::vector<std::uint64_t> modes;
  std::function<void(PipelineFixture&)> arrange;  // links, online states
  Route route;
  std::int64_t result;  // 0 success, else the error code
  std::uint64_t deviceType;
  std::string parentId;
  std::string node;
};

ChainCase chainCase(const char* name, std::vector<std::uint64_t> modes, std::function<void(PipelineFixture&)> arrange,
                    Route route, std::int64_t result, std::uint64_t deviceType = 0, std::string parentId = {},
                    std::string node = {}) {
  return {name, std::move(modes), std::move(arrange), std::move(route), result, deviceType, std::move(parentId),
          std::move(node)};
}

void PrintTo(const ChainCase& c, std::ostream* os) { *os << c.name; }

class PipelineModeChainTest : public PipelineFixture, public ::testing::WithParamInterface<ChainCase> {};

TEST_P(PipelineModeChainTest, SendsOnTheFirstUsableStage) {
  const ChainCase& c = GetParam();
  addDevice("gw", [](VXDeviceModel& d) { d.setIsOnline(true); });
  addDevice("node-off");
  addDevice("node-on", [](VXDeviceModel& d) { d.setIsOnline(true); });
  addDevice("dev", [&](VXDeviceModel& d) {
    d.deviceType = c.deviceType;
    d.parentId = c.parentId;
    d.setIsOnline(true);  // its own state never opens the cloud stage
    d.communication = modes(c.modes, c.node);
  });
  if (c.arrange) c.arrange(*this);
  nbTransport().answer(pipeline_test::kNbApi, vx::Value(true));

  const Outcome outcome = publish("dev", kAuto);
  EXPECT_EQ(route(), c.route);
  EXPECT_EQ(outcome.result(), c.result);
}

INSTANTIATE_TEST_SUITE_P(
    Modes, PipelineModeChainTest,
    ::testing::Values(
        chainCase(
            "LanWithLink", {0, 1}, [](auto& f) { f.channels->links = {"dev"}; }, {"lan:dev/dev"}, 0),
        // A sub-device is reached through its gateway's link.
        chainCase(
            "LanThroughGateway", {0}, [](auto& f) { f.channels->links = {"gw"}; }, {"lan:gw/dev"}, 0,
            type(VXDeviceType::ZigbeeSubDevice), "gw"),
        chainCase("LanOnlyWithoutLink", {0}, nullptr, {}, kEndOfChain),
        chainCase("LanPassesToCloudOfGateway", {0, 1}, nullptr, {"cloud:dev"}, 0, type(VXDeviceType::ZigbeeSubDevice),
                  "gw"),
        chainCase("CloudByNode", {7, 1}, nullptr, {"cloud:dev"}, 0, 0, "", "node-on"),
        chainCase("CloudNodeOffline", {1}, nullptr, {}, kEndOfChain, 0, "", "node-off"),
        chainCase("CloudNodeUnknown", {1}, nullptr, {}, kEndOfChain, 0, "", "nobody"),
        chainCase("CloudWithoutNodeOrParent", {1}, nullptr, {}, kEndOfChain),
        chainCase(
            "NbAlways", {2, 0}, [](auto& f) { f.channels->links = {"dev"}; }, {"nb:dev"}, 0),
        chainCase(
            "BleOnline", {3, 1},
            [](auto&) { VXBleOnlineStore::sharedInstance().updateBLEOnlineStatusWithDevId("dev", true); },
            {"family:dev:2"}, 0, type(VXDeviceType::Ble), "", "node-on"),
        chainCase(
            "BleOfflinePasses", {3, 1},
            [](auto&) { VXBleOnlineStore::sharedInstance().updateBLEOnlineStatusWithDevId("dev", false); },
            {"cloud:dev"}, 0, type(VXDeviceType::Ble), "", "node-on"),
        chainCase(
            "MeshBleOnline", {4},
            [](auto&) {
              VXDeviceCoreCache::sharedInstance()->updateDevice("dev",
                                                                [](VXDeviceModel& d) { d.isMeshBleOnline = true; });
            },
            {"family:dev:2"}, 0, type(VXDeviceType::MeshNode)),
        chainCase("MeshBleOfflinePasses", {4}, nullptr, {}, kEndOfChain, type(VXDeviceType::MeshNode)),
        chainCase("ModeFive", {5, 1}, nullptr, {"family:dev:2"}, 0, type(VXDeviceType::Ble), "", "node-on"),
        chainCase("ModeSix", {6}, nullptr, {"family:dev:2"}, 0, type(VXDeviceType::SigMeshSubDevice)),
        chainCase(
            "EmptyModes", {}, [](auto& f) { f.channels->links = {"dev"}; }, {}, kEndOfChain),
        chainCase("OnlyUnknownModes", {7, 9}, nullptr, {}, kEndOfChain)),
    [](const auto& info) { return std::string(info.param.name); });

// Modes 0 and 1 go straight to their channel whatever the record lists.
TEST_F(PipelineFixture, LanAndCloudModesBypassTheChain) {
  addDevice("gw");
  addDevice("dev", [](VXDeviceModel& d) {
    d.deviceType = type(VXDeviceType::ZigbeeSubDevice);
    d.parentId = "gw";
    d.communication = modes({3, 5});
  });
  channels->links = {"gw"};
  EXPECT_EQ(publish("dev", kLan).result(), 0);
  EXPECT_EQ(publish("dev", kCloud).result(), 0);
  // Mode 0 addresses the device itself, not its gateway.
  EXPECT_EQ(route(), (Route{"lan:dev/dev", "cloud:dev"}));
}

// ---- Without communication information: the device type decides

struct TypeCase {
  const char* name;
  std::uint64_t deviceType;
  std::int64_t mode;
  std::function<void(PipelineFixture&, VXDeviceModel&)> arrange;
  Route route;
};

void PrintTo(const TypeCase& c, std::ostream* os) { *os << c.name; }

class PipelineDeviceTypeTest : public PipelineFixture, public ::testing::WithParamInterface<TypeCase> {};

TEST_P(PipelineDeviceTypeTest, ChoosesTheChannel) {
  const TypeCase& c = GetParam();
  addDevice("gw");
  auto record = addDevice("dev", [&](VXDeviceModel& d) { d.deviceType = c.deviceType; });
  if (c.arrange) {
    // Arranged on a copy that then replaces the cached record.
    VXDeviceModel arranged = *record.get();
    c.arrange(*this, arranged);
    cache().updateDevice("dev", [&arranged](VXDeviceModel& d) { d = arranged; });
  }
  nbTransport().answer(pipeline_test::kNbApi, vx::Value(true));

  const Outcome outcome = publish("dev", c.mode);
  EXPECT_EQ(route(), c.route);
  EXPECT_EQ(outcome.result(), 0);
}

namespace {
void bleOnline(PipelineFixture&, VXDeviceModel&) {
  VXBleOnlineStore::sharedInstance().updateBLEOnlineStatusWithDevId("dev", true);
}
void linkToDev(PipelineFixture& f, VXDeviceModel&) { f.channels->links = {"dev"}; }
void sigMeshBehindGateway(bool gatewayOnline, bool meshBleOnline, PipelineFixture&, VXDeviceModel& d) {
  d.parentId = "gw";
  d.isMeshBleOnline = meshBleOnline;
  VXDeviceCoreCache::sharedInstance()->updateDevice(
      "gw", [gatewayOnline](VXDeviceModel& gateway) { gateway.setIsOnline(gatewayOnline); });
}
}  // namespace

INSTANTIATE_TEST_SUITE_P(
    Types, PipelineDeviceTypeTest,
    ::testing::Values(
        TypeCase{"WifiAutoNoLink", 0, kAuto, nullptr, {"cloud:dev"}},
        TypeCase{"WifiAutoWithLink", 0, kAuto, linkToDev, {"lan:dev/dev"}},
        TypeCase{"OtherModeActsAsAuto", 0, 7, linkToDev, {"lan:dev/dev"}},
        TypeCase{"SubDeviceThroughGatewayLink", type(VXDeviceType::ZigbeeSubDevice), kAuto,
                 [](PipelineFixture& f, VXDeviceModel& d) {
                   d.parentId = "gw";
                   f.channels->links = {"gw"};
                 },
                 {"lan:gw/dev"}},
        TypeCase{"WifiLanModeWithoutLink", 0, kLan, nullptr, {"lan:dev/dev"}},
        TypeCase{"WifiCloudModeWithLink", 0, kCloud, linkToDev, {"cloud:dev"}},
        TypeCase{"NbInLanMode", type(VXDeviceType::NbIot), kLan, linkToDev, {"nb:dev"}},
        TypeCase{"NbInCloudMode", type(VXDeviceType::NbIot), kCloud, nullptr, {"nb:dev"}},
        TypeCase{"NbInAutoMode", type(VXDeviceType::NbIot), kAuto, linkToDev, {"nb:dev"}},
        TypeCase{"BleOnlineKeepsMode", type(VXDeviceType::Ble), kCloud, bleOnline, {"family:dev:1"}},
        TypeCase{"BleOffline", type(VXDeviceType::Ble), kAuto, nullptr, {"cloud:dev"}},
        TypeCase{"BleWifiCapableCloudOnline", type(VXDeviceType::Ble), kAuto,
                 [](PipelineFixture& f, VXDeviceModel& d) {
                   bleOnline(f, d);
                   d.capability = 1;
                   d.setIsOnline(true);
                 },
                 {"cloud:dev"}},
        TypeCase{"BleWifiCapableCloudOffline", type(VXDeviceType::Ble), kAuto,
                 [](PipelineFixture& f, VXDeviceModel& d) {
                   bleOnline(f, d);
                   d.capability = 2;
                 },
                 {"family:dev:2"}},
        TypeCase{"MakerMesh", type(VXDeviceType::MeshNode), kLan, linkToDev, {"family:dev:0"}},
        TypeCase{"SigMeshGatewayOnline", type(VXDeviceType::SigMeshSubDevice), kAuto,
                 [](PipelineFixture& f, VXDeviceModel& d) { sigMeshBehindGateway(true, true, f, d); },
                 {"cloud:dev"}},
        TypeCase{"SigMeshGatewayOffline", type(VXDeviceType::SigMeshSubDevice), kAuto,
                 [](PipelineFixture& f, VXDeviceModel& d) { sigMeshBehindGateway(false, true, f, d); },
                 {"family:dev:2"}},
        TypeCase{"SigMeshNoMeshLink", type(VXDeviceType::SigMeshSubDevice), kAuto,
                 [](PipelineFixture& f, VXDeviceModel& d) { sigMeshBehindGateway(false, false, f, d); },
                 {"cloud:dev"}}),
    [](const auto& info) { return std::string(info.param.name); });

// No registered family serves the device: the caller hears the end-of-chain
// error at once instead of waiting for nothing.
TEST_F(PipelineFixture, MissingFamilyEndsLikeTheChain) {
  vxResetDeviceFamilyRegistryForTesting();
  addDevice("mesh", [](VXDeviceModel& d) { d.deviceType = type(VXDeviceType::MeshNode); });
  addDevice("five", [](VXDeviceModel& d) { d.communication = modes({5}); });
  for (const char* id : {"mesh", "five"}) {
    const Outcome outcome = publish(id, kAuto);
    EXPECT_EQ(outcome.result(), kEndOfChain) << id;
  }
  EXPECT_TRUE(route().empty());
}

// A family that hands the command back to the general publish would find a
// family object of its own kind again, without end.
class LoopingFamily : public KavoSmartDevice {
  VX_DECLARE_CLASS(LoopingFamily, KavoSmartDevice)
 public:
  static bool canHandleMessage(std::uint64_t deviceType) { return deviceType == type(VXDeviceType::MeshNode); }
  static std::shared_ptr<LoopingFamily> deviceWithDeviceId(const std::string& devId) {
    return makeDevice<LoopingFamily>(devId);
  }
  using KavoSmartDevice::publishDps;
  void publishDps(const vx::Dictionary& dps, std::int64_t mode, VXDeviceSuccess success,
                  VXDeviceFailure failure) override {
    ++calls;
    KavoSmartDevice::publishDps(dps, mode, std::move(success), std::move(failure));
  }
  static void defineClass(vx::ClassBuilder<LoopingFamily>& builder) { vxDefineDeviceFamily(builder); }
  static inline int calls = 0;
};

TEST_F(PipelineFixture, FamilyFallingBackToTheGeneralPublishEndsLikeTheChain) {
  vxResetDeviceFamilyRegistryForTesting();
  vxRegisterDeviceFamilyClass(LoopingFamily::staticClass());
  LoopingFamily::calls = 0;
  addDevice("mesh", [](VXDeviceModel& d) { d.deviceType = type(VXDeviceType::MeshNode); });
  EXPECT_EQ(publish("mesh", kAuto).result(), kEndOfChain);
  EXPECT_EQ(LoopingFamily::calls, 1);
}

// ---- Filter refusal

TEST_F(PipelineFixture, RefusedCommandFailsOnMainWithEventNine) {
  addDevice("dev", [](VXDeviceModel& d) { d.pv = 2.1; });
  channels->links = {"dev"};
  const vx::Dictionary refused[] = {
      {{"1", 1}},                  // a number for a bool DP
      {{"3", true}},               // read-only
      {{"1", true}, {"9", true}},  // unknown DP beside a good one
      {},                          // nothing
  };
  for (const auto& dps : refused) {
    SCOPED_TRACE(vx::Value(dps).description());
    Outcome outcome;
    auto device = KavoSmartDevice::deviceWithDeviceId("dev");
    // Published from another thread: the failure still arrives on main.
    std::thread([&] { device->publishDps(dps, kAuto, outcome.success(), outcome.failure()); }).join();
    EXPECT_EQ(outcome.failures, 0) << "passed to the main queue, not called in place";
    vx::RunLoop::main().runUntilIdle();
    EXPECT_EQ(outcome.result(), kVXDeviceCoreErrorDpDataIllegal);
    EXPECT_TRUE(outcome.onMainThread);
  }
  EXPECT_TRUE(route().empty());

  const auto events = flushedEvents(kVXPipelineFailedEventType);
  ASSERT_EQ(events.size(), 4u);
  EXPECT_EQ(events[0].at("pipelineType").asInt(), VXPipelineTypeRefused);
  EXPECT_EQ(events[0].at("pv").asString(), "2.1");
  EXPECT_EQ(events[0].at("errCode").asString(), "3005");
  // The cleaned dictionary: the good DP stays, the unknown one is gone.
  EXPECT_EQ(events[2].at("extend"), vx::Value(vx::Dictionary{{"dps", vx::Dictionary{{"1", true}}},
                                                             {"pid", "pid-dev"}}));
}

TEST_F(PipelineFixture, RefusedCommandWithoutFailureBlockStillRecordsEvent) {
  addDevice("dev");
  auto device = KavoSmartDevice::deviceWithDeviceId("dev");
  device->publishDps({{"2", 101}}, kAuto, nullptr, nullptr);
  vx::RunLoop::main().runUntilIdle();
  EXPECT_EQ(flushedEvents(kVXPipelineFailedEventType).size(), 1u);
  EXPECT_TRUE(route().empty());
}

TEST_F(PipelineFixture, FilteredCommandIsWhatIsSent) {
  addDevice("dev");
  channels->links = {"dev"};
  EXPECT_EQ(publish("dev", kAuto, {{"1", false}, {"2", "40"}}).result(), 0);
  ASSERT_EQ(channels->sentDps.size(), 1u);
  EXPECT_EQ(channels->sentDps[0], (vx::Dictionary{{"1", false}, {"2", "40"}}));
}

// ---- The cloud send

TEST_F(PipelineFixture, GatewayOfflineAnswerMarksTheGatewayBeforeTheCallerHears) {
  struct Case {
    std::int64_t code;
    bool stillOnline;
  };
  for (const Case c : {Case{1505, false}, Case{1506, true}}) {
    SCOPED_TRACE(c.code);
    auto record = addDevice("dev", [](VXDeviceModel& d) { d.setIsOnline(true); });
    channels->cloudError = vx::Error(kKavoSmartSDKErrorDomain, c.code, "gateway");
    Outcome outcome;
    bool onlineWhenHeard = true;
    auto device = KavoSmartDevice::deviceWithDeviceId("dev");
    device->updateDeviceDpsToCloud("dev", {{"1", true}}, outcome.success(), [&](const vx::Error& e) {
      onlineWhenHeard = record->storedIsOnline();
      outcome.failure()(e);
    });
    vx::RunLoop::main().runUntilIdle();
    EXPECT_EQ(outcome.result(), c.code);
    EXPECT_EQ(onlineWhenHeard, c.stillOnline);
  }
}

// The cloud stage uses the same rule.
TEST_F(PipelineFixture, CloudStageFailureWithGatewayOfflineMarksTheDevice) {
  addDevice("gw", [](VXDeviceModel& d) { d.setIsOnline(true); });
  auto record = addDevice("dev", [](VXDeviceModel& d) {
    d.parentId = "gw";
    d.deviceType = type(VXDeviceType::ZigbeeSubDevice);
    d.setIsOnline(true);
    d.communication = modes({1, 2});
  });
  channels->cloudError = vx::Error(kKavoSmartSDKErrorDomain, 1505, "gateway offline");
  const Outcome outcome = publish("dev", kAuto);
  EXPECT_EQ(outcome.result(), 1505);
  EXPECT_EQ(route(), (Route{"cloud:dev"})) << "the chain does not go on after a send";
  EXPECT_FALSE(record->storedIsOnline());
}

// ---- The LAN send and its cloud retry

struct LanRetryCase {
  const char* name;
  double pv;
  vx::Error lanError;
  std::optional<vx::Error> cloudError;
  Route route;
  std::int64_t result;
};

void PrintTo(const LanRetryCase& c, std::ostream* os) { *os << c.name; }

class PipelineLanRetryTest : public PipelineFixture, public ::testing::WithParamInterface<LanRetryCase> {};

// An older device that does not answer on the LAN is what the retry is for,
// so every LAN failure gets it, whether or not a frame went out; the retry
// happens once and the caller hears exactly one outcome.
TEST_P(PipelineLanRetryTest, OlderDeviceRetriesOnceOverTheCloudOnEveryLanFailure) {
  const LanRetryCase& c = GetParam();
  addDevice("gw");
  addDevice("dev", [&](VXDeviceModel& d) {
    d.pv = c.pv;
    d.parentId = "gw";
    d.deviceType = type(VXDeviceType::ZigbeeSubDevice);
    d.communication = modes({0, 1});
  });
  channels->links = {"gw"};
  channels->lanError = c.lanError;
  channels->cloudError = c.cloudError;
  const Outcome outcome = publish("dev", kAuto);
  EXPECT_EQ(route(), c.route);
  EXPECT_EQ(outcome.result(), c.result) << "successes " << outcome.successes << ", failures " << outcome.failures;
}

INSTANTIATE_TEST_SUITE_P(
    Lan, PipelineLanRetryTest,
    ::testing::Values(
        // The retry goes to the gateway's id, with the caller's blocks.
        LanRetryCase{"OldDeviceNoLink", 2.1, noLinkError(), std::nullopt, {"lan:gw/dev", "cloud:gw"}, 0},
        LanRetryCase{"OldDeviceLostAnswer", 2.1, lostAnswerError(), std::nullopt, {"lan:gw/dev", "cloud:gw"}, 0},
        // A failed retry is reported, not tried again on either channel.
        LanRetryCase{"OldDeviceCloudFailsToo", 2.1, lostAnswerError(),
                     vx::Error(kKavoSmartSDKErrorDomain, 1502, "cloud refused"), {"lan:gw/dev", "cloud:gw"}, 1502},
        LanRetryCase{"NewDeviceNoLink", 2.2, noLinkError(), std::nullopt, {"lan:gw/dev"},
                     kKavoSmartSocketChannelErrorNoLink},
        LanRetryCase{"NewDeviceLostAnswer", 3.0, lostAnswerError(), std::nullopt, {"lan:gw/dev"}, 7}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PipelineFixture, LanRetryOutcomeAndLifetimeAfterThePublishReturned) {
  addDevice("dev", [](VXDeviceModel& d) { d.pv = 2.0; });
  channels->links = {"dev"};
  channels->holdLan = true;
  channels->lanError = noLinkError();
  channels->cloudError = vx::Error(kKavoSmartSDKErrorDomain, 1502, "cloud refused");
  Outcome outcome;
  {
    auto device = KavoSmartDevice::deviceWithDeviceId("dev");
    device->publishDps({{"1", true}}, kAuto, outcome.success(), outcome.failure());
  }  // the device object and its chain are gone
  EXPECT_EQ(outcome.result(), -1);
  channels->finishHeldLan();
  vx::RunLoop::main().runUntilIdle();
  EXPECT_EQ(route(), (Route{"lan:dev/dev", "cloud:dev"}));
  EXPECT_EQ(outcome.result(), 1502) << "the retry's outcome reaches the caller, once";
}

// ---- NB-IoT

TEST_F(PipelineFixture, NbSendCallsTheApiAndRecordsHttpEvents) {
  addDevice("nb", [](VXDeviceModel& d) {
    d.deviceType = type(VXDeviceType::NbIot);
    d.pv = 2.2;
  });
  nbTransport().answer(pipeline_test::kNbApi, vx::Value(true));
  EXPECT_EQ(publish("nb", kAuto, {{"2", 5}}).result(), 0);
  const auto calls = nbTransport().callsOf(pipeline_test::kNbApi);
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].version, "1.0");
  EXPECT_EQ(calls[0].postData, (vx::Dictionary{{"devId", "nb"}, {"dps", vx::Dictionary{{"2", 5}}}}));
  const auto successes = flushedEvents(kVXPipelineSuccessEventType);
  ASSERT_EQ(successes.size(), 1u);
  EXPECT_EQ(successes[0].at("pipelineType").asInt(), VXPipelineTypeHttp);

  nbTransport().fail(pipeline_test::kNbApi, vx::Error(kKavoSmartSDKErrorDomain, 1503, "busy"));
  EXPECT_EQ(publish("nb", kAuto, {{"2", 6}}).result(), 1503);
  const auto failures = flushedEvents(kVXPipelineFailedEventType);
  ASSERT_EQ(failures.size(), 1u);
  EXPECT_EQ(failures[0].at("pipelineType").asInt(), VXPipelineTypeHttp);
  EXPECT_EQ(failures[0].at("pv").asString(), "2.2");
  EXPECT_EQ(failures[0].at("extend"),
            vx::Value(vx::Dictionary{
                {"dps", vx::Dictionary{{"2", 6}}}, {"deviceID", "nb"}, {"productID", "pid-nb"}}));
}
