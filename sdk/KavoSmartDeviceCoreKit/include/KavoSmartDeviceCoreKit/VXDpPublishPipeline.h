#pragma once
// The way of one DP command to a device whose record lists communication
// modes: a chain of stages, one per mode in the record's order. Each stage
// sends when its channel can be used now and otherwise hands the command to
// the next stage; the end of the chain fails with 1501 "system_error".
//
// A chain is built anew for every publish and lives only while the publish
// call runs; what a stage's channel calls back with later carries its own
// copies of the device, the target and the caller's blocks.
//
// The stages themselves are in VXDpPublishPipelineStages.h; the channels
// they send over are reached through VXDpPublishChannels.

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "KavoSmartDeviceCoreKit/VXDeviceCommunicationModel.h"
#include "vx/runtime/Error.h"
#include "vx/runtime/Value.h"

class KavoSmartDevice;

using VXDpPublishSuccess = std::function<void()>;
using VXDpPublishFailure = std::function<void(const vx::Error& error)>;

class VXDpPublishPipeline {
 public:
  VXDpPublishPipeline() = default;
  virtual ~VXDpPublishPipeline() = default;
  VXDpPublishPipeline(const VXDpPublishPipeline&) = delete;
  VXDpPublishPipeline& operator=(const VXDpPublishPipeline&) = delete;

  // The device being published to.
  const std::shared_ptr<KavoSmartDevice>& device() const { return device_; }
  void setDevice(std::shared_ptr<KavoSmartDevice> device) { device_ = std::move(device); }
  // The next stage, or null at the end of the chain.
  const std::shared_ptr<VXDpPublishPipeline>& nextPipeline() const { return nextPipeline_; }
  void setNextPipeline(std::shared_ptr<VXDpPublishPipeline> next) { nextPipeline_ = std::move(next); }

  // A stage sends or passes on. This base behaviour is "pass on": the next
  // stage gets this stage's device and the same arguments; without a next
  // stage the failure block (when given) gets the end-of-chain error at
  // once, on the calling thread.
  virtual void publishDps(const vx::Dictionary& dps, VXDpPublishSuccess success, VXDpPublishFailure failure);

  // The stage of a communication mode type (0 LAN, 1 cloud, 2 NB-IoT,
  // 3 Bluetooth LE, 4 mesh, 5 and 6 family); null for any other type.
  static std::shared_ptr<VXDpPublishPipeline> pipelineForModeType(std::uint64_t type);
  // The chain for the modes in list order, unknown types skipped; its first
  // stage, or null when no mode yields a stage.
  static std::shared_ptr<VXDpPublishPipeline> pipelineWithModes(const std::vector<VXCommunicationModeModel>& modes);

  // Code 1501 with the SDK text for "system_error".
  static vx::Error endOfChainError();

 private:
  std::shared_ptr<KavoSmartDevice> device_;
  std::shared_ptr<VXDpPublishPipeline> nextPipeline_;
};
