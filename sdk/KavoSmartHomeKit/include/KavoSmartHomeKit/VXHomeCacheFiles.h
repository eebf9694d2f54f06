#pragma once
// The two encrypted cache files of the home kit, under the documents
// directory:
//   "home/list313"   the home list exactly as "kavo.m.location.list" gave it
//                    (a list of home dictionaries); written by the home list
//                    manager each time the list arrives.
//   "home/detail314" {home id as "%lld": the JSON text of the home's batch
//                    result list}; written by the home data loader after
//                    each complete load, replaced whole, so it only ever
//                    holds the last loaded home.
//
// Format: the value is archived with the platform's value archive
// (vx::archiveValue: typed, length-checked, depth-limited, no object
// references), then sealed with AES-256-GCM under the device-cache key
// (VXHomeNotifier::getDeviceCacheLocalKey). The sealed bytes are the whole
// file. Files are written atomically (temporary file, then rename) after the
// "home" folder is made; a file that would be too large to read back is not
// written (the write fails and the previous file stays).
//
// The files are outside input: another installation's, an older format, a
// truncated write from a full disk or a user's edit can all be found there.
// Reading is bounded and never trusts the file: the load operations answer
// either the whole content or one clear error (kErrorDomain, a
// VXHomeCacheFileError code) for a missing file, one above kMaxFileBytes,
// one that does not open under the key, one that is not a valid archive, or
// one whose root has the wrong shape. A rejected file is left where it is
// (the next write replaces it; sign-out and a version change delete it), so
// nothing is lost by reading; a read never crashes and never throws.
//
// Any thread; each call reads or replaces a whole file.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "KavoSmartBaseKit/VXApiResultModel.h"
#include "vx/runtime/Result.h"
#include "vx/runtime/Value.h"

enum class VXHomeCacheFileError : int {
  Missing = 1,          // no such file (or no documents folder)
  TooLarge = 2,         // above kMaxFileBytes
  Unreadable = 3,       // not a regular file, or the system refused the read
  DoesNotOpen = 4,      // not sealed under this installation's key, altered or truncated
  NotAnArchive = 5,     // opens, but is not a valid value archive
  WrongShape = 6,       // a valid archive whose root is not what the file holds
  NotWritten = 7,       // writing: no documents folder, not archivable, too large, or the disk refused
};

class VXHomeCacheFiles {
 public:
  VXHomeCacheFiles() = delete;

  static constexpr const char* kErrorDomain = "VXHomeCacheFilesErrorDomain";
  static constexpr const char* kFolderName = "home";
  static constexpr const char* kHomeListFileName = "list313";
  static constexpr const char* kHomeDetailFileName = "detail314";
  // Larger files are neither written nor read (a home's batch answer is far
  // smaller).
  static constexpr std::uintmax_t kMaxFileBytes = 32u * 1024u * 1024u;

  // "<documents>/home", ".../home/list313", ".../home/detail314"; empty paths
  // while no sandbox root is set.
  static std::filesystem::path folderPath();
  static std::filesystem::path homeListPath();
  static std::filesystem::path homeDetailPath();

  // Whether an error of the load operations only says the file is not there.
  static bool isMissing(const vx::Error& error);

  // ---- The home list
  static vx::Status writeHomeList(const vx::Array& homes);
  // The stored list, or why there is none.
  static vx::Result<vx::Array> loadHomeList();
  // None when the file is missing or rejected.
  static std::optional<vx::Array> readHomeList();

  // ---- The detail of the last loaded home
  // Replaces the file with {"%lld" of homeId: JSON text of the results in
  // their JSON form ("success", "a", "result", "t", and the error when
  // failed)}.
  static vx::Status writeHomeDetail(std::int64_t homeId, const std::vector<VXApiResultModel>& results);
  // One home's entry as read back.
  struct HomeDetail {
    std::int64_t homeId = 0;
    // The stored results in their stored order; empty when the JSON text
    // does not parse as a list. Elements that are not result objects are
    // skipped.
    std::vector<VXApiResultModel> results;
  };
  // The stored entries, or why there are none. The root must be a
  // dictionary; entries whose key is not a home id in decimal ("%lld") or
  // whose value is not a text are skipped.
  static vx::Result<std::vector<HomeDetail>> loadHomeDetail();
  // None when the file is missing or rejected.
  static std::optional<std::vector<HomeDetail>> readHomeDetail();
  // Deletes the detail file when it holds the home (a removed home).
  static void removeHomeDetailIfHolds(std::int64_t homeId);

  // Deletes the "home" folder with both files.
  static void removeAll();

  // ---- The steps under the files, for tests of damaged files and for the
  // fuzz target.
  // Archive, then seal under the given key (32 bytes) or the device-cache key.
  static std::optional<vx::Bytes> seal(const vx::Value& root);
  static std::optional<vx::Bytes> seal(const vx::Value& root, const vx::Bytes& key);
  // Open and unarchive; DoesNotOpen, NotAnArchive or TooLarge.
  static vx::Result<vx::Value> openChecked(const vx::Bytes& fileBytes);
  static vx::Result<vx::Value> openChecked(const vx::Bytes& fileBytes, const vx::Bytes& key);
  // None on any error.
  static std::optional<vx::Value> open(const vx::Bytes& fileBytes);
  // From the opened archive bytes to the content of each file.
  static vx::Result<vx::Value> unarchive(std::span<const std::uint8_t> archive);
  static vx::Result<vx::Array> homeListOfRoot(const vx::Value& root);
  static vx::Result<std::vector<HomeDetail>> homeDetailOfRoot(const vx::Value& root);
};
