#pragma once
// The cloud language pack: at every launch the application asks whether its
// bucket has a newer pack, downloads it, merges it into the pack it holds and
// keeps it in the key-value store, from where the language pack hooks answer
// text lookups.
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "KavoSmartBaseKit/VXApiRequest.h"
#include "VXLanguageDynamicBiz/VXLanguageServiceProtocols.h"
#include "VXLanguageDynamicUpdate/VXLanguagePackArchive.h"
#include "vx/runtime/Class.h"
#include "vx/runtime/Object.h"

// Key-value store entries.
inline constexpr std::string_view kVXLanguageCurrentFlag = "VXLanguageCurrentFlag";      // bucket of the held pack
inline constexpr std::string_view kVXLanguageCurrentBuildId = "VXLanguageCurrentBuildId";  // build seen last launch

// The update call and its result keys.
inline constexpr std::string_view kVXLanguageUpdateApi = "kavo.m.language.update";
inline constexpr std::string_view kVXLanguageUpdateApiVersion = "1.0";
inline constexpr std::string_view kVXLanguageBucketKey = "languageBucket";
inline constexpr std::string_view kVXLanguageFileUrlKey = "fileUrl";
// The digest the cloud announces for the archive: SHA-256 preferred, MD5
// accepted; an archive without one is not unpacked.
inline constexpr std::string_view kVXLanguageFileSha256Key = "sha256";
inline constexpr std::string_view kVXLanguageFileMd5Key = "md5";
// Name of the archive and of its folder in the caches folder.
inline constexpr std::string_view kVXLanguageArchiveName = "serverLanguage";
inline constexpr std::string_view kVXLanguageDynamicUpdateModule = "VXLanguageDynamicUpdate";

// One update: the cloud call, the download and the merge.
class VXLanguageUpdateCache : public vx::Object {
  VX_DECLARE_CLASS(VXLanguageUpdateCache, vx::Object)
 public:
  using Success = VXLanguageDynamicUpdateProtocol::SuccessBlock;
  using Failure = VXLanguageDynamicUpdateProtocol::FailureBlock;

  // The request of the update call, made on first use.
  std::shared_ptr<VXApiRequest> request();

  // Either block may be empty; the one that runs, runs on the main queue.
  void updateLocalCacheWithSuccess(Success success, Failure failure);
  void cleanLocalCache();

  // Asks the cloud for the bucket's pack and downloads it; success with
  // the result's bucket and pack, or with neither.
  void _requestDiffLocalizedWithSuccess(
      std::function<void(std::string bucket, std::optional<vx::Dictionary> pack)> success, Failure failure);
  // The held pack's bucket, else the configured one.
  static std::string _getLocalLanguageFlag();
  static void _mergeWithLanguageFlag(const std::string& bucket, const vx::Dictionary& serverLocalizeds);
  // One level deep: languages of the download are added; a language held as
  // a dictionary gets the downloaded texts added (replacing equal keys); a
  // language held as anything else stays.
  static vx::Dictionary _mergeCacheDict(const vx::Dictionary* cacheDict, const vx::Dictionary& serverDict);
  // The digest announced in an update result.
  static VXLanguagePackDigest digestFromResult(const vx::Dictionary& result);

 private:
  std::mutex mutex_;
  std::shared_ptr<VXApiRequest> request_;
};

// The module's launch task: one update per launch, in the background.
class VXLanguageDynamicUpdateTask : public vx::Object {
  VX_DECLARE_CLASS(VXLanguageDynamicUpdateTask, vx::Object)
 public:
  void start();
  std::shared_ptr<VXLanguageUpdateCache> updateCache();

 private:
  static void defineClass(vx::ClassBuilder<VXLanguageDynamicUpdateTask>& c);
  std::mutex mutex_;
  std::shared_ptr<VXLanguageUpdateCache> updateCache_;
};

// The module implementation, and the service of the cloud language pack.
class VXLanguageDynamicUpdateImpl : public vx::Object, public VXLanguageDynamicUpdateProtocol {
  VX_DECLARE_CLASS(VXLanguageDynamicUpdateImpl, vx::Object)
 public:
  vx::Array registLaunchTasks() const;
  vx::Array registModuleServices() const;

  void updateLocalCacheWithSuccess(SuccessBlock success, FailureBlock failure) override;
  void cleanLocalCache() override;
  bool hasCache() override;
  std::optional<std::string> beforeLocalizedWithKey(std::string_view key) override;
  std::optional<std::string> afterLocalizedWithKey(std::string_view key, bool isFound, bool isCurrent,
                                                   std::string_view localizedString) override;

  std::shared_ptr<VXLanguageUpdateCache> updateCache();

 private:
  static void defineClass(vx::ClassBuilder<VXLanguageDynamicUpdateImpl>& c);
  std::mutex mutex_;
  std::shared_ptr<VXLanguageUpdateCache> updateCache_;
};

vx::Status vxRegisterLanguageDynamicUpdateClasses();
