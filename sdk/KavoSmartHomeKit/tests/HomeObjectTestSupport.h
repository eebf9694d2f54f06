#pragma once
// Shared by the home object, room object, record and preference tests: the
// home data cache as at program load (owning the device core cache's queue),
// an in-process cloud transport answering by API name, a recording home
// delegate, and helpers that file records into both caches. Everything
// shared is put back in TearDown.

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <tuple>
#include <type_traits>
#include <vector>

#include "KavoSmartBaseKit/KavoSmartSDK.h"
#include "KavoSmartBaseKit/KavoSmartUser.h"
#include "KavoSmartBaseKit/KavoUser.h"
#include "KavoSmartBaseKit/VXApiTestTransport.h"
#include "KavoSmartBaseKit/VXStorageUploadService.h"
#include "KavoSmartDeviceCoreKit/VXDeviceCoreCache.h"
#include "KavoSmartDeviceCoreKit/VXDeviceModel.h"
#include "KavoSmartDeviceCoreKit/VXDeviceOtaStatusModel.h"
#include "KavoSmartDeviceCoreKit/VXFirmwareUpgradeModel.h"
#include "KavoSmartDeviceCoreKit/VXGroupModel.h"
#include "KavoSmartDeviceCoreKit/VXMeshModel.h"
#include "KavoSmartHomeKit/VXHomeDataCacheService.h"
#include "KavoSmartHomeKit/VXHomeDelegate.h"
#include "KavoSmartHomeKit/VXHomeFacade.h"
#include "KavoSmartHomeKit/VXHomeModel.h"
#include "KavoSmartHomeKit/VXRoomModel.h"
#include "KavoSmartMQTTChannelKit/KavoSmartMQTTChannel.h"
#include "vx/runtime/Json.h"
#include "vx/sys/NotificationCenter.h"
#include "HomeTestSupport.h"
#include "vx/sys/RunLoop.h"
#include "vx/sys/Sandbox.h"
#include "vx/sys/UserDefaults.h"
#include "vx/testing/Wait.h"

namespace homeobj_test {

// The home the home-object tests work in.
inline constexpr std::int64_t kHome = 4100;

using home_test::NotificationLog;
using home_test::Outcome;
using home_test::json;

// Every delegate call as one line: "<method> <argument>" (thread-safe).
class RecordingDelegate : public VXHomeDelegate {
 public:
  std::vector<std::string> calls() const {
    std::lock_guard lock(mutex_);
    return calls_;
  }
  void clear() {
    std::lock_guard lock(mutex_);
    calls_.clear();
  }
  std::optional<VXFirmwareUpgradeStatusModel> lastFirmwareStatus() const {
    std::lock_guard lock(mutex_);
    return firmware_;
  }
  std::optional<vx::Dictionary> lastDictionary() const {
    std::lock_guard lock(mutex_);
    return dictionary_;
  }
  std::shared_ptr<const VXRoomModel> lastRoom() const {
    std::lock_guard lock(mutex_);
    return room_;
  }

  void homeDidUpdateInfo(VXHomeFacade&) override { add("homeDidUpdateInfo"); }
  void homeDidUpdateSharedInfo(VXHomeFacade&) override { add("homeDidUpdateSharedInfo"); }
  void homeDidAddRoom(VXHomeFacade&, const std::shared_ptr<const VXRoomModel>& room) override {
    add("homeDidAddRoom " + roomText(room), room);
  }
  void homeDidRemoveRoom(VXHomeFacade&, std::int64_t roomId) override {
    add("homeDidRemoveRoom " + std::to_string(roomId));
  }
  void homeRoomInfoUpdate(VXHomeFacade&, const std::shared_ptr<const VXRoomModel>& room) override {
    add("homeRoomInfoUpdate " + roomText(room), room);
  }
  void homeRoomRelationUpdate(VXHomeFacade&, const std::shared_ptr<const VXRoomModel>& room) override {
    add("homeRoomRelationUpdate " + roomText(room), room);
  }
  void homeDidAddDeivice(VXHomeFacade&, const std::shared_ptr<const VXDeviceModel>& device) override {
    add("homeDidAddDeivice " + device->devId);
  }
  void homeDidRemoveDeivice(VXHomeFacade&, const std::string& devId) override { add("homeDidRemoveDeivice " + devId); }
  void homeDeviceInfoUpdate(VXHomeFacade&, const std::shared_ptr<const VXDeviceModel>& device) override {
    add("homeDeviceInfoUpdate " + device->devId);
  }
  void homeDeviceDpsUpdate(VXHomeFacade&, const std::shared_ptr<const VXDeviceModel>& device,
                           const vx::Dictionary& dps) override {
    add("homeDeviceDpsUpdate " + device->devId, nullptr, dps);
  }
  void homeDeviceWarningInfoUpdate(VXHomeFacade&, const std::shared_ptr<const VXDeviceModel>& device,
                                   const vx::Dictionary& payload) override {
    add("homeDeviceWarningInfoUpdate " + device->devId, nullptr, payload);
  }
  void homeDeviceFirmwareUpgradeStatusModel(VXHomeFacade&, const std::shared_ptr<const VXDeviceModel>& device,
                                            const VXFirmwareUpgradeStatusModel& status) override {
    std::lock_guard lock(mutex_);
    firmware_ = status;
    calls_.push_back("homeDeviceFirmwareUpgradeStatusModel " + device->devId);
  }
  void homeDidUpdateOTAModelList(VXHomeFacade&,
                                 const std::vector<std::shared_ptr<const VXDeviceOtaStatusModel>>& list) override {
    add("homeDidUpdateOTAModelList " + std::to_string(list.size()));
  }
  void homeDidAddGroup(VXHomeFacade&, const std::shared_ptr<const VXGroupModel>& group) override {
    add("homeDidAddGroup " + group->groupId);
  }
  void homeGroupDpsUpdate(VXHomeFacade&, const std::shared_ptr<const VXGroupModel>& group,
                          const vx::Dictionary& dps) override {
    add("homeGroupDpsUpdate " + group->groupId, nullptr, dps);
  }
  void homeDidRemoveGroup(VXHomeFacade&, const std::string& groupId) override { add("homeDidRemoveGroup " + groupId); }
  void homeGroupInfoUpdate(VXHomeFacade&, const std::shared_ptr<const VXGroupModel>& group) override {
    add("homeGroupInfoUpdate " + group->groupId);
  }
  void homeDidUpdateRoomInfo(VXHomeFacade&) override { add("homeDidUpdateRoomInfo"); }
  void homeDeviceUpgradeStatus(VXHomeFacade&, const std::shared_ptr<const VXDeviceModel>& device,
                               std::int64_t upgradeStatus) override {
    add("homeDeviceUpgradeStatus " + device->devId + " " + std::to_string(upgradeStatus));
  }

 private:
  static std::string roomText(const std::shared_ptr<const VXRoomModel>& room) {
    return room ? std::to_string(room->roomId) : std::string("none");
  }
  void add(std::string line, std::shared_ptr<const VXRoomModel> room = nullptr,
           std::optional<vx::Dictionary> dictionary = std::nullopt) {
    std::lock_guard lock(mutex_);
    calls_.push_back(std::move(line));
    if (room) room_ = std::move(room);
    if (dictionary) dictionary_ = std::move(dictionary);
  }

  mutable std::mutex mutex_;
  std::vector<std::string> calls_;
  std::optional<VXFirmwareUpgradeStatusModel> firmware_;
  std::optional<vx::Dictionary> dictionary_;
  std::shared_ptr<const VXRoomModel> room_;
};

inline std::shared_ptr<VXDeviceModel> makeDevice(const std::string& devId, std::int64_t homeId,
                                                 bool isShare = false) {
  auto device = std::make_shared<VXDeviceModel>();
  device->devId = devId;
  device->homeId = homeId;
  device->isShare = isShare;
  device->localKey = "key-" + devId;
  return device;
}

inline std::shared_ptr<VXGroupModel> makeGroup(const std::string& groupId, std::int64_t homeId,
                                               bool isShare = false) {
  auto group = std::make_shared<VXGroupModel>();
  group->groupId = groupId;
  group->homeId = homeId;
  group->isShare = isShare;
  return group;
}

inline std::shared_ptr<VXHomeModel> makeHome(std::int64_t homeId, const std::string& name = "Home") {
  auto home = std::make_shared<VXHomeModel>();
  home->homeId = homeId;
  home->name = name;
  return home;
}

inline std::shared_ptr<VXRoomModel> makeRoom(std::int64_t roomId, const std::string& name, std::int64_t order = 0) {
  auto room = std::make_shared<VXRoomModel>();
  room->roomId = roomId;
  room->name = name;
  room->displayOrder = order;
  return room;
}

class HomeObjectFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    sandbox_.emplace();
    vx::UserDefaults::resetForTesting();
    KavoUser::resetForTesting();
    KavoSmartUser::sharedInstance()->resetForTesting();
    KavoSmartMQTTChannel::sharedInstance().resetForTesting();
    VXHomeDataCacheService::load();
    VXHomeDataCacheService::resetForTesting();
    transport_.emplace();
  }
  void TearDown() override {
    drain();
    transport_.reset();
    VXStorageUploadService::resetUploadSessionForTesting();
    flush();
    VXHomeDataCacheService::resetForTesting();
    KavoSmartMQTTChannel::sharedInstance().resetForTesting();
    drain();
    KavoSmartUser::sharedInstance()->resetForTesting();
    KavoUser::resetForTesting();
    vx::UserDefaults::resetForTesting();
    sandbox_.reset();
  }

  static VXHomeDataCacheService& homeCache() { return *VXHomeDataCacheService::sharedInstance(); }
  static VXDeviceCoreCache& core() { return *VXDeviceCoreCache::sharedInstance(); }
  // Everything queued on the cache queue so far has run.
  static void flush() { homeCache().serialQueue()->sync([] {}); }
  static void onQueue(const std::function<void()>& block) { homeCache().serialQueue()->sync(block); }
  // Runs the main loop dry (cloud answers of the test transport arrive there).
  static void drain() {
    vx::RunLoop::main().runUntilIdle();
    flush();
    vx::RunLoop::main().runUntilIdle();
  }
  // For work on other threads (the PUT of an upload): drives the main loop
  // until the condition holds; false after a wall-clock guard.
  static bool waitFor(const std::function<bool()>& condition) {
    return vx::testing::waitFor(condition);
  }

  // A home with rooms in the home data cache.
  static std::shared_ptr<VXHomeModel> fileHome(std::int64_t homeId,
                                               std::vector<std::shared_ptr<const VXRoomModel>> rooms = {}) {
    auto home = makeHome(homeId);
    homeCache().updateHomeInfo(home);
    homeCache().updateRoomList(std::move(rooms), homeId);
    flush();
    return home;
  }
  // Records straight into the device core cache (no topic, no callback).
  static void storeDevices(const std::vector<std::shared_ptr<const VXDeviceModel>>& devices) {
    onQueue([&] {
      for (const auto& d : devices) core().deviceData()[d->devId] = d;
    });
  }
  static void storeGroups(const std::vector<std::shared_ptr<const VXGroupModel>>& groups) {
    onQueue([&] {
      for (const auto& g : groups) core().groupData()[g->groupId] = g;
    });
  }
  static void signIn(const std::string& uid) {
    KavoSmartUser::sharedInstance()->setSid("sid-" + uid);
    KavoSmartUser::sharedInstance()->setUid(uid);
  }

  VXApiTestTransport& transport() { return *transport_; }
  // The post data of the only call of the API (checked), with its version.
  vx::Dictionary onlyPost(const std::string& api, const std::string& version) {
    auto calls = transport().callsOf(api);
    EXPECT_EQ(calls.size(), 1u) << api;
    if (calls.empty()) return {};
    EXPECT_EQ(calls.back().version, version) << api;
    return calls.back().postData;
  }

  std::optional<vx::TemporarySandbox> sandbox_;
  std::optional<VXApiTestTransport> transport_;
};

}  // namespace homeobj_test
