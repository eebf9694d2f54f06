#pragma once
// The two cloud calls of the in-app voice assistant: speech to text (a
// speech request to the region's speech host: every parameter in the query
// string, the recorded audio as the body) and command execution in a home
// (an ordinary cloud call).

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "KavoSmartBaseKit/VXApiRequest.h"
#include "vx/runtime/Object.h"

class KavoApi;

inline constexpr const char* kVXSpeechAsrApiName = "kavo.ai.speech.appHelper.asr";
inline constexpr const char* kVXSpeechDmApiName = "kavo.ai.speech.appHelper.dm";
inline constexpr const char* kVXSpeechApiVersion = "1.0";

using VXSpeechTextSuccess = std::function<void(const std::string& text)>;
using VXSpeechResultSuccess = std::function<void(const vx::Value& result)>;
using VXSpeechFailure = std::function<void(const vx::Error& error)>;

class VXZIVuroziRequest : public vx::Object {
  VX_DECLARE_CLASS(VXZIVuroziRequest, vx::Object)
 public:
  VXZIVuroziRequest() = default;

  // Sends the utterance (none: empty audio) and answers the recognised text
  // ("" when the answer has none). A missing rate or type is sent as "".
  void convertToTextWithAudioData(std::optional<vx::Bytes> audioData, std::optional<std::string> audioRate,
                                  std::optional<std::string> audioType, std::int64_t homeId,
                                  VXSpeechTextSuccess success, VXSpeechFailure failure);
  // Sends a command text (none: "") to be carried out in the home; the
  // call's result reaches the success block unchanged.
  void executeCommandWithSpeechText(std::optional<std::string> text, std::int64_t homeId,
                                    VXSpeechResultSuccess success, VXSpeechFailure failure);
  // One speech request: the parameters travel as common parameters in the
  // query string, the audio as the body. Built and posted on the main
  // thread whatever thread calls; the success block gets the answer's
  // "result". Before the SDK is started it fails with
  // kVXApiRequestErrorNoCloudClient and sends nothing.
  void speechRequestWithApiName(std::string apiName, vx::Dictionary parameter, vx::Bytes voiceData,
                                std::string version, VXSpeechResultSuccess success, VXSpeechFailure failure);

  // The speech calls still running (main thread).
  const std::vector<std::shared_ptr<KavoApi>>& apiContainer() const { return apiContainer_; }
  // The request that carries the command call (made on first use).
  std::shared_ptr<VXApiRequest> request();

  // The eight speech-to-text parameters.
  static vx::Dictionary speechToTextParameters(const vx::Bytes& audio, std::optional<std::string> audioRate,
                                               std::optional<std::string> audioType, std::int64_t homeId);

 private:
  void removeApi(const std::shared_ptr<KavoApi>& api);

  std::vector<std::shared_ptr<KavoApi>> apiContainer_;
  std::shared_ptr<VXApiRequest> request_;
};
