#pragma once
// One outgoing device message before the channel encodes it: the channel
// stamps the counters and the time into the payload and encrypts it with the
// device's local key for the device's protocol version.

#include <cstdint>
#include <string>

#include "vx/runtime/Value.h"

class VXMQTTPublishModel {
 public:
  const std::string& devId() const { return devId_; }
  void setDevId(std::string value) { devId_ = std::move(value); }
  const vx::Dictionary& body() const { return body_; }
  void setBody(vx::Dictionary value) { body_ = std::move(value); }
  const std::string& localKey() const { return localKey_; }
  void setLocalKey(std::string value) { localKey_ = std::move(value); }
  // Whole seconds of server time.
  double time() const { return time_; }
  void setTime(double value) { time_ = value; }
  std::int64_t protocol() const { return protocol_; }
  void setProtocol(std::int64_t value) { protocol_ = value; }
  double pv() const { return pv_; }
  void setPv(double value) { pv_ = value; }
  std::int64_t publishS() const { return publishS_; }
  void setPublishS(std::int64_t value) { publishS_ = value; }
  std::int64_t publishR() const { return publishR_; }
  void setPublishR(std::int64_t value) { publishR_ = value; }

 private:
  std::string devId_;
  vx::Dictionary body_;
  std::string localKey_;
  double time_ = 0;
  std::int64_t protocol_ = 0;
  double pv_ = 0;
  std::int64_t publishS_ = 0;
  std::int64_t publishR_ = 0;
};
