#include "KavoSmartMQTTChannelKit/VXMQTTResponseModel.h"

std::shared_ptr<VXMQTTResponseModel> VXMQTTResponseModel::responseWithMessageModel(const VXMQTTMessageModel& message) {
  auto response = std::make_shared<VXMQTTResponseModel>();
  response->setDevId(message.gwId());
  response->setMessage(message.data());
  response->setProtocol(message.protocol());
  response->setResponseR(message.r());
  response->setResponseS(message.s());
  response->setType(message.type());
  response->setTime(message.time());
  return response;
}
