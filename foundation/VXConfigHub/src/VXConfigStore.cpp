#include "VXConfigHub/VXConfigStore.h"

#include <algorithm>
#include <system_error>

#include "ConfigPrimitives.h"
#include "KavoSmartBaseKit/VXSDKDevice.h"
#include "VXConfigHub/VXConfigHubSettings.h"
#include "VXLogMacro/VXLogMacro.h"
#include "vx/runtime/Json.h"
#include "vx/sys/Bundle.h"
#include "vx/sys/DispatchQueue.h"
#include "vx/sys/FileUtil.h"

// ---------------------------------------------------------------------------
// Memory store

std::optional<VXConfigMetaData> VXConfigMemoryStore::configWithName(std::string_view name, std::string_view group) {
  std::lock_guard lock(mutex_);
  for (const auto& entry : memCache_) {
    if (entry.meta.group == group && entry.meta.name == name) return entry.meta;
  }
  return std::nullopt;
}

std::vector<VXConfigMetaData> VXConfigMemoryStore::allMetaData() {
  std::lock_guard lock(mutex_);
  std::vector<VXConfigMetaData> out;
  out.reserve(memCache_.size());
  for (const auto& entry : memCache_) out.push_back(entry.meta);
  return out;
}

std::optional<vx::Dictionary> VXConfigMemoryStore::queryDataByConfigInfo(const VXConfigMetaData& meta) {
  std::lock_guard lock(mutex_);
  for (const auto& entry : memCache_) {
    if (entry.meta == meta) return entry.data;
  }
  return std::nullopt;
}

void VXConfigMemoryStore::setConfigLocked(const VXConfigMetaData& meta, const vx::Dictionary& data) {
  std::erase_if(memCache_, [&](const Entry& e) { return e.meta.isSameSeriesTo(meta); });
  memCache_.push_back(Entry{meta, data});
}

void VXConfigMemoryStore::setConfig(const VXConfigMetaData& meta, const vx::Dictionary& data) {
  std::lock_guard lock(mutex_);
  setConfigLocked(meta, data);
}

void VXConfigMemoryStore::batchSetConfigs(const std::vector<VXConfigMetaData>& metas,
                                          const std::vector<vx::Dictionary>& dataArray) {
  if (metas.empty() || dataArray.empty()) return;
  std::lock_guard lock(mutex_);
  const std::size_t count = std::min(metas.size(), dataArray.size());
  for (std::size_t i = 0; i < count; ++i) setConfigLocked(metas[i], dataArray[i]);
}

void VXConfigMemoryStore::removeConfigWithName(std::string_view name, std::string_view group) {
  if (name.empty() || group.empty()) return;
  std::lock_guard lock(mutex_);
  std::erase_if(memCache_, [&](const Entry& e) { return e.meta.group == group && e.meta.name == name; });
}

void VXConfigMemoryStore::removeConfig(const VXConfigMetaData& meta) {
  std::lock_guard lock(mutex_);
  std::erase_if(memCache_, [&](const Entry& e) { return e.meta.isSameSeriesTo(meta); });
}

void VXConfigMemoryStore::removeConfigs(const std::vector<VXConfigMetaData>& metas) {
  for (const auto& meta : metas) removeConfig(meta);
}

void VXConfigMemoryStore::clearMemoryStore() {
  std::lock_guard lock(mutex_);
  memCache_.clear();
}

// ---------------------------------------------------------------------------
// Local store

VXConfigLocalStore::VXConfigLocalStore(std::filesystem::path rootPath, VXConfigCryptBlock encryptBlock,
                                       VXConfigCryptBlock decryptBlock)
    : rootPath_(std::move(rootPath)), encryptBlock_(std::move(encryptBlock)), decryptBlock_(std::move(decryptBlock)) {}

vx::Result<vx::Bytes> VXConfigLocalStore::encrypt(const vx::Bytes& plain) const {
  return encryptBlock_ ? encryptBlock_(plain) : vx::Result<vx::Bytes>(plain);
}

vx::Result<vx::Bytes> VXConfigLocalStore::decrypt(const vx::Bytes& stored) const {
  return decryptBlock_ ? decryptBlock_(stored) : vx::Result<vx::Bytes>(stored);
}

vx::Result<vx::Value> VXConfigLocalStore::readJsonFile(const std::string& fileName) const {
  auto stored = vx::readFile(rootPath_ / fileName);
  if (!stored) return stored.error();
  auto plain = decrypt(stored.value());
  if (!plain) return vxconfig::malformed(fileName + " cannot be decrypted").setUnderlyingError(plain.error());
  const auto& bytes = plain.value();
  auto parsed = vx::parseJson(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()),
                              vx::JsonReadOptions{.allowFragments = false});
  if (!parsed) return vxconfig::malformed(fileName + " is not JSON").setUnderlyingError(parsed.error());
  return parsed;
}

std::optional<VXConfigMetaData> VXConfigLocalStore::configWithName(std::string_view name, std::string_view group) {
  for (auto& meta : allMetaData()) {
    if (meta.name == name && meta.group == group) return std::move(meta);
  }
  return std::nullopt;
}

std::optional<vx::Dictionary> VXConfigLocalStore::queryDataByConfigInfo(const VXConfigMetaData& meta) {
  const auto list = allMetaData();
  if (std::find(list.begin(), list.end(), meta) == list.end()) return std::nullopt;
  auto json = readJsonFile(vxConfigFileName(meta));
  if (!json) {
    // A missing file is an ordinary miss; anything else is a damaged store.
    if (json.error().domain() != vx::kPosixErrorDomain || json.error().code() != ENOENT) {
      VXLogError(vxconfig::kLogTag, "stored configuration %s:%s unreadable: %s", meta.group.c_str(),
                 meta.name.c_str(), json.error().description().c_str());
    }
    return std::nullopt;
  }
  if (!json.value().isDictionary()) {
    VXLogError(vxconfig::kLogTag, "stored configuration %s:%s is not a JSON object", meta.group.c_str(),
               meta.name.c_str());
    return std::nullopt;
  }
  return std::move(*json.value().dictPtr());
}

// ---------------------------------------------------------------------------
// Disk store

VXConfigDiskStore::VXConfigDiskStore(Token, std::filesystem::path rootDirectory, VXConfigCryptBlock encryptBlock,
                                     VXConfigCryptBlock decryptBlock)
    : VXConfigLocalStore(std::move(rootDirectory), std::move(encryptBlock), std::move(decryptBlock)),
      ioQueue_(vx::DispatchQueue::serial(std::string(kVXConfigIOQueueLabel))) {
  // The configurations are the user's: only the user enters their folder.
  if (auto created = vx::createPrivateFolders(rootPath()); !created.ok()) {
    VXLogError(vxconfig::kLogTag, "cannot create the configuration folder %s: %s", rootPath().c_str(),
               created.error().description().c_str());
  }
  metaDataList_ = loadMetaFile();
}

std::shared_ptr<VXConfigDiskStore> VXConfigDiskStore::initWithRootDirectory(std::filesystem::path rootDirectory,
                                                                            VXConfigCryptBlock encryptBlock,
                                                                            VXConfigCryptBlock decryptBlock) {
  return std::make_shared<VXConfigDiskStore>(Token{}, std::move(rootDirectory), std::move(encryptBlock),
                                             std::move(decryptBlock));
}

std::vector<VXConfigMetaData> VXConfigDiskStore::loadMetaFile() {
  auto json = readJsonFile(std::string(kVXConfigMetaFileName));
  if (!json) {
    if (json.error().domain() != vx::kPosixErrorDomain || json.error().code() != ENOENT) {
      VXLogError(vxconfig::kLogTag, "configuration list unreadable, starting empty: %s",
                 json.error().description().c_str());
    }
    return {};
  }
  if (!json.value().isArray()) {
    VXLogError(vxconfig::kLogTag, "configuration list is not a JSON array, starting empty");
    return {};
  }
  std::vector<VXConfigMetaData> list;
  for (const auto& element : json.value().asArray()) {
    auto meta = VXConfigMetaData::fromValue(element);
    if (meta) {
      list.push_back(std::move(meta.value()));
    } else {
      VXLogError(vxconfig::kLogTag, "configuration list entry skipped: %s", meta.error().description().c_str());
    }
  }
  return list;
}

std::vector<VXConfigMetaData> VXConfigDiskStore::snapshot() {
  std::lock_guard lock(listMutex_);
  return metaDataList_;
}

void VXConfigDiskStore::replaceList(std::vector<VXConfigMetaData> list) {
  std::lock_guard lock(listMutex_);
  metaDataList_ = std::move(list);
}

std::vector<VXConfigMetaData> VXConfigDiskStore::allMetaData() { return snapshot(); }

void VXConfigDiskStore::ioTaskSync(const std::function<void()>& task) {
  if (!task) return;
  if (ioQueue_->isCurrent()) {
    task();
  } else {
    ioQueue_->sync(task);
  }
}

void VXConfigDiskStore::ioTaskAsync(std::function<void()> task) {
  if (task) ioQueue_->async(std::move(task));
}

void VXConfigDiskStore::updateMetaData(const VXConfigMetaData& meta, const vx::Dictionary& data,
                                       std::vector<VXConfigMetaData>& list, std::vector<std::string>& delFiles,
                                       FileMap& addFiles) {
  auto old = std::find_if(list.begin(), list.end(), [&](const auto& m) { return m.isSameSeriesTo(meta); });
  if (old != list.end()) {
    delFiles.push_back(vxConfigFileName(*old));
    list.erase(old);
  }
  list.push_back(meta);
  const std::string fileName = vxConfigFileName(meta);
  auto existing = std::find_if(addFiles.begin(), addFiles.end(), [&](const auto& f) { return f.first == fileName; });
  if (existing != addFiles.end()) {
    existing->second = data;
  } else {
    addFiles.emplace_back(fileName, data);
  }
}

void VXConfigDiskStore::writeToDiskWithMetaDataList(const std::vector<VXConfigMetaData>& list,
                                                    const std::vector<std::string>& delFiles,
                                                    const FileMap& addFiles) {
  auto writeEncrypted = [this](const std::string& fileName, const std::string& json) {
    auto sealed = encrypt(vx::Bytes(json.begin(), json.end()));
    if (!sealed) {
      VXLogError(vxconfig::kLogTag, "%s not written: %s", fileName.c_str(), sealed.error().description().c_str());
      return;
    }
    auto written = vx::writeFileAtomically(rootPath() / fileName, sealed.value());
    if (!written) {
      VXLogError(vxconfig::kLogTag, "%s not written: %s", fileName.c_str(), written.error().description().c_str());
    }
  };

  vx::Array records;
  records.reserve(list.size());
  for (const auto& meta : list) records.push_back(meta.toValue());
  if (auto json = vx::toJsonChecked(vx::Value(std::move(records)))) {
    writeEncrypted(std::string(kVXConfigMetaFileName), json.value());
  }
  for (const auto& fileName : delFiles) {
    std::error_code ec;
    std::filesystem::remove(rootPath() / fileName, ec);
  }
  for (const auto& [fileName, data] : addFiles) {
    auto json = vx::toJsonChecked(vx::Value(data));
    if (json) writeEncrypted(fileName, json.value());
  }
}

void VXConfigDiskStore::queueListChange(ListChange change) {
  ioTaskAsync([self = shared_from_this(), change = std::move(change)] {
    auto list = self->snapshot();
    std::vector<std::string> delFiles;
    FileMap addFiles;
    change(list, delFiles, addFiles);
    self->replaceList(list);
    self->writeToDiskWithMetaDataList(list, delFiles, addFiles);
  });
}

void VXConfigDiskStore::setConfig(const VXConfigMetaData& meta, const vx::Dictionary& data) {
  queueListChange([meta, data](auto& list, auto& delFiles, auto& addFiles) {
    updateMetaData(meta, data, list, delFiles, addFiles);
  });
}

void VXConfigDiskStore::batchSetConfigs(const std::vector<VXConfigMetaData>& metas,
                                        const std::vector<vx::Dictionary>& dataArray) {
  if (metas.empty() || dataArray.empty()) return;
  const std::size_t count = std::min(metas.size(), dataArray.size());
  queueListChange([metas = std::vector(metas.begin(), metas.begin() + static_cast<std::ptrdiff_t>(count)),
                   dataArray = std::vector(dataArray.begin(), dataArray.begin() + static_cast<std::ptrdiff_t>(count))](
                      auto& list, auto& delFiles, auto& addFiles) {
    for (std::size_t i = 0; i < metas.size(); ++i) updateMetaData(metas[i], dataArray[i], list, delFiles, addFiles);
  });
}

void VXConfigDiskStore::removeConfigWithName(std::string_view name, std::string_view group) {
  if (name.empty() || group.empty()) return;
  queueListChange([name = std::string(name), group = std::string(group)](auto& list, auto& delFiles, auto&) {
    std::erase_if(list, [&](const VXConfigMetaData& m) {
      if (m.group != group || m.name != name) return false;
      delFiles.push_back(vxConfigFileName(m));
      return true;
    });
  });
}

void VXConfigDiskStore::removeConfig(const VXConfigMetaData& meta) {
  // The file goes whether or not the record was listed.
  queueListChange([meta](auto& list, auto& delFiles, auto&) {
    std::erase(list, meta);
    delFiles.push_back(vxConfigFileName(meta));
  });
}

void VXConfigDiskStore::removeConfigs(const std::vector<VXConfigMetaData>& metas) {
  if (metas.empty()) return;
  queueListChange([metas](auto& list, auto& delFiles, auto&) {
    for (const auto& meta : metas) {
      std::erase(list, meta);
      delFiles.push_back(vxConfigFileName(meta));
    }
  });
}

// ---------------------------------------------------------------------------
// Cipher of the stored files

vx::Bytes VXConfigDataCrypto::dataKey() {
  auto bundle = vx::Bundle::main();
  const std::string material = (bundle ? bundle->bundleIdentifier() : std::string()) + VXSDKDevice::vxsdk_UUID() +
                               VXConfigHubSettings::dataKeySalt();
  const std::string hex = vxconfig::sha1Hex(material);
  return vx::Bytes(hex.begin(), hex.begin() + static_cast<std::ptrdiff_t>(std::min<std::size_t>(16, hex.size())));
}

vx::Result<vx::Bytes> VXConfigDataCrypto::encryptLocalData(const vx::Bytes& data) {
  return vxconfig::aes128EcbEncrypt(dataKey(), data);
}

vx::Result<vx::Bytes> VXConfigDataCrypto::decryptLocalData(const vx::Bytes& data) {
  return vxconfig::aes128EcbDecrypt(dataKey(), data);
}
