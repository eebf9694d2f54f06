// Reads arbitrary bytes as JSON; whatever reads must write back to text that
// reads again to an equal Value, in both styles. Bad text must fail cleanly,
// and no text with a 0 byte in it reads.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "vx/runtime/Json.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  auto first = vx::parseJson(text);
  if (!first.ok()) {
    const vx::Error& error = first.error();
    if (error.domain() != vx::kJsonErrorDomain) std::abort();
    auto position = error.userInfo().at("position").asInt(-1);
    if (position < 0 || static_cast<std::size_t>(position) > size) std::abort();
    return 0;
  }
  // A raw 0 byte is never JSON: text holding one never reads.
  if (text.find('\0') != std::string_view::npos) std::abort();
  for (auto style : {vx::JsonStyle::Compact, vx::JsonStyle::Pretty}) {
    auto written = vx::toJsonChecked(first.value(), style);
    if (!written.ok()) std::abort();  // read values are always finite
    auto second = vx::parseJson(written.value());
    if (!second.ok() || !(second.value() == first.value())) std::abort();
    // The writer's own form is a fixed point.
    if (vx::toJson(second.value(), style) != written.value()) std::abort();
  }
  return 0;
}
