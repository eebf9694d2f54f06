#pragma once
// Protocols as keys. A protocol is an interned name; a C++ interface names its
// protocol once and callers reach the key through protocolOf<I>():
//
//   class VXLaunchTaskProtocol {
//    public:
//     static constexpr std::string_view kProtocolName = "VXLaunchTaskProtocol";
//     using ParentProtocols = vx::ProtocolList<VXModuleSingletonProtocol>;  // optional
//     virtual ~VXLaunchTaskProtocol() = default;
//     virtual void start() = 0;
//   };
//
// A protocol that adopts others (ParentProtocols, or declareProtocolParents)
// is taken as conforming to them as well.

#include <cstddef>
#include <functional>
#include <initializer_list>
#include <string_view>
#include <vector>

namespace vx {

class ProtocolId {
 public:
  constexpr ProtocolId() noexcept = default;  // the null protocol
  // Interns the name; an empty name gives the null protocol.
  static ProtocolId named(std::string_view name);

  std::string_view name() const noexcept;
  bool isNull() const noexcept { return name_ == nullptr; }
  explicit operator bool() const noexcept { return name_ != nullptr; }

  // True when this protocol is `other` or adopts it, directly or through its
  // parents.
  bool adopts(ProtocolId other) const;
  // The protocols this one adopts directly.
  std::vector<ProtocolId> parents() const;

  friend bool operator==(ProtocolId a, ProtocolId b) noexcept { return a.name_ == b.name_; }
  std::size_t hash() const noexcept { return std::hash<const void*>()(name_); }

 private:
  friend class ProtocolTable;
  const std::string_view* name_ = nullptr;  // owned by the intern table, never freed
};

// Records that `protocol` adopts `parents` (added to any declared before).
void declareProtocolParents(ProtocolId protocol, std::initializer_list<ProtocolId> parents);

template <class... Interfaces>
struct ProtocolList {};

template <class I>
ProtocolId protocolOf();

namespace detail {
template <class... Ps>
void declareParents(ProtocolId protocol, ProtocolList<Ps...>*) {
  declareProtocolParents(protocol, {protocolOf<Ps>()...});
}
}  // namespace detail

// The protocol key of a C++ interface (its kProtocolName), with its declared
// parents recorded on first use.
template <class I>
ProtocolId protocolOf() {
  static const ProtocolId id = [] {
    ProtocolId p = ProtocolId::named(I::kProtocolName);
    if constexpr (requires { typename I::ParentProtocols; }) {
      detail::declareParents(p, static_cast<typename I::ParentProtocols*>(nullptr));
    }
    return p;
  }();
  return id;
}

}  // namespace vx

template <>
struct std::hash<vx::ProtocolId> {
  std::size_t operator()(vx::ProtocolId p) const noexcept { return p.hash(); }
};
