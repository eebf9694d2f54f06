#include "VXLanguageDynamicUpdate/VXLanguagePackArchive.h"

#include <archive.h>
#include <archive_entry.h>
#include <stdlib.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <system_error>
#include <vector>

#include "vx/crypto/Digest.h"
#include "vx/crypto/Hex.h"
#include "vx/runtime/Json.h"
#include "vx/sys/FileUtil.h"

namespace fs = std::filesystem;

vx::Error vxLanguagePackError(VXLanguagePackError code, std::string message) {
  return vx::Error(kVXLanguagePackErrorDomain, static_cast<std::int64_t>(code), std::move(message));
}

namespace {

using Code = VXLanguagePackError;

std::string lowercase(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c); });
  return text;
}

// An entry path made relative and plain ("./a//b" -> "a/b"; "./" -> "").
// nullopt for an absolute path or one with a ".." component.
std::optional<std::string> plainRelativePath(const char* raw) {
  if (!raw || !*raw || raw[0] == '/') return std::nullopt;
  std::string_view rest(raw);
  std::string out;
  while (!rest.empty()) {
    std::size_t slash = rest.find('/');
    std::string_view part = rest.substr(0, slash);
    rest = slash == std::string_view::npos ? std::string_view() : rest.substr(slash + 1);
    if (part.empty() || part == ".") continue;
    if (part == "..") return std::nullopt;
    if (!out.empty()) out += '/';
    out += part;
  }
  return out;
}

// An entry name as messages show it: a name of thousands of levels is cut.
std::string shownName(const char* raw) {
  constexpr std::size_t kShown = 120;
  std::string name = raw ? raw : "";
  if (name.size() > kShown) name = name.substr(0, kShown) + "...";
  return name;
}

// Every path of the archive, of an entry or a link target, once made plain.
vx::Status checkPathLimits(const std::string& plain, std::string_view what, const std::string& shown) {
  if (static_cast<std::size_t>(std::count(plain.begin(), plain.end(), '/')) >= kVXLanguagePackMaxPathDepth) {
    return vxLanguagePackError(Code::TooLarge, std::string(what) + " deeper than " +
                                                   std::to_string(kVXLanguagePackMaxPathDepth) + " levels: " + shown);
  }
  if (plain.size() > kVXLanguagePackMaxPathBytes) {
    return vxLanguagePackError(Code::TooLarge, std::string(what) + " longer than " +
                                                   std::to_string(kVXLanguagePackMaxPathBytes) + " bytes: " + shown);
  }
  return vx::okStatus();
}

// Counts what an archive makes against kVXLanguagePackMaxEntries: each file
// or link entry, and each folder once, whether an entry names it or the
// paths below it only imply it.
class EntryCount {
 public:
  // False once the archive makes more than allowed.
  bool add(std::string_view path, bool isFolder) {
    for (std::size_t slash = path.find('/'); slash != std::string_view::npos; slash = path.find('/', slash + 1)) {
      addFolder(path.substr(0, slash));
    }
    if (isFolder) {
      addFolder(path);
    } else {
      ++count_;
    }
    return count_ <= kVXLanguagePackMaxEntries;
  }

 private:
  void addFolder(std::string_view folder) {
    if (folders_.emplace(folder).second) ++count_;
  }

  std::set<std::string, std::less<>> folders_;
  std::size_t count_ = 0;
};

struct ReadArchive {
  archive* handle = archive_read_new();
  ~ReadArchive() { archive_read_free(handle); }
};
struct WriteDisk {
  archive* handle = archive_write_disk_new();
  ~WriteDisk() { archive_write_free(handle); }
};

std::string archiveMessage(archive* a, std::string_view what) {
  const char* detail = archive_error_string(a);
  return std::string(what) + (detail ? std::string(": ") + detail : std::string());
}

vx::Status openTar(ReadArchive& reader, const vx::Bytes& bytes) {
  if (!reader.handle) return vxLanguagePackError(Code::UnreadableArchive, "cannot read archives");
  archive_read_support_format_tar(reader.handle);
  if (bytes.empty() || archive_read_open_memory(reader.handle, bytes.data(), bytes.size()) != ARCHIVE_OK) {
    return vxLanguagePackError(Code::UnreadableArchive, archiveMessage(reader.handle, "not a tar archive"));
  }
  return vx::okStatus();
}

// One entry, checked: where it goes and where its link (if any) points.
struct CheckedEntry {
  std::string path;        // relative to the folder; empty for the folder itself
  std::string hardlink;    // relative to the folder, for a hard link
  std::string symlink;     // the relative target, for a symbolic link
};

vx::Result<CheckedEntry> checkEntry(archive_entry* entry) {
  const char* name = archive_entry_pathname(entry);
  auto path = plainRelativePath(name);
  const std::string shown = shownName(name);
  if (!path) return vxLanguagePackError(Code::UnsafeArchive, "entry outside the archive folder: " + shown);
  if (auto status = checkPathLimits(*path, "entry path", shown); !status.ok()) return status.error();
  CheckedEntry checked{*path, {}, {}};
  if (const char* target = archive_entry_hardlink(entry)) {
    auto link = plainRelativePath(target);
    if (!link || link->empty()) {
      return vxLanguagePackError(Code::UnsafeArchive, "hard link leading outside the archive folder: " + shown);
    }
    if (auto status = checkPathLimits(*link, "link target", shown); !status.ok()) return status.error();
    checked.hardlink = *link;
    return checked;
  }
  switch (archive_entry_filetype(entry)) {
    case AE_IFREG:
      if (checked.path.empty()) return vxLanguagePackError(Code::UnsafeArchive, "file entry without a name");
      return checked;
    case AE_IFDIR:
      return checked;
    case AE_IFLNK: {
      // A target that is relative and never goes up stays below the link's
      // own folder, so chains of such links stay inside as well.
      const char* target = archive_entry_symlink(entry);
      auto link = plainRelativePath(target);
      if (checked.path.empty() || !link || link->empty()) {
        return vxLanguagePackError(Code::UnsafeArchive, "link leading outside the archive folder: " + shown);
      }
      if (auto status = checkPathLimits(*link, "link target", shown); !status.ok()) return status.error();
      checked.symlink = target;
      return checked;
    }
    default:
      return vxLanguagePackError(Code::UnsafeArchive, "entry of a refused kind: " + shown);
  }
}

// Walks every header, checking entries and limits, and hands each checked
// entry to `visit` (which may read its data).
template <class Visit>
vx::Status walkArchive(const vx::Bytes& bytes, Visit&& visit) {
  if (bytes.size() > kVXLanguagePackMaxArchiveBytes) {
    return vxLanguagePackError(Code::TooLarge, "archive larger than allowed");
  }
  ReadArchive reader;
  if (auto status = openTar(reader, bytes); !status.ok()) return status;
  std::size_t headers = 0;
  EntryCount entries;
  std::uint64_t unpacked = 0;
  archive_entry* entry = nullptr;
  for (;;) {
    int rc = archive_read_next_header(reader.handle, &entry);
    if (rc == ARCHIVE_EOF) break;
    if (rc != ARCHIVE_OK && rc != ARCHIVE_WARN) {
      return vxLanguagePackError(Code::UnreadableArchive, archiveMessage(reader.handle, "damaged archive"));
    }
    ++headers;
    auto checked = checkEntry(entry);
    if (!checked.ok()) return checked.error();
    const bool isFolder = checked.value().hardlink.empty() && archive_entry_filetype(entry) == AE_IFDIR;
    if (!entries.add(checked.value().path, isFolder)) {
      return vxLanguagePackError(Code::TooLarge, "archive with more than " +
                                                     std::to_string(kVXLanguagePackMaxEntries) +
                                                     " files, links and folders");
    }
    if (archive_entry_size_is_set(entry) && archive_entry_size(entry) > 0) {
      unpacked += static_cast<std::uint64_t>(archive_entry_size(entry));
      if (unpacked > kVXLanguagePackMaxUnpackedBytes) {
        return vxLanguagePackError(Code::TooLarge, "archive unpacks larger than allowed");
      }
    }
    if (auto status = visit(reader.handle, entry, checked.value()); !status.ok()) return status;
  }
  if (headers == 0) return vxLanguagePackError(Code::UnreadableArchive, "empty archive");
  return vx::okStatus();
}

vx::Status writeEntryData(archive* reader, archive* writer) {
  const void* block = nullptr;
  size_t size = 0;
  la_int64_t offset = 0;
  for (;;) {
    int rc = archive_read_data_block(reader, &block, &size, &offset);
    if (rc == ARCHIVE_EOF) return vx::okStatus();
    if (rc != ARCHIVE_OK && rc != ARCHIVE_WARN) {
      return vxLanguagePackError(Code::UnreadableArchive, archiveMessage(reader, "damaged archive data"));
    }
    if (archive_write_data_block(writer, block, size, offset) != ARCHIVE_OK) {
      return vxLanguagePackError(Code::FileError, archiveMessage(writer, "cannot write entry data"));
    }
  }
}

// Removes a tree the archive wrote, also when its entries made folders
// unreadable or unwritable for their owner.
void removeTree(const fs::path& root) {
  std::error_code ec;
  if (fs::is_directory(fs::symlink_status(root, ec))) {
    fs::permissions(root, fs::perms::owner_all, fs::perm_options::add, ec);
    for (fs::directory_iterator it(root, ec), end; !ec && it != end; it.increment(ec)) removeTree(it->path());
  }
  fs::remove_all(root, ec);
}

// A fresh folder beside `folder`, named after it with `tag` and a random suffix.
vx::Result<fs::path> freshSibling(const fs::path& folder, std::string_view tag) {
  std::string pattern = (folder.parent_path() / (folder.filename().string() + std::string(tag) + "XXXXXX")).string();
  if (!mkdtemp(pattern.data())) return vx::posixError(errno, "mkdtemp", pattern);
  std::error_code ec;
  fs::path canonical = fs::canonical(pattern, ec);
  return ec ? fs::path(pattern) : canonical;
}

vx::Status extractInto(const vx::Bytes& bytes, const fs::path& into) {
  WriteDisk writer;
  if (!writer.handle) return vxLanguagePackError(Code::FileError, "cannot write archives");
  // The paths given below are absolute (inside `into`), so the check against
  // absolute paths is left out; every entry was checked to be relative.
  archive_write_disk_set_options(writer.handle, ARCHIVE_EXTRACT_SECURE_SYMLINKS | ARCHIVE_EXTRACT_SECURE_NODOTDOT);
  return walkArchive(bytes, [&](archive* reader, archive_entry* entry, const CheckedEntry& checked) -> vx::Status {
    if (checked.path.empty()) return vx::okStatus();  // the folder itself
    archive_entry_copy_pathname(entry, (into / checked.path).c_str());
    if (!checked.hardlink.empty()) archive_entry_copy_hardlink(entry, (into / checked.hardlink).c_str());
    // The archive's own modes are not kept: what is unpacked is the user's,
    // for the user alone (the umask can only narrow these further). Folders
    // no entry names are made here too, since the writer would leave them
    // readable by others; where one cannot be made, the writer reports why.
    archive_entry_set_perm(entry, archive_entry_filetype(entry) == AE_IFDIR ? vx::kPrivateFolderMode
                                                                            : vx::kPrivateFileMode);
    (void)vx::createPrivateFolders((into / checked.path).parent_path());
    int rc = archive_write_header(writer.handle, entry);
    if (rc != ARCHIVE_OK && rc != ARCHIVE_WARN) {
      return vxLanguagePackError(Code::UnsafeArchive, archiveMessage(writer.handle, "entry refused"));
    }
    if (archive_entry_size(entry) > 0) {
      if (auto status = writeEntryData(reader, writer.handle); !status.ok()) return status;
    }
    if (archive_write_finish_entry(writer.handle) != ARCHIVE_OK) {
      return vxLanguagePackError(Code::FileError, archiveMessage(writer.handle, "cannot finish entry"));
    }
    return vx::okStatus();
  });
}

// Puts `fresh` where `folder` is; the previous folder is removed only once
// the new one is in place.
vx::Status replaceFolder(const fs::path& fresh, const fs::path& folder) {
  std::error_code ec;
  std::optional<fs::path> previous;
  if (fs::exists(fs::symlink_status(folder, ec))) {
    auto aside = freshSibling(folder, ".old-");
    if (!aside.ok()) return aside.error();
    fs::rename(folder, aside.value(), ec);  // onto the empty folder just made
    if (ec) {
      fs::remove(aside.value(), ec);
      return vxLanguagePackError(Code::FileError, "cannot move the previous folder aside");
    }
    previous = aside.value();
  }
  fs::rename(fresh, folder, ec);
  if (ec) {
    std::error_code ignored;
    if (previous) fs::rename(*previous, folder, ignored);
    return vxLanguagePackError(Code::FileError, "cannot put the unpacked folder in place");
  }
  if (previous) removeTree(*previous);
  return vx::okStatus();
}

}  // namespace

vx::Status vxCheckLanguagePackDigest(const vx::Bytes& bytes, const VXLanguagePackDigest& digest) {
  std::string algorithm = lowercase(digest.algorithm);
  std::optional<vx::crypto::DigestAlgorithm> kind;
  if (algorithm == "sha256") kind = vx::crypto::DigestAlgorithm::Sha256;
  if (algorithm == "md5") kind = vx::crypto::DigestAlgorithm::Md5;
  if (!kind || digest.hex.empty()) {
    return vxLanguagePackError(Code::DigestMissing, "no digest announced for the language pack");
  }
  auto actual = vx::crypto::digest(*kind, bytes);
  if (!actual.ok()) return actual.error();
  if (vx::crypto::hexEncode(actual.value()) != lowercase(digest.hex)) {
    return vxLanguagePackError(Code::DigestMismatch, "language pack digest mismatch");
  }
  return vx::okStatus();
}

vx::Status vxInspectLanguagePackArchive(const vx::Bytes& bytes) {
  return walkArchive(bytes, [](archive*, archive_entry*, const CheckedEntry&) { return vx::okStatus(); });
}

namespace {

// Unpacks into a fresh folder, lets `check` look at it, and only then puts
// it in place of `folder`.
vx::Status unpackChecked(const vx::Bytes& bytes, const fs::path& folder,
                         const std::function<vx::Status(const fs::path& fresh)>& check) {
  if (auto status = vxInspectLanguagePackArchive(bytes); !status.ok()) return status;
  // A folder that cannot be made shows as the failure to make the fresh one.
  (void)vx::createPrivateFolders(folder.parent_path());
  auto fresh = freshSibling(folder, ".unpack-");
  if (!fresh.ok()) return fresh.error();
  vx::Status status = extractInto(bytes, fresh.value());
  if (status.ok() && check) status = check(fresh.value());
  if (status.ok()) status = replaceFolder(fresh.value(), folder);
  if (!status.ok()) removeTree(fresh.value());
  return status;
}

}  // namespace

vx::Status vxUnpackLanguagePackArchive(const vx::Bytes& bytes, const fs::path& folder) {
  return unpackChecked(bytes, folder, nullptr);
}

vx::Result<vx::Dictionary> vxUnpackLanguagePack(const vx::Bytes& bytes, const fs::path& folder) {
  vx::Dictionary pack;
  auto status = unpackChecked(bytes, folder, [&pack](const fs::path& fresh) -> vx::Status {
    auto read = vxReadLanguagePackFolder(fresh);
    if (!read.ok()) return read.error();
    pack = std::move(read).value();
    return vx::okStatus();
  });
  if (!status.ok()) return status.error();
  return pack;
}

vx::Result<vx::Dictionary> vxParseLanguagePack(std::string_view json) {
  auto parsed = vx::parseJson(json, vx::JsonReadOptions{false});
  if (!parsed.ok()) {
    return vxLanguagePackError(Code::MalformedPack, "language pack is not JSON: " + parsed.error().description());
  }
  if (!parsed.value().isDictionary()) return vxLanguagePackError(Code::MalformedPack, "language pack is not an object");
  for (const auto& [code, texts] : parsed.value().asDictionary()) {
    if (!texts.isDictionary()) {
      return vxLanguagePackError(Code::MalformedPack, "language \"" + code + "\" of the pack is not an object");
    }
    for (const auto& [key, text] : texts.asDictionary()) {
      if (!text.isString()) {
        return vxLanguagePackError(Code::MalformedPack, "text \"" + key + "\" of language \"" + code + "\" is not a text");
      }
    }
  }
  return std::move(*parsed.value().dictPtr());
}

vx::Result<vx::Dictionary> vxReadLanguagePackFolder(const fs::path& folder) {
  std::error_code ec;
  std::vector<fs::path> entries;
  for (fs::recursive_directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    entries.push_back(it->path().lexically_relative(folder));
  }
  if (ec) return vxLanguagePackError(Code::MalformedPack, "cannot list the unpacked language pack");
  if (entries.empty()) return vx::Dictionary();
  fs::path first = folder / *std::min_element(entries.begin(), entries.end());
  if (!fs::is_regular_file(first, ec)) {
    return vxLanguagePackError(Code::MalformedPack, "first entry of the language pack is not a file");
  }
  if (fs::file_size(first, ec) > kVXLanguagePackMaxUnpackedBytes || ec) {
    return vxLanguagePackError(Code::MalformedPack, "first entry of the language pack cannot be read");
  }
  auto text = vx::readTextFile(first);
  if (!text.ok()) return vxLanguagePackError(Code::MalformedPack, "first entry of the language pack cannot be read");
  return vxParseLanguagePack(text.value());
}
