#include "VXLanguageDynamicUpdate/VXLanguagePackDownloader.h"

#include <mutex>

#include "vx/sys/DispatchQueue.h"
#include "vx/sys/Sandbox.h"

namespace {

std::mutex& downloadMutex() {
  static std::mutex mutex;
  return mutex;
}

VXLanguagePackDownloadFunction& installedDownload() {
  static VXLanguagePackDownloadFunction download;
  return download;
}

void defaultDownload(const std::string&, VXLanguagePackDownloadCompletion completion) {
  vx::DispatchQueue::global()->async([completion = std::move(completion)] {
    completion(vxLanguagePackError(VXLanguagePackError::NoDownloader, "no download transport installed"));
  });
}

VXLanguagePackDownloadFunction currentDownload() {
  std::lock_guard lock(downloadMutex());
  return installedDownload() ? installedDownload() : VXLanguagePackDownloadFunction(defaultDownload);
}

// The archive name becomes a folder name in the caches folder.
bool isPlainName(const std::string& name) {
  return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos &&
         name.find('\0') == std::string::npos;
}

vx::Result<vx::Dictionary> unpackPack(const vx::Bytes& body, const std::string& zipName,
                                      const VXLanguagePackDigest& digest) {
  if (auto status = vxCheckLanguagePackDigest(body, digest); !status.ok()) return status.error();
  std::filesystem::path caches = vx::Sandbox::caches();
  if (caches.empty() || !isPlainName(zipName)) {
    return vxLanguagePackError(VXLanguagePackError::FileError, "no folder to unpack the language pack into");
  }
  return vxUnpackLanguagePack(body, caches / zipName);
}

}  // namespace

vx::Error VXLanguagePackDownloader::downloadError(std::int64_t statusCode) {
  return vx::Error(kVXLanguageDownloadErrorDomain, statusCode,
                   "language download error, http code:" + std::to_string(statusCode));
}

VXLanguagePackDownloadFunction VXLanguagePackDownloader::setDownloadFunction(VXLanguagePackDownloadFunction download) {
  std::lock_guard lock(downloadMutex());
  return std::exchange(installedDownload(), std::move(download));
}

void VXLanguagePackDownloader::getZipContentFromUrl(const std::string& url, const std::string& zipName,
                                                    const VXLanguagePackDigest& digest, Success success,
                                                    Failure failure) {
  if (url.empty()) {
    if (success) success(std::nullopt);
    return;
  }
  currentDownload()(url, [zipName, digest, success = std::move(success),
                          failure = std::move(failure)](const vx::Result<VXLanguagePackDownloadResponse>& outcome) {
    if (!outcome.ok()) {
      if (failure) failure(outcome.error());
      return;
    }
    const auto& response = outcome.value();
    if (response.statusCode >= 300) {
      if (failure) failure(downloadError(response.statusCode));
      return;
    }
    auto pack = unpackPack(response.body, zipName, digest);
    if (!pack.ok()) {
      if (failure) failure(pack.error());
      return;
    }
    if (success) success(std::move(pack).value());
  });
}
