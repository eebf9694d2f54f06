#pragma once
// The stages of the DP publish chain, one per communication mode type. A
// stage "passes on" by calling the base behaviour of VXDpPublishPipeline.
//
//   type  stage                         sends when                      by
//   0     VXLanDpPublishPipeline        a LAN link to the target        the LAN send
//   1     VXCloudDpPublishPipeline      node or parent is cloud-online  the cloud send
//   2     VXNbDpPublishPipeline         always                          the NB-IoT cloud API
//   3     VXBleDpPublishPipeline        Bluetooth store says online     the family object, mode 2
//   4     VXMeshDpPublishPipeline       record's isMeshBleOnline        the family object, mode 2
//   5, 6  VXModeFive/SixDpPublishPipeline  always                       the family object, mode 2
//
// The target of the LAN stage is the record's parentId when set (a
// sub-device is reached through its gateway's link), else the device id.

#include <string>

#include "KavoSmartDeviceCoreKit/VXDpPublishPipeline.h"

class VXLanDpPublishPipeline : public VXDpPublishPipeline {
 public:
  void publishDps(const vx::Dictionary& dps, VXDpPublishSuccess success, VXDpPublishFailure failure) override;
};

class VXCloudDpPublishPipeline : public VXDpPublishPipeline {
 public:
  void publishDps(const vx::Dictionary& dps, VXDpPublishSuccess success, VXDpPublishFailure failure) override;
};

// Never passes on.
class VXNbDpPublishPipeline : public VXDpPublishPipeline {
 public:
  void publishDps(const vx::Dictionary& dps, VXDpPublishSuccess success, VXDpPublishFailure failure) override;
};

class VXBleDpPublishPipeline : public VXDpPublishPipeline {
 public:
  void publishDps(const vx::Dictionary& dps, VXDpPublishSuccess success, VXDpPublishFailure failure) override;
};

class VXMeshDpPublishPipeline : public VXDpPublishPipeline {
 public:
  void publishDps(const vx::Dictionary& dps, VXDpPublishSuccess success, VXDpPublishFailure failure) override;
};

// Never passes on.
class VXModeFiveDpPublishPipeline : public VXDpPublishPipeline {
 public:
  void publishDps(const vx::Dictionary& dps, VXDpPublishSuccess success, VXDpPublishFailure failure) override;
};

// Never passes on.
class VXModeSixDpPublishPipeline : public VXDpPublishPipeline {
 public:
  void publishDps(const vx::Dictionary& dps, VXDpPublishSuccess success, VXDpPublishFailure failure) override;
};
