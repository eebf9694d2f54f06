#pragma once
// What a channel delegate receives for one incoming message: the decoded
// message model's fields under the names delegates read. It is also the
// object of the notification "kNotificationMQTTMessage", hence an object of
// the runtime rather than a plain value. Each delegate gets its own copy.

#include <cstdint>
#include <memory>
#include <string>

#include "KavoSmartMQTTChannelKit/VXMQTTMessageModel.h"
#include "vx/runtime/Class.h"
#include "vx/runtime/Object.h"
#include "vx/runtime/Value.h"

class VXMQTTResponseModel : public vx::Object {
  VX_DECLARE_CLASS(VXMQTTResponseModel, vx::Object)

 public:
  // A fresh response from a decoded message: devId from the message's gwId,
  // message from data, responseS/responseR from s/r; protocol, type and time
  // as they are.
  static std::shared_ptr<VXMQTTResponseModel> responseWithMessageModel(const VXMQTTMessageModel& message);

  // The device (or gateway) the message came from.
  const std::string& devId() const { return devId_; }
  void setDevId(std::string value) { devId_ = std::move(value); }
  // The decoded data: a dictionary as a rule, bytes for data-channel frames.
  const vx::Value& message() const { return message_; }
  void setMessage(vx::Value value) { message_ = std::move(value); }
  std::int64_t protocol() const { return protocol_; }
  void setProtocol(std::int64_t value) { protocol_ = value; }
  const std::string& type() const { return type_; }
  void setType(std::string value) { type_ = std::move(value); }
  // -1 when the payload carries no "s".
  std::int64_t responseS() const { return responseS_; }
  void setResponseS(std::int64_t value) { responseS_ = value; }
  std::int64_t responseR() const { return responseR_; }
  void setResponseR(std::int64_t value) { responseR_ = value; }
  // Milliseconds for versions 2.1 to 2.3, seconds as sent for 2.0.
  double time() const { return time_; }
  void setTime(double value) { time_ = value; }

 private:
  std::string devId_;
  vx::Value message_;
  std::int64_t protocol_ = 0;
  std::string type_;
  std::int64_t responseS_ = -1;
  std::int64_t responseR_ = 0;
  double time_ = 0;
};
