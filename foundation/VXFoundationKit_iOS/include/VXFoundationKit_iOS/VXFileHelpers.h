#pragma once
// Paths in the application's sandbox and the application's bundle facts.
// Nothing here raises or logs: failures answer false, 0 or nullopt.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace vx {
class Bundle;
}

std::string vxDocumentPath();  // the sandbox's Documents folder
std::string vxCachePath();     // the sandbox's Library/Caches folder

// `directory` "/" `name` when both are non-empty (one separator between
// them); the directory alone when the name is empty; nullopt when the
// directory is empty.
std::optional<std::string> vxJoinPath(std::string_view directory, std::string_view name);
// Whether anything (file, folder, link) is at the joined path.
bool vxFileExists(std::string_view directory, std::string_view name);
// Bytes of the item at the joined path (the link itself for a symbolic
// link); 0 when missing.
std::uint64_t vxFileSize(std::string_view directory, std::string_view name);
// Creates the folder with its missing parents when nothing is at the joined
// path; false when something already is, or creating failed.
bool vxCreateDirectory(std::string_view directory, std::string_view name);
// Removes the file or folder (with its contents) at the joined path; false
// when nothing was there or removing failed.
bool vxRemoveItem(std::string_view directory, std::string_view name);

// Bundle facts ("" when the information dictionary lacks them).
std::string vx_bundleId(const vx::Bundle& bundle);
// The localized display name, else the display name, else the bundle name.
std::string vx_bundleName(const vx::Bundle& bundle);
std::string vx_bundleVersion(const vx::Bundle& bundle);  // "CFBundleShortVersionString"

// The same of the main bundle.
std::string vxBundleId();
std::string vxBundleName();
inline std::string vxAppDisplayName() { return vxBundleName(); }
std::string vxAppVersion();
inline std::string vxBundleShortVersion() { return vxAppVersion(); }
