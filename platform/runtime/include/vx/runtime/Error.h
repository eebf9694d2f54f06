#pragma once
// The error value passed to failure callbacks: a domain, a numeric code, a
// localized message, optional user info and an optional underlying error.
// Errors travel as values; nothing is thrown across module boundaries.

#include <cstdint>
#include <memory>
#include <string>

#include "vx/runtime/Value.h"

namespace vx {

class Error {
 public:
  Error() = default;
  Error(std::string domain, std::int64_t code, std::string localizedDescription = {},
        Dictionary userInfo = {})
      : domain_(std::move(domain)),
        code_(code),
        localizedDescription_(std::move(localizedDescription)),
        userInfo_(std::move(userInfo)) {}

  const std::string& domain() const noexcept { return domain_; }
  std::int64_t code() const noexcept { return code_; }
  const std::string& localizedDescription() const noexcept { return localizedDescription_; }
  const Dictionary& userInfo() const noexcept { return userInfo_; }
  const std::shared_ptr<const Error>& underlyingError() const noexcept { return underlying_; }

  Error& setLocalizedDescription(std::string text) {
    localizedDescription_ = std::move(text);
    return *this;
  }
  Error& setUserInfo(std::string key, Value value) {
    userInfo_[std::move(key)] = std::move(value);
    return *this;
  }
  Error& setUnderlyingError(Error underlying) {
    underlying_ = std::make_shared<const Error>(std::move(underlying));
    return *this;
  }

  // "domain code: message", followed by the underlying error's description.
  std::string description() const {
    std::string out = domain_ + " " + std::to_string(code_);
    if (!localizedDescription_.empty()) out += ": " + localizedDescription_;
    if (underlying_) out += " (" + underlying_->description() + ")";
    return out;
  }

  friend bool operator==(const Error& a, const Error& b) noexcept {
    return a.domain_ == b.domain_ && a.code_ == b.code_;
  }

 private:
  std::string domain_;
  std::int64_t code_ = 0;
  std::string localizedDescription_;
  Dictionary userInfo_;
  std::shared_ptr<const Error> underlying_;
};

}  // namespace vx
