#include "KavoSmartBaseKit/VXZIVuroziRequest.h"

#include <algorithm>
#include <string_view>
#include <utility>

#include "KavoSmartBaseKit/KavoApi.h"
#include "KavoSmartBaseKit/KavoSmartSDK.h"
#include "KavoSmartBaseKit/VXApiURLRequest.h"
#include "KavoSmartUtil/VXSDKCrypto.h"
#include "KavoSmartUtil/VXSDKUtil.h"

namespace {

// Fixed facts of the assistant's calls.
constexpr const char* kAsrType = "asr";
constexpr const char* kDmType = "dm";
constexpr const char* kSpeechSource = "appHelper";
constexpr const char* kAudioChannel = "1";
constexpr const char* kSampleBytes = "2";
constexpr const char* kAsrTextKey = "asrText";

}  // namespace

std::shared_ptr<VXApiRequest> VXZIVuroziRequest::request() {
  if (!request_) request_ = std::make_shared<VXApiRequest>();
  return request_;
}

vx::Dictionary VXZIVuroziRequest::speechToTextParameters(const vx::Bytes& audio,
                                                         std::optional<std::string> audioRate,
                                                         std::optional<std::string> audioType,
                                                         std::int64_t homeId) {
  const std::string_view audioText(reinterpret_cast<const char*>(audio.data()), audio.size());
  return {
      {"audio_type", vx::Value(audioType.value_or(std::string()))},
      {"sample_rate", vx::Value(audioRate.value_or(std::string()))},
      {"audio_channel", vx::Value(kAudioChannel)},
      {"sample_bytes", vx::Value(kSampleBytes)},
      {"ai_type", vx::Value(kAsrType)},
      {"home_id", vx::Value(std::to_string(homeId))},
      {"source", vx::Value(kSpeechSource)},
      {"audio_sign", vx::Value(vxsdk_sha256String(audioText))},
  };
}

void VXZIVuroziRequest::convertToTextWithAudioData(std::optional<vx::Bytes> audioData,
                                                   std::optional<std::string> audioRate,
                                                   std::optional<std::string> audioType, std::int64_t homeId,
                                                   VXSpeechTextSuccess success, VXSpeechFailure failure) {
  vx::Bytes audio = std::move(audioData).value_or(vx::Bytes());
  vx::Dictionary parameter = speechToTextParameters(audio, std::move(audioRate), std::move(audioType), homeId);
  speechRequestWithApiName(
      kVXSpeechAsrApiName, std::move(parameter), std::move(audio), kVXSpeechApiVersion,
      [success = std::move(success)](const vx::Value& result) {
        if (!success) return;
        const vx::Value* text = result.isDictionary() ? result.find(kAsrTextKey) : nullptr;
        success(text && text->isString() ? text->asString() : std::string());
      },
      std::move(failure));
}

void VXZIVuroziRequest::executeCommandWithSpeechText(std::optional<std::string> text, std::int64_t homeId,
                                                     VXSpeechResultSuccess success, VXSpeechFailure failure) {
  vx::Dictionary postData{
      {"ai_type", vx::Value(kDmType)},
      {"home_id", vx::Value(std::to_string(homeId))},
      {"source", vx::Value(kSpeechSource)},
      {"text", vx::Value(text.value_or(std::string()))},
  };
  request()->requestWithApiName(kVXSpeechDmApiName, std::move(postData), kVXSpeechApiVersion, std::move(success),
                                std::move(failure));
}

void VXZIVuroziRequest::speechRequestWithApiName(std::string apiName, vx::Dictionary parameter,
                                                 vx::Bytes voiceData, std::string version,
                                                 VXSpeechResultSuccess success, VXSpeechFailure failure) {
  std::weak_ptr<VXZIVuroziRequest> weakSelf =
      std::static_pointer_cast<VXZIVuroziRequest>(weak_from_this().lock());
  vxsdk_dispatch_async_on_main_thread([weakSelf, apiName = std::move(apiName), parameter = std::move(parameter),
                                       voiceData = std::move(voiceData), version = std::move(version),
                                       success = std::move(success), failure = std::move(failure)]() mutable {
    // Nothing reaches the network before the SDK has its credentials.
    if (!VXApiRequest::cloudClientReady()) {
      if (failure) failure(VXApiRequest::noCloudClientError(apiName));
      return;
    }
    auto request = VXApiURLRequest::requestWithApiName(apiName, version);
    request->setForSpeech(true);
    request->setVoiceData(std::move(voiceData));
    for (auto& [key, value] : parameter) request->addCommonParam(value, key);

    auto api = KavoApi::create();
    // The blocks hold the call until it has called back, and the object
    // only weakly: a call ending after the object is gone still reaches
    // the caller.
    api->setHandlers(
        [api, weakSelf, success = std::move(success)](const vx::Value& result) {
          if (success) success(result);
          if (auto self = weakSelf.lock()) self->removeApi(api);
        },
        [api, weakSelf, failure = std::move(failure)](const vx::Error& error) {
          if (failure) failure(error);
          if (auto self = weakSelf.lock()) self->removeApi(api);
        });
    if (auto self = weakSelf.lock()) self->apiContainer_.push_back(api);
    api->sendRequest(request, "POST");
  });
}

void VXZIVuroziRequest::removeApi(const std::shared_ptr<KavoApi>& api) {
  apiContainer_.erase(std::remove(apiContainer_.begin(), apiContainer_.end(), api), apiContainer_.end());
}
