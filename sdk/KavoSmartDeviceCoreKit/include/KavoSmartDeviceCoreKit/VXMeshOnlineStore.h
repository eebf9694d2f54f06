#pragma once
// Which gateways see each node of the maker's mesh, and whether each reports
// it online. The home loader fills it from the cloud's mesh relation list;
// sub-device online reports update it; the device record's online test of a
// mesh device (type 6) reads it.
//
// Node key: the node number as two or more lower-case hex digits ("%02x").
// A record's nodeId is decimal text ("26" -> "1a"); reports name nodes by
// their key directly. Entry: at least {"nodeId", "gatewayDevId", "isOnline"};
// entries loaded with a home keep the other fields of the gateway's report.
//
// Usable from any thread; each update is one step under the store's lock.
// Queries and loads read the device cache and so must not be made from a
// block on the cache queue.

#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "vx/runtime/Value.h"

class VXMeshOnlineStore {
 public:
  using NodeMap = std::map<std::string, vx::Array, std::less<>>;

  static VXMeshOnlineStore& sharedInstance();
  VXMeshOnlineStore(const VXMeshOnlineStore&) = delete;
  VXMeshOnlineStore& operator=(const VXMeshOnlineStore&) = delete;

  // Replaces the whole store with the relation list (gateway id -> node
  // entries) and announces every mesh device of the home whose node is in it.
  void updateMeshOnlineStatus(const vx::Dictionary& relations, std::int64_t homeId);
  // One gateway's view of the listed nodes (node keys). No announcement.
  void updateMeshOnlineStatusWithNodeIdArr(const std::vector<std::string>& nodeIds, const std::string& gwId,
                                           bool status);
  // Whether the node (a record's decimal nodeId) is online through a gateway
  // that is itself online.
  bool isOnline(const std::string& nodeId);
  void clear();

  // Snapshot of the store.
  NodeMap meshList() const;

  // The key of a record's decimal nodeId; empty when it is not a number.
  static std::string nodeKeyForNodeId(const std::string& nodeId);

 private:
  VXMeshOnlineStore() = default;

  mutable std::mutex mutex_;
  NodeMap meshList_;
};
