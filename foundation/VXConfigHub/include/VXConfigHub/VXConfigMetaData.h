#pragma once
// The record naming one stored configuration, the cloud's patch to it, and
// the rule by which a patch turns old data into new data.
//
// A configuration is one JSON object (key -> value) identified by a group and
// a name. Records of equal group and name belong to one series; a store keeps
// at most one record of a series.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "vx/runtime/Record.h"
#include "vx/runtime/Result.h"
#include "vx/runtime/Value.h"

// The scope of every record this client makes.
inline constexpr std::string_view kVXConfigDefaultScope = "kavoclient";

class VXConfigMetaData {
 public:
  std::string scope{kVXConfigDefaultScope};
  std::string group;
  std::string name;
  std::int64_t version = 0;
  // The cloud's id of the data ("id" in JSON); none for a record made from a
  // name only.
  std::optional<std::string> dataId;
  // Never set from the cloud, so 0 in every record the hub makes; it still
  // takes part in equality and in the pull request.
  std::int64_t gmtModified = 0;
  std::string appVersion;

  // Empty when group or name is missing; appVersion = the app's short version.
  static std::optional<VXConfigMetaData> createMetaDataWithGroup(std::string group, std::string name,
                                                                 std::int64_t version,
                                                                 std::optional<std::string> dataId);

  // Equal group and name.
  bool isSameSeriesTo(const VXConfigMetaData& other) const noexcept;
  // Group, name, version, gmtModified and data id; scope and app version do
  // not count.
  bool isEqualToMetaData(const VXConfigMetaData& other) const noexcept;
  friend bool operator==(const VXConfigMetaData& a, const VXConfigMetaData& b) noexcept {
    return a.isEqualToMetaData(b);
  }
  std::size_t hash() const noexcept;

  // The JSON form of the meta file: "scope", "group", "name", "version",
  // "id", "gmtModified" and "appVersion".
  static const vx::RecordTable<VXConfigMetaData>& recordTable();
  vx::Value toValue() const;
  // Fails unless `value` is a dictionary with a non-empty group and name.
  static vx::Result<VXConfigMetaData> fromValue(const vx::Value& value);
};

struct VXConfigMetaDataHash {
  std::size_t operator()(const VXConfigMetaData& m) const noexcept { return m.hash(); }
};

// The name of a record's data file: the MD5 of "group_name_version" as 32
// lower-case hexadecimal digits, plus ".cfg".
std::string vxConfigFileName(const VXConfigMetaData& meta);

// The application's short version string, stamped into new records and sent
// with pulls.
std::string vxConfigAppShortVersion();

// One element of the cloud's answer to a pull.
class VXConfigPatch : public VXConfigMetaData {
 public:
  // scope:group:name. Exactly three parts set group and name (the first part
  // is not applied); any other text leaves them as they are.
  const std::string& module() const noexcept { return module_; }
  void setModule(std::string module);

  bool isFull() const noexcept { return isFull_; }
  void setIsFull(bool full) noexcept { isFull_ = full; }

  // The JSON text of the patch body; setting it parses it into patchData()
  // (null when the text is not JSON).
  const std::string& data() const noexcept { return data_; }
  void setData(std::string data);
  // Full patch: the complete new configuration object. Delta patch: up to
  // three dictionaries, "i" (insert), "c" (change) and "d" (delete; its keys).
  const vx::Value& patchData() const noexcept { return patchData_; }
  void setPatchData(vx::Value data) { patchData_ = std::move(data); }

  // Reads "module", "isFull", "data", "id" and "version" of one answer
  // element. Fails with a clear error when the element is not a dictionary,
  // its module does not name a group and a name, or its body is not of the
  // patch's shape, so that a malformed patch changes nothing.
  static vx::Result<VXConfigPatch> fromValue(const vx::Value& element);
  // The body's shape: a full patch carries an object; a delta patch an
  // object whose "i", "c" and "d", where present, are objects.
  vx::Status validate() const;

 private:
  std::string module_;
  bool isFull_ = false;
  std::string data_;
  vx::Value patchData_;
};

class VXConfigPatchApplier {
 public:
  struct Applied {
    VXConfigMetaData meta;
    vx::Dictionary data;
  };
  // New record (the patch's group, name, version and data id) and new data:
  // a full patch's body, or the current data (none: empty) with "i" then "c"
  // set ("c" wins) and the keys of "d" removed. Empty when the patch yields
  // no record or its body is malformed.
  static std::optional<Applied> applyPatch(const VXConfigPatch& patch, const vx::Dictionary* currentData);
};
