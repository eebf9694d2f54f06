#include "VXKVStorageLibrary/VXKVStore.h"

#include <algorithm>
#include <mutex>
#include <system_error>

#include "vx/crypto/Aes.h"
#include "vx/crypto/Random.h"
#include "vx/runtime/ValueArchive.h"
#include "vx/sys/FileUtil.h"

namespace {

namespace fs = std::filesystem;

// File layout: magic, format version, 12-byte nonce, then the AES-GCM
// sealed archive of the entries with its 16-byte tag. The magic, the version
// and the store identifier are bound in as associated data.
constexpr char kMagic[4] = {'V', 'X', 'K', 'V'};
constexpr std::uint8_t kFormatVersion = 1;
constexpr std::size_t kNonceLength = 12;
constexpr std::size_t kHeaderLength = sizeof kMagic + 1 + kNonceLength;

bool isStorable(const vx::Value& value) { return value.isString() || value.isBytes() || value.isDate(); }

vx::Bytes associatedData(const std::string& identifier) {
  vx::Bytes aad(kMagic, kMagic + sizeof kMagic);
  aad.push_back(kFormatVersion);
  aad.insert(aad.end(), identifier.begin(), identifier.end());
  return aad;
}

}  // namespace

struct VXKVStore::Impl {
  std::string identifier;
  vx::Bytes key;
  fs::path file;
  mutable std::mutex mutex;
  vx::Dictionary entries;

  // Reads the file into `entries`; a file that cannot be opened with this
  // key is kept aside for inspection and the store starts empty.
  void load() {
    if (file.empty()) return;
    std::error_code ec;
    if (!fs::exists(file, ec)) return;
    auto contents = vx::readFile(file);
    if (contents.ok()) {
      if (auto loaded = decode(contents.value())) {
        entries = std::move(*loaded);
        return;
      }
    }
    fs::path aside = file;
    aside += ".corrupt";
    fs::rename(file, aside, ec);
  }

  std::optional<vx::Dictionary> decode(const vx::Bytes& contents) const {
    if (contents.size() < kHeaderLength || !std::equal(kMagic, kMagic + sizeof kMagic, contents.begin()) ||
        contents[sizeof kMagic] != kFormatVersion) {
      return std::nullopt;
    }
    const vx::crypto::ByteView all(contents);
    auto plain = vx::crypto::aesGcmDecrypt(key, all.subspan(sizeof kMagic + 1, kNonceLength),
                                           all.subspan(kHeaderLength), associatedData(identifier));
    if (!plain.ok()) return std::nullopt;
    auto value = vx::unarchiveValue(plain.value());
    if (!value.ok() || !value.value().isDictionary()) return std::nullopt;
    vx::Dictionary loaded = value.value().asDictionary();
    for (const auto& [name, entry] : loaded) {
      if (!isStorable(entry)) return std::nullopt;
    }
    return loaded;
  }

  bool persist(const vx::Dictionary& content) const {
    if (file.empty()) return true;
    auto archive = vx::archiveValue(vx::Value(content));
    if (!archive.ok()) return false;
    auto nonce = vx::crypto::randomBytes(kNonceLength);
    if (!nonce.ok()) return false;
    auto sealed = vx::crypto::aesGcmEncrypt(key, nonce.value(), archive.value(), associatedData(identifier));
    if (!sealed.ok()) return false;
    vx::Bytes out(kMagic, kMagic + sizeof kMagic);
    out.push_back(kFormatVersion);
    out.insert(out.end(), nonce.value().begin(), nonce.value().end());
    out.insert(out.end(), sealed.value().begin(), sealed.value().end());
    // Atomic replacement keeps the file whole across a crash of the process;
    // small values are written often, so the write does not wait for the disk.
    vx::FileWriteOptions options;
    options.mode = vx::kPrivateFileMode;
    options.durable = false;
    return vx::writeFileAtomically(file, out, options).ok();
  }
};

std::shared_ptr<VXKVStore> VXKVStore::open(std::string identifier, vx::Bytes key, std::filesystem::path folder) {
  if (identifier.empty() || (key.size() != 16 && key.size() != 24 && key.size() != 32)) return nullptr;
  fs::path file;
  if (!folder.empty()) {
    // Only the user enters the folder; one that cannot be made shows as a
    // failed write.
    (void)vx::createPrivateFolders(folder);
    file = folder / (identifier + ".vxkv");
  }
  auto store = std::make_shared<VXKVStore>(Passkey{}, std::move(identifier), std::move(key), std::move(file));
  store->impl_->load();
  return store;
}

VXKVStore::VXKVStore(Passkey, std::string identifier, vx::Bytes key, std::filesystem::path file)
    : impl_(std::make_unique<Impl>()) {
  impl_->identifier = std::move(identifier);
  impl_->key = std::move(key);
  impl_->file = std::move(file);
}

VXKVStore::~VXKVStore() = default;

const std::string& VXKVStore::identifier() const noexcept { return impl_->identifier; }
const std::filesystem::path& VXKVStore::path() const noexcept { return impl_->file; }

bool VXKVStore::setValue(const vx::Value& value, std::string_view key) {
  if (!isStorable(value)) return false;
  std::lock_guard lock(impl_->mutex);
  vx::Dictionary next = impl_->entries;
  next.insert_or_assign(std::string(key), value);
  if (!impl_->persist(next)) return false;
  impl_->entries = std::move(next);
  return true;
}

vx::Value VXKVStore::valueForKey(std::string_view key) const {
  std::lock_guard lock(impl_->mutex);
  auto it = impl_->entries.find(key);
  return it == impl_->entries.end() ? vx::Value() : it->second;
}

bool VXKVStore::containsKey(std::string_view key) const {
  std::lock_guard lock(impl_->mutex);
  return impl_->entries.count(key) != 0;
}

bool VXKVStore::removeValuesForKeys(const std::vector<std::string>& keys) {
  std::lock_guard lock(impl_->mutex);
  vx::Dictionary next = impl_->entries;
  bool changed = false;
  for (const auto& key : keys) changed = next.erase(key) > 0 || changed;
  if (!changed) return true;
  if (!impl_->persist(next)) return false;
  impl_->entries = std::move(next);
  return true;
}

std::vector<std::string> VXKVStore::allKeys() const {
  std::lock_guard lock(impl_->mutex);
  std::vector<std::string> keys;
  for (const auto& [name, entry] : impl_->entries) keys.push_back(name);
  return keys;
}
