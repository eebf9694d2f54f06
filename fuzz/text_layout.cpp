// Text layout fed arbitrary bytes as text (any UTF-8, valid or not) with
// limits and modes taken from the input: it must lay out without crashing
// and keep every line inside the text.
#include <cstdint>
#include <string_view>

#include "vx/ui/Font.h"
#include "vx/ui/TextLayout.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 3) return 0;
  const double width = data[0] == 0 ? vx::kUnboundedLength : data[0];
  const int lines = data[1] % 5;
  const auto mode = static_cast<vx::LineBreakMode>(data[2] % 6);
  const std::string_view text(reinterpret_cast<const char*>(data + 3), size - 3);
  vx::TextContainer container;
  container.size = {width, vx::kUnboundedLength};
  container.maximumNumberOfLines = lines;
  container.lineBreakMode = mode;
  auto layout = vx::TextLayout::make(text, vx::Font::systemFont(14), container);
  for (const auto& line : layout.lines()) {
    if (line.textRange.location + line.textRange.length > text.size()) __builtin_trap();
  }
  return 0;
}
