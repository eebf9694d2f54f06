#include "KavoSmartDeviceCoreKit/VXPipelineEventTracker.h"

#include <cmath>
#include <cstdio>

#include "KavoSmartUtil/VXSDKLogUtils.h"
#include "KavoSmartUtil/VXSDKUtil.h"

namespace {

// A batch of collected events travels as {"data": batch}.
vx::Dictionary wrapBatch(const std::string&, const vx::Array& batch) { return {{"data", vx::Value(batch)}}; }

}  // namespace

std::string VXPipelineEventTracker::pvText(double pv) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.15g", pv);
  return buf;
}

void VXPipelineEventTracker::successEventWithPipelineType(std::uint64_t pipelineType) {
  VXSDKLogUtils::vxsdk_eventWithType(kVXPipelineSuccessEventType, {{"pipelineType", pipelineType}},
                                     kVXPipelineSuccessIdentify, kVXPipelineEventMaxCount, wrapBatch);
}

void VXPipelineEventTracker::failedEventWithPipelineType(std::uint64_t pipelineType, double pv,
                                                         const vx::Error& error, const vx::Dictionary& extendInfo) {
  const auto t = static_cast<std::int64_t>(std::llround(vxsdk_serverTimeIntervalSince1970()));
  VXSDKLogUtils::vxsdk_eventWithType(kVXPipelineFailedEventType,
                                     {{"pipelineType", pipelineType},
                                      {"pv", pvText(pv)},
                                      {"t", t},
                                      {"errDes", error.localizedDescription()},
                                      {"errCode", std::to_string(error.code())},
                                      {"extend", extendInfo}},
                                     kVXPipelineFailedIdentify, kVXPipelineEventMaxCount, wrapBatch);
}
