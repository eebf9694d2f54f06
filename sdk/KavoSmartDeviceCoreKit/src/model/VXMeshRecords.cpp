#include <string>

#include "KavoSmartDeviceCoreKit/VXBackupWifiModel.h"
#include "KavoSmartDeviceCoreKit/VXMeshModel.h"
#include "vx/crypto/Digest.h"
#include "vx/runtime/Base64.h"

// The network key is the cloud's "name". It is written under "netKey" (and
// read from there first) so that an archived mesh keeps both fields even if
// they ever differ; cloud JSON carries no "netKey" and so fills it from "name".
const vx::RecordTable<VXMeshModel>& VXMeshModel::recordTable() {
  using M = VXMeshModel;
  static const vx::RecordTable<M> table("VXMeshModel", {
      vx::field(&M::meshId, "meshId"),
      vx::field(&M::name, "name"),
      vx::field(&M::netKey, {"netKey", "name"}),
      vx::field(&M::appKey, "meshKey"),
      vx::field(&M::localKey, "localKey"),
      vx::field(&M::password, "password"),
      vx::field(&M::code, "code"),
      vx::field(&M::pv, "pv"),
      vx::field(&M::share, "share"),
      vx::field(&M::homeId, "ownerId"),
  });
  return table;
}

const vx::RecordTable<VXBackupWifiModel>& VXBackupWifiModel::recordTable() {
  using M = VXBackupWifiModel;
  static const vx::RecordTable<M> table("VXBackupWifiModel", {
      vx::field(&M::ssid, "ssid"),
      vx::field(&M::password, "password"),
      vx::field(&M::hashValue, "hash"),
  });
  return table;
}

std::string VXBackupWifiModel::getBase64HashValueWithLocalKey(std::string_view localKey, std::string_view ssid,
                                                              std::string_view psw) {
  std::string joined;
  joined.reserve(localKey.size() + ssid.size() + psw.size());
  joined.append(localKey).append(ssid).append(psw);
  vx::Result<vx::Bytes> digest = vx::crypto::sha256(vx::crypto::bytesOf(joined));
  if (!digest) return {};
  return vx::base64Encode(digest.value());
}
