#pragma once
// The handlers of incoming messages, one per protocol (or family of
// protocols). Each answers whether the message is afterwards posted as
// "kNotificationMQTTMessage".

#include "IntakeSupport.h"

class VXMessageHandleService;

namespace intake_detail {

using Handler = bool (*)(VXMessageHandleService& service, const IncomingMessage& in);

// Device information and devices (DeviceIntake.cpp).
bool handleSharedListChange(VXMessageHandleService&, const IncomingMessage& in);    // 0
bool handleDeviceInfoChange(VXMessageHandleService&, const IncomingMessage& in);    // 1, 3
bool handleFirmwareStatus(VXMessageHandleService&, const IncomingMessage& in);      // 9
bool handleFirmwareProgress(VXMessageHandleService&, const IncomingMessage& in);    // 16
bool handleDeviceNameChange(VXMessageHandleService&, const IncomingMessage& in);    // 34
bool handleGatewayDataChanged(VXMessageHandleService&, const IncomingMessage& in);  // 44
bool handleDeviceEvent(VXMessageHandleService&, const IncomingMessage& in);         // 50
bool handleSessionInfo(VXMessageHandleService&, const IncomingMessage& in);         // 66

// DP reports (DpReportIntake.cpp).
bool handleDpReport(VXMessageHandleService&, const IncomingMessage& in);  // 4

// Gateways, meshes and their sub-devices (SubDeviceIntake.cpp).
bool handleSubDeviceOnline(VXMessageHandleService&, const IncomingMessage& in);   // 25
bool handleMeshRawData(VXMessageHandleService&, const IncomingMessage& in);       // 29
bool handleSubDeviceDpList(VXMessageHandleService&, const IncomingMessage& in);   // 30
bool handleSubDeviceChange(VXMessageHandleService&, const IncomingMessage& in);   // 33
bool handleSubDevicesMoved(VXMessageHandleService&, const IncomingMessage& in);   // 54
bool handleSubDevicesUnbound(VXMessageHandleService&, const IncomingMessage& in); // 67
bool handleSubDevicesBound(VXMessageHandleService&, const IncomingMessage& in);   // 68

// Groups (GroupIntake.cpp).
bool handleGroupChange(VXMessageHandleService& service, const IncomingMessage& in);  // 37
bool handleGroupDpReport(VXMessageHandleService&, const IncomingMessage& in);        // 47
bool handleGroupDpName(VXMessageHandleService&, const IncomingMessage& in);          // 53

}  // namespace intake_detail
