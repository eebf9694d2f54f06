// The stored session built from an arbitrary login answer: building never
// fails or crashes, and a signed-in record survives the encrypted store and
// reload unchanged, while anything else reloads as signed out.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>

#include "KavoSmartBaseKit/KavoUser.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  KavoUser::resetWithUserInfo(vx::Value(text), 6);
  std::optional<KavoUserInfo> stored;
  if (auto held = KavoUser::sharedInstance(); held && held->hasSession()) stored = held->info();

  KavoUser::resetInstance();
  auto reloaded = KavoUser::sharedInstance();
  if (stored) {
    if (!reloaded || !(reloaded->info() == *stored)) std::abort();
  } else if (reloaded && reloaded->hasSession()) {
    std::abort();
  }
  return 0;
}
