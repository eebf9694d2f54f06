// Archive reading must refuse bad input without crashing, and whatever it
// accepts must archive back to the same bytes.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "vx/runtime/ValueArchive.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::span<const std::uint8_t> input(data, size);
  vx::Result<vx::Value> value = vx::unarchiveValue(input);
  if (!value.ok()) return 0;
  vx::Result<vx::Bytes> again = vx::archiveValue(value.value());
  if (!again.ok() || !std::equal(again.value().begin(), again.value().end(), input.begin(), input.end())) {
    std::abort();
  }
  return 0;
}
