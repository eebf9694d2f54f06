// The home cache files are outside input: whatever bytes lie there, reading
// them must end in their content or a clear error, never a crash, and any
// content that reads must seal and open again to the same value.
//
// Each input is tried as the opened archive itself, behind a valid archive
// header (so mutations reach the body), as the JSON text of a home's entry,
// as a whole sealed file, and as changes to a valid archive of both files
// (so even a run from an empty seed set starts from well-formed files).
#include <cstdint>
#include <cstdlib>
#include <span>
#include <string>

#include "KavoSmartHomeKit/VXHomeCacheFiles.h"
#include "KavoSmartHomeKit/VXHomeModel.h"
#include "vx/runtime/Json.h"
#include "vx/runtime/ValueArchive.h"

namespace {

const vx::Bytes& fixedKey() {
  static const vx::Bytes key(32, 0x5C);
  return key;
}

// A home list and a home's detail as the writers store them.
const vx::Bytes& sampleArchive() {
  static const vx::Bytes archive = [] {
    const char* detail =
        R"([{"success":true,"a":"kavo.m.location.get","result":{"gid":7,"name":"Home","rooms":[{"id":71}]},"t":1},)"
        R"({"success":false,"a":"kavo.m.my.group.mesh.list","result":[],"t":2,"errorCode":"E","errorMsg":"m"}])";
    vx::Value root(vx::Dictionary{
        {"7", detail},
        {"list", vx::Array{vx::Value(vx::Dictionary{{"gid", 7}, {"name", "Home"}, {"displayOrder", 1}})}},
    });
    auto bytes = vx::archiveValue(root);
    return bytes.ok() ? bytes.value() : vx::Bytes{};
  }();
  return archive;
}

void checkRoot(const vx::Value& root) {
  if (auto homes = VXHomeCacheFiles::homeListOfRoot(root); homes.ok()) {
    (void)VXHomeModel::modelListWithJSON(vx::Value(homes.value()));
  }
  if (auto details = VXHomeCacheFiles::homeDetailOfRoot(root); details.ok()) {
    for (const auto& detail : details.value()) {
      for (const auto& result : detail.results) (void)result.error();
    }
  }
  // What was read can be written and read back unchanged.
  auto sealed = VXHomeCacheFiles::seal(root, fixedKey());
  if (!sealed) std::abort();
  auto opened = VXHomeCacheFiles::openChecked(*sealed, fixedKey());
  if (!opened.ok()) std::abort();
  // Compared as archives: each value has exactly one, and NaN stays equal.
  auto before = vx::archiveValue(root);
  auto after = vx::archiveValue(opened.value());
  if (!before.ok() || !after.ok() || before.value() != after.value()) std::abort();
}

void tryArchive(std::span<const std::uint8_t> bytes) {
  auto root = VXHomeCacheFiles::unarchive(bytes);
  if (!root.ok()) {
    if (root.error().domain() != VXHomeCacheFiles::kErrorDomain) std::abort();
    return;
  }
  checkRoot(root.value());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::span<const std::uint8_t> input(data, size);
  tryArchive(input);

  vx::Bytes framed{'V', 'X', 'A', 'R', vx::kArchiveVersion};
  framed.insert(framed.end(), input.begin(), input.end());
  tryArchive(framed);

  const std::string text(input.begin(), input.end());
  if (auto details = VXHomeCacheFiles::homeDetailOfRoot(vx::Value(vx::Dictionary{{"7", text}})); !details.ok()) {
    std::abort();  // a text entry of a dictionary always reads
  }

  auto opened = VXHomeCacheFiles::openChecked(vx::Bytes(input.begin(), input.end()), fixedKey());
  if (opened.ok()) checkRoot(opened.value());

  const vx::Bytes& sample = sampleArchive();
  vx::Bytes changed = sample;
  for (std::size_t i = 0; i < size && !changed.empty(); ++i) changed[(i * 7919u) % changed.size()] ^= data[i];
  tryArchive(changed);
  vx::Bytes cut(sample.begin(), sample.begin() + static_cast<std::ptrdiff_t>((size * 13u) % (sample.size() + 1)));
  tryArchive(cut);
  return 0;
}
