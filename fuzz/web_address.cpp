// What web pages and the cloud hand the business library: addresses a page
// navigates to (native "hybrid" calls, the theme colour parameter) and the
// country list the cloud answers. Any bytes must be refused or read, never
// crash.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "VXFoundationKit_iOS/VXStringHelpers.h"
#include "VXSmartBusinessLibrary/ZDCountryService.h"
#include "VXSmartBusinessLibrary/ZDWebViewController.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const auto screen = [] {
    auto s = std::make_shared<ZDWebViewController>("https://example.com/");
    s->allowHybridMethod("a", [](ZDWebViewController&, std::int64_t, const auto&) {});
    return s;
  }();
  const std::string text(reinterpret_cast<const char*>(data), size);
  screen->handleRequest(text);
  (void)screen->p_appendURLThemeParameterIfNeeded(text);
  (void)ZDCountryModel::modelsWithArray(vx_jsonSerialization(text));
  return 0;
}
