#include "KavoSmartMQTTChannelKit/KavoSmartMQTTChannelEngine.h"

#include "KavoSmartMQTTChannelKit/VXCoreMQModel.h"

std::optional<VXMQTTApmLinkFacts> KavoSmartMQTTChannelEngine::linkFacts() const { return std::nullopt; }

vx::Result<vx::Bytes> KavoSmartMQTTChannelEngine::encodeMessage(const VXMQTTPublishModel& model) {
  return VXCoreMQModel::encodeMessage(model);
}
