#pragma once
// One incoming message after the channel has decrypted and checked it. It is
// also the object of the notification "kNotificationMQTTMessage", hence an
// object of the runtime rather than a plain value.

#include <cstdint>
#include <string>

#include "vx/runtime/Class.h"
#include "vx/runtime/Object.h"
#include "vx/runtime/Value.h"

class VXMQTTResponseModel : public vx::Object {
  VX_DECLARE_CLASS(VXMQTTResponseModel, vx::Object)

 public:
  // The payload's device id, else the one named by the topic.
  const std::string& devId() const { return devId_; }
  void setDevId(std::string value) { devId_ = std::move(value); }
  // The decoded data: a dictionary as a rule, bytes when it could not be decoded.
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
  // The payload's "t" in milliseconds.
  std::int64_t time() const { return time_; }
  void setTime(std::int64_t value) { time_ = value; }

 private:
  std::string devId_;
  vx::Value message_;
  std::int64_t protocol_ = 0;
  std::string type_;
  std::int64_t responseS_ = -1;
  std::int64_t responseR_ = 0;
  std::int64_t time_ = 0;
};
