#pragma once
// A message from a device's LAN link, posted as the object of
// "kNotificationLanMessage".

#include <cstdint>
#include <string>

#include "vx/runtime/Class.h"
#include "vx/runtime/Object.h"
#include "vx/runtime/Value.h"

class VXLanMessageModel : public vx::Object {
  VX_DECLARE_CLASS(VXLanMessageModel, vx::Object)

 public:
  // The LAN frame's command number.
  std::int64_t protocol() const { return protocol_; }
  void setProtocol(std::int64_t value) { protocol_ = value; }
  // The id of the link the frame came from.
  const std::string& devId() const { return devId_; }
  void setDevId(std::string value) { devId_ = std::move(value); }
  const vx::Dictionary& body() const { return body_; }
  void setBody(vx::Dictionary value) { body_ = std::move(value); }
  // The frame's raw payload.
  const vx::Bytes& data() const { return data_; }
  void setData(vx::Bytes value) { data_ = std::move(value); }

 private:
  std::int64_t protocol_ = 0;
  std::string devId_;
  vx::Dictionary body_;
  vx::Bytes data_;
};
