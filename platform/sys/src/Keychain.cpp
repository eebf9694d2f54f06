#include "vx/sys/Keychain.h"

#include <mutex>

#include "storage/PerRootRegistry.h"
#include "storage/PersistentDocument.h"
#include "storage/TaggedJson.h"
#include "vx/sys/Sandbox.h"

namespace vx {
namespace {

constexpr const char* kItemsKey = "items";
constexpr const char* kVersionKey = "version";
constexpr const char* kDataKey = "data";
constexpr const char* kAttributesKey = "attributes";

storage::PerRootRegistry<Keychain>& keychains() {
  static storage::PerRootRegistry<Keychain> r;
  return r;
}

Error keychainError(KeychainError code, std::string message) {
  return Error(kKeychainErrorDomain, static_cast<int>(code), std::move(message));
}

// Storage errors become keychain errors, so callers see one domain.
Error fromStorage(const Error& error) {
  bool invalid = error.domain() == storage::kStorageErrorDomain &&
                 error.code() == static_cast<int>(storage::StorageError::NotStorable);
  Error out = invalid ? keychainError(KeychainError::InvalidValue, "an attribute cannot be stored")
                      : keychainError(KeychainError::WriteFailed, "the keychain file could not be written");
  out.setUnderlyingError(error);
  return out;
}

}  // namespace

struct Keychain::Impl {
  explicit Impl(std::filesystem::path file)
      : document(std::move(file), {.durable = true}) {}

  mutable std::mutex mutex;
  mutable storage::PersistentDocument document;

  // The stored entry of (service, account), or null.
  const Value* find(std::string_view service, std::string_view account) const {
    const Dictionary& content = document.read();
    auto items = content.find(kItemsKey);
    if (items == content.end()) return nullptr;
    const Value* accounts = items->second.find(service);
    return accounts ? accounts->find(account) : nullptr;
  }

  // Runs `change` on the service's accounts and writes the document.
  Status change(std::string_view service, const std::function<Status(Dictionary& accounts)>& edit) {
    Status result = okStatus();
    Status written = document.update([&](Dictionary& content) {
      content[kVersionKey] = 1;
      Value& items = content[kItemsKey];
      if (!items.isDictionary()) items = Dictionary();
      Value& accounts = items.mutableAt(service);
      if (!accounts.isDictionary()) accounts = Dictionary();
      result = edit(*accounts.dictPtr());
      if (accounts.asDictionary().empty()) items.erase(service);
      return result.ok();
    });
    if (!result) return result;
    if (!written) return fromStorage(written.error());
    return okStatus();
  }
};

std::shared_ptr<Keychain> Keychain::shared() {
  return keychains().get("keychain", [] {
    auto library = Sandbox::library();
    return Keychain::open(library.empty() ? library : library / "keychain.json");
  });
}

std::shared_ptr<Keychain> Keychain::open(std::filesystem::path file) {
  return std::make_shared<Keychain>(Passkey{}, std::move(file));
}

void Keychain::resetForTesting() { keychains().clear(); }

Keychain::Keychain(Passkey, std::filesystem::path file) : impl_(std::make_unique<Impl>(std::move(file))) {}

Keychain::~Keychain() = default;

const std::filesystem::path& Keychain::path() const noexcept { return impl_->document.path(); }

Status Keychain::add(const KeychainItem& item) {
  std::lock_guard lock(impl_->mutex);
  return impl_->change(item.service, [&](Dictionary& accounts) -> Status {
    if (accounts.contains(item.account)) {
      return keychainError(KeychainError::DuplicateItem, "the item exists already");
    }
    accounts.emplace(item.account, Value::dict({{kDataKey, item.data}, {kAttributesKey, item.attributes}}));
    return okStatus();
  });
}

Status Keychain::update(std::string_view service, std::string_view account, const KeychainChanges& changes) {
  std::lock_guard lock(impl_->mutex);
  return impl_->change(service, [&](Dictionary& accounts) -> Status {
    auto it = accounts.find(account);
    if (it == accounts.end()) return keychainError(KeychainError::ItemNotFound, "no such item");
    Value& entry = it->second;
    if (changes.data) entry.set(kDataKey, *changes.data);
    Value& attributes = entry.mutableAt(kAttributesKey);
    for (const auto& [key, value] : changes.attributes) {
      if (value.isNull()) {
        attributes.erase(key);
      } else {
        attributes.set(key, value);
      }
    }
    if (attributes.isNull()) attributes = Dictionary();
    return okStatus();
  });
}

Result<KeychainItem> Keychain::copy(std::string_view service, std::string_view account) const {
  std::lock_guard lock(impl_->mutex);
  const Value* entry = impl_->find(service, account);
  if (!entry) return keychainError(KeychainError::ItemNotFound, "no such item");
  return KeychainItem{std::string(service), std::string(account), (*entry)[kDataKey].asBytes(),
                      (*entry)[kAttributesKey].asDictionary()};
}

Status Keychain::remove(std::string_view service, std::string_view account) {
  std::lock_guard lock(impl_->mutex);
  return impl_->change(service, [&](Dictionary& accounts) -> Status {
    auto it = accounts.find(account);
    if (it == accounts.end()) return keychainError(KeychainError::ItemNotFound, "no such item");
    accounts.erase(it);
    return okStatus();
  });
}

Result<std::size_t> Keychain::removeAll(std::string_view service) {
  std::lock_guard lock(impl_->mutex);
  std::size_t count = 0;
  Status status = impl_->change(service, [&](Dictionary& accounts) -> Status {
    count = accounts.size();
    if (count == 0) return keychainError(KeychainError::ItemNotFound, "nothing to remove");
    accounts.clear();
    return okStatus();
  });
  if (!status) {
    if (status.error().domain() == kKeychainErrorDomain &&
        status.error().code() == static_cast<int>(KeychainError::ItemNotFound)) {
      return std::size_t{0};
    }
    return status.error();
  }
  return count;
}

}  // namespace vx
