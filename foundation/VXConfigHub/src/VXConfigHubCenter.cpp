#include "VXConfigHub/VXConfigHubCenter.h"

#include <algorithm>
#include <chrono>
#include <set>

#include "ConfigPrimitives.h"
#include "KavoSmartBaseKit/KavoSmartSDK.h"
#include "VXAPMLibrary/VXAPMServices.h"
#include "VXConfigHub/VXConfigHubSettings.h"
#include "VXConfigHub/VXConfigUpdateScheduler.h"
#include "VXConfigHub/VXConfigUsage.h"
#include "VXLogMacro/VXLogMacro.h"
#include "vx/runtime/Message.h"
#include "vx/sys/DispatchQueue.h"
#include "vx/sys/Sandbox.h"

// The hub's own settings, asked for before any store has them.
VX_CONFIG_USAGE("ziriviv", "tracker");
VX_CONFIG_USAGE("ziriviv", "config");

namespace {

struct SharedHub {
  std::mutex mutex;
  std::shared_ptr<VXConfigHubCenter> hub;
};
// Never destroyed: values held by other process-lifetime objects still find
// the hub (or its absence) while the process ends.
SharedHub& sharedHub() {
  static auto* shared = new SharedHub;
  return *shared;
}

vx::Error hubError(VXConfigHubErrorCode code, const char* message) {
  return vx::Error(std::string(kVXConfigHubErrorDomain), code, message);
}

const char* environmentName(std::int64_t env) {
  switch (env) {
    case 0: return "daily";
    case 1: return "prepare";
    default: return "release";
  }
}

}  // namespace

std::string vxConfigObserverKey(std::string_view group, std::string_view name, std::string_view key) {
  std::string text;
  text.reserve(group.size() + name.size() + key.size() + 2);
  text.append(group).append(".").append(name).append(".").append(key);
  return text;
}

// ---------------------------------------------------------------------------
// The shared hub and its class operations

VXConfigHubCenter::VXConfigHubCenter()
    : queue_(vx::DispatchQueue::serial(std::string(kVXConfigHubQueueLabel))), lastEnvironment_(environmentName(2)) {}

VXConfigHubCenter::~VXConfigHubCenter() = default;

std::shared_ptr<VXConfigHubCenter> VXConfigHubCenter::sharedInstance() {
  auto& shared = sharedHub();
  std::lock_guard lock(shared.mutex);
  if (!shared.hub) shared.hub = std::make_shared<VXConfigHubCenter>();
  return shared.hub;
}

std::shared_ptr<VXConfigHubCenter> VXConfigHubCenter::existingInstance() {
  auto& shared = sharedHub();
  std::lock_guard lock(shared.mutex);
  return shared.hub;
}

void VXConfigHubCenter::resetForTesting() {
  std::shared_ptr<VXConfigHubCenter> old;
  {
    auto& shared = sharedHub();
    std::lock_guard lock(shared.mutex);
    old = std::move(shared.hub);
  }
  // Released outside the lock: its values remove their observers through
  // existingInstance().
  old.reset();
}

void VXConfigHubCenter::start() { sharedInstance()->setup(); }

void VXConfigHubCenter::startWithAppId(std::string_view) { start(); }

void VXConfigHubCenter::updateConfigsImmediately() { sharedInstance()->updateConfigsFromRemoteWithCompleteBlock(nullptr); }

void VXConfigHubCenter::setAPMLogEnable(bool enable) { sharedInstance()->enableAPMLog_ = enable; }

// ---------------------------------------------------------------------------
// Set-up and stores

void VXConfigHubCenter::setup() {
  std::weak_ptr<VXConfigHubCenter> weak = std::static_pointer_cast<VXConfigHubCenter>(shared_from_this());
  {
    std::lock_guard lock(stateMutex_);
    localStoreMap_.clear();
    memoryStore_ = std::make_shared<VXConfigMemoryStore>();
    remoteFetcher_ = std::make_shared<VXConfigRemoteFetcher>();
  }
  isSetup_ = true;

  // The scheduler (and with it the first pull) comes a little after launch.
  vx::TimerHandle timer = vx::DispatchQueue::main()->after(std::chrono::seconds(3), [weak] {
    auto self = weak.lock();
    if (!self) return;
    auto scheduler = VXConfigUpdateScheduler::initWithUpdateTrigger([weak] {
      if (auto hub = weak.lock()) hub->updateConfigsFromRemoteWithCompleteBlock(nullptr);
    });
    std::lock_guard lock(self->stateMutex_);
    self->updateScheduler_ = std::move(scheduler);
  });

  auto tracker = VXConfigValue::initWithKey(
      "id", "tracker", "ziriviv", VXConfigValueClass::string(), vx::Value(""),
      [weak](const std::string&, const std::string&, const std::string&, const vx::Value&, const vx::Value& newValue) {
        if (auto self = weak.lock()) self->sendCoverageEvent(newValue);
      });
  std::lock_guard lock(stateMutex_);
  schedulerTimer_ = std::move(timer);
  apmTracker_ = std::move(tracker);
}

std::shared_ptr<VXConfigDiskStore> VXConfigHubCenter::localStore() {
  const std::string environment = environmentName(KavoSmartSDK::sharedInstance()->env());
  std::lock_guard lock(stateMutex_);
  if (environment != lastEnvironment_) {
    if (memoryStore_) memoryStore_->clearMemoryStore();
    lastEnvironment_ = environment;
  }
  if (auto it = localStoreMap_.find(environment); it != localStoreMap_.end()) return it->second;
  const auto documents = vx::Sandbox::documents();
  if (documents.empty()) {
    // Without a sandbox the hub keeps its configurations in memory only.
    return nullptr;
  }
  auto store = VXConfigDiskStore::initWithRootDirectory(documents / ("VXConfigHub_" + environment),
                                                        &VXConfigDataCrypto::encryptLocalData,
                                                        &VXConfigDataCrypto::decryptLocalData);
  localStoreMap_.emplace(environment, store);
  return store;
}

std::shared_ptr<VXConfigMemoryStore> VXConfigHubCenter::memoryStore() const {
  std::lock_guard lock(stateMutex_);
  return memoryStore_;
}

std::shared_ptr<VXConfigUpdateScheduler> VXConfigHubCenter::updateScheduler() const {
  std::lock_guard lock(stateMutex_);
  return updateScheduler_;
}

VXConfigValuePtr VXConfigHubCenter::apmTracker() const {
  std::lock_guard lock(stateMutex_);
  return apmTracker_;
}

// ---------------------------------------------------------------------------
// Reads

std::optional<VXConfigMetaData> VXConfigHubCenter::configWithName(std::string_view name, std::string_view group) {
  if (name.empty() || group.empty() || !isSetup()) return std::nullopt;
  auto disk = localStore();
  if (auto meta = memoryStore()->configWithName(name, group)) return meta;
  if (disk) {
    if (auto meta = disk->configWithName(name, group)) return meta;
  }
  appendMissMatchWithName(name, group);
  return std::nullopt;
}

std::optional<vx::Dictionary> VXConfigHubCenter::queryDataByConfigInfo(const VXConfigMetaData& meta) {
  if (!isSetup()) return std::nullopt;
  auto disk = localStore();
  auto memory = memoryStore();
  if (auto data = memory->queryDataByConfigInfo(meta)) return data;
  if (!disk) return std::nullopt;
  auto data = disk->queryDataByConfigInfo(meta);
  // Each configuration read from disk is kept in memory afterwards.
  if (data) memory->setConfig(meta, *data);
  return data;
}

vx::Value VXConfigHubCenter::valueForKey(std::string_view key, std::string_view name, std::string_view group) {
  auto meta = configWithName(name, group);
  if (!meta) return {};
  auto data = queryDataByConfigInfo(*meta);
  if (!data) return {};
  auto it = data->find(key);
  return it == data->end() ? vx::Value() : it->second;
}

std::vector<VXConfigMetaData> VXConfigHubCenter::allMetaData() {
  if (!isSetup()) return {};
  auto disk = localStore();
  std::vector<VXConfigMetaData> metas = disk ? disk->allMetaData() : memoryStore()->allMetaData();
  std::set<std::pair<std::string, std::string>> stored;
  for (const auto& meta : metas) stored.emplace(meta.group, meta.name);
  for (const auto& usage : userConfigUsage()) {
    if (!stored.contains({usage.group, usage.name})) metas.push_back(usage);
  }
  auto misses = missMatchList();
  metas.insert(metas.end(), misses.begin(), misses.end());
  return metas;
}

std::vector<VXConfigMetaData> VXConfigHubCenter::parseConfigUsage(const std::vector<std::string>& texts) {
  // A set: duplicates collapse, and the declared order does not matter.
  const std::set<std::string> unique(texts.begin(), texts.end());
  std::vector<VXConfigMetaData> metas;
  for (const auto& text : unique) {
    const auto colon = text.find(':');
    if (colon == std::string::npos || text.find(':', colon + 1) != std::string::npos) continue;
    auto meta = VXConfigMetaData::createMetaDataWithGroup(text.substr(0, colon), text.substr(colon + 1), 0,
                                                          std::nullopt);
    if (meta) metas.push_back(std::move(*meta));
  }
  return metas;
}

const std::vector<VXConfigMetaData>& VXConfigHubCenter::userConfigUsage() {
  static const std::vector<VXConfigMetaData> usage = parseConfigUsage(VXConfigUsageRegistry::entries());
  return usage;
}

void VXConfigHubCenter::appendMissMatchWithName(std::string_view name, std::string_view group) {
  auto meta = VXConfigMetaData::createMetaDataWithGroup(std::string(group), std::string(name), 0, std::nullopt);
  if (!meta) return;
  std::lock_guard lock(missMatchMutex_);
  const bool known = std::any_of(missMatchList_.begin(), missMatchList_.end(),
                                 [&](const VXConfigMetaData& m) { return m.isSameSeriesTo(*meta); });
  if (!known) missMatchList_.push_back(std::move(*meta));
}

void VXConfigHubCenter::resetMissMatch() {
  std::lock_guard lock(missMatchMutex_);
  missMatchList_.clear();
}

std::vector<VXConfigMetaData> VXConfigHubCenter::missMatchList() const {
  std::lock_guard lock(missMatchMutex_);
  return missMatchList_;
}

// ---------------------------------------------------------------------------
// Writes: the memory store first, then the disk store of the environment

void VXConfigHubCenter::setConfig(const VXConfigMetaData& meta, const vx::Dictionary& data) {
  if (!isSetup()) return;
  auto disk = localStore();
  memoryStore()->setConfig(meta, data);
  if (disk) disk->setConfig(meta, data);
}

void VXConfigHubCenter::batchSetConfigs(const std::vector<VXConfigMetaData>& metas,
                                        const std::vector<vx::Dictionary>& dataArray) {
  if (!isSetup() || metas.empty() || dataArray.empty()) return;
  auto disk = localStore();
  memoryStore()->batchSetConfigs(metas, dataArray);
  if (disk) disk->batchSetConfigs(metas, dataArray);
}

void VXConfigHubCenter::removeConfigWithName(std::string_view name, std::string_view group) {
  if (!isSetup()) return;
  auto disk = localStore();
  memoryStore()->removeConfigWithName(name, group);
  if (disk) disk->removeConfigWithName(name, group);
}

void VXConfigHubCenter::removeConfig(const VXConfigMetaData& meta) {
  if (!isSetup()) return;
  auto disk = localStore();
  memoryStore()->removeConfig(meta);
  if (disk) disk->removeConfig(meta);
}

void VXConfigHubCenter::removeConfigs(const std::vector<VXConfigMetaData>& metas) {
  if (!isSetup()) return;
  auto disk = localStore();
  memoryStore()->removeConfigs(metas);
  if (disk) disk->removeConfigs(metas);
}

// ---------------------------------------------------------------------------
// Observers

std::shared_ptr<VXConfigObserver> VXConfigHubCenter::addObserverForKey(std::string_view key, std::string_view name,
                                                                       std::string_view group,
                                                                       VXConfigObserver::Callback callback) {
  if (key.empty() || name.empty() || group.empty()) return nullptr;
  auto observer = std::make_shared<VXConfigObserver>(std::string(group), std::string(name), std::string(key),
                                                     std::move(callback));
  queue_->sync([&] { observersMap_[vxConfigObserverKey(group, name, key)].push_back(observer); });
  return observer;
}

void VXConfigHubCenter::removeObserver(const std::shared_ptr<VXConfigObserver>& observer) {
  if (!observer || observer->key().empty() || observer->name().empty() || observer->group().empty()) return;
  auto self = std::static_pointer_cast<VXConfigHubCenter>(shared_from_this());
  queue_->async([self, observer] {
    auto it = self->observersMap_.find(vxConfigObserverKey(observer->group(), observer->name(), observer->key()));
    if (it == self->observersMap_.end()) return;
    std::erase(it->second, observer);
    if (it->second.empty()) self->observersMap_.erase(it);
  });
}

std::size_t VXConfigHubCenter::observerCount(std::string_view observerKey) {
  std::size_t count = 0;
  queue_->sync([&] {
    auto it = observersMap_.find(observerKey);
    count = it == observersMap_.end() ? 0 : it->second.size();
  });
  return count;
}

// ---------------------------------------------------------------------------
// Pulls

void VXConfigHubCenter::updateConfigsFromRemoteWithCompleteBlock(UpdateCompleteBlock completeBlock) {
  bool idle = false;
  if (!isSetup() || !isUpdating_.compare_exchange_strong(idle, true)) {
    if (completeBlock) {
      const vx::Error error = hubError(VXConfigHubErrorBusy, "config hub is fetching update...");
      completeBlock(&error, {});
    }
    return;
  }
  std::vector<VXConfigMetaData> metas = allMetaData();
  if (metas.empty()) {
    isUpdating_ = false;
    if (completeBlock) {
      const vx::Error error = hubError(VXConfigHubErrorNothingToUpdate, "config hub no need to update.");
      completeBlock(&error, {});
    }
    return;
  }
  std::shared_ptr<VXConfigRemoteFetcher> fetcher;
  {
    std::lock_guard lock(stateMutex_);
    fetcher = remoteFetcher_;
  }
  std::weak_ptr<VXConfigHubCenter> weak = std::static_pointer_cast<VXConfigHubCenter>(shared_from_this());
  fetcher->fetchConfigPatchForMetaData(
      metas, [weak, metas, completeBlock](const vx::Error* error, const std::vector<VXConfigPatch>& patches) {
        auto self = weak.lock();
        if (!self) return;
        if (error) {
          VXLogWarn(vxconfig::kLogTag, "configuration pull failed: %s", error->description().c_str());
          self->isUpdating_ = false;
          if (completeBlock) completeBlock(error, {});
        } else {
          if (completeBlock) completeBlock(nullptr, patches);
          self->updateMetaDataList(metas, patches);
          self->resetMissMatch();
        }
        self->sendFetchEvent(error);
      });
}

void VXConfigHubCenter::updateMetaDataList(const std::vector<VXConfigMetaData>& metas,
                                           const std::vector<VXConfigPatch>& patches) {
  auto self = std::static_pointer_cast<VXConfigHubCenter>(shared_from_this());
  queue_->async([self, metas, patches] {
    std::vector<VXConfigMetaData> newMetas;
    std::vector<vx::Dictionary> newData;
    std::vector<std::shared_ptr<VXConfigObserver>> toNotify;

    for (const auto& patch : patches) {
      auto sent = std::find_if(metas.begin(), metas.end(), [&](const auto& m) { return m.isSameSeriesTo(patch); });
      // The cloud may add a configuration nobody asked for only as a whole.
      if (sent == metas.end() && !patch.isFull()) continue;
      std::optional<vx::Dictionary> current;
      if (sent != metas.end()) current = self->queryDataByConfigInfo(*sent);
      auto applied = VXConfigPatchApplier::applyPatch(patch, current ? &*current : nullptr);
      if (!applied) {
        VXLogError(vxconfig::kLogTag, "patch of %s:%s not applied", patch.group.c_str(), patch.name.c_str());
        continue;
      }
      newMetas.push_back(std::move(applied->meta));
      newData.push_back(std::move(applied->data));

      std::vector<std::string> changedKeys;
      const vx::Value& body = patch.patchData();
      if (patch.isFull()) {
        for (const auto& [key, ignored] : body.asDictionary()) changedKeys.push_back(key);
      } else {
        for (const char* part : {"i", "c", "d"}) {
          for (const auto& [key, ignored] : body[part].asDictionary()) changedKeys.push_back(key);
        }
      }
      for (const auto& key : changedKeys) {
        auto it = self->observersMap_.find(vxConfigObserverKey(patch.group, patch.name, key));
        if (it != self->observersMap_.end()) toNotify.insert(toNotify.end(), it->second.begin(), it->second.end());
      }
    }

    self->batchSetConfigs(newMetas, newData);
    vx::DispatchQueue::main()->async([self, toNotify = std::move(toNotify)] {
      for (const auto& observer : toNotify) {
        if (!observer->callback()) continue;
        observer->callback()(observer->group(), observer->name(), observer->key(),
                             self->valueForKey(observer->key(), observer->name(), observer->group()));
      }
    });
    self->isUpdating_ = false;
  });
}

// ---------------------------------------------------------------------------
// Analytics

void VXConfigHubCenter::sendFetchEvent(const vx::Error* error) {
  if (!enableAPMLog()) return;
  vx::Dictionary attributes{{"result", vx::Value(error == nullptr)}};
  if (error) {
    attributes["errorMsg"] = error->localizedDescription();
    attributes["errorCode"] = error->code();
  }
  vxAPMEvent(kVXConfigHubFetchEventId, attributes);
}

void VXConfigHubCenter::sendCoverageEvent(const vx::Value& trackerId) {
  if (!enableAPMLog()) return;
  vxAPMEvent(kVXConfigHubCoverageEventId, {{"trackerId", trackerId.isString() ? trackerId : vx::Value("")}});
}

// ---------------------------------------------------------------------------
// Dynamic side

void VXConfigHubCenter::defineClass(vx::ClassBuilder<VXConfigHubCenter>& c) {
  c.adopts("VXConfigReaderProtocol").adopts("VXConfigWriterProtocol");
  c.classMethod("start", [](const vx::ClassInfo&, const vx::Array&) {
    start();
    return vx::Value();
  });
  c.classMethod("startWithAppId:", [](const vx::ClassInfo&, const vx::Array& args) {
    startWithAppId(args.empty() ? std::string_view() : std::string_view(args[0].asString()));
    return vx::Value();
  });
  c.classMethod("valueForKey:withName:inGroup:", [](const vx::ClassInfo&, const vx::Array& args) {
    if (args.size() < 3) return vx::Value();
    return sharedInstance()->valueForKey(args[0].asString(), args[1].asString(), args[2].asString());
  });
  c.classMethod("updateConfigsImmediately", [](const vx::ClassInfo&, const vx::Array&) {
    updateConfigsImmediately();
    return vx::Value();
  });
  c.classMethod("setAPMLogEnable:", [](const vx::ClassInfo&, const vx::Array& args) {
    setAPMLogEnable(!args.empty() && args[0].asBool());
    return vx::Value();
  });
}

vx::Value VXConfigHub::valueForKey(std::string_view key, std::string_view name, std::string_view group) {
  return VXConfigHubCenter::sharedInstance()->valueForKey(key, name, group);
}

std::shared_ptr<VXConfigObserver> VXConfigHub::addObserverForKey(std::string_view key, std::string_view name,
                                                                 std::string_view group,
                                                                 VXConfigObserver::Callback callback) {
  return VXConfigHubCenter::sharedInstance()->addObserverForKey(key, name, group, std::move(callback));
}

void VXConfigHub::removeObserver(const std::shared_ptr<VXConfigObserver>& observer) {
  // A value outliving the hub has nothing left to remove.
  if (auto hub = VXConfigHubCenter::existingInstance()) hub->removeObserver(observer);
}

void VXConfigHub::defineClass(vx::ClassBuilder<VXConfigHub>& c) {
  c.classForwarder([](const vx::ClassInfo&, vx::Selector) {
    return vx::MessageTarget{nullptr, &VXConfigHubCenter::staticClass()};
  });
}

vx::Status VXConfigHubRegisterClasses() {
  auto& registry = vx::ClassRegistry::shared();
  if (auto status = registry.registerClass<VXConfigHubCenter>(); !status) return status;
  return registry.registerClass<VXConfigHub>();
}
