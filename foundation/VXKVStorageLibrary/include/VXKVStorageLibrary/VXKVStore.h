#pragma once
// A small encrypted key-value store kept in memory and mirrored to one file.
//
// Entries are texts, data or dates. Reads are served from memory; every
// change rewrites the file atomically (a temporary file renamed over the
// old one), so a crash leaves the previous or the new content, never part
// of it. The file is sealed with AES-GCM under the store's key, bound to
// the store's identifier, so a file of another store, a wrong key or a
// tampered file is refused: it is moved aside as "<file>.corrupt" and the
// store starts empty. Thread-safe.

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "vx/runtime/Value.h"

class VXKVStore {
  struct Passkey {};

 public:
  // Opens (or creates) the store `identifier` in `folder` with a key of 16,
  // 24 or 32 bytes. An empty folder keeps the store in memory only.
  static std::shared_ptr<VXKVStore> open(std::string identifier, vx::Bytes key, std::filesystem::path folder);

  VXKVStore(Passkey, std::string identifier, vx::Bytes key, std::filesystem::path file);
  ~VXKVStore();
  VXKVStore(const VXKVStore&) = delete;
  VXKVStore& operator=(const VXKVStore&) = delete;

  const std::string& identifier() const noexcept;
  // The store's file; empty for a memory-only store.
  const std::filesystem::path& path() const noexcept;

  // Stores a string, bytes or date value; any other kind is refused. False
  // when refused or when the file could not be written (the entry then
  // keeps its earlier value).
  bool setValue(const vx::Value& value, std::string_view key);
  // The entry, or null.
  vx::Value valueForKey(std::string_view key) const;
  bool containsKey(std::string_view key) const;
  // Removes the entries in one change; false when the file could not be written.
  bool removeValuesForKeys(const std::vector<std::string>& keys);
  std::vector<std::string> allKeys() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};
