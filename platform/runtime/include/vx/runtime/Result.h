#pragma once
// Either a value or the error that prevented it.

#include <utility>
#include <variant>

#include "vx/runtime/Error.h"

namespace vx {

template <class T>
class [[nodiscard]] Result {
 public:
  Result(T value) : v_(std::in_place_index<0>, std::move(value)) {}
  Result(Error error) : v_(std::in_place_index<1>, std::move(error)) {}

  bool ok() const noexcept { return v_.index() == 0; }
  explicit operator bool() const noexcept { return ok(); }

  // Reading the value of a failed result, or the error of a good one, is a
  // programming error and terminates through std::get.
  T& value() & { return std::get<0>(v_); }
  const T& value() const& { return std::get<0>(v_); }
  T&& value() && { return std::get<0>(std::move(v_)); }
  T valueOr(T fallback) const& { return ok() ? std::get<0>(v_) : std::move(fallback); }
  const Error& error() const& { return std::get<1>(v_); }

 private:
  std::variant<T, Error> v_;
};

// For operations that produce nothing but can fail.
struct Ok {};
using Status = Result<Ok>;
inline Status okStatus() { return Status(Ok{}); }

}  // namespace vx
