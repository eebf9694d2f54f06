#include "KavoSmartHomeKit/VXHomeCacheFiles.h"

#include <system_error>

#include "KavoSmartBaseKit/VXApiResultModel.h"
#include "KavoSmartBaseKit/VXSDKLog.h"
#include "KavoSmartHomeKit/VXHomeNotifier.h"
#include "KavoSmartUtil/VXSDKCrypto.h"
#include "cache/VXHomeCacheSupport.h"
#include "vx/runtime/Json.h"
#include "vx/runtime/ValueArchive.h"
#include "vx/sys/FileUtil.h"
#include "vx/sys/Sandbox.h"

namespace fs = std::filesystem;

namespace {

vx::Error cacheError(VXHomeCacheFileError code, std::string message) {
  return vx::Error(VXHomeCacheFiles::kErrorDomain, static_cast<std::int64_t>(code), std::move(message));
}

// The file's bytes when it exists, is a regular file and is not too large.
vx::Result<vx::Bytes> readBounded(const fs::path& path) {
  if (path.empty()) return cacheError(VXHomeCacheFileError::Missing, "no documents folder");
  std::error_code ec;
  const auto status = fs::status(path, ec);
  if (!fs::exists(status)) return cacheError(VXHomeCacheFileError::Missing, "no home cache file");
  if (!fs::is_regular_file(status)) {
    return cacheError(VXHomeCacheFileError::Unreadable, "the home cache path is not a regular file");
  }
  const auto size = fs::file_size(path, ec);
  if (ec) return cacheError(VXHomeCacheFileError::Unreadable, "the home cache file's size cannot be read");
  if (size > VXHomeCacheFiles::kMaxFileBytes) {
    return cacheError(VXHomeCacheFileError::TooLarge, "the home cache file is larger than a cache file can be");
  }
  auto bytes = vx::readFile(path);
  if (!bytes.ok()) {
    return cacheError(VXHomeCacheFileError::Unreadable, "the home cache file cannot be read")
        .setUnderlyingError(bytes.error());
  }
  // It may have grown between the size check and the read.
  if (bytes.value().size() > VXHomeCacheFiles::kMaxFileBytes) {
    return cacheError(VXHomeCacheFileError::TooLarge, "the home cache file is larger than a cache file can be");
  }
  return std::move(bytes).value();
}

vx::Status writeSealed(const fs::path& path, const vx::Value& root) {
  if (path.empty()) return cacheError(VXHomeCacheFileError::NotWritten, "no documents folder");
  auto sealed = VXHomeCacheFiles::seal(root);
  if (!sealed) return cacheError(VXHomeCacheFileError::NotWritten, "the cache content cannot be archived and sealed");
  // What cannot be read back is not written: the reader would refuse it.
  if (sealed->size() > VXHomeCacheFiles::kMaxFileBytes) {
    return cacheError(VXHomeCacheFileError::NotWritten, "the cache content is larger than a cache file can be");
  }
  if (auto folder = vx::createPrivateFolders(path.parent_path()); !folder.ok()) {
    return cacheError(VXHomeCacheFileError::NotWritten, "the home cache folder cannot be made")
        .setUnderlyingError(folder.error());
  }
  auto written = vx::writeFileAtomically(path, *sealed, vx::FileWriteOptions{vx::kPrivateFileMode, true});
  if (!written.ok()) {
    return cacheError(VXHomeCacheFileError::NotWritten, "the home cache file cannot be written")
        .setUnderlyingError(written.error());
  }
  return vx::okStatus();
}

vx::Result<vx::Value> loadSealed(const fs::path& path) {
  auto bytes = readBounded(path);
  if (!bytes.ok()) return bytes.error();
  auto root = VXHomeCacheFiles::openChecked(bytes.value());
  // The name of the file only: its content (and the key) never reach the log.
  if (!root.ok()) {
    VXSDKLogDebug(vxhome::kLogModule, "home cache file %s is read as no data: %s", path.filename().c_str(),
                  root.error().localizedDescription().c_str());
  }
  return root;
}

// A decimal home id key, exactly as written ("%lld").
std::optional<std::int64_t> homeIdOfKey(const std::string& key) {
  if (key.empty() || key.size() > 20) return std::nullopt;
  const std::int64_t id = vxhome::intValue(vx::Value(key));
  if (vxhome::idKey(id) != key) return std::nullopt;
  return id;
}

}  // namespace

fs::path VXHomeCacheFiles::folderPath() {
  const fs::path documents = vx::Sandbox::documents();
  return documents.empty() ? fs::path() : documents / kFolderName;
}

fs::path VXHomeCacheFiles::homeListPath() {
  const fs::path folder = folderPath();
  return folder.empty() ? folder : folder / kHomeListFileName;
}

fs::path VXHomeCacheFiles::homeDetailPath() {
  const fs::path folder = folderPath();
  return folder.empty() ? folder : folder / kHomeDetailFileName;
}

bool VXHomeCacheFiles::isMissing(const vx::Error& error) {
  return error.domain() == kErrorDomain && error.code() == static_cast<std::int64_t>(VXHomeCacheFileError::Missing);
}

// ---- Sealing and opening

std::optional<vx::Bytes> VXHomeCacheFiles::seal(const vx::Value& root) {
  return seal(root, VXHomeNotifier::getDeviceCacheLocalKey());
}

std::optional<vx::Bytes> VXHomeCacheFiles::seal(const vx::Value& root, const vx::Bytes& key) {
  auto archive = vx::archiveValue(root);
  if (!archive.ok()) return std::nullopt;
  return vxsdk_aes256EncryptWithKeyData(archive.value(), key);
}

vx::Result<vx::Value> VXHomeCacheFiles::openChecked(const vx::Bytes& fileBytes) {
  return openChecked(fileBytes, VXHomeNotifier::getDeviceCacheLocalKey());
}

vx::Result<vx::Value> VXHomeCacheFiles::openChecked(const vx::Bytes& fileBytes, const vx::Bytes& key) {
  if (fileBytes.size() > kMaxFileBytes) {
    return cacheError(VXHomeCacheFileError::TooLarge, "the home cache file is larger than a cache file can be");
  }
  auto archive = vxsdk_aes256DecryptWithKeyData(fileBytes, key);
  if (!archive) {
    return cacheError(VXHomeCacheFileError::DoesNotOpen,
                      "the home cache file does not open under this installation's key");
  }
  return unarchive(*archive);
}

std::optional<vx::Value> VXHomeCacheFiles::open(const vx::Bytes& fileBytes) {
  auto root = openChecked(fileBytes);
  if (!root.ok()) return std::nullopt;
  return std::move(root).value();
}

vx::Result<vx::Value> VXHomeCacheFiles::unarchive(std::span<const std::uint8_t> archive) {
  auto root = vx::unarchiveValue(archive);
  if (!root.ok()) {
    return cacheError(VXHomeCacheFileError::NotAnArchive, "the home cache file holds no valid archive")
        .setUnderlyingError(root.error());
  }
  return std::move(root).value();
}

// ---- Content of each file

vx::Result<vx::Array> VXHomeCacheFiles::homeListOfRoot(const vx::Value& root) {
  if (!root.isArray()) return cacheError(VXHomeCacheFileError::WrongShape, "the home list file holds no list");
  return root.asArray();
}

vx::Result<std::vector<VXHomeCacheFiles::HomeDetail>> VXHomeCacheFiles::homeDetailOfRoot(const vx::Value& root) {
  if (!root.isDictionary()) {
    return cacheError(VXHomeCacheFileError::WrongShape, "the home detail file holds no dictionary");
  }
  std::vector<HomeDetail> details;
  for (const auto& [key, text] : root.asDictionary()) {
    auto homeId = homeIdOfKey(key);
    if (!homeId || !text.isString()) continue;
    HomeDetail detail;
    detail.homeId = *homeId;
    // A text that is no JSON list gives the home no results.
    auto parsed = vx::parseJson(text.asString());
    if (parsed.ok()) {
      for (const vx::Value& element : parsed.value().asArray()) {
        if (!element.isDictionary()) continue;
        VXApiResultModel result;
        if (vx::readRecord(element, result)) detail.results.push_back(std::move(result));
      }
    }
    details.push_back(std::move(detail));
  }
  return details;
}

// ---- The home list

vx::Status VXHomeCacheFiles::writeHomeList(const vx::Array& homes) { return writeSealed(homeListPath(), vx::Value(homes)); }

vx::Result<vx::Array> VXHomeCacheFiles::loadHomeList() {
  auto root = loadSealed(homeListPath());
  if (!root.ok()) return root.error();
  return homeListOfRoot(root.value());
}

std::optional<vx::Array> VXHomeCacheFiles::readHomeList() {
  auto homes = loadHomeList();
  if (!homes.ok()) return std::nullopt;
  return std::move(homes).value();
}

// ---- The detail of the last loaded home

vx::Status VXHomeCacheFiles::writeHomeDetail(std::int64_t homeId, const std::vector<VXApiResultModel>& results) {
  vx::Array list;
  list.reserve(results.size());
  for (const auto& result : results) list.push_back(vx::recordToValue(result));
  auto text = vx::toJsonChecked(vx::Value(std::move(list)));
  if (!text.ok()) {
    return cacheError(VXHomeCacheFileError::NotWritten, "the home's results cannot be written as JSON")
        .setUnderlyingError(text.error());
  }
  return writeSealed(homeDetailPath(), vx::Value(vx::Dictionary{{vxhome::idKey(homeId), text.value()}}));
}

vx::Result<std::vector<VXHomeCacheFiles::HomeDetail>> VXHomeCacheFiles::loadHomeDetail() {
  auto root = loadSealed(homeDetailPath());
  if (!root.ok()) return root.error();
  return homeDetailOfRoot(root.value());
}

std::optional<std::vector<VXHomeCacheFiles::HomeDetail>> VXHomeCacheFiles::readHomeDetail() {
  auto details = loadHomeDetail();
  if (!details.ok()) return std::nullopt;
  return std::move(details).value();
}

void VXHomeCacheFiles::removeHomeDetailIfHolds(std::int64_t homeId) {
  auto details = readHomeDetail();
  if (!details) return;
  for (const auto& detail : *details) {
    if (detail.homeId != homeId) continue;
    std::error_code ec;
    fs::remove(homeDetailPath(), ec);
    return;
  }
}

void VXHomeCacheFiles::removeAll() {
  const fs::path folder = folderPath();
  if (folder.empty()) return;
  std::error_code ec;
  fs::remove_all(folder, ec);
  if (ec) VXSDKLogWarn(vxhome::kLogModule, "the home cache folder could not be removed: %s", ec.message().c_str());
}
