#pragma once
// One decoded frame from a device on the local network.

#include <cstdint>

#include "vx/runtime/Class.h"
#include "vx/runtime/Object.h"
#include "vx/runtime/Value.h"

class KavoSmartSocketReadModel : public vx::Object {
  VX_DECLARE_CLASS(KavoSmartSocketReadModel, vx::Object)

 public:
  // The frame's command number.
  std::int64_t type() const { return type_; }
  void setType(std::int64_t value) { type_ = value; }
  const vx::Dictionary& body() const { return body_; }
  void setBody(vx::Dictionary value) { body_ = std::move(value); }
  // The raw payload.
  const vx::Bytes& data() const { return data_; }
  void setData(vx::Bytes value) { data_ = std::move(value); }

 private:
  std::int64_t type_ = 0;
  vx::Dictionary body_;
  vx::Bytes data_;
};
