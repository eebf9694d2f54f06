#pragma once
// Reading a downloaded language pack archive: a tar archive whose first
// entry (in sorted path order of its unpacked folder, sub-folders included)
// is a UTF-8 JSON object from cloud language code to an object from
// localization key to text.
//
// The archive comes from the network, so it is checked before anything is
// written: its digest must match the one the cloud announced, and every
// entry must stay inside the archive's own folder (no absolute paths, no
// "..", links only to relative paths below their own folder, only files,
// folders and such links), and it must keep within the limits below. It is
// unpacked into a fresh folder that replaces the previous one only once
// everything was written; a refused archive leaves the previous folder as it
// was.
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "vx/runtime/Error.h"
#include "vx/runtime/Result.h"
#include "vx/runtime/Value.h"

inline constexpr const char* kVXLanguagePackErrorDomain = "VXLanguagePackErrorDomain";

enum class VXLanguagePackError : int {
  NoDownloader = 1,      // no download transport installed
  DigestMissing = 2,     // the cloud announced no digest for the archive
  DigestMismatch = 3,    // the downloaded bytes do not match the announced digest
  UnsafeArchive = 4,     // an entry would land outside the archive's folder, or is of a refused kind
  UnreadableArchive = 5, // not a tar archive, or damaged
  TooLarge = 6,          // beyond the size, entry, depth or path limits below
  MalformedPack = 7,     // the first entry is not a language pack
  FileError = 8,         // the unpacked folder could not be written
};

// Limits for one archive: a language pack is a few hundred kilobytes.
inline constexpr std::uint64_t kVXLanguagePackMaxArchiveBytes = 32u << 20;
inline constexpr std::uint64_t kVXLanguagePackMaxUnpackedBytes = 64u << 20;
// Files, links and folders alike, also folders only implied by the paths
// below them.
inline constexpr std::size_t kVXLanguagePackMaxEntries = 4096;
// Every path in the archive (of an entry or a link target): components, and
// bytes once made plain. Paths of thousands of levels would cost time and
// memory with the square of their depth on their way to the disk.
inline constexpr std::size_t kVXLanguagePackMaxPathDepth = 32;
inline constexpr std::size_t kVXLanguagePackMaxPathBytes = 1024;

vx::Error vxLanguagePackError(VXLanguagePackError code, std::string message);

// The digest the cloud announced for an archive: algorithm "sha256" or
// "md5" and the hex text of the digest.
struct VXLanguagePackDigest {
  std::string algorithm;
  std::string hex;
};

// Fails with DigestMissing when the digest is empty or of an unknown
// algorithm, DigestMismatch when the bytes do not match.
vx::Status vxCheckLanguagePackDigest(const vx::Bytes& archive, const VXLanguagePackDigest& digest);

// Checks every entry of the archive without writing anything.
vx::Status vxInspectLanguagePackArchive(const vx::Bytes& archive);

// Inspects the archive, unpacks it into a fresh folder beside `folder` and
// then puts that folder in place of `folder`. On failure `folder` is as it was.
vx::Status vxUnpackLanguagePackArchive(const vx::Bytes& archive, const std::filesystem::path& folder);

// Unpacks like the above and reads the pack of the first entry (see
// vxReadLanguagePackFolder); the folder is replaced only when both worked.
vx::Result<vx::Dictionary> vxUnpackLanguagePack(const vx::Bytes& archive, const std::filesystem::path& folder);

// The pack in JSON text; MalformedPack unless it is an object of objects of texts.
vx::Result<vx::Dictionary> vxParseLanguagePack(std::string_view json);

// The pack in the first entry of an unpacked folder (an empty folder holds
// an empty pack); MalformedPack when that entry is not a readable pack.
vx::Result<vx::Dictionary> vxReadLanguagePackFolder(const std::filesystem::path& folder);
