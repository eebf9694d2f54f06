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
// "home" folder is made.
//
// Reading is bounded and never trusts the file: a file above kMaxFileBytes,
// one that does not open under the key (another installation's, altered or
// truncated), one that is not a valid archive, or whose root has the wrong
// shape reads as no data. A damaged file is left where it is (the next
// write replaces it, sign-out and a version change delete it); a read never
// crashes and never throws.
//
// Any thread; each call reads or replaces a whole file.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "vx/runtime/Result.h"
#include "vx/runtime/Value.h"

struct VXApiResultModel;

class VXHomeCacheFiles {
 public:
  VXHomeCacheFiles() = delete;

  static constexpr const char* kFolderName = "home";
  static constexpr const char* kHomeListFileName = "list313";
  static constexpr const char* kHomeDetailFileName = "detail314";
  // Larger files are not read (a home's batch answer is far smaller).
  static constexpr std::uintmax_t kMaxFileBytes = 32u * 1024u * 1024u;

  // "<documents>/home", ".../home/list313", ".../home/detail314"; empty paths
  // while no sandbox root is set.
  static std::filesystem::path folderPath();
  static std::filesystem::path homeListPath();
  static std::filesystem::path homeDetailPath();

  // ---- The home list
  static vx::Status writeHomeList(const vx::Array& homes);
  // None when the file is missing or does not read back as a list.
  static std::optional<vx::Array> readHomeList();

  // ---- The detail of the last loaded home
  // Replaces the file with {"%lld" of homeId: JSON text of the results in
  // their JSON form ("success", "a", "result", "t", and the error when
  // failed)}.
  static vx::Status writeHomeDetail(std::int64_t homeId, const std::vector<VXApiResultModel>& results);
  // One home's entry as read back.
  struct HomeDetail {
    std::int64_t homeId = 0;
    // The stored results; empty when the JSON text does not parse as a list.
    std::vector<VXApiResultModel> results;
  };
  // None when the file is missing or does not read back as a dictionary of
  // texts; entries whose key is not a decimal home id are skipped.
  static std::optional<std::vector<HomeDetail>> readHomeDetail();
  // Deletes the detail file when it holds the home (a removed home).
  static void removeHomeDetailIfHolds(std::int64_t homeId);

  // Deletes the "home" folder with both files.
  static void removeAll();

  // The sealing and opening used by both files, for tests of damaged files.
  static std::optional<vx::Bytes> seal(const vx::Value& root);
  static std::optional<vx::Value> open(const vx::Bytes& fileBytes);
};
