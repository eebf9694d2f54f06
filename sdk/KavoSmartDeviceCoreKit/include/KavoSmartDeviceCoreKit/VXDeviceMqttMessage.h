#pragma once
// A device message from MQTT as the device object hands it to the delegates
// that registered for its protocol number.

#include <cstdint>
#include <string>

#include "vx/runtime/Class.h"
#include "vx/runtime/Object.h"
#include "vx/runtime/Value.h"

class VXDeviceMqttMessage : public vx::Object {
  VX_DECLARE_CLASS(VXDeviceMqttMessage, vx::Object)

 public:
  std::int64_t protocol() const { return protocol_; }
  void setProtocol(std::int64_t value) { protocol_ = value; }
  const std::string& type() const { return type_; }
  void setType(std::string value) { type_ = std::move(value); }
  // The decoded message data (a dictionary as a rule).
  const vx::Value& data() const { return data_; }
  void setData(vx::Value value) { data_ = std::move(value); }
  const std::string& devId() const { return devId_; }
  void setDevId(std::string value) { devId_ = std::move(value); }

 private:
  std::int64_t protocol_ = 0;
  std::string type_;
  vx::Value data_;
  std::string devId_;
};
