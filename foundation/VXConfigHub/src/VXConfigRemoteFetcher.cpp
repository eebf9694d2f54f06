#include "VXConfigHub/VXConfigRemoteFetcher.h"

#include "ConfigPrimitives.h"
#include "KavoSmartBaseKit/VXApiRequest.h"
#include "VXLogMacro/VXLogMacro.h"

VXConfigRemoteFetcher::VXConfigRemoteFetcher() : vxRequest_(std::make_shared<VXApiRequest>()) {}

VXConfigRemoteFetcher::~VXConfigRemoteFetcher() = default;

vx::Array VXConfigRemoteFetcher::requestInputForMetaData(const std::vector<VXConfigMetaData>& metas) {
  vx::Array input;
  const std::string appVersion = vxConfigAppShortVersion();
  for (const auto& meta : metas) {
    if (meta.group.empty() || meta.name.empty() || meta.scope.empty()) continue;
    input.push_back(vx::Value::dict({
        {"type", "ios"},
        {"appVersion", appVersion},
        {"module", meta.scope + ":" + meta.group + ":" + meta.name},
        {"lastId", meta.dataId.value_or(std::string())},
        {"lastGmtModified", meta.gmtModified},
        {"lastVersion", meta.version},
    }));
  }
  return input;
}

vx::Result<std::vector<VXConfigPatch>> VXConfigRemoteFetcher::patchesFromResult(const vx::Value& result) {
  const vx::Value* output = result.isDictionary() ? result.find("output") : nullptr;
  if (!output || !output->isArray()) {
    return vxconfig::malformed("configuration answer without an output list");
  }
  std::vector<VXConfigPatch> patches;
  for (const auto& element : output->asArray()) {
    auto patch = VXConfigPatch::fromValue(element);
    if (patch) {
      patches.push_back(std::move(patch.value()));
    } else {
      VXLogError(vxconfig::kLogTag, "configuration patch skipped: %s", patch.error().description().c_str());
    }
  }
  return patches;
}

void VXConfigRemoteFetcher::fetchConfigPatchForMetaData(const std::vector<VXConfigMetaData>& metas,
                                                        CompleteBlock completeBlock) {
  vx::Dictionary postData{{"input", vx::Value(requestInputForMetaData(metas))}};
  // The request object is shared by the fetcher's calls; each call keeps its
  // own state in the request layer until one of its blocks has run.
  vxRequest_->requestWithApiName(
      std::string(kVXConfigPullApiName), std::move(postData), std::string(kVXConfigPullApiVersion),
      [completeBlock](const vx::Value& result) {
        auto patches = patchesFromResult(result);
        if (!completeBlock) return;
        if (patches) {
          completeBlock(nullptr, patches.value());
        } else {
          completeBlock(&patches.error(), {});
        }
      },
      [completeBlock](const vx::Error& error) {
        if (completeBlock) completeBlock(&error, {});
      });
}
