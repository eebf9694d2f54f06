#include "VXFoundationKit_iOS/VXFileHelpers.h"

#include <sys/stat.h>

#include <filesystem>
#include <system_error>

#include "vx/sys/Bundle.h"
#include "vx/sys/FileUtil.h"
#include "vx/sys/Sandbox.h"

namespace fs = std::filesystem;

std::string vxDocumentPath() { return vx::Sandbox::documents().string(); }
std::string vxCachePath() { return vx::Sandbox::caches().string(); }

std::optional<std::string> vxJoinPath(std::string_view directory, std::string_view name) {
  if (directory.empty()) return std::nullopt;
  if (name.empty()) return std::string(directory);
  // Appended as one path component: no doubled or missing separator.
  while (directory.size() > 1 && directory.back() == '/') directory.remove_suffix(1);
  while (!name.empty() && name.front() == '/') name.remove_prefix(1);
  std::string joined(directory);
  if (joined.back() != '/') joined.push_back('/');
  joined.append(name);
  return joined;
}

namespace {
bool itemExists(const std::string& path) {
  std::error_code ec;
  return fs::exists(fs::symlink_status(path, ec));
}
}  // namespace

bool vxFileExists(std::string_view directory, std::string_view name) {
  auto path = vxJoinPath(directory, name);
  return path && itemExists(*path);
}

std::uint64_t vxFileSize(std::string_view directory, std::string_view name) {
  auto path = vxJoinPath(directory, name);
  struct stat st {};
  if (!path || ::lstat(path->c_str(), &st) != 0 || st.st_size < 0) return 0;
  return static_cast<std::uint64_t>(st.st_size);
}

bool vxCreateDirectory(std::string_view directory, std::string_view name) {
  auto path = vxJoinPath(directory, name);
  if (!path || itemExists(*path)) return false;
  // Folders of the sandbox hold the user's data: only the user enters them.
  return vx::createPrivateFolders(*path).ok();
}

bool vxRemoveItem(std::string_view directory, std::string_view name) {
  auto path = vxJoinPath(directory, name);
  if (!path || !itemExists(*path)) return false;
  std::error_code ec;
  fs::remove_all(*path, ec);
  return !ec;
}

namespace {
std::string stringEntry(const vx::Dictionary& info, std::string_view key) {
  auto it = info.find(key);
  return it != info.end() && it->second.isString() ? it->second.asString() : std::string();
}
}  // namespace

std::string vx_bundleId(const vx::Bundle& bundle) { return stringEntry(bundle.infoDictionary(), "CFBundleIdentifier"); }

std::string vx_bundleName(const vx::Bundle& bundle) {
  if (auto name = stringEntry(bundle.localizedInfoDictionary(), "CFBundleDisplayName"); !name.empty()) return name;
  const auto& info = bundle.infoDictionary();
  if (auto name = stringEntry(info, "CFBundleDisplayName"); !name.empty()) return name;
  return stringEntry(info, "CFBundleName");
}

std::string vx_bundleVersion(const vx::Bundle& bundle) {
  return stringEntry(bundle.infoDictionary(), "CFBundleShortVersionString");
}

std::string vxBundleId() { return vx_bundleId(*vx::Bundle::main()); }
std::string vxBundleName() { return vx_bundleName(*vx::Bundle::main()); }
std::string vxAppVersion() { return vx_bundleVersion(*vx::Bundle::main()); }
