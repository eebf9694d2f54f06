#pragma once
// The remote configuration hub: named settings that the cloud can change
// without a new release. A setting is addressed by group, name and key; group
// and name identify one configuration (a JSON object), the key one entry of
// it. The hub keeps configurations in a memory store and an encrypted disk
// store per cloud environment, pulls patches from the cloud, applies and
// stores them, and tells the observers of every changed key, on the main
// thread.

#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "VXConfigHub/VXConfigMetaData.h"
#include "VXConfigHub/VXConfigRemoteFetcher.h"
#include "VXConfigHub/VXConfigStore.h"
#include "VXConfigHub/VXConfigValue.h"
#include "vx/runtime/Class.h"
#include "vx/runtime/Object.h"

namespace vx {
class DispatchQueue;
}
class VXConfigUpdateScheduler;

inline constexpr std::string_view kVXConfigHubQueueLabel = "com.kavo.confighub";
// Analytics events of the hub.
inline constexpr std::string_view kVXConfigHubCoverageEventId = "64ac5c91c70e088e8706fc4892a5631e";
inline constexpr std::string_view kVXConfigHubFetchEventId = "f50ef440dd30f6572006797cfc943457";

class VXConfigObserver {
 public:
  using Callback = std::function<void(const std::string& group, const std::string& name, const std::string& key,
                                      const vx::Value& rawValue)>;
  VXConfigObserver(std::string group, std::string name, std::string key, Callback callback)
      : group_(std::move(group)), name_(std::move(name)), key_(std::move(key)), callback_(std::move(callback)) {}
  const std::string& group() const noexcept { return group_; }
  const std::string& name() const noexcept { return name_; }
  const std::string& key() const noexcept { return key_; }
  const Callback& callback() const noexcept { return callback_; }

 private:
  const std::string group_, name_, key_;
  const Callback callback_;
};

// group.name.key, the text observers are registered under.
std::string vxConfigObserverKey(std::string_view group, std::string_view name, std::string_view key);

class VXConfigHubCenter : public vx::Object, public VXConfigReaderProtocol, public VXConfigWriterProtocol {
  VX_DECLARE_CLASS(VXConfigHubCenter, vx::Object)
 public:
  using UpdateCompleteBlock = std::function<void(const vx::Error* error, const std::vector<VXConfigPatch>& patches)>;

  VXConfigHubCenter();
  ~VXConfigHubCenter() override;

  // The one hub, created on first use.
  static std::shared_ptr<VXConfigHubCenter> sharedInstance();
  // The hub if one exists, without creating it.
  static std::shared_ptr<VXConfigHubCenter> existingInstance();
  // Drops the hub (and with it its stores, observers and scheduler); the next
  // use creates a fresh one.
  static void resetForTesting();

  // --- Class operations (reached through VXConfigHub)
  static void start();
  static void startWithAppId(std::string_view appId);
  static void updateConfigsImmediately();
  static void setAPMLogEnable(bool enable);

  // --- Instance operations
  void setup();
  // The disk store of the current cloud environment; a change of environment
  // empties the memory store first.
  std::shared_ptr<VXConfigDiskStore> localStore();

  std::optional<VXConfigMetaData> configWithName(std::string_view name, std::string_view group) override;
  // Stored records, then the configurations the build uses that no store
  // has, then those asked for and found nowhere.
  std::vector<VXConfigMetaData> allMetaData() override;
  std::optional<vx::Dictionary> queryDataByConfigInfo(const VXConfigMetaData& meta) override;
  void setConfig(const VXConfigMetaData& meta, const vx::Dictionary& data) override;
  void batchSetConfigs(const std::vector<VXConfigMetaData>& metas,
                       const std::vector<vx::Dictionary>& dataArray) override;
  void removeConfigWithName(std::string_view name, std::string_view group) override;
  void removeConfig(const VXConfigMetaData& meta) override;
  void removeConfigs(const std::vector<VXConfigMetaData>& metas) override;

  // The raw entry of the configuration's data for the key; null for none.
  vx::Value valueForKey(std::string_view key, std::string_view name, std::string_view group);
  // Null when key, name or group is empty. Waits for the hub queue; never
  // call it from a task of that queue.
  std::shared_ptr<VXConfigObserver> addObserverForKey(std::string_view key, std::string_view name,
                                                      std::string_view group, VXConfigObserver::Callback callback);
  void removeObserver(const std::shared_ptr<VXConfigObserver>& observer);

  void updateConfigsFromRemoteWithCompleteBlock(UpdateCompleteBlock completeBlock);
  // Applies the patches on the hub queue, stores the results and queues the
  // observers of every changed key on the main queue.
  void updateMetaDataList(const std::vector<VXConfigMetaData>& metas, const std::vector<VXConfigPatch>& patches);
  void appendMissMatchWithName(std::string_view name, std::string_view group);
  void resetMissMatch();

  // --- State
  bool isSetup() const noexcept { return isSetup_.load(); }
  bool isUpdating() const noexcept { return isUpdating_.load(); }
  bool enableAPMLog() const noexcept { return enableAPMLog_.load(); }
  const std::shared_ptr<vx::DispatchQueue>& queue() const noexcept { return queue_; }
  std::shared_ptr<VXConfigMemoryStore> memoryStore() const;
  std::vector<VXConfigMetaData> missMatchList() const;
  std::shared_ptr<VXConfigUpdateScheduler> updateScheduler() const;
  VXConfigValuePtr apmTracker() const;
  // Observers registered under group.name.key (read on the hub queue).
  std::size_t observerCount(std::string_view observerKey);

  // The configurations the build declares it uses (see VXConfigUsage.h),
  // read once per process.
  static const std::vector<VXConfigMetaData>& userConfigUsage();
  // The records of "group:name" texts; other texts are ignored and
  // duplicates count once.
  static std::vector<VXConfigMetaData> parseConfigUsage(const std::vector<std::string>& texts);

 private:
  static void defineClass(vx::ClassBuilder<VXConfigHubCenter>& c);
  void sendFetchEvent(const vx::Error* error);
  void sendCoverageEvent(const vx::Value& trackerId);

  std::atomic<bool> isSetup_{false};
  std::atomic<bool> isUpdating_{false};
  std::atomic<bool> enableAPMLog_{true};
  std::shared_ptr<vx::DispatchQueue> queue_;

  mutable std::mutex stateMutex_;
  std::shared_ptr<VXConfigMemoryStore> memoryStore_;
  std::map<std::string, std::shared_ptr<VXConfigDiskStore>, std::less<>> localStoreMap_;
  std::string lastEnvironment_;
  std::shared_ptr<VXConfigRemoteFetcher> remoteFetcher_;
  std::shared_ptr<VXConfigUpdateScheduler> updateScheduler_;
  VXConfigValuePtr apmTracker_;
  vx::ScopedTimer schedulerTimer_;

  mutable std::mutex missMatchMutex_;
  std::vector<VXConfigMetaData> missMatchList_;

  // Touched only on the hub queue.
  std::map<std::string, std::vector<std::shared_ptr<VXConfigObserver>>, std::less<>> observersMap_;
};

// The facade callers use: the hub's class operations.
class VXConfigHub : public vx::Object {
  VX_DECLARE_CLASS(VXConfigHub, vx::Object)
 public:
  static void start() { VXConfigHubCenter::start(); }
  static void startWithAppId(std::string_view appId) { VXConfigHubCenter::startWithAppId(appId); }
  static vx::Value valueForKey(std::string_view key, std::string_view name, std::string_view group);
  static std::shared_ptr<VXConfigObserver> addObserverForKey(std::string_view key, std::string_view name,
                                                             std::string_view group,
                                                             VXConfigObserver::Callback callback);
  static void removeObserver(const std::shared_ptr<VXConfigObserver>& observer);
  static void updateConfigsImmediately() { VXConfigHubCenter::updateConfigsImmediately(); }
  static void setAPMLogEnable(bool enable) { VXConfigHubCenter::setAPMLogEnable(enable); }

 private:
  // Every class message the facade does not answer itself goes to the
  // hub centre's class.
  static void defineClass(vx::ClassBuilder<VXConfigHub>& c);
};

// Registers the hub's classes by name.
vx::Status VXConfigHubRegisterClasses();
