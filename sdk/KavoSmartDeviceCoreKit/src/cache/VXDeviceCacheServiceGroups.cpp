#include "KavoSmartDeviceCoreKit/VXDeviceCacheService.h"

#include "CacheSupport.h"
#include "KavoSmartDeviceCoreKit/VXDeviceCoreCache.h"
#include "KavoSmartDeviceCoreKit/VXDeviceCoreNotifier.h"
#include "KavoSmartDeviceCoreKit/VXDpFilterService.h"
#include "KavoSmartDeviceCoreKit/VXGroupModel.h"
#include "vx/sys/NotificationCenter.h"

// Reports that change group records, and beacon reports (which may name a
// group).

void VXDeviceCacheService::updateBeaconDeviceDpsToLocal(const std::string& lookupId, const std::string& devId,
                                                        const vx::Value& dps, const vx::Value& dpsTime,
                                                        bool isGroup) {
  if (!isGroup) {
    updateDeviceDpsToLocal(lookupId, devId, dps, dpsTime);
    return;
  }
  // A group object exists exactly when the cache holds the group's record.
  const std::int64_t groupId = cache_detail::decimalValue(devId);
  if (devId.empty() || !VXDeviceCoreCache::sharedInstance()->getGroupInfoWithGroupId(groupId)) return;
  if (!dps.isDictionary()) return;
  updateGroupDpsWithGroupId(groupId, dps.asDictionary());
}

void VXDeviceCacheService::updateGroupDpsWithGroupId(std::int64_t groupId, const vx::Dictionary& dps) {
  auto group = VXDeviceCoreCache::sharedInstance()->getGroupInfoWithGroupId(groupId);
  // Without a cached group there is no schema, and the filter refuses every DP.
  vx::Dictionary filtered = group ? VXDpFilterService::filter(dps, group->groupId, group->schemaArray(), false)
                                  : VXDpFilterService::filter(dps, cache_detail::groupKey(groupId), std::optional<VXSchemaArray>(), false);
  // The schema comes from the product, which only a read of the cache can
  // give, so the merge goes into whatever record is cached by then.
  if (group) {
    VXDeviceCoreCache::sharedInstance()->updateGroup(
        groupId, [&filtered](VXGroupModel& g) { cache_detail::mergeInto(g.dps, filtered); });
  }
  VXDeviceCoreNotifier::groupDpsUpdate(cache_detail::groupKey(groupId), filtered);
}

void VXDeviceCacheService::updateGroupDpsWithGroupIdDpsCode(std::int64_t groupId, const vx::Dictionary& dpsCode) {
  bool standard = false;
  VXDeviceCoreCache::sharedInstance()->updateGroup(groupId, [&](VXGroupModel& g) {
    standard = g.standard;
    if (standard) cache_detail::mergeInto(g.dpCodes, dpsCode);
  });
  if (!standard) return;
  vx::NotificationCenter::defaultCenter().post(
      kNotificationGroupDpCodesUpdate,
      vx::Dictionary{{"groupId", cache_detail::groupKey(groupId)}, {"dpCodes", dpsCode}});
}

