// The mesh families: registration, commands to the node with their publish
// events, and removal through the device object (the maker's mesh kicks the
// node out and leaves the answer to the cloud; SIG mesh resets the node and
// answers itself).

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "KavoSmartBLEMeshKit/KavoSmartBLEMeshKit.h"
#include "KavoSmartBaseKit/VXApiTestTransport.h"
#include "KavoSmartDeviceCoreKit/VXDeviceCoreCache.h"
#include "KavoSmartDeviceCoreKit/VXDeviceCoreError.h"
#include "KavoSmartDeviceCoreKit/VXDeviceModel.h"
#include "KavoSmartDeviceCoreKit/VXPipelineEventTracker.h"
#include "KavoSmartMQTTChannelKit/KavoSmartMQTTChannel.h"
#include "KavoSmartUtil/VXSDKLogUtils.h"
#include "vx/sys/DispatchQueue.h"
#include "vx/sys/RunLoop.h"
#include "vx/sys/Sandbox.h"
#include "vx/sys/UserDefaults.h"

namespace {

constexpr auto kMesh = static_cast<std::uint64_t>(VXDeviceType::MeshNode);
constexpr auto kSigMesh = static_cast<std::uint64_t>(VXDeviceType::SigMeshSubDevice);

std::string describe(const KavoSmartMeshNode& node) {
  return node.devId + "@" + node.meshId + "/" + node.nodeId + "/" + node.categoryCode;
}

class RecordingMesh : public KavoSmartBLEMeshTransport, public KavoSmartSIGMeshTransport {
 public:
  std::optional<vx::Error> failWith;
  std::vector<std::string> calls;

  // Both kinds publish through here; the kind is told by the line's prefix.
  void publishDps(const KavoSmartMeshNode& node, const vx::Dictionary&, VXDeviceSuccess success,
                  VXDeviceFailure failure) override {
    answer("publish:" + describe(node), success, failure);
  }
  void kickOut(const KavoSmartMeshNode& node) override { calls.push_back("kickOut:" + describe(node)); }
  void resetNode(const KavoSmartMeshNode& node, VXDeviceSuccess success, VXDeviceFailure failure) override {
    answer("resetNode:" + describe(node), success, failure);
  }

 private:
  void answer(std::string line, const VXDeviceSuccess& success, const VXDeviceFailure& failure) {
    calls.push_back(std::move(line));
    if (failWith) {
      if (failure) failure(*failWith);
    } else if (success) {
      success();
    }
  }
};

struct Outcome {
  int successes = 0;
  int failures = 0;
  vx::Error error;
  VXDeviceSuccess success() {
    return [this] { ++successes; };
  }
  VXDeviceFailure failure() {
    return [this](const vx::Error& e) {
      ++failures;
      error = e;
    };
  }
};

class MeshFamilyTest : public ::testing::Test {
 protected:
  void SetUp() override {
    vx::UserDefaults::resetForTesting();
    VXDeviceCoreCache::resetForTesting();
    KavoSmartMQTTChannel::sharedInstance().resetForTesting();
    queue = vx::DispatchQueue::serial("test.mesh.cache");
    VXDeviceCoreCache::sharedInstance()->setCacheHandlerQueue(queue);
    vxResetDeviceFamilyRegistryForTesting();
    KavoSmartBLEMeshKit_registerFamilies();
    mesh = std::make_shared<RecordingMesh>();
    KavoSmartBLEMeshTransport::setShared(mesh);
    KavoSmartSIGMeshTransport::setShared(mesh);
    VXSDKLogUtils::resetForTesting();
    VXSDKLogUtils::setEventSink([this](const VXSDKEvent& e) { events.push_back(e); });
  }
  void TearDown() override {
    vx::RunLoop::main().runUntilIdle();
    cloud.reset();
    KavoSmartBLEMeshTransport::setShared(nullptr);
    KavoSmartSIGMeshTransport::setShared(nullptr);
    vxResetDeviceFamilyRegistryForTesting();
    VXSDKLogUtils::resetForTesting();
    queue->sync([] {});
    VXDeviceCoreCache::resetForTesting();
    KavoSmartMQTTChannel::sharedInstance().resetForTesting();
    vx::RunLoop::main().runUntilIdle();
    vx::UserDefaults::resetForTesting();
  }

  void addNode(const std::string& devId, std::uint64_t type, bool isVirtual = false) {
    auto device = std::make_shared<VXDeviceModel>();
    device->devId = devId;
    device->deviceType = type;
    device->isVirtualDevice = isVirtual;
    device->meshId = "mesh1";
    device->nodeId = "0a";
    device->pcc = "0102";
    device->productId = "pid-" + devId;
    VXDeviceCoreCache::sharedInstance()->addDeviceModel(device);
    queue->sync([] {});
  }

  // The pipelineType of each publish event of one kind so far.
  std::vector<std::int64_t> eventTypes(const char* kind) {
    VXSDKLogUtils::flushAggregatedEvents();
    std::vector<std::int64_t> types;
    for (const auto& e : events) {
      if (e.type != kind) continue;
      const vx::Value attribute(e.attribute);
      for (const auto& item : attribute["data"].asArray()) types.push_back(item["pipelineType"].asInt());
    }
    return types;
  }

  static void drain() { vx::RunLoop::main().runUntilIdle(); }

  vx::TemporarySandbox sandbox;
  vx::DispatchQueuePtr queue;
  std::shared_ptr<RecordingMesh> mesh;
  std::vector<VXSDKEvent> events;
  std::unique_ptr<VXApiTestTransport> cloud = std::make_unique<VXApiTestTransport>();
};


TEST_F(MeshFamilyTest, EachFamilyServesItsOwnType) {
  for (std::uint64_t type = 0; type <= 14; ++type) {
    EXPECT_EQ(KavoSmartBLEMeshDevice::canHandleMessage(type), type == kMesh) << type;
    EXPECT_EQ(KavoSmartSIGMeshDevice::canHandleMessage(type), type == kSigMesh) << type;
  }
  addNode("maker", kMesh);
  addNode("sig", kSigMesh);
  EXPECT_TRUE(std::dynamic_pointer_cast<KavoSmartBLEMeshDevice>(
      KavoSmartDevice::deviceWithDeviceId("maker")->batchedDevice()));
  EXPECT_TRUE(std::dynamic_pointer_cast<KavoSmartSIGMeshDevice>(
      KavoSmartDevice::deviceWithDeviceId("sig")->batchedDevice()));
}

TEST_F(MeshFamilyTest, CommandsGoToTheNodeAndAreCountedPerMeshKind) {
  addNode("maker", kMesh);
  addNode("sig", kSigMesh);
  Outcome maker, sig;
  KavoSmartDevice::deviceWithDeviceId("maker")->batchedDevice()->publishDps({{"1", true}}, 0, maker.success(),
                                                                            maker.failure());
  mesh->failWith = vx::Error("mesh", 8, "no route");
  KavoSmartDevice::deviceWithDeviceId("sig")->batchedDevice()->publishDps({{"1", true}}, 2, sig.success(),
                                                                          sig.failure());
  EXPECT_EQ(mesh->calls, (std::vector<std::string>{"publish:maker@mesh1/0a/0102", "publish:sig@mesh1/0a/0102"}));
  EXPECT_EQ(maker.successes, 1);
  EXPECT_EQ(sig.failures, 1);
  EXPECT_EQ(eventTypes(kVXPipelineSuccessEventType), (std::vector<std::int64_t>{VXPipelineTypeBleMesh}));
  EXPECT_EQ(eventTypes(kVXPipelineFailedEventType), (std::vector<std::int64_t>{VXPipelineTypeSigMesh}));
}

TEST_F(MeshFamilyTest, RemovalOfMeshNodes) {
  struct Case {
    const char* what;
    std::uint64_t type;
    bool isVirtual;
    std::vector<std::string> mesh;
    std::size_t cloudRemovals;
  };
  const Case cases[] = {
      {"maker mesh", kMesh, false, {"kickOut:dev@mesh1/0a/0102"}, 1},
      {"virtual maker mesh", kMesh, true, {}, 1},
      {"SIG mesh", kSigMesh, false, {"resetNode:dev@mesh1/0a/0102"}, 0},
      {"virtual SIG mesh", kSigMesh, true, {}, 1},
  };
  for (const auto& c : cases) {
    cloud.reset();
    cloud = std::make_unique<VXApiTestTransport>();
    cloud->answer("kavo.m.device.reset", vx::Value(true));
    addNode("dev", c.type, c.isVirtual);
    mesh->calls.clear();
    Outcome outcome;
    KavoSmartDevice::deviceWithDeviceId("dev")->remove(outcome.success(), outcome.failure());
    drain();
    EXPECT_EQ(mesh->calls, c.mesh) << c.what;
    EXPECT_EQ(cloud->callsOf("kavo.m.device.reset").size(), c.cloudRemovals) << c.what;
    EXPECT_EQ(outcome.successes, 1) << c.what;  // from the cloud, or the node reset
    EXPECT_EQ(outcome.failures, 0) << c.what;
  }

  // A failed node reset is the caller's answer.
  addNode("dev", kSigMesh);
  mesh->failWith = vx::Error("mesh", 12, "no ack");
  Outcome failed;
  KavoSmartDevice::deviceWithDeviceId("dev")->remove(failed.success(), failed.failure());
  drain();
  EXPECT_EQ(failed.failures, 1);
  EXPECT_EQ(failed.error.code(), 12);
}

TEST_F(MeshFamilyTest, WithoutAMeshLayerCommandsFailAsNotSupported) {
  KavoSmartBLEMeshTransport::setShared(nullptr);
  KavoSmartSIGMeshTransport::setShared(nullptr);
  addNode("maker", kMesh);
  addNode("sig", kSigMesh);
  for (const char* id : {"maker", "sig"}) {
    Outcome outcome;
    KavoSmartDevice::deviceWithDeviceId(id)->batchedDevice()->publishDps({{"1", true}}, 2, outcome.success(),
                                                                         outcome.failure());
    EXPECT_EQ(outcome.failures, 1) << id;
    EXPECT_EQ(outcome.error.code(), kVXDeviceCoreErrorNotSupported) << id;
  }
  Outcome reset;
  KavoSmartDevice::deviceWithDeviceId("sig")->batchedDevice()->remove(reset.success(), reset.failure());
  EXPECT_EQ(reset.error.code(), kVXDeviceCoreErrorNotSupported);
}

}  // namespace
