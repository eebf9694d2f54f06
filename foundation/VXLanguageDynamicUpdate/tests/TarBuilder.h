#pragma once
// Builds tar archives in memory for the tests, including entries no honest
// archive has (absolute paths, "..", links leading outside, devices).
#include <archive.h>
#include <archive_entry.h>

#include <string>
#include <vector>

#include "vx/runtime/Value.h"

struct TarEntry {
  enum Kind { File, Dir, Symlink, Hardlink, Fifo };
  std::string path;
  Kind kind = File;
  std::string data;    // file contents
  std::string target;  // link target
};

inline vx::Bytes makeTar(const std::vector<TarEntry>& entries) {
  vx::Bytes out;
  archive* a = archive_write_new();
  archive_write_set_format_pax_restricted(a);
  archive_write_set_bytes_in_last_block(a, 1);
  archive_write_open2(
      a, &out, nullptr,
      [](archive*, void* client, const void* buffer, size_t length) -> la_ssize_t {
        auto* bytes = static_cast<vx::Bytes*>(client);
        const auto* p = static_cast<const std::uint8_t*>(buffer);
        bytes->insert(bytes->end(), p, p + length);
        return static_cast<la_ssize_t>(length);
      },
      nullptr, nullptr);
  for (const auto& e : entries) {
    archive_entry* entry = archive_entry_new();
    archive_entry_set_pathname(entry, e.path.c_str());
    archive_entry_set_perm(entry, 0644);
    switch (e.kind) {
      case TarEntry::File:
        archive_entry_set_filetype(entry, AE_IFREG);
        archive_entry_set_size(entry, static_cast<la_int64_t>(e.data.size()));
        break;
      case TarEntry::Dir:
        archive_entry_set_filetype(entry, AE_IFDIR);
        archive_entry_set_perm(entry, 0755);
        break;
      case TarEntry::Symlink:
        archive_entry_set_filetype(entry, AE_IFLNK);
        archive_entry_set_symlink(entry, e.target.c_str());
        break;
      case TarEntry::Hardlink:
        archive_entry_set_filetype(entry, AE_IFREG);
        archive_entry_set_hardlink(entry, e.target.c_str());
        break;
      case TarEntry::Fifo:
        archive_entry_set_filetype(entry, AE_IFIFO);
        break;
    }
    archive_write_header(a, entry);
    if (e.kind == TarEntry::File && !e.data.empty()) archive_write_data(a, e.data.data(), e.data.size());
    archive_entry_free(entry);
  }
  archive_write_close(a);
  archive_write_free(a);
  return out;
}
