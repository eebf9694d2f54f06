#include "VXLanguageDynamicUpdate/VXLanguageDynamicUpdate.h"

#include "VXFoundationKit_iOS/VXLocalizedBundleManager.h"
#include "VXKVStorageLibrary/VXKVStorage.h"
#include "VXLanguageDynamicBiz/VXAppLanguage.h"
#include "VXLanguageDynamicBiz/VXLanguagePackCache.h"
#include "VXLanguageDynamicUpdate/VXLanguagePackDownloader.h"
#include "VXModuleManager/VXLaunchTaskService.h"
#include "VXLogMacro/VXLogMacro.h"
#include "VXModuleManager/VXModuleCenter.h"
#include "VXOEMConfig_iOS/VXCustomConfig.h"
#include "vx/sys/DispatchQueue.h"

namespace {

const char* const kModule = kVXLanguageDynamicUpdateModule.data();

const std::string* nonEmptyText(const vx::Dictionary& dict, std::string_view key) {
  auto it = dict.find(key);
  if (it == dict.end() || !it->second.isString() || it->second.asString().empty()) return nullptr;
  return &it->second.asString();
}

void succeedOnMain(const VXLanguageUpdateCache::Success& success) {
  if (success) vx::DispatchQueue::main()->async(success);
}

void failOnMain(const VXLanguageUpdateCache::Failure& failure, const vx::Error& error) {
  VXLogInfo(kModule, "%s", error.description().c_str());
  if (failure) vx::DispatchQueue::main()->async([failure, error] { failure(error); });
}

std::string joinedKeys(const vx::Value* entry) {
  std::string out;
  if (!entry) return out;
  for (const auto& [key, text] : entry->asDictionary()) {
    if (!out.empty()) out += ", ";
    out += key;
  }
  return out;
}

}  // namespace

// ---- VXLanguageUpdateCache

std::shared_ptr<VXApiRequest> VXLanguageUpdateCache::request() {
  std::lock_guard lock(mutex_);
  if (!request_) request_ = std::make_shared<VXApiRequest>();
  return request_;
}

std::string VXLanguageUpdateCache::_getLocalLanguageFlag() {
  vx::Value stored = VXKVStorage::stringValueForKey(kVXLanguageCurrentFlag);
  if (stored.isString() && !stored.asString().empty()) return stored.asString();
  return VXCustomConfig::sharedInstance()->languageBucket();
}

VXLanguagePackDigest VXLanguageUpdateCache::digestFromResult(const vx::Dictionary& result) {
  if (const auto* hex = nonEmptyText(result, kVXLanguageFileSha256Key)) return {"sha256", *hex};
  if (const auto* hex = nonEmptyText(result, kVXLanguageFileMd5Key)) return {"md5", *hex};
  return {};
}

void VXLanguageUpdateCache::_requestDiffLocalizedWithSuccess(
    std::function<void(std::string bucket, std::optional<vx::Dictionary> pack)> success, Failure failure) {
  std::string bucket = _getLocalLanguageFlag();
  if (bucket.empty()) {
    success({}, std::nullopt);
    return;
  }
  vx::Dictionary postData{{std::string(kVXLanguageBucketKey), vx::Value(bucket)}};
  request()->requestWithApiName(
      std::string(kVXLanguageUpdateApi), std::move(postData), std::string(kVXLanguageUpdateApiVersion),
      [success, failure](const vx::Value& result) {
        const vx::Dictionary* dict = result.dictPtr();
        const std::string* fileUrl = dict ? nonEmptyText(*dict, kVXLanguageFileUrlKey) : nullptr;
        const std::string* resultBucket = dict ? nonEmptyText(*dict, kVXLanguageBucketKey) : nullptr;
        if (!fileUrl || !resultBucket) {
          success({}, std::nullopt);
          return;
        }
        auto downloader = std::make_shared<VXLanguagePackDownloader>();
        downloader->getZipContentFromUrl(
            *fileUrl, std::string(kVXLanguageArchiveName), digestFromResult(*dict),
            [success, bucket = *resultBucket](std::optional<vx::Dictionary> pack) { success(bucket, std::move(pack)); },
            failure);
      },
      failure);
}

void VXLanguageUpdateCache::updateLocalCacheWithSuccess(Success success, Failure failure) {
  _requestDiffLocalizedWithSuccess(
      [success](std::string bucket, std::optional<vx::Dictionary> pack) {
        if (pack && !pack->empty()) {
          _mergeWithLanguageFlag(bucket, *pack);
        } else {
          VXLogInfo(kModule, "language keys no need to update");
        }
        succeedOnMain(success);
      },
      [failure](const vx::Error& error) { failOnMain(failure, error); });
}

void VXLanguageUpdateCache::_mergeWithLanguageFlag(const std::string& bucket, const vx::Dictionary& serverLocalizeds) {
  std::string current = VXLanguageCodeMap::serverLanguageFromLocal(vx_systemLanguage());
  auto it = serverLocalizeds.find(current);
  VXLogInfo(kModule, "language keys has been updated %s: %s", current.c_str(),
            joinedKeys(it == serverLocalizeds.end() ? nullptr : &it->second).c_str());
  auto& packCache = VXDynamicLanguagePackCache::sharedInstance();
  auto held = packCache->cache();
  // The bucket is recorded only once its pack is stored, so a failed write
  // asks for the same bucket again next time.
  if (packCache->setCache(_mergeCacheDict(held.get(), serverLocalizeds))) {
    VXKVStorage::setStringValue(bucket, kVXLanguageCurrentFlag);
  }
}

vx::Dictionary VXLanguageUpdateCache::_mergeCacheDict(const vx::Dictionary* cacheDict, const vx::Dictionary& serverDict) {
  vx::Dictionary merged = cacheDict ? *cacheDict : vx::Dictionary();
  for (const auto& [code, texts] : serverDict) {
    auto it = merged.find(code);
    if (it == merged.end()) {
      merged.emplace(code, texts);
    } else if (vx::Dictionary* held = it->second.dictPtr()) {
      for (const auto& [key, text] : texts.asDictionary()) (*held)[key] = text;
    }
  }
  return merged;
}

void VXLanguageUpdateCache::cleanLocalCache() {
  VXLogInfo(kModule, "cleaning language dynamic debug cache");
  VXKVStorage::removeValueForKey(kVXLanguageCurrentFlag);
  VXDynamicLanguagePackCache::sharedInstance()->setCache(nullptr);
}

// ---- VXLanguageDynamicUpdateTask

std::shared_ptr<VXLanguageUpdateCache> VXLanguageDynamicUpdateTask::updateCache() {
  std::lock_guard lock(mutex_);
  if (!updateCache_) updateCache_ = std::make_shared<VXLanguageUpdateCache>();
  return updateCache_;
}

void VXLanguageDynamicUpdateTask::start() { updateCache()->updateLocalCacheWithSuccess(nullptr, nullptr); }

void VXLanguageDynamicUpdateTask::defineClass(vx::ClassBuilder<VXLanguageDynamicUpdateTask>& c) {
  c.adopts(VXLaunchTaskProtocol::kProtocolName);
  c.method("start", &VXLanguageDynamicUpdateTask::start);
}

// ---- VXLanguageDynamicUpdateImpl

vx::Array VXLanguageDynamicUpdateImpl::registLaunchTasks() const {
  return {vxClassValue(VXLanguageDynamicUpdateTask::staticClass())};
}

vx::Array VXLanguageDynamicUpdateImpl::registModuleServices() const {
  return {vx::Value(vxServiceInfo<VXLanguageDynamicUpdateProtocol, VXLanguageDynamicUpdateImpl>())};
}

std::shared_ptr<VXLanguageUpdateCache> VXLanguageDynamicUpdateImpl::updateCache() {
  std::lock_guard lock(mutex_);
  if (!updateCache_) updateCache_ = std::make_shared<VXLanguageUpdateCache>();
  return updateCache_;
}

void VXLanguageDynamicUpdateImpl::updateLocalCacheWithSuccess(SuccessBlock success, FailureBlock failure) {
  updateCache()->updateLocalCacheWithSuccess(std::move(success), std::move(failure));
}

void VXLanguageDynamicUpdateImpl::cleanLocalCache() { updateCache()->cleanLocalCache(); }

bool VXLanguageDynamicUpdateImpl::hasCache() { return VXDynamicLanguagePackCache::sharedInstance()->hasEntries(); }

std::optional<std::string> VXLanguageDynamicUpdateImpl::beforeLocalizedWithKey(std::string_view key) {
  return VXDynamicLanguagePackCache::sharedInstance()->beforeLocalizedWithKey(key);
}

std::optional<std::string> VXLanguageDynamicUpdateImpl::afterLocalizedWithKey(std::string_view key, bool isFound,
                                                                              bool isCurrent,
                                                                              std::string_view localizedString) {
  return VXDynamicLanguagePackCache::sharedInstance()->afterLocalizedWithKey(key, isFound, isCurrent,
                                                                            localizedString);
}

void VXLanguageDynamicUpdateImpl::defineClass(vx::ClassBuilder<VXLanguageDynamicUpdateImpl>& c) {
  c.adopts<VXLanguageDynamicUpdateProtocol>();
  c.adopts("VXModuleLaunchTasksProtocol");
  c.adopts("VXModuleServicesProtocol");
  c.method("registLaunchTasks", &VXLanguageDynamicUpdateImpl::registLaunchTasks);
  c.method("registModuleServices", &VXLanguageDynamicUpdateImpl::registModuleServices);
  c.method("hasCache", &VXLanguageDynamicUpdateImpl::hasCache);
  c.method("cleanLocalCache", &VXLanguageDynamicUpdateImpl::cleanLocalCache);
  vxDefineBeforeHookMethod(c);
  vxDefineAfterHookMethod(c);
}

vx::Status vxRegisterLanguageDynamicUpdateClasses() {
  auto& registry = vx::ClassRegistry::shared();
  for (const vx::ClassInfo* cls : {&VXLanguageDynamicUpdateImpl::staticClass(),
                                   &VXLanguageDynamicUpdateTask::staticClass(), &VXLanguageUpdateCache::staticClass(),
                                   &VXLanguagePackDownloader::staticClass()}) {
    if (auto status = registry.registerClass(*cls); !status.ok()) return status;
  }
  return vx::okStatus();
}
