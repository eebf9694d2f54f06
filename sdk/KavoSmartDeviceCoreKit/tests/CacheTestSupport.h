#pragma once
// Shared set-up of the device cache tests: a fresh cache on its own serial
// queue, a delegate that records what it hears (and on which queue), and a
// scripted MQTT engine that counts subscriptions.

#include <gtest/gtest.h>

#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "KavoSmartBaseKit/KavoSmartSDK.h"
#include "KavoSmartBaseKit/VXSDKLog.h"
#include "KavoSmartDeviceCoreKit/VXDeviceCoreCache.h"
#include "KavoSmartDeviceCoreKit/VXDeviceModel.h"
#include "KavoSmartMQTTChannelKit/KavoSmartMQTTChannel.h"
#include "LiveRecordTestSupport.h"
#include "vx/sys/DispatchQueue.h"
#include "vx/sys/NotificationCenter.h"
#include "vx/sys/RunLoop.h"

namespace cache_test {

// Connected at once; remembers every topic asked for.
class RecordingEngine : public KavoSmartMQTTChannelEngine {
 public:
  void connect(const VXMQTTConfig&) override {}
  void disconnect() override {}
  std::int64_t connectState() const override { return KavoSmartMQTTConnectStateConnected; }
  void subscribe(const std::string& topic, Completion completion) override {
    {
      std::lock_guard lock(mutex_);
      ++subscribes_[topic];
    }
    if (completion) completion(std::nullopt);
  }
  void unsubscribe(const std::string& topic, Completion completion) override {
    {
      std::lock_guard lock(mutex_);
      ++unsubscribes_[topic];
    }
    if (completion) completion(std::nullopt);
  }
  std::uint16_t publish(const vx::Bytes&, const std::string&, int, bool, Completion completion) override {
    if (completion) completion(std::nullopt);
    return 1;
  }
  vx::Result<vx::Bytes> encodeMessage(const VXMQTTPublishModel&) override { return vx::Bytes{}; }

  int subscribeCount(const std::string& topic) const {
    std::lock_guard lock(mutex_);
    auto it = subscribes_.find(topic);
    return it == subscribes_.end() ? 0 : it->second;
  }
  int unsubscribeCount(const std::string& topic) const {
    std::lock_guard lock(mutex_);
    auto it = unsubscribes_.find(topic);
    return it == unsubscribes_.end() ? 0 : it->second;
  }

 private:
  mutable std::mutex mutex_;
  std::map<std::string, int> subscribes_;
  std::map<std::string, int> unsubscribes_;
};

// Writes down every callback as "<name>:<id>" and whether it ran on the
// cache queue.
class RecordingDelegate : public VXDeviceCoreCacheDelegate {
 public:
  explicit RecordingDelegate(vx::DispatchQueuePtr queue) : queue_(std::move(queue)) {}

  void deviceDidAdd(const std::shared_ptr<const VXDeviceModel>& device) override {
    note("deviceDidAdd:" + device->devId);
  }
  void deviceListDidAdd(const std::vector<std::shared_ptr<const VXDeviceModel>>& devices) override {
    std::string ids;
    for (const auto& d : devices) ids += (ids.empty() ? "" : ",") + d->devId;
    note("deviceListDidAdd:" + ids);
  }
  void deviceDidRemove(const std::string& devId) override { note("deviceDidRemove:" + devId); }
  void groupDidAdd(const std::shared_ptr<const VXGroupModel>& group) override {
    remember(group);
    note("groupDidAdd");
  }
  void groupDidRemove(const std::shared_ptr<const VXGroupModel>& group) override {
    remember(group);
    // Whether the record is still cached while the delegate hears of it.
    bool cached = false;
    for (const auto& [id, stored] : VXDeviceCoreCache::sharedInstance()->groupData()) cached |= stored == group;
    note(cached ? "groupDidRemove(cached)" : "groupDidRemove(gone)");
  }
  // The group records handed to the group callbacks, in order.
  std::vector<std::shared_ptr<const VXGroupModel>> groups() const {
    std::lock_guard lock(mutex_);
    return groups_;
  }
  std::function<void()> onCallback;  // runs inside the next callbacks

  std::vector<std::string> calls() const {
    std::lock_guard lock(mutex_);
    return calls_;
  }
  bool allOnQueue() const { return !offQueue_.load(); }

 private:
  void note(std::string call) {
    if (!queue_->isCurrent()) offQueue_ = true;
    {
      std::lock_guard lock(mutex_);
      calls_.push_back(std::move(call));
    }
    if (onCallback) onCallback();
  }
  void remember(const std::shared_ptr<const VXGroupModel>& group) {
    std::lock_guard lock(mutex_);
    groups_.push_back(group);
  }
  vx::DispatchQueuePtr queue_;
  mutable std::mutex mutex_;
  std::vector<std::string> calls_;
  std::vector<std::shared_ptr<const VXGroupModel>> groups_;
  std::atomic<bool> offQueue_{false};
};

inline std::shared_ptr<VXDeviceModel> makeDevice(const std::string& devId, std::int64_t homeId = 1,
                                                 double activeTime = 0) {
  auto device = std::make_shared<VXDeviceModel>();
  device->devId = devId;
  device->homeId = homeId;
  device->activeTime = activeTime;
  device->localKey = "key-" + devId;
  device->pv = 2.2;
  return device;
}

class CacheFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    VXDeviceCoreCache::resetForTesting();
    auto& channel = KavoSmartMQTTChannel::sharedInstance();
    channel.resetForTesting();
    engine = std::make_shared<RecordingEngine>();
    channel.setEngine(engine);
    queue = vx::DispatchQueue::serial("test.device.cache");
    cache().setCacheHandlerQueue(queue);
    delegate = std::make_shared<RecordingDelegate>(queue);
    cache().setDelegate(delegate);
  }

  void TearDown() override {
    flush();
    vx::RunLoop::main().runUntilIdle();
    VXDeviceCoreCache::resetForTesting();
    KavoSmartMQTTChannel::sharedInstance().resetForTesting();
    vx::RunLoop::main().runUntilIdle();
  }

  static VXDeviceCoreCache& cache() { return *VXDeviceCoreCache::sharedInstance(); }
  // Waits until every block queued so far has run, the channel's subscribe
  // work included.
  void flush() {
    queue->sync([] {});
    KavoSmartMQTTChannel::sharedInstance().internalQueue()->sync([] {});
  }
  // Runs a block on the cache queue and waits for it.
  void onQueue(const std::function<void()>& block) { queue->sync(block); }

  std::shared_ptr<RecordingEngine> engine;
  vx::DispatchQueuePtr queue;
  std::shared_ptr<RecordingDelegate> delegate;
};

// A thread-safe list of lines.
class Lines {
 public:
  void add(std::string line) {
    std::lock_guard lock(mutex_);
    lines_.push_back(std::move(line));
  }
  std::vector<std::string> all() const {
    std::lock_guard lock(mutex_);
    return lines_;
  }
  void clear() {
    std::lock_guard lock(mutex_);
    lines_.clear();
  }

 private:
  mutable std::mutex mutex_;
  std::vector<std::string> lines_;
};

// Collects the notifications of one name posted while it lives.
class NotificationLog {
 public:
  explicit NotificationLog(std::string name)
      : token_(vx::NotificationCenter::defaultCenter().addObserver(std::move(name), [this](const vx::Notification& n) {
          std::lock_guard lock(mutex_);
          objects_.push_back(n.object);
        })) {}
  std::vector<vx::Value> objects() const {
    std::lock_guard lock(mutex_);
    return objects_;
  }
  std::size_t count() const { return objects().size(); }

 private:
  mutable std::mutex mutex_;
  std::vector<vx::Value> objects_;
  vx::ObserverToken token_;
};

// The error-level messages the SDK logs while it lives.
class ErrorLogCapture {
 public:
  ErrorLogCapture()
      : token_(vx::NotificationCenter::defaultCenter().addObserver(
            std::string(kKavoSmartLogNotification), [this](const vx::Notification& n) {
              if (n.userInfo.contains("level") && n.userInfo.at("level").asInt() == VXLogLevelError) {
                std::lock_guard lock(mutex_);
                messages_.push_back(n.userInfo.contains("message") ? n.userInfo.at("message").asString() : "");
              }
            })) {
    previous_ = KavoSmartSDK::sharedInstance()->valueForKey("logToVXLogLibrary");
    KavoSmartSDK::sharedInstance()->setValue(true, "logToVXLogLibrary");
  }
  ~ErrorLogCapture() { KavoSmartSDK::sharedInstance()->setValue(previous_, "logToVXLogLibrary"); }
  std::vector<std::string> messages() const {
    std::lock_guard lock(mutex_);
    return messages_;
  }

 private:
  mutable std::mutex mutex_;
  std::vector<std::string> messages_;
  vx::Value previous_;
  vx::ObserverToken token_;
};

}  // namespace cache_test
