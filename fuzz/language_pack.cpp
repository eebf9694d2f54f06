// The language pack reader on untrusted bytes: the archive checks, unpacking
// into a scratch folder (never deeper or larger than the limits), reading the
// first entry, and the pack parser on the same bytes as JSON text.
#include <stdlib.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "VXLanguageDynamicUpdate/VXLanguagePackArchive.h"

namespace {

// One scratch folder per process, removed at exit.
struct Scratch {
  std::filesystem::path root;
  Scratch() {
    std::string pattern = (std::filesystem::temp_directory_path() / "vx-fuzz-language-pack-XXXXXX").string();
    if (mkdtemp(pattern.data())) root = pattern;
  }
  ~Scratch() {
    std::error_code ec;
    if (!root.empty()) std::filesystem::remove_all(root, ec);
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static Scratch scratch;
  std::string_view text(reinterpret_cast<const char*>(data), size);
  (void)vxParseLanguagePack(text);

  vx::Bytes bytes(data, data + size);
  if (!vxInspectLanguagePackArchive(bytes).ok() || scratch.root.empty()) return 0;
  std::filesystem::path folder = scratch.root / "serverLanguage";
  (void)vxUnpackLanguagePack(bytes, folder);
  // Whatever the outcome, nothing may have landed beside the folder.
  for (const auto& entry : std::filesystem::directory_iterator(scratch.root)) {
    if (entry.path() != folder) abort();
  }
  // Nor deeper or more in it than the limits allow.
  std::error_code ec;
  std::size_t entries = 0;
  for (std::filesystem::recursive_directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    if (static_cast<std::size_t>(it.depth()) >= kVXLanguagePackMaxPathDepth) abort();
    if (++entries > kVXLanguagePackMaxEntries) abort();
  }
  return 0;
}
