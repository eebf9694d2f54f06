#pragma once
// A store of secret items: each item is found by (service, account) and
// holds bytes plus a dictionary of attributes (label, access group, key
// class and the like, free-form).
//
// The items live in one file, "Library/keychain.json" of the sandbox,
// written atomically on every change with mode 0600. The file is NOT
// encrypted: it is protected by the user's file permissions only, so
// anything running as the user (or root) can read it.
//
// Processes sharing the sandbox root share the items (a change made by one
// is seen by the others' next call). Thread-safe. Until a sandbox root is
// set, the shared keychain keeps its items in memory only.
//
// File format: {"version": 1, "items": {service: {account: {"data": bytes,
// "attributes": {...}}}}} in the tagged JSON form described in
// UserDefaults.h (bytes as {"$bytes": Base64}).

#include <cstddef>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "vx/runtime/Result.h"
#include "vx/runtime/Value.h"

namespace vx {

inline constexpr const char* kKeychainErrorDomain = "VXKeychainErrorDomain";

enum class KeychainError : int {
  DuplicateItem = 1,  // add: an item with that service and account exists
  ItemNotFound = 2,   // update, copy, remove: no such item
  InvalidValue = 3,   // an attribute that cannot be stored (object reference, non-finite number)
  WriteFailed = 4,    // the file could not be written (userInfo holds the cause)
};

struct KeychainItem {
  std::string service;
  std::string account;
  Bytes data;
  Dictionary attributes;
};

// What update() changes: the data when given, and the attributes given
// (merged into the item's; a null value removes that attribute).
struct KeychainChanges {
  std::optional<Bytes> data;
  Dictionary attributes;
};

class Keychain {
  struct Passkey {};

 public:
  // The keychain of the current sandbox root.
  static std::shared_ptr<Keychain> shared();
  // A keychain over an explicit file (empty path: memory only).
  static std::shared_ptr<Keychain> open(std::filesystem::path file);
  static void resetForTesting();

  Keychain(Passkey, std::filesystem::path file);
  ~Keychain();

  Status add(const KeychainItem& item);
  Status update(std::string_view service, std::string_view account, const KeychainChanges& changes);
  Result<KeychainItem> copy(std::string_view service, std::string_view account) const;
  Status remove(std::string_view service, std::string_view account);
  // Removes every item of `service`; answers how many there were.
  Result<std::size_t> removeAll(std::string_view service);

  const std::filesystem::path& path() const noexcept;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace vx
