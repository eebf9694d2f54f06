#pragma once
// The channels a DP publish hands its command to: the LAN service's links
// and DP command, and the cloud send of the device cloud API (which itself
// chooses MQTT or HTTP). The publish code asks the shared instance at each
// use, so tests and benchmarks can put an in-process double in its place;
// the default goes to VXSocketService and VXDeviceService.
//
// Blocks run where the channel calls back (the LAN service on the main
// thread, the cloud API on the main thread).

#include <memory>
#include <string>

#include "KavoSmartDeviceCoreKit/VXDpPublishPipeline.h"
#include "vx/runtime/Value.h"

class VXDeviceService;

class VXDpPublishPipelineChannels {
 public:
  virtual ~VXDpPublishPipelineChannels() = default;

  // The LAN service holds a TCP link (opening or open) for the id.
  virtual bool hasTcp(const std::string& linkId) const;
  // A DP command for devId over the link gwId (the device or its gateway).
  virtual void lanPublish(const std::string& gwId, const std::string& devId, const vx::Dictionary& dps,
                          VXDpPublishSuccess success, VXDpPublishFailure failure);
  // A DP command for devId through the device cloud API of `service`, which
  // the caller keeps alive until a block has run.
  virtual void cloudPublish(VXDeviceService& service, const std::string& devId, const vx::Dictionary& dps,
                            VXDpPublishSuccess success, VXDpPublishFailure failure);

  // The instance in use (the default one unless replaced).
  static std::shared_ptr<VXDpPublishPipelineChannels> shared();
  // Replaces the instance; null puts the default back.
  static void setSharedForTesting(std::shared_ptr<VXDpPublishPipelineChannels> channels);
};
