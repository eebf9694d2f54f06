#include "lan/LanSupport.h"

#include <arpa/inet.h>

#include <charconv>

#include "KavoSmartDeviceCoreKit/VXDeviceModel.h"
#include "KavoSmartDeviceCoreKit/VXDuplicateReportChecker.h"
#include "KavoSmartDeviceCoreKit/VXReplayChecker.h"
#include "KavoSmartUtil/VXSDKValue.h"
#include "dp/DpLog.h"

namespace vxlan {

std::optional<std::string> lpvFromVersion(const std::string& version) {
  std::string lpv = version;
  if (!lpv.empty() && (lpv.front() == 'v' || lpv.front() == 'V')) lpv.erase(0, 1);
  if (lpv.empty()) return std::nullopt;
  return lpv;
}

double lpvNumber(const std::optional<std::string>& lpv) {
  if (!lpv) return 0;
  double value = 0;
  const char* first = lpv->data();
  const char* last = first + lpv->size();
  auto [end, ec] = std::from_chars(first, last, value);
  if (ec != std::errc() || end == first) return 0;
  return value;
}

bool isDeviceBroadcastType(std::int64_t type) { return type == 0 || type == 19 || type == 35; }

bool isLocalNetworkAddress(const std::string& ip) {
  in_addr address{};
  if (inet_pton(AF_INET, ip.c_str(), &address) != 1) return false;
  const std::uint32_t a = ntohl(address.s_addr);
  auto within = [a](std::uint32_t net, unsigned bits) { return (a >> (32 - bits)) == (net >> (32 - bits)); };
  return within(0x0A000000, 8) ||   // 10.0.0.0/8
         within(0xAC100000, 12) ||  // 172.16.0.0/12
         within(0xC0A80000, 16) ||  // 192.168.0.0/16
         within(0xA9FE0000, 16) ||  // 169.254.0.0/16
         within(0x7F000000, 8);     // 127.0.0.0/8
}

vx::Dictionary deviceCommandBody(double lpv, const std::string& devId, const vx::Dictionary& dps, std::int64_t now,
                                 const std::string& uid,
                                 const std::function<std::shared_ptr<VXReplaySequenceModel>()>& counters) {
  if (lpv >= 3.4) return {{"devId", devId}, {"dps", dps}};
  if (lpv >= 3.2) {
    auto model = counters();
    const std::int64_t s = model->increasePublishS();
    return {{"t", std::to_string(now)}, {"s", s}, {"o", model->publishR()}, {"uid", uid}, {"devId", devId},
            {"dps", dps}};
  }
  if (lpv == 3.1) return {{"t", std::to_string(now)}, {"uid", uid}, {"devId", devId}, {"dps", dps}};
  return {{"uid", uid}, {"devId", devId}, {"dps", dps}};
}

vx::Dictionary subDeviceCommandBody(double parentLpv, const VXDeviceModel& device, const vx::Dictionary& dps,
                                    std::int64_t now, const std::string& uid) {
  if (device.deviceType != static_cast<std::uint64_t>(VXDeviceType::InfraredSubDevice)) {
    return {{"cid", device.nodeId}, {"ctype", 0}, {"dps", dps}};
  }
  if (parentLpv >= 3.4) return {{"devId", device.parentId}, {"dps", dps}};
  return {{"t", std::to_string(now)}, {"uid", uid}, {"devId", device.parentId}, {"dps", dps}};
}

bool passesReportGuards(const std::shared_ptr<const VXDeviceModel>& linkDevice, const vx::Value& report,
                        const std::string& devId) {
  const double pv = linkDevice ? linkDevice->pv : 0;
  if (pv >= 2.2) {
    // Wi-Fi devices with attribute bit 12 number their reports in a way the
    // replay window does not follow; they are taken as they come.
    if (linkDevice && linkDevice->attributeIsSupport(12) &&
        linkDevice->deviceType == static_cast<std::uint64_t>(VXDeviceType::Wifi)) {
      return true;
    }
    if (VXReplayChecker::sharedInstance()->isNormalReplayReport(vxsdk_toInt(report["s"]), vxsdk_toInt(report["o"]),
                                                                 devId)) {
      return true;
    }
    VXSDKLogInfo(kVXDeviceCoreLogModule, "AntiReplay is not normal report -- lan ");
    return false;
  }
  if (report.contains("s") && VXDuplicateReportChecker::sharedInstance()->isDuplicate(vxsdk_toInt(report["s"]), devId)) {
    VXSDKLogInfo(kVXDeviceCoreLogModule, "filter dps from lan ");
    return false;
  }
  return true;
}

std::string reportSummary(const vx::Value& report) {
  std::string ids;
  for (const auto& [dpId, value] : report["dps"].asDictionary()) ids += (ids.empty() ? "" : ",") + dpId;
  return "{devId: " + vxsdk_toString(report["devId"]).value_or("") + ", dps: [" + ids + "]}";
}

}  // namespace vxlan
