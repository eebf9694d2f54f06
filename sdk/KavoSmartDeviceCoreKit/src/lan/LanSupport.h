#pragma once
// The LAN service's rules that need no service state: reading protocol
// versions, checking broadcast addresses, building DP command bodies and
// the report guards' decision.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "vx/runtime/Value.h"

class VXDeviceModel;
class VXReplaySequenceModel;

namespace vxlan {

// A broadcast's "version" without a leading "v" ("v3.3" -> "3.3"); none for
// an empty version.
std::optional<std::string> lpvFromVersion(const std::string& version);
// The number a version text spells; 0 for none or text that is not a number.
double lpvNumber(const std::optional<std::string>& lpv);

// Broadcast types that announce a device.
bool isDeviceBroadcastType(std::int64_t type);

// A literal IPv4 address of the local network: private (10/8, 172.16/12,
// 192.168/16), link-local (169.254/16) or loopback (127/8). Host names and
// every other address are refused, so a forged broadcast cannot send the
// phone's link (and the device's local key with it) anywhere else.
bool isLocalNetworkAddress(const std::string& ip);

// The body of a DP command for a device reached over its own link, by the
// device's lpv. `counters` is asked only where the body carries them.
vx::Dictionary deviceCommandBody(double lpv, const std::string& devId, const vx::Dictionary& dps, std::int64_t now,
                                 const std::string& uid,
                                 const std::function<std::shared_ptr<VXReplaySequenceModel>()>& counters);
// The body of a DP command for a sub-device, sent on its parent's link, by
// the parent's lpv and the device's type.
vx::Dictionary subDeviceCommandBody(double parentLpv, const VXDeviceModel& device, const vx::Dictionary& dps,
                                    std::int64_t now, const std::string& uid);

// Whether a LAN DP report of `devId` arriving on the link of `linkDevice`
// (its record, or null) may be applied; a report that may not is logged.
bool passesReportGuards(const std::shared_ptr<const VXDeviceModel>& linkDevice, const vx::Value& report,
                        const std::string& devId);

// What the log shows of a report: its device id and DP ids, not the values.
std::string reportSummary(const vx::Value& report);

}  // namespace vxlan
