#pragma once
// A cached record as the tests follow it: each use reads the record the
// device cache holds now. The cache replaces a record on every change rather
// than changing it, so a pointer kept from before a change still shows the
// old values.

#include <cstdint>
#include <memory>
#include <string>
#include <utility>

#include "KavoSmartDeviceCoreKit/VXDeviceCoreCache.h"
#include "KavoSmartDeviceCoreKit/VXDeviceModel.h"
#include "KavoSmartDeviceCoreKit/VXGroupModel.h"

namespace devicecore_test {

template <class Record>
class LiveRecord {
 public:
  using Ref = std::shared_ptr<const Record>;

  LiveRecord() = default;
  explicit LiveRecord(Ref (*read)(const std::string&), std::string id) : read_(read), id_(std::move(id)) {}

  // The record cached now; null when none is.
  Ref get() const { return read_ ? read_(id_) : nullptr; }
  Ref operator->() const { return get(); }
  operator Ref() const { return get(); }  // NOLINT: reads like the pointer it stands for
  explicit operator bool() const { return get() != nullptr; }

 private:
  Ref (*read_)(const std::string&) = nullptr;
  std::string id_;
};

using LiveDevice = LiveRecord<VXDeviceModel>;
using LiveGroup = LiveRecord<VXGroupModel>;

inline LiveDevice liveDevice(std::string devId) {
  return LiveDevice(
      [](const std::string& id) { return VXDeviceCoreCache::sharedInstance()->getDeviceInfoWithDevId(id); },
      std::move(devId));
}

inline LiveGroup liveGroup(std::string groupId) {
  return LiveGroup(
      [](const std::string& id) {
        return VXDeviceCoreCache::sharedInstance()->getGroupInfoWithGroupId(std::stoll(id));
      },
      std::move(groupId));
}

}  // namespace devicecore_test
