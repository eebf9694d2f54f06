#pragma once
// Shared by the home loader and home message tests: the SDK's cloud client
// pointed at the cloud stand-in on 127.0.0.1 with a signed-in session, the
// relation cache as at program load (owning the device core cache's queue),
// the MQTT channel on a scripted session, a fresh sandbox for the cache
// files, and helpers to answer a whole home from small fixtures and to wait
// for outcomes while the main loop runs.

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <tuple>
#include <type_traits>
#include <vector>

#include "KavoSmartBaseKit/KavoSmartSDK.h"
#include "KavoSmartBaseKit/KavoSmartUser.h"
#include "KavoSmartBaseKit/KavoUser.h"
#include "KavoSmartBaseKit/VXAppEnvConfig.h"
#include "KavoSmartBaseKit/VXSDKLog.h"
#include "KavoSmartCryption/VXAppKeyStore.h"
#include "KavoSmartDeviceCoreKit/VXDeviceCoreCache.h"
#include "KavoSmartDeviceCoreKit/VXDeviceModel.h"
#include "KavoSmartDeviceCoreKit/VXGroupModel.h"
#include "KavoSmartDeviceCoreKit/VXMeshModel.h"
#include "KavoSmartHomeKit/VXHomeCacheFiles.h"
#include "KavoSmartHomeKit/VXHomeDataCacheService.h"
#include "KavoSmartHomeKit/VXHomeMessageHandler.h"
#include "KavoSmartHomeKit/VXHomeModel.h"
#include "KavoSmartHomeKit/VXHomeNotifier.h"
#include "KavoSmartHomeKit/VXRoomModel.h"
#include "KavoSmartMQTTChannelKit/KavoSmartMQTTChannel.h"
#include "vx/runtime/Error.h"
#include "vx/runtime/Json.h"
#include "vx/runtime/Value.h"
#include "vx/sys/Clock.h"
#include "vx/sys/NotificationCenter.h"
#include "HomeTestSupport.h"
#include "vx/sys/RunLoop.h"
#include "vx/sys/Sandbox.h"
#include "vx/sys/UserDefaults.h"
#include "vx/testing/CloudStandIn.h"
#include "vx/testing/ScriptedMqttEngine.h"
#include "vx/testing/SdkStandIn.h"

namespace homeloader_test {

using home_test::NotificationLog;
using home_test::Outcome;
using home_test::json;
using home_test::expectCloudError;

using vx::testing::CloudAnswer;
using Ids = std::vector<std::string>;

// A value as JSON text, so that a failed comparison shows what differs.
inline std::string text(const vx::Value& value) { return vx::toJson(value); }

// The home kit's log lines of warning level and above while it lives.
class WarningLogCapture {
 public:
  WarningLogCapture()
      : token_(vx::NotificationCenter::defaultCenter().addObserver(
            std::string(kKavoSmartLogNotification), [this](const vx::Notification& n) {
              const auto level = n.userInfo.find("level");
              const auto message = n.userInfo.find("message");
              if (level == n.userInfo.end() || level->second.asInt() < VXLogLevelWarning) return;
              std::lock_guard lock(mutex_);
              messages_.push_back(message == n.userInfo.end() ? std::string() : message->second.asString());
            })) {
    previous_ = KavoSmartSDK::sharedInstance()->valueForKey("logToVXLogLibrary");
    KavoSmartSDK::sharedInstance()->setValue(true, "logToVXLogLibrary");
  }
  ~WarningLogCapture() { KavoSmartSDK::sharedInstance()->setValue(previous_, "logToVXLogLibrary"); }
  std::vector<std::string> messages() const {
    std::lock_guard lock(mutex_);
    return messages_;
  }
  // Lines holding the text.
  std::size_t count(std::string_view text) const {
    std::size_t n = 0;
    for (const auto& line : messages()) n += line.find(text) != std::string::npos ? 1 : 0;
    return n;
  }

 private:
  mutable std::mutex mutex_;
  std::vector<std::string> messages_;
  vx::Value previous_;
  vx::ObserverToken token_;
};

template <class List>
Ids idsOf(const List& records) {
  Ids ids;
  for (const auto& record : records) {
    if constexpr (requires { record->devId; })
      ids.push_back(record->devId);
    else if constexpr (requires { record->groupId; })
      ids.push_back(record->groupId);
    else if constexpr (requires { record->meshId; })
      ids.push_back(record->meshId);
    else if constexpr (requires { record->roomId; })
      ids.push_back(std::to_string(record->roomId));
    else
      ids.push_back(std::to_string(record->homeId));
  }
  return ids;
}

// The APIs of a whole-home load and a small home answering them: home 1001
// with room 11, group g1, own devices d1 and d2 (products p1, p2), d9 whose
// product is unknown, d8 without a product, a shared device sd1, a maker mesh m1 (m2 unused) and a
// SIG mesh s1.
struct HomeAnswers {
  static constexpr std::int64_t kHomeId = 1001;
  vx::Value mesh = json(R"({"mesh": [{"meshId": "m1", "localKey": "mk1", "pv": "1.0"}, {"meshId": "m2"}],
                            "sigmesh": [{"meshId": "s1", "meshKey": "ak1", "localKey": "sk1", "pv": "1.1"}]})");
  vx::Value location = json(R"({"gid": 1001, "name": "Flat", "role": 2,
                                "rooms": [{"id": 11, "name": "Kitchen", "displayOrder": 1}]})");
  vx::Value groups = json(R"([{"id": "g1", "productId": "pg", "name": "Lights", "time": 5}])");
  vx::Value devices = json(R"([{"devId": "d1", "productId": "p1", "name": "Lamp", "localKey": "k1", "pv": 2.2},
                               {"devId": "d2", "productId": "p2", "localKey": "k2"},
                               {"devId": "d9", "productId": "pX"},
                               {"devId": "d8"}])");
  vx::Value ruleDevices = json(R"([{"devId": "d1", "productId": "p1", "name": "rule copy"},
                                   {"devId": "d3", "productId": "p1"}])");
  vx::Value relations = json(R"({"2": [{"id": 1001, "children": {"4": [{"id": 11}]}}],
                                 "5": [{"id": "g1", "children": {"6": [{"id": "d1"}, {"id": "d2"}]}}]})");
  vx::Value order = json(R"([{"bizId": "d1", "bizType": 6, "roomId": 11, "displayOrder": 3, "homeDisplayOrder": 4}])");
  vx::Value sharedGroups = json(R"([])");
  vx::Value sharedDevices = json(R"([{"devId": "sd1", "productId": "p2"}, {"devId": "sd2", "productId": "pX"}])");
  vx::Value standardConfigs = json(R"([{"productId": "p1", "statusSchemaList": [{"strategyName": "first"}],
                                        "functionSchemaList": []},
                                       {"productId": "p1", "statusSchemaList": [], "functionSchemaList": []}])");
  vx::Value productRefs = json(R"([{"productId": "p1", "configMetas": {"panel": "lamp"}}])");
  vx::Value products = json(R"([{"id": "p1", "name": "Product lamp", "category": "dj"},
                                {"id": "p2", "name": "Plug", "category": "cz"},
                                {"id": "pg", "name": "Group product"}])");

  // API name -> its answer, in the order of the first batch, then the second.
  std::vector<std::pair<std::string, vx::Value>> all() const {
    return {{"kavo.m.my.group.mesh.list", mesh},
            {"kavo.m.location.get", location},
            {"kavo.m.my.group.device.group.list", groups},
            {"kavo.m.my.group.device.list", devices},
            {"kavo.m.my.rule.device.list", ruleDevices},
            {"kavo.m.my.group.device.relation.list", relations},
            {"kavo.m.my.group.device.sort.list", order},
            {"kavo.m.my.shared.device.group.list", sharedGroups},
            {"kavo.m.my.shared.device.list", sharedDevices},
            {"kavo.m.product.standard.config.list", standardConfigs},
            {"kavo.m.device.product.ref.list", productRefs},
            {"kavo.m.device.ref.info.my.list", products}};
  }
};

class HomeCloudFixture : public ::testing::Test {
 protected:
  static constexpr const char* kSid = "sid-homeloader";
  static constexpr const char* kEcode = "ecode-homeloader";
  static constexpr const char* kUid = "uid-homeloader";

  void SetUp() override {
    vx::Clock::setShared(clock_);
    resetSdk();
    KavoSmartMQTTChannel::sharedInstance().resetForTesting();
    engine_ = vx::testing::ScriptedMqttEngine::install();
    VXHomeDataCacheService::load();
    VXHomeDataCacheService::resetForTesting();
    VXHomeMessageHandler::resetForTesting();
    ASSERT_TRUE(standIn_.start().ok());
    auto user = KavoUser::sharedInstanceForEditing();
    user->setSid(kSid);
    user->setEcode(kEcode);
    user->setUid(kUid);
    cloud_.addSession(kSid, kEcode);
    drain();
    cloud_.clearCalls();
  }

  void TearDown() override {
    vx::testing::SdkStandIn::waitForNoRunningCalls();
    flush();
    drain();
    standIn_.stop();
    VXHomeMessageHandler::resetForTesting();
    VXHomeDataCacheService::resetForTesting();
    KavoSmartMQTTChannel::sharedInstance().resetForTesting();
    drain();
    resetSdk();
    VXHomeNotifier::resetDeviceCacheKeyText();
    vx::Clock::setShared(nullptr);
  }

  static void resetSdk() { home_test::resetSdk(); }

  static VXHomeDataCacheService& home() { return *VXHomeDataCacheService::sharedInstance(); }
  static VXDeviceCoreCache& core() { return *VXDeviceCoreCache::sharedInstance(); }

  static void drain() { vx::RunLoop::main().runUntilIdle(); }
  // Everything queued on the cache queue and the channel's queue so far.
  static void flush() {
    home().serialQueue()->sync([] {});
    KavoSmartMQTTChannel::sharedInstance().internalQueue()->sync([] {});
    home().serialQueue()->sync([] {});
  }
  static bool waitFor(const std::function<bool()>& condition) {
    return vx::testing::SdkStandIn::waitFor(condition, std::chrono::seconds(15));
  }
  // Waits for the outcome, then lets every running call end, so that a
  // late second block would be seen.
  template <class O>
  static bool waitForEnd(const O& outcome) {
    const bool ended = waitFor([&] { return outcome.ended() > 0; });
    vx::testing::SdkStandIn::waitForNoRunningCalls();
    flush();
    drain();
    return ended;
  }
  // Lets every cloud call started so far (and those they start) end.
  static void settle() {
    for (int i = 0; i < 3; ++i) {
      vx::testing::SdkStandIn::waitForNoRunningCalls();
      flush();
      drain();
    }
  }

  void answer(const HomeAnswers& answers) {
    for (const auto& [api, result] : answers.all()) cloud_.setAnswer(api, CloudAnswer::success(result));
  }
  // Records straight into the caches, on their queue.
  static void storeDevice(const std::shared_ptr<const VXDeviceModel>& device) {
    home().serialQueue()->sync([&] { core().deviceData()[device->devId] = device; });
  }
  static void storeHome(std::int64_t homeId, std::int64_t role) {
    auto record = std::make_shared<VXHomeModel>();
    record->homeId = homeId;
    record->role = role;
    record->name = "home " + std::to_string(homeId);
    home().updateHomeInfo(record);
    flush();
  }
  // The API names of the entries of each batch call, in order.
  std::vector<Ids> batches() const {
    std::vector<Ids> out;
    for (const auto& call : cloud_.callsTo("kavo.m.api.batch.invoke")) {
      Ids apis;
      for (const vx::Value& entry : call.postData["apis"].asArray()) apis.push_back(entry["a"].asString());
      out.push_back(std::move(apis));
    }
    return out;
  }
  static bool detailFileExists() { return std::filesystem::exists(VXHomeCacheFiles::homeDetailPath()); }

  vx::TemporarySandbox sandbox_;
  std::shared_ptr<vx::ManualClock> clock_ = std::make_shared<vx::ManualClock>();
  static vx::testing::CloudStandIn::Options standInOptions() {
    vx::testing::CloudStandIn::Options options;
    // Batch entries plain inside the batch's sealed answer, as the readers
    // of whole batches take them.
    options.sealBatchEntries = false;
    return options;
  }

  vx::testing::SdkStandIn standIn_{standInOptions()};
  vx::testing::CloudStandIn& cloud_ = standIn_.cloud();
  std::shared_ptr<vx::testing::ScriptedMqttEngine> engine_;
};

}  // namespace homeloader_test
