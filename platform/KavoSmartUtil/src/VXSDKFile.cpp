#include "KavoSmartUtil/VXSDKFile.h"

#include <filesystem>
#include <system_error>

#include "vx/sys/FileUtil.h"
#include "vx/sys/Sandbox.h"

std::string vxsdk_getAtDocumentPath(std::string_view path) {
  const std::filesystem::path documents = vx::Sandbox::documents();
  if (documents.empty()) return {};
  const std::filesystem::path relative = std::filesystem::path(path).relative_path().lexically_normal();
  for (const auto& part : relative) {
    if (part == "..") return {};
  }
  return (documents / relative).lexically_normal().string();
}

bool vxsdk_mkdirAtPath(std::string_view path) {
  if (path.empty()) return false;
  // The folders hold the user's data: only the user enters them.
  return vx::createPrivateFolders(std::filesystem::path(path)).ok();
}

bool vxsdk_delFileAtPath(std::string_view path) {
  if (path.empty()) return false;
  std::error_code ec;
  std::filesystem::remove_all(std::filesystem::path(path), ec);
  return !ec && !std::filesystem::exists(std::filesystem::symlink_status(std::filesystem::path(path), ec));
}
