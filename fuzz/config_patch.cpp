// Cloud answers to a configuration pull, stored record lists and patch texts
// made of random bytes: reading must never crash, only well-formed patches
// may be read, and applying one must give exactly the data its rules say.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "VXConfigHub/VXConfigMetaData.h"
#include "VXConfigHub/VXConfigRemoteFetcher.h"
#include "vx/runtime/Json.h"

namespace {

const vx::Dictionary& currentData() {
  static const vx::Dictionary data{{"a", 0}, {"x", "9"}, {"keep", true}};
  return data;
}

void checkApplied(const VXConfigPatch& patch) {
  if (!patch.validate()) std::abort();  // read patches are well formed
  auto applied = VXConfigPatchApplier::applyPatch(patch, &currentData());
  if (!applied) std::abort();
  if (applied->meta.group != patch.group || applied->meta.name != patch.name) std::abort();
  const vx::Value& body = patch.patchData();
  if (patch.isFull()) {
    if (vx::Value(applied->data) != body) std::abort();
    return;
  }
  const auto& deleted = body["d"].asDictionary();
  for (const auto& [key, ignored] : deleted) {
    if (applied->data.contains(key)) std::abort();
  }
  for (const char* part : {"i", "c"}) {
    for (const auto& [key, value] : body[part].asDictionary()) {
      if (deleted.contains(key)) continue;
      // "c" wins over "i" for a key in both.
      const vx::Value& expected = body["c"].contains(key) ? body["c"][key] : value;
      auto it = applied->data.find(key);
      if (it == applied->data.end() || !(it->second == expected)) std::abort();
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);

  if (auto parsed = vx::parseJson(text)) {
    const vx::Value& answer = parsed.value();
    if (auto patches = VXConfigRemoteFetcher::patchesFromResult(answer)) {
      for (const auto& patch : patches.value()) checkApplied(patch);
    }
    // The same value as one answer element and as a stored record.
    if (auto patch = VXConfigPatch::fromValue(answer)) checkApplied(patch.value());
    if (auto meta = VXConfigMetaData::fromValue(answer)) {
      if (meta.value().group.empty() || meta.value().name.empty()) std::abort();
      auto again = VXConfigMetaData::fromValue(meta.value().toValue());
      if (!again || !(again.value() == meta.value())) std::abort();
    }
  }

  // The raw bytes as a module text and as a patch body text.
  VXConfigPatch patch;
  patch.setModule(std::string(text));
  patch.setData(std::string(text));
  if (patch.validate()) checkApplied(patch);
  patch.setIsFull(true);
  if (patch.validate()) checkApplied(patch);
  return 0;
}
