#pragma once
// Message names for the dynamic side of the runtime. A selector is the full
// message name ("publishDps:mode:success:failure:"), interned once so that
// comparing and hashing are pointer operations on every send.

#include <cstddef>
#include <functional>
#include <string_view>

namespace vx {

class Selector {
 public:
  // The null selector: no name, matches no method.
  constexpr Selector() noexcept = default;
  // Interns the name (takes a lock; keep selectors used on hot paths in a
  // static). An empty name gives the null selector.
  explicit Selector(std::string_view name);

  std::string_view name() const noexcept;
  bool isNull() const noexcept { return name_ == nullptr; }
  explicit operator bool() const noexcept { return name_ != nullptr; }
  // Number of arguments the name announces: one per ':'.
  std::size_t argumentCount() const noexcept;

  friend bool operator==(Selector a, Selector b) noexcept { return a.name_ == b.name_; }
  std::size_t hash() const noexcept { return std::hash<const void*>()(name_); }

 private:
  const std::string_view* name_ = nullptr;  // owned by the intern table, never freed
};

// Shorthand: vx::sel("start").
inline Selector sel(std::string_view name) { return Selector(name); }

}  // namespace vx

template <>
struct std::hash<vx::Selector> {
  std::size_t operator()(vx::Selector s) const noexcept { return s.hash(); }
};
