#pragma once
// Shared set-up of the home cache, topic, file, loader and message tests:
// a fresh sandbox and user defaults, the relation cache as at program load
// (owning the device core cache's queue), an MQTT channel with no session
// (or a scripted one when a test starts it), and a signed-in user record
// when a test asks for one. Everything shared is put back in TearDown.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "KavoSmartBaseKit/KavoSmartSDK.h"
#include "KavoSmartBaseKit/KavoSmartUser.h"
#include "KavoSmartBaseKit/KavoUser.h"
#include "KavoSmartDeviceCoreKit/VXDeviceCoreCache.h"
#include "KavoSmartDeviceCoreKit/VXDeviceModel.h"
#include "KavoSmartDeviceCoreKit/VXGroupModel.h"
#include "KavoSmartDeviceCoreKit/VXMeshModel.h"
#include "KavoSmartHomeKit/VXHomeDataCacheService.h"
#include "KavoSmartHomeKit/VXHomeModel.h"
#include "KavoSmartHomeKit/VXHomeNotifier.h"
#include "KavoSmartHomeKit/VXRoomModel.h"
#include "KavoSmartMQTTChannelKit/KavoSmartMQTTChannel.h"
#include "KavoSmartMQTTChannelKit/VXMQTTConfig.h"
#include "vx/sys/NotificationCenter.h"
#include "HomeTestSupport.h"
#include "vx/sys/RunLoop.h"
#include "vx/sys/Sandbox.h"
#include "vx/sys/UserDefaults.h"
#include "vx/testing/ScriptedMqttEngine.h"

namespace homecache_test {

using home_test::NotificationLog;

using Ids = std::vector<std::string>;


inline std::shared_ptr<VXDeviceModel> makeDevice(const std::string& devId, std::int64_t homeId = 0,
                                                 double activeTime = 0) {
  auto device = std::make_shared<VXDeviceModel>();
  device->devId = devId;
  device->homeId = homeId;
  device->activeTime = activeTime;
  return device;
}

inline std::shared_ptr<VXGroupModel> makeGroup(const std::string& groupId, std::int64_t homeId = 0,
                                               std::int64_t time = 0) {
  auto group = std::make_shared<VXGroupModel>();
  group->groupId = groupId;
  group->homeId = homeId;
  group->time = time;
  return group;
}

inline std::shared_ptr<VXHomeModel> makeHome(std::int64_t homeId, std::int64_t displayOrder = 0,
                                             std::int64_t role = 2) {
  auto home = std::make_shared<VXHomeModel>();
  home->homeId = homeId;
  home->displayOrder = displayOrder;
  home->role = role;
  home->name = "home " + std::to_string(homeId);
  return home;
}

inline std::shared_ptr<VXRoomModel> makeRoom(std::int64_t roomId, std::int64_t displayOrder = 0) {
  auto room = std::make_shared<VXRoomModel>();
  room->roomId = roomId;
  room->displayOrder = displayOrder;
  return room;
}

// A scripted MQTT session that also remembers unsubscriptions.
class RecordingMqttEngine : public vx::testing::ScriptedMqttEngine {
 public:
  void unsubscribe(const std::string& topic, Completion completion) override {
    {
      std::lock_guard lock(mutex_);
      unsubscriptions_.push_back(topic);
    }
    ScriptedMqttEngine::unsubscribe(topic, std::move(completion));
  }
  std::vector<std::string> unsubscriptions() const {
    std::lock_guard lock(mutex_);
    return unsubscriptions_;
  }

 private:
  mutable std::mutex mutex_;
  std::vector<std::string> unsubscriptions_;
};

template <class List>
Ids idsOf(const List& records) {
  Ids ids;
  for (const auto& record : records) {
    if constexpr (requires { record->devId; }) ids.push_back(record->devId);
    else if constexpr (requires { record->groupId; }) ids.push_back(record->groupId);
    else if constexpr (requires { record->roomId; }) ids.push_back(std::to_string(record->roomId));
    else ids.push_back(std::to_string(record->homeId));
  }
  return ids;
}

class HomeCacheFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    sandbox_.emplace();
    vx::UserDefaults::resetForTesting();
    KavoUser::resetForTesting();
    KavoSmartMQTTChannel::sharedInstance().resetForTesting();
    VXHomeDataCacheService::load();
    VXHomeDataCacheService::resetForTesting();
    savedAppVersion_ = KavoSmartSDK::sharedInstance()->appVersion();
  }
  void TearDown() override {
    flush();
    vx::RunLoop::main().runUntilIdle();
    VXHomeDataCacheService::resetForTesting();
    KavoSmartMQTTChannel::sharedInstance().resetForTesting();
    vx::RunLoop::main().runUntilIdle();
    KavoUser::resetForTesting();
    VXHomeNotifier::resetDeviceCacheKeyText();
    KavoSmartSDK::sharedInstance()->setAppVersion(savedAppVersion_);
    vx::UserDefaults::resetForTesting();
    sandbox_.reset();
  }

  static VXHomeDataCacheService& home() { return *VXHomeDataCacheService::sharedInstance(); }
  static VXDeviceCoreCache& core() { return *VXDeviceCoreCache::sharedInstance(); }
  // Waits until everything queued on the cache queue and the channel's
  // queue so far has run.
  static void flush() {
    home().serialQueue()->sync([] {});
    KavoSmartMQTTChannel::sharedInstance().internalQueue()->sync([] {});
    home().serialQueue()->sync([] {});
  }
  static void onQueue(const std::function<void()>& block) { home().serialQueue()->sync(block); }
  // A copy of one relation list, read on the queue.
  static Ids relation(VXHomeDataCacheService::RelationMap& (VXHomeDataCacheService::*map)(), const std::string& key) {
    Ids copy;
    onQueue([&] {
      auto& m = (home().*map)();
      if (auto it = m.find(key); it != m.end()) copy = it->second;
    });
    return copy;
  }
  static bool hasRelation(VXHomeDataCacheService::RelationMap& (VXHomeDataCacheService::*map)(),
                          const std::string& key) {
    bool found = false;
    onQueue([&] { found = (home().*map)().count(key) > 0; });
    return found;
  }
  // Records straight into the device core cache (no topic, no callback).
  // The records cached now: a change replaces a record, so one kept from
  // before shows the old values.
  static VXDeviceCoreCache::DeviceRef cachedDevice(const std::string& devId) {
    VXDeviceCoreCache::DeviceRef found;
    onQueue([&] {
      if (auto it = core().deviceData().find(devId); it != core().deviceData().end()) found = it->second;
    });
    return found;
  }
  static VXDeviceCoreCache::GroupRef cachedGroup(const std::string& groupId) {
    VXDeviceCoreCache::GroupRef found;
    onQueue([&] {
      if (auto it = core().groupData().find(groupId); it != core().groupData().end()) found = it->second;
    });
    return found;
  }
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
  static void signIn(const std::string& uid = "uid-1") {
    KavoSmartUser::sharedInstance()->setSid("sid-1");
    KavoSmartUser::sharedInstance()->setUid(uid);
  }
  // The session's notifications, as the session posts them (on this thread).
  static void postLogin() { vx::NotificationCenter::defaultCenter().post(kNotificationLoginSuccess); }
  static void postLogout() { vx::NotificationCenter::defaultCenter().post(kNotificationLogout); }
  // The installation identifier the device-cache key is built from.
  static void setInstallationId(const std::string& uuid) {
    vx::UserDefaults::standard()->setObject(vx::Value(uuid), "VXUniqueIdentifier");
  }

  // Starts the channel over a scripted session (not yet connected).
  std::shared_ptr<RecordingMqttEngine> startChannel() {
    auto engine = std::make_shared<RecordingMqttEngine>();
    auto& channel = KavoSmartMQTTChannel::sharedInstance();
    channel.setEngine(engine);
    VXMQTTConfig config;
    config.setClientId("client-1");
    config.setMbHost("127.0.0.1");
    config.setPort(1883);
    channel.startConnectToHostWithMqttConfig(config);
    return engine;
  }
  // Session events reach the channel delegates on the main queue; the
  // subscriptions they cause run on the channel's queue.
  static void connect(RecordingMqttEngine& engine) {
    engine.setConnected(true);
    settle();
  }
  static void disconnect(RecordingMqttEngine& engine) {
    engine.setConnected(false);
    settle();
  }
  static void settle() {
    vx::RunLoop::main().runUntilIdle();
    flush();
    vx::RunLoop::main().runUntilIdle();
  }
  // The topics subscribed since `from`, in order.
  static std::vector<std::string> subscribedSince(const RecordingMqttEngine& engine, std::size_t from) {
    auto all = engine.subscriptions();
    return std::vector<std::string>(all.begin() + static_cast<std::ptrdiff_t>(std::min(from, all.size())), all.end());
  }
  static bool contains(const std::vector<std::string>& list, const std::string& item) {
    return std::find(list.begin(), list.end(), item) != list.end();
  }

  std::optional<vx::TemporarySandbox> sandbox_;
  std::string savedAppVersion_;
};

}  // namespace homecache_test
