#pragma once
// One room of a home. The record does not carry its home id: the home data
// cache files rooms under their home. As with homes, the cache hands out the
// object it stores, so a field changed on a record read from the cache
// changes the cached room; there is no field-wise equality.
//
// Read leniently from cloud JSON (see VXHomeModel.h).

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "vx/runtime/Record.h"
#include "vx/runtime/Value.h"

class VXRoomModel {
 public:
  std::int64_t roomId = 0;        // JSON "id"
  std::string iconUrl;            // JSON "background"
  std::string name;
  std::int64_t displayOrder = 0;  // position among the home's rooms, smaller first

  // A record from one JSON object; null for any other value.
  static std::shared_ptr<VXRoomModel> modelWithJSON(const vx::Value& json);
  // One record per object element, in array order (cache snapshots, as for
  // homes).
  static std::vector<std::shared_ptr<const VXRoomModel>> modelListWithJSON(const vx::Value& json);
  vx::Value toJSON() const;

  static const vx::RecordTable<VXRoomModel>& recordTable();
};

using VXRoomModelRef = std::shared_ptr<VXRoomModel>;
