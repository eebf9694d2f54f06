#pragma once
// The cloud call that pulls configuration patches.

#include <functional>
#include <memory>
#include <string_view>
#include <vector>

#include "VXConfigHub/VXConfigMetaData.h"
#include "vx/runtime/Error.h"

class VXApiRequest;

inline constexpr std::string_view kVXConfigPullApiName = "kavo.m.pull.config.data.for.app";
inline constexpr std::string_view kVXConfigPullApiVersion = "1.0";

class VXConfigRemoteFetcher {
 public:
  // Exactly one of the two is set.
  using CompleteBlock = std::function<void(const vx::Error* error, const std::vector<VXConfigPatch>& patches)>;

  VXConfigRemoteFetcher();
  ~VXConfigRemoteFetcher();
  VXConfigRemoteFetcher(const VXConfigRemoteFetcher&) = delete;
  VXConfigRemoteFetcher& operator=(const VXConfigRemoteFetcher&) = delete;

  // Asks the cloud for the patches of the listed records (those with a
  // group, a name and a scope). The completion runs on the queue of the
  // cloud request (the main queue): with the patches that could be read, in
  // order, or with the cloud's error. An answer that is not a dictionary
  // with an "output" list fails with a malformed-answer error; malformed
  // elements are left out and logged.
  void fetchConfigPatchForMetaData(const std::vector<VXConfigMetaData>& metas, CompleteBlock completeBlock);

  // The request objects sent for the records.
  static vx::Array requestInputForMetaData(const std::vector<VXConfigMetaData>& metas);
  // The patches of a cloud answer.
  static vx::Result<std::vector<VXConfigPatch>> patchesFromResult(const vx::Value& result);

 private:
  std::shared_ptr<VXApiRequest> vxRequest_;
};
