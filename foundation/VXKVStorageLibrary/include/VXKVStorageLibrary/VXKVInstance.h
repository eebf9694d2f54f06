#pragma once
// The one store of the installation, opened once per process with a name
// and key derived from the installation's identity (the main bundle's
// identifier and the SDK's device identifier): a different identity opens a
// different, empty store.

#include <filesystem>
#include <memory>
#include <string>

class VXKVStore;

// The values that name and key the store and shape its entries. The
// defaults are the ones the stored data of earlier launches was made with;
// change them only before the store is first opened.
struct VXKVStorageSettings {
  // Identity text = bundle identifier + separator + device identifier.
  std::string identitySeparator = "_";
  // The store key is these hex digits of the identity's lower-case MD5
  // (characters 9 to 24), as UTF-8 bytes.
  std::size_t keyDigitsOffset = 8;
  std::size_t keyDigitsLength = 16;
  // Objects live under the key followed by this suffix.
  std::string objectKeySuffix = "__v2";
  // The identity-derived key is public knowledge on this device (both parts
  // sit in clear settings), so the cipher key also takes in a random secret
  // of the installation kept in the keychain under this service.
  std::string keychainService = "com.kavo.kvstorage";
  // Folder of the store files below the sandbox's Library folder.
  std::string folderName = "VXKVStorage";
};

class VXKVInstance {
 public:
  // The shared instance; the first call opens the store (thread-safe, once
  // per sandbox root: a new root is another installation, with its own store).
  static std::shared_ptr<VXKVInstance> defaultInstance();

  // The opened store.
  const std::shared_ptr<VXKVStore>& kvInstance() const noexcept { return kvInstance_; }
  const VXKVStorageSettings& settings() const noexcept { return settings_; }

  // Applies from the next opening of the store.
  static void setSettings(VXKVStorageSettings settings);
  static VXKVStorageSettings currentSettings();

  // The identity text and the derived store identifier and key digits.
  static std::string identityText(const VXKVStorageSettings& settings);
  static std::string storeIdentifier(const std::string& identity);
  static std::string keyDigits(const std::string& identity, const VXKVStorageSettings& settings);

  // Drops the shared instance, so the next use opens the store again from
  // its file, as after a restart (tests).
  static void resetForTesting();

  explicit VXKVInstance(VXKVStorageSettings settings);

 private:
  VXKVStorageSettings settings_;
  std::filesystem::path library_;  // the sandbox's Library folder when opened
  std::shared_ptr<VXKVStore> kvInstance_;
};
