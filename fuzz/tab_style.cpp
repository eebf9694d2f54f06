// Reads arbitrary bytes as the tab bar style file. Text that is not JSON
// must come back as an error of the style module; anything that parses must
// give colours within range, tint choices of -1, 0 or 1 and no empty names.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "VXModuleTabbarStyle/VXModuleTabbarStyleImpl.h"

namespace {

void check(bool condition) {
  if (!condition) std::abort();
}

void checkColour(const std::optional<vx::Color>& colour) {
  if (!colour) return;
  const auto c = colour->resolvedColor().components();
  for (double component : {c.red, c.green, c.blue, c.alpha}) check(component >= 0 && component <= 1);
}

bool isTint(int value) { return value == VXTabStyleItem::kTintUnset || value == 0 || value == 1; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  auto parsed = VXParseTabStyleConfig(text);
  if (!parsed.ok()) {
    check(parsed.error().domain() == "VXModuleTabbarStyle");
    check(!parsed.error().localizedDescription().empty());
    return 0;
  }
  const VXTabStyleConfig& config = parsed.value();
  for (const auto& colour : {config.titleColorSelect, config.titleColorNormal, config.separatorColor,
                             config.backgroundColor}) {
    checkColour(colour);
  }
  check(!config.backgroundImage || !config.backgroundImage->empty());
  for (const auto& [key, item] : config.customTabs) {
    check(isTint(item.enableNormalTint()));
    check(isTint(item.enableSelectTint()));
  }
  return 0;
}
