#pragma once
// Root of the objects that take part in the dynamic side of the runtime.

#include <memory>
#include <string_view>

namespace vx {

class Object : public std::enable_shared_from_this<Object> {
 public:
  virtual ~Object() = default;
  virtual std::string_view className() const { return "Object"; }
};

}  // namespace vx
