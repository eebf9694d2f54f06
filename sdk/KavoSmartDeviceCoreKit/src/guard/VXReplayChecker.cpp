#include "KavoSmartDeviceCoreKit/VXReplayChecker.h"

#include "KavoSmartDeviceCoreKit/VXDeviceCoreCache.h"
#include "KavoSmartDeviceCoreKit/VXDeviceModel.h"
#include "KavoSmartUtil/VXSDKUtil.h"
#include "guard/GuardTimer.h"

namespace {

// Below this protocol version devices carry no usable sequence numbers for
// replay checks; the duplicate checker serves them.
constexpr double kReplayCheckedFromPv = 2.2;
constexpr std::int64_t kPublishRMin = 1000;
constexpr std::int64_t kPublishRMax = 100000000;

}  // namespace

const std::shared_ptr<VXReplayChecker>& VXReplayChecker::sharedInstance() {
  static const std::shared_ptr<VXReplayChecker> instance = [] {
    std::shared_ptr<VXReplayChecker> checker(new VXReplayChecker());
    checker->armTimer();
    return checker;
  }();
  return instance;
}

VXReplayChecker::~VXReplayChecker() { timer_.cancel(); }

void VXReplayChecker::armTimer() { vx_guard::armHeartbeat(shared_from_this(), mutex_, timer_); }

std::int64_t VXReplayChecker::getRandom() { return vxsdk_randomIntBetweenMin(kPublishRMin, kPublishRMax); }

std::shared_ptr<VXReplaySequenceModel> VXReplayChecker::getReplayPublishModel(const std::string& devId) {
  // Locked, unlike a bare dictionary read: the report path creates records
  // on another thread at the same time.
  std::lock_guard lock(mutex_);
  auto& model = item_[devId];
  if (!model) model = std::make_shared<VXReplaySequenceModel>(0, 0, getRandom());
  return model;
}

double VXReplayChecker::protocolVersionOf(const std::string& devId) const {
  ProtocolVersionLookup lookup;
  {
    std::lock_guard lock(mutex_);
    lookup = lookup_;
  }
  if (lookup) return lookup(devId);
  auto device = VXDeviceCoreCache::sharedInstance()->getDeviceInfoWithDevId(devId);
  return device ? device->pv : 0;
}

bool VXReplayChecker::isNormalReplayReport(std::int64_t s, std::int64_t r, const std::string& devId) {
  // The cache is asked before the lock is taken: its read waits for the
  // cache queue, which must never wait for this lock in turn.
  if (devId.empty() || protocolVersionOf(devId) < kReplayCheckedFromPv) return true;

  std::lock_guard lock(mutex_);
  auto& model = item_[devId];
  if (!model) {
    model = std::make_shared<VXReplaySequenceModel>(s, r, getRandom());
    // The first report's window has no time yet: it lasts until a second
    // report is accepted.
    if (!windows_.hasWindow(devId)) windows_.add(devId, s);
    return true;
  }
  if (windows_.contains(devId, s)) return false;
  windows_.add(devId, s);
  windows_.touch(devId, vx::Clock::shared()->now());
  return true;
}

void VXReplayChecker::checkHeartbeat() {
  std::lock_guard lock(mutex_);
  windows_.expire(vx::Clock::shared()->now());
}

void VXReplayChecker::setProtocolVersionLookup(ProtocolVersionLookup lookup) {
  std::lock_guard lock(mutex_);
  lookup_ = std::move(lookup);
}

std::size_t VXReplayChecker::windowSize(const std::string& devId) const {
  std::lock_guard lock(mutex_);
  return windows_.size(devId);
}

void VXReplayChecker::resetForTesting() {
  {
    std::lock_guard lock(mutex_);
    item_.clear();
    windows_.clear();
    lookup_ = nullptr;
  }
  armTimer();
}
