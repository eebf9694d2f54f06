#pragma once
// One message as the payload codec decoded it, before the channel copies it
// into a VXMQTTResponseModel for each delegate.

#include <cstdint>
#include <string>

#include "vx/runtime/Value.h"

class VXMQTTMessageModel {
 public:
  // 0 when the message names none.
  std::int64_t protocol() const { return protocol_; }
  void setProtocol(std::int64_t value) { protocol_ = value; }
  // The message's "type", empty when absent.
  const std::string& type() const { return type_; }
  void setType(std::string value) { type_ = std::move(value); }
  // The content: a dictionary as a rule; bytes for data-channel frames.
  const vx::Value& data() const { return data_; }
  void setData(vx::Value value) { data_ = std::move(value); }
  const std::string& devId() const { return devId_; }
  void setDevId(std::string value) { devId_ = std::move(value); }
  // Device or gateway id; the channel hands this one on as the response's devId.
  const std::string& gwId() const { return gwId_; }
  void setGwId(std::string value) { gwId_ = std::move(value); }
  // Sequence number: -1 when a device payload carries none; 0 in a
  // data-channel frame, which has no such field.
  std::int64_t s() const { return s_; }
  void setS(std::int64_t value) { s_ = value; }
  // Second header number of the binary versions, else 0.
  std::int64_t r() const { return r_; }
  void setR(std::int64_t value) { r_ = value; }
  // Milliseconds ("t" x 1000) for versions 2.1 to 2.3; seconds as sent for
  // 2.0; 0 otherwise.
  double time() const { return time_; }
  void setTime(double value) { time_ = value; }

  bool operator==(const VXMQTTMessageModel&) const = default;

 private:
  std::int64_t protocol_ = 0;
  std::string type_;
  vx::Value data_;
  std::string devId_;
  std::string gwId_;
  std::int64_t s_ = 0;
  std::int64_t r_ = 0;
  double time_ = 0;
};
