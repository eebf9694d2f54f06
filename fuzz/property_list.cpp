// Reads arbitrary bytes as a property list (XML or binary). Bad input must
// fail with a property-list error; whatever reads must write back in binary
// form, and that form must read back to the same document.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "vx/sys/PropertyList.h"

namespace {

// Equal documents, with doubles compared bit for bit (so NaN equals NaN) and
// dates to the microsecond the binary form keeps (the library truncates
// fractions of a second when it reads them).
bool same(const vx::Value& a, const vx::Value& b) {
  if (a.type() != b.type()) return false;
  switch (a.type()) {
    case vx::Value::Type::Double: {
      const double x = a.asDouble(), y = b.asDouble();
      return std::memcmp(&x, &y, sizeof x) == 0;
    }
    case vx::Value::Type::Date:
      return std::fabs(a.asDate().secondsSince1970 - b.asDate().secondsSince1970) <= 2e-6;
    case vx::Value::Type::Array: {
      if (a.asArray().size() != b.asArray().size()) return false;
      for (std::size_t i = 0; i < a.asArray().size(); ++i) {
        if (!same(a.asArray()[i], b.asArray()[i])) return false;
      }
      return true;
    }
    case vx::Value::Type::Dictionary: {
      if (a.asDictionary().size() != b.asDictionary().size()) return false;
      for (const auto& [key, value] : a.asDictionary()) {
        const vx::Value* other = b.find(key);
        if (!other || !same(value, *other)) return false;
      }
      return true;
    }
    default:
      return a == b;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  auto first = vx::PropertyList::parse(bytes);
  if (!first.ok()) {
    if (first.error().domain() != vx::kPropertyListErrorDomain) std::abort();
    return 0;
  }
  // XML may refuse what the reader accepted (control characters); it must
  // only not crash either way.
  if (auto xml = vx::PropertyList::serialize(first.value(), vx::PropertyListFormat::Xml); xml.ok()) {
    (void)vx::PropertyList::parse(xml.value());
  }
  auto binary = vx::PropertyList::serialize(first.value(), vx::PropertyListFormat::Binary);
  if (!binary.ok()) {
    // Text with NUL characters has no written form; nothing else may fail.
    if (binary.error().code() != static_cast<int>(vx::PropertyListError::Unsupported)) std::abort();
    return 0;
  }
  auto second = vx::PropertyList::parse(binary.value());
  if (!second.ok() || !same(first.value(), second.value())) std::abort();
  return 0;
}
