#pragma once
// One network of the maker's own Bluetooth mesh, as the cloud returns it.
// The mesh code and the home services build it, set its home and keep it in
// the device cache per mesh id.

#include <cstdint>
#include <string>

#include "vx/runtime/Record.h"

class VXMeshModel {
 public:
  std::string meshId;
  std::string name;
  // Secrets of the mesh (read by the mesh code): the network key is the
  // cloud's "name" as well, the application key its "meshKey".
  std::string netKey;
  std::string appKey;
  std::string localKey;
  std::string password;
  std::string code;
  std::string pv;  // protocol version of the mesh, as text
  // The mesh belongs to a home shared with this account.
  bool share = false;
  std::int64_t homeId = 0;  // JSON "ownerId"; a "homeId" member is not read

  static const vx::RecordTable<VXMeshModel>& recordTable();
  VX_RECORD_EQUALITY(VXMeshModel)
};
