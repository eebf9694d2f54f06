#pragma once
// The sends that the device's publish and the chain's stages share, each in
// one place: the cloud send with its gateway-offline rule, the NB-IoT cloud
// API send, and the hand-over to the device family object.

#include <cstdint>
#include <memory>
#include <string>

#include "KavoSmartDeviceCoreKit/VXDpPublishPipeline.h"
#include "vx/runtime/Error.h"
#include "vx/runtime/Value.h"

class KavoSmartDevice;
class VXDeviceService;

namespace vxpublish {

inline constexpr const char* kNbDpPublishApi = "kavo.m.nb.device.dp.publish";
inline constexpr const char* kNbDpPublishApiVersion = "1.0";
// Publish mode of the family hand-over made by the chain's stages.
inline constexpr std::int64_t kAutomaticMode = 2;
// Below this record pv every failed LAN command is tried once more over the
// cloud.
inline constexpr double kLanCloudRetryPvLimit = 2.2;

// The device cloud API's DP command through `service`, kept alive until a
// block has run. A failure with code 1505 (gateway offline) first marks the
// device's gateway offline in the cache, then reaches the caller.
void cloudSend(std::shared_ptr<VXDeviceService> service, const std::string& devId, const vx::Dictionary& dps,
               VXDpPublishSuccess success, VXDpPublishFailure failure);

// "kavo.m.nb.device.dp.publish" for the device, with its publish events
// (pipelineType 3).
void nbSend(const std::shared_ptr<KavoSmartDevice>& device, const vx::Dictionary& dps, VXDpPublishSuccess success,
            VXDpPublishFailure failure);

// The device's family object publishes in `mode`. Without a family object
// (no registered family accepts the device type), or when the device is
// itself the family object of its kind, the command cannot go anywhere:
// the caller hears the end-of-chain error at once, as when every stage
// passed on, instead of waiting for a block that never runs.
void familySend(const std::shared_ptr<KavoSmartDevice>& device, const vx::Dictionary& dps, std::int64_t mode,
                VXDpPublishSuccess success, VXDpPublishFailure failure);

// "[1, 4]": the DP ids of a command, for log lines that must not carry the
// values (raw DPs can hold codes and passwords).
std::string dpIdsText(const vx::Dictionary& dps);

}  // namespace vxpublish
