#pragma once
// Analytics events for every DP publish, successful or failed, tagged with
// the channel that carried it, so that each channel's success rate can be
// measured. Events go to the utility library's event store, collected in
// batches of kVXPipelineEventMaxCount.

#include <cstdint>
#include <string>

#include "vx/runtime/Error.h"
#include "vx/runtime/Value.h"

// The channel of a publish.
enum VXPipelineType : std::uint64_t {
  VXPipelineTypeLan = 1,
  VXPipelineTypeMqtt = 2,
  VXPipelineTypeHttp = 3,  // also NB-IoT
  VXPipelineTypeBle = 4,
  VXPipelineTypeSigMesh = 5,
  VXPipelineTypeBleMesh = 6,
  VXPipelineTypeRefused = 9,  // refused before sending (DP filter, standard codes)
};

inline constexpr const char* kVXPipelineSuccessEventType = "4c60cefc47a93a315dc67c7e484b3029";
inline constexpr const char* kVXPipelineFailedEventType = "98bd46b17e9a04829851a8a9d9decccd";
inline constexpr const char* kVXPipelineSuccessIdentify = "instruction_message_send_success";
inline constexpr const char* kVXPipelineFailedIdentify = "instruction_message_send_failed";
inline constexpr std::size_t kVXPipelineEventMaxCount = 30;

class VXPipelineEventTracker {
 public:
  static void successEventWithPipelineType(std::uint64_t pipelineType);
  static void failedEventWithPipelineType(std::uint64_t pipelineType, double pv, const vx::Error& error,
                                          const vx::Dictionary& extendInfo);

  // The protocol version as a number prints it: 2.2 as "2.2", 3.0 as "3".
  static std::string pvText(double pv);

  VXPipelineEventTracker() = delete;
};
