#include "VXConfigHub/VXConfigMetaData.h"

#include <functional>
#include <vector>

#include "ConfigPrimitives.h"
#include "vx/runtime/Json.h"
#include "VXFoundationKit_iOS/VXFileHelpers.h"

std::optional<VXConfigMetaData> VXConfigMetaData::createMetaDataWithGroup(std::string group, std::string name,
                                                                          std::int64_t version,
                                                                          std::optional<std::string> dataId) {
  if (group.empty() || name.empty()) return std::nullopt;
  VXConfigMetaData meta;
  meta.group = std::move(group);
  meta.name = std::move(name);
  meta.version = version;
  meta.dataId = std::move(dataId);
  meta.appVersion = vxConfigAppShortVersion();
  return meta;
}

bool VXConfigMetaData::isSameSeriesTo(const VXConfigMetaData& other) const noexcept {
  return group == other.group && name == other.name;
}

bool VXConfigMetaData::isEqualToMetaData(const VXConfigMetaData& other) const noexcept {
  return isSameSeriesTo(other) && version == other.version && gmtModified == other.gmtModified &&
         dataId == other.dataId;
}

std::size_t VXConfigMetaData::hash() const noexcept {
  std::hash<std::string> text;
  return text(group) ^ text(name) ^ (dataId ? text(*dataId) : 0) ^ static_cast<std::size_t>(version) ^
         static_cast<std::size_t>(gmtModified);
}

const vx::RecordTable<VXConfigMetaData>& VXConfigMetaData::recordTable() {
  static const vx::RecordTable<VXConfigMetaData> table("VXConfigMetaData",
                                                       {
                                                           vx::field(&VXConfigMetaData::scope, "scope"),
                                                           vx::field(&VXConfigMetaData::group, "group"),
                                                           vx::field(&VXConfigMetaData::name, "name"),
                                                           vx::field(&VXConfigMetaData::version, "version"),
                                                           vx::field(&VXConfigMetaData::dataId, "id"),
                                                           vx::field(&VXConfigMetaData::gmtModified, "gmtModified"),
                                                           vx::field(&VXConfigMetaData::appVersion, "appVersion"),
                                                       });
  return table;
}

vx::Value VXConfigMetaData::toValue() const { return vx::recordToValue(*this); }

vx::Result<VXConfigMetaData> VXConfigMetaData::fromValue(const vx::Value& value) {
  auto record = vx::recordFromValue<VXConfigMetaData>(value);
  if (!record) return vxconfig::malformed("configuration record is not an object");
  if (record.value().group.empty() || record.value().name.empty()) {
    return vxconfig::malformed("configuration record without group or name");
  }
  return record;
}

std::string vxConfigFileName(const VXConfigMetaData& meta) {
  return vxconfig::md5Hex(meta.group + "_" + meta.name + "_" + std::to_string(meta.version)) + ".cfg";
}

std::string vxConfigAppShortVersion() { return vxBundleShortVersion(); }

// ---------------------------------------------------------------------------

void VXConfigPatch::setModule(std::string module) {
  module_ = std::move(module);
  std::vector<std::string> parts;
  std::size_t start = 0;
  while (true) {
    std::size_t colon = module_.find(':', start);
    parts.push_back(module_.substr(start, colon == std::string::npos ? std::string::npos : colon - start));
    if (colon == std::string::npos) break;
    start = colon + 1;
  }
  if (parts.size() == 3) {
    group = parts[1];
    name = parts[2];
  }
}

void VXConfigPatch::setData(std::string data) {
  data_ = std::move(data);
  auto parsed = vx::parseJson(data_);
  patchData_ = parsed ? std::move(parsed.value()) : vx::Value();
}

vx::Status VXConfigPatch::validate() const {
  const std::string which = group + ":" + name;
  if (group.empty() || name.empty()) return vxconfig::malformed("patch module \"" + module_ + "\" names no group and name");
  if (!patchData_.isDictionary()) return vxconfig::malformed("patch body of " + which + " is not a JSON object");
  if (!isFull_) {
    for (const char* part : {"i", "c", "d"}) {
      const vx::Value* entry = patchData_.find(part);
      if (entry && !entry->isDictionary()) {
        return vxconfig::malformed(std::string("patch entry \"") + part + "\" of " + which + " is not an object");
      }
    }
  }
  return vx::okStatus();
}

vx::Result<VXConfigPatch> VXConfigPatch::fromValue(const vx::Value& element) {
  if (!element.isDictionary()) return vxconfig::malformed("patch is not an object");
  VXConfigPatch patch;
  patch.setModule(element["module"].asString());
  vx::readValue(element["isFull"], patch.isFull_);
  std::string data;
  if (vx::readValue(element["data"], data)) patch.setData(std::move(data));
  if (const vx::Value* id = element.find("id"); id && !id->isNull()) {
    std::string text;
    if (vx::readValue(*id, text)) patch.dataId = std::move(text);
  }
  vx::readValue(element["version"], patch.version);
  if (auto status = patch.validate(); !status) return status.error();
  return patch;
}

// ---------------------------------------------------------------------------

std::optional<VXConfigPatchApplier::Applied> VXConfigPatchApplier::applyPatch(const VXConfigPatch& patch,
                                                                              const vx::Dictionary* currentData) {
  if (!patch.validate()) return std::nullopt;
  auto meta = VXConfigMetaData::createMetaDataWithGroup(patch.group, patch.name, patch.version, patch.dataId);
  if (!meta) return std::nullopt;
  const vx::Dictionary& body = patch.patchData().asDictionary();
  if (patch.isFull()) return Applied{std::move(*meta), body};

  vx::Dictionary data = currentData ? *currentData : vx::Dictionary{};
  // "c" is merged after "i", so a key in both takes the changed value.
  vx::Dictionary merged = patch.patchData()["i"].asDictionary();
  for (const auto& [key, value] : patch.patchData()["c"].asDictionary()) merged[key] = value;
  for (auto& [key, value] : merged) data[key] = std::move(value);
  for (const auto& [key, ignored] : patch.patchData()["d"].asDictionary()) data.erase(key);
  return Applied{std::move(*meta), std::move(data)};
}
