#include "KavoSmartDeviceCoreKit/VXDeviceCoreCache.h"

#include "CacheState.h"
#include "CacheSupport.h"
#include "KavoSmartBaseKit/VXSDKLog.h"
#include "KavoSmartDeviceCoreKit/VXMeshModel.h"

// Mesh network records, stored under their meshId.

VXDeviceCoreCache::MeshRef VXDeviceCoreCache::getMeshModelWithMeshId(const std::string& meshId) {
  MeshRef found;
  readSync("getMeshModelWithMeshId", [&](State& s) {
    if (auto it = s.meshData.find(meshId); it != s.meshData.end()) found = it->second;
  });
  return found;
}

void VXDeviceCoreCache::updateMeshModel(MeshRef mesh) {
  writeAsync("updateMeshModel", [mesh = std::move(mesh)](State& s) {
    if (!mesh || mesh->meshId.empty()) return;
    s.meshData[mesh->meshId] = mesh;
  });
}

VXDeviceCoreCache::MeshList VXDeviceCoreCache::getAllMeshList() {
  MeshList list;
  readSync("getAllMeshList", [&](State& s) {
    for (const auto& [id, mesh] : s.meshData) list.push_back(mesh);
  });
  return list;
}

