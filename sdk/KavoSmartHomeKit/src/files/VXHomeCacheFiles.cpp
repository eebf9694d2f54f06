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

vx::Error fileError(std::string_view what) {
  return vx::Error("KavoSmartHomeKit", 1, std::string(what));
}

// The file's bytes when it exists, is a regular file and is not too large.
std::optional<vx::Bytes> readBounded(const fs::path& path) {
  if (path.empty()) return std::nullopt;
  std::error_code ec;
  if (!fs::is_regular_file(path, ec)) return std::nullopt;
  const auto size = fs::file_size(path, ec);
  if (ec || size > VXHomeCacheFiles::kMaxFileBytes) {
    VXSDKLogWarn(vxhome::kLogModule, "home cache file %s is too large to read; ignored", path.filename().c_str());
    return std::nullopt;
  }
  auto bytes = vx::readFile(path);
  if (!bytes.ok()) return std::nullopt;
  return std::move(bytes).value();
}

vx::Status writeSealed(const fs::path& path, const vx::Value& root) {
  if (path.empty()) return fileError("no documents folder");
  auto sealed = VXHomeCacheFiles::seal(root);
  if (!sealed) return fileError("the cache file could not be sealed");
  std::error_code ec;
  fs::create_directories(path.parent_path(), ec);
  if (ec) return fileError("the home cache folder could not be made");
  return vx::writeFileAtomically(path, *sealed, vx::FileWriteOptions{vx::kPrivateFileMode, true});
}

std::optional<vx::Value> readSealed(const fs::path& path) {
  auto bytes = readBounded(path);
  if (!bytes) return std::nullopt;
  auto root = VXHomeCacheFiles::open(*bytes);
  if (!root) VXSDKLogInfo(vxhome::kLogModule, "home cache file %s does not open; read as no data", path.filename().c_str());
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

std::optional<vx::Bytes> VXHomeCacheFiles::seal(const vx::Value& root) {
  auto archive = vx::archiveValue(root);
  if (!archive.ok()) return std::nullopt;
  return vxsdk_aes256EncryptWithKeyData(archive.value(), VXHomeNotifier::getDeviceCacheLocalKey());
}

std::optional<vx::Value> VXHomeCacheFiles::open(const vx::Bytes& fileBytes) {
  if (fileBytes.size() > kMaxFileBytes) return std::nullopt;
  auto archive = vxsdk_aes256DecryptWithKeyData(fileBytes, VXHomeNotifier::getDeviceCacheLocalKey());
  if (!archive) return std::nullopt;
  auto root = vx::unarchiveValue(*archive);
  if (!root.ok()) return std::nullopt;
  return std::move(root).value();
}

vx::Status VXHomeCacheFiles::writeHomeList(const vx::Array& homes) { return writeSealed(homeListPath(), vx::Value(homes)); }

std::optional<vx::Array> VXHomeCacheFiles::readHomeList() {
  auto root = readSealed(homeListPath());
  if (!root || !root->isArray()) return std::nullopt;
  return root->asArray();
}

vx::Status VXHomeCacheFiles::writeHomeDetail(std::int64_t homeId, const std::vector<VXApiResultModel>& results) {
  vx::Array list;
  list.reserve(results.size());
  for (const auto& result : results) list.push_back(vx::recordToValue(result));
  auto text = vx::toJsonChecked(vx::Value(std::move(list)));
  if (!text.ok()) return fileError("the home's results cannot be written as JSON");
  return writeSealed(homeDetailPath(), vx::Value(vx::Dictionary{{vxhome::idKey(homeId), text.value()}}));
}

std::optional<std::vector<VXHomeCacheFiles::HomeDetail>> VXHomeCacheFiles::readHomeDetail() {
  auto root = readSealed(homeDetailPath());
  if (!root || !root->isDictionary()) return std::nullopt;
  std::vector<HomeDetail> details;
  for (const auto& [key, text] : root->asDictionary()) {
    auto homeId = homeIdOfKey(key);
    if (!homeId || !text.isString()) continue;
    HomeDetail detail;
    detail.homeId = *homeId;
    auto parsed = vx::parseJson(text.asString());
    if (parsed.ok()) {
      for (const vx::Value& element : parsed.value().asArray()) {
        VXApiResultModel result;
        if (vx::readRecord(element, result)) detail.results.push_back(std::move(result));
      }
    }
    details.push_back(std::move(detail));
  }
  return details;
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
