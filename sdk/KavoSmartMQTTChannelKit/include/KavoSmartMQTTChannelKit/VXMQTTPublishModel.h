#pragma once
// One command to a device before the payload codec encodes it for the
// device's protocol version (VXCoreMQModel::buildPayload). The device core
// fills it; the local key is a secret and never reaches a log line.

#include <cstdint>
#include <string>

#include "vx/runtime/Value.h"

class VXMQTTPublishModel {
 public:
  // The device id ("gwId" of a 2.0 envelope).
  const std::string& devId() const { return devId_; }
  void setDevId(std::string value) { devId_ = std::move(value); }
  // The command content, such as the DP dictionary.
  const vx::Dictionary& body() const { return body_; }
  void setBody(vx::Dictionary value) { body_ = std::move(value); }
  // The device's 16-character key; its UTF-8 bytes are the AES-128 key.
  const std::string& localKey() const { return localKey_; }
  void setLocalKey(std::string value) { localKey_ = std::move(value); }
  // Seconds since 1970 of the server clock (the device core passes whole seconds).
  double time() const { return time_; }
  void setTime(double value) { time_ = value; }
  std::int64_t protocol() const { return protocol_; }
  void setProtocol(std::int64_t value) { protocol_ = value; }
  // The device's MQTT protocol version: 2.0, 2.1, 2.2 or 2.3.
  double pv() const { return pv_; }
  void setPv(double value) { pv_ = value; }
  // Sequence number "s" (low 32 bits travel in the binary headers).
  std::int64_t publishS() const { return publishS_; }
  void setPublishS(std::int64_t value) { publishS_ = value; }
  // The second header number "r" of versions 2.2 and 2.3.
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
