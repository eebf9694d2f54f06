#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <string>

#include "../dp/DpLog.h"
#include "IntakeHandlers.h"
#include "IntakeNeighbours.h"
#include "KavoSmartDeviceCoreKit/VXBleOnlineStore.h"
#include "KavoSmartDeviceCoreKit/VXDeviceCacheService.h"
#include "KavoSmartDeviceCoreKit/VXDeviceCoreCache.h"
#include "KavoSmartDeviceCoreKit/VXDeviceModel.h"
#include "KavoSmartDeviceCoreKit/VXDuplicateReportChecker.h"
#include "KavoSmartDeviceCoreKit/VXGroupModel.h"
#include "KavoSmartDeviceCoreKit/VXMeshModel.h"
#include "KavoSmartDeviceCoreKit/VXMessageHandleService.h"
#include "KavoSmartDeviceCoreKit/VXReplayChecker.h"
#include "KavoSmartUtil/VXSDKValue.h"

// DP reports of devices (protocol 4): which record they belong to, whether
// the report guards let them through, and mesh and group reports that travel
// the same way.

namespace intake_detail {
namespace {

constexpr std::uint64_t kDeviceTypeWifi = 0;
// A report whose "ctype" is this comes from a group of sub-devices.
constexpr std::int64_t kGroupReportCType = 2;
// Devices of this protocol version and above are guarded against replays,
// older ones against duplicates.
constexpr double kReplayGuardedVersion = 2.2;
// A Wi-Fi device with this attribute bit is trusted without the replay guard.
constexpr unsigned kAttributeNoReplayGuard = 12;
// Bluetooth LE: a report over the cloud needs this capability bit or a
// virtual device.
constexpr unsigned kCapabilityWifiModule = 0;
// Below the largest 64-bit integer, with room for rounding.
constexpr double kMaxMilliseconds = 9.2e18;

std::string fourDigits(std::int64_t value) {
  char out[32];
  std::snprintf(out, sizeof out, "%04" PRId64, value);
  return out;
}

// DP id -> report time in milliseconds.
vx::Dictionary reportTimes(const vx::Dictionary& message, const vx::Dictionary& dps, std::int64_t messageTime) {
  vx::Dictionary times;
  auto t = message.find("t");
  if (t == message.end()) {
    for (const auto& [dpId, value] : dps) times[dpId] = messageTime;
    return times;
  }
  // Per-DP seconds; any other form of "t" gives no times at all, and a time
  // beyond what milliseconds can hold is left out.
  for (const auto& [dpId, seconds] : t->second.asDictionary()) {
    const double milliseconds = vxsdk_toDouble(seconds) * 1000;
    if (std::isfinite(milliseconds) && std::fabs(milliseconds) < kMaxMilliseconds) {
      times[dpId] = static_cast<std::int64_t>(milliseconds);
    }
  }
  return times;
}

// Bluetooth LE devices report over the cloud only through a Wi-Fi module
// that is online, or as virtual devices.
bool acceptsCloudReport(const std::shared_ptr<const VXDeviceModel>& device) {
  if (!device || device->deviceType != kVXDeviceTypeBle) return true;
  if (device->capabilityIsSupport(kCapabilityWifiModule)) {
    return VXBleOnlineStore::sharedInstance().isBLECloudOnline(device->devId);
  }
  return device->isVirtualDevice;
}

std::string normalisedLocalId(const std::string& localId) {
  if (localId.size() >= 5) return fourDigits(vxsdk_toInt(vx::Value(localId)));
  return fourDigits(vxsdk_getIntValueByHex(localId));
}

std::shared_ptr<const VXGroupModel> groupOfReport(const IncomingMessage& in, const std::string& mbid) {
  const std::string mbidDigits = fourDigits(vxsdk_getIntValueByHex(mbid));
  for (const auto& group : VXDeviceCoreCache::sharedInstance()->getAllGroupList()) {
    if (group->type() == kGroupTypeSigMesh) {
      if (normalisedLocalId(group->localId) == mbidDigits &&
          VXMessageHandleService::isMatchedGwId(in.topicId, group->deviceList())) {
        return group;
      }
    } else if (group->localId == mbid && group->meshId == in.topicId) {
      return group;
    }
  }
  return nullptr;
}

// The device a sub-device report names by its node id under the topic's
// gateway; the message's device when none matches.
std::string reportingDeviceId(const IncomingMessage& in, const vx::Dictionary& message) {
  auto cid = message.find("cid");
  if (cid == message.end()) return in.devId();
  const std::string nodeId = text(cid->second);
  for (const auto& device : VXDeviceCoreCache::sharedInstance()->getAllDeviceList()) {
    if (device->nodeId == nodeId && device->isOnline() && device->parentId == in.topicId) return device->devId;
  }
  return in.devId();
}

bool passesGuard(const IncomingMessage& in, const std::string& devId) {
  const double pv = in.topicDevice ? in.topicDevice->pv : 0;
  const auto& response = *in.response;
  if (pv < kReplayGuardedVersion) {
    if (VXDuplicateReportChecker::sharedInstance()->isDuplicate(response.responseS(), devId)) {
      VXSDKLogInfo(kVXDeviceCoreLogModule, "filter dps from mqtt ");
      return false;
    }
    return true;
  }
  auto device = VXDeviceCoreCache::sharedInstance()->getDeviceInfoWithDevId(devId);
  if (device && device->attributeIsSupport(kAttributeNoReplayGuard) && device->deviceType == kDeviceTypeWifi) {
    return true;
  }
  if (!VXReplayChecker::sharedInstance()->isNormalReplayReport(response.responseS(), response.responseR(), devId)) {
    VXSDKLogInfo(kVXDeviceCoreLogModule, "AntiReplay is no normal report -- mqtt ");
    return false;
  }
  return true;
}

}  // namespace

bool handleDpReport(VXMessageHandleService&, const IncomingMessage& in) {
  const auto* message = in.message().dictPtr();
  const auto* dps = message ? in.message()["dps"].dictPtr() : nullptr;
  if (!dps || dps->empty()) {
    VXSDKLogWarn(kVXDeviceCoreLogModule, "dp report without dps, dropped");
    return false;
  }
  const vx::Dictionary times = reportTimes(*message, *dps, in.response->time());

  const auto& cache = VXDeviceCoreCache::sharedInstance();
  if (!acceptsCloudReport(cache->getDeviceInfoWithDevId(in.devId()))) return false;

  auto& updates = VXDeviceCacheService::sharedInstance();
  if (in.response->responseS() < 0) {
    // Without a sequence number a report that also reaches us over the LAN
    // link cannot be told apart from its copy: the LAN one wins.
    if (!hasTcp(in.devId())) updates.updateDeviceDpsToLocal(in.devId(), in.devId(), *dps, times);
    return true;
  }

  if (in.topicMesh) {
    post(kNotificationMeshDeviceDpsUpdate, vx::Dictionary{{"meshId", in.topicMesh->meshId}, {"dps", in.message()}});
    updates.updateSubDeviceDpsList(vx::Array{in.message()}, in.topicMesh->homeId);
    return true;
  }

  if (message->contains("cid") && integer(in.message()["ctype"]) == kGroupReportCType) {
    const std::string mbid = text(in.message()["mbid"]);
    if (auto group = groupOfReport(in, mbid)) {
      updates.updateGroupDpsWithGroupId(vxsdk_toInt(vx::Value(group->groupId)), *dps);
    }
    return false;
  }

  const std::string devId = reportingDeviceId(in, *message);
  if (passesGuard(in, devId)) updates.updateDeviceDpsToLocal(devId, devId, *dps, times);
  return true;
}

}  // namespace intake_detail
