#pragma once
// One request to a device on the local network. Frames built from it use
// the keys of the app key store where no device key applies.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "vx/runtime/Error.h"
#include "vx/runtime/Value.h"

class KavoSmartSocketReadModel;

// The device's answer frame.
using KavoSmartSocketSuccessBlock = std::function<void(const std::shared_ptr<KavoSmartSocketReadModel>& answer)>;
using KavoSmartSocketFailureBlock = std::function<void(const vx::Error& error)>;

class KavoSmartSocketWriteModel {
 public:
  const std::string& gwId() const { return gwId_; }
  void setGwId(std::string value) { gwId_ = std::move(value); }
  // The command number.
  std::int64_t type() const { return type_; }
  void setType(std::int64_t value) { type_ = value; }
  // Absent for commands without a body.
  const std::optional<vx::Dictionary>& body() const { return body_; }
  void setBody(std::optional<vx::Dictionary> value) { body_ = std::move(value); }
  const KavoSmartSocketSuccessBlock& successBlock() const { return successBlock_; }
  void setSuccessBlock(KavoSmartSocketSuccessBlock value) { successBlock_ = std::move(value); }
  const KavoSmartSocketFailureBlock& failureErrorBlock() const { return failureErrorBlock_; }
  void setFailureErrorBlock(KavoSmartSocketFailureBlock value) { failureErrorBlock_ = std::move(value); }
  bool encrypt() const { return encrypt_; }
  void setEncrypt(bool value) { encrypt_ = value; }
  const std::string& lpv() const { return lpv_; }
  void setLpv(std::string value) { lpv_ = std::move(value); }
  const std::string& localKey() const { return localKey_; }
  void setLocalKey(std::string value) { localKey_ = std::move(value); }

 private:
  std::string gwId_;
  std::int64_t type_ = 0;
  std::optional<vx::Dictionary> body_;
  KavoSmartSocketSuccessBlock successBlock_;
  KavoSmartSocketFailureBlock failureErrorBlock_;
  bool encrypt_ = false;
  std::string lpv_;
  std::string localKey_;
};
