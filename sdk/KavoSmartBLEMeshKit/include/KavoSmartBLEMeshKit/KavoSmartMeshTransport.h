#pragma once
// Where the mesh families hand their radio work. The mesh layers install
// their implementations; until one is installed every call with blocks
// fails with 3000 "device_not_support" (the node cannot be reached over the
// mesh). Tests install doubles.
//
// Implementations may call the blocks on any thread, exactly once each call.

#include <memory>
#include <string>

#include "KavoSmartDeviceCoreKit/KavoSmartDevice.h"
#include "vx/runtime/Value.h"

// The node a command is for, from the device record.
struct KavoSmartMeshNode {
  std::string devId;
  std::string meshId;        // the mesh the node belongs to
  std::string nodeId;        // maker's mesh: node id; SIG mesh: unicast address
  std::string categoryCode;  // the node's product category code (maker's mesh)
};

// The maker's own Bluetooth mesh.
class KavoSmartBLEMeshTransport {
 public:
  virtual ~KavoSmartBLEMeshTransport() = default;
  virtual void publishDps(const KavoSmartMeshNode& node, const vx::Dictionary& dps, VXDeviceSuccess success,
                          VXDeviceFailure failure) = 0;
  // Tells the node to leave its mesh; nobody waits for an answer.
  virtual void kickOut(const KavoSmartMeshNode& node) = 0;

  static std::shared_ptr<KavoSmartBLEMeshTransport> shared();
  // Null puts the unavailable one back.
  static void setShared(std::shared_ptr<KavoSmartBLEMeshTransport> transport);
};

// Bluetooth SIG mesh: vendor or standard model messages to a unicast address.
class KavoSmartSIGMeshTransport {
 public:
  virtual ~KavoSmartSIGMeshTransport() = default;
  virtual void publishDps(const KavoSmartMeshNode& node, const vx::Dictionary& dps, VXDeviceSuccess success,
                          VXDeviceFailure failure) = 0;
  // Node reset: the node forgets its mesh keys.
  virtual void resetNode(const KavoSmartMeshNode& node, VXDeviceSuccess success, VXDeviceFailure failure) = 0;

  static std::shared_ptr<KavoSmartSIGMeshTransport> shared();
  static void setShared(std::shared_ptr<KavoSmartSIGMeshTransport> transport);
};
