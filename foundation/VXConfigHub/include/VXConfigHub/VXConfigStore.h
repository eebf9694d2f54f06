#pragma once
// The stores of the configuration hub: a memory store and an encrypted disk
// store (one per cloud environment), behind one reader and one writer
// interface.

#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "VXConfigHub/VXConfigMetaData.h"
#include "vx/runtime/Result.h"
#include "vx/runtime/Value.h"

namespace vx {
class DispatchQueue;
}

class VXConfigReaderProtocol {
 public:
  static constexpr std::string_view kProtocolName = "VXConfigReaderProtocol";
  virtual ~VXConfigReaderProtocol() = default;
  virtual std::optional<VXConfigMetaData> configWithName(std::string_view name, std::string_view group) = 0;
  virtual std::vector<VXConfigMetaData> allMetaData() = 0;
  virtual std::optional<vx::Dictionary> queryDataByConfigInfo(const VXConfigMetaData& meta) = 0;
};

class VXConfigWriterProtocol {
 public:
  static constexpr std::string_view kProtocolName = "VXConfigWriterProtocol";
  virtual ~VXConfigWriterProtocol() = default;
  virtual void setConfig(const VXConfigMetaData& meta, const vx::Dictionary& data) = 0;
  // Stores the pairs of equal index, as many as the shorter list has; two
  // non-empty lists are needed.
  virtual void batchSetConfigs(const std::vector<VXConfigMetaData>& metas,
                               const std::vector<vx::Dictionary>& dataArray) = 0;
  virtual void removeConfigWithName(std::string_view name, std::string_view group) = 0;
  virtual void removeConfig(const VXConfigMetaData& meta) = 0;
  virtual void removeConfigs(const std::vector<VXConfigMetaData>& metas) = 0;
};

// Records and their data in memory. Safe from any thread.
class VXConfigMemoryStore final : public VXConfigReaderProtocol, public VXConfigWriterProtocol {
 public:
  std::optional<VXConfigMetaData> configWithName(std::string_view name, std::string_view group) override;
  std::vector<VXConfigMetaData> allMetaData() override;
  // The data stored under a record fully equal to `meta`.
  std::optional<vx::Dictionary> queryDataByConfigInfo(const VXConfigMetaData& meta) override;

  // Replaces the record of the same series, if any.
  void setConfig(const VXConfigMetaData& meta, const vx::Dictionary& data) override;
  void batchSetConfigs(const std::vector<VXConfigMetaData>& metas,
                       const std::vector<vx::Dictionary>& dataArray) override;
  void removeConfigWithName(std::string_view name, std::string_view group) override;
  void removeConfig(const VXConfigMetaData& meta) override;
  void removeConfigs(const std::vector<VXConfigMetaData>& metas) override;
  void clearMemoryStore();

 private:
  struct Entry {
    VXConfigMetaData meta;
    vx::Dictionary data;
  };
  void setConfigLocked(const VXConfigMetaData& meta, const vx::Dictionary& data);
  std::mutex mutex_;
  std::vector<Entry> memCache_;
};

// Turns stored bytes into file bytes and back; a failure leaves the file
// unwritten, or reads as no data.
using VXConfigCryptBlock = std::function<vx::Result<vx::Bytes>(const vx::Bytes&)>;

// Reads of a store kept in files under rootPath(). An empty block passes the
// bytes unchanged.
class VXConfigLocalStore : public VXConfigReaderProtocol {
 public:
  VXConfigLocalStore(std::filesystem::path rootPath, VXConfigCryptBlock encryptBlock, VXConfigCryptBlock decryptBlock);

  const std::filesystem::path& rootPath() const noexcept { return rootPath_; }

  // The first listed record of that name and group.
  std::optional<VXConfigMetaData> configWithName(std::string_view name, std::string_view group) override;
  // The data file of a listed record, decrypted and parsed; empty when the
  // record is not listed or the file is missing, undecryptable or not a
  // JSON object.
  std::optional<vx::Dictionary> queryDataByConfigInfo(const VXConfigMetaData& meta) override;

 protected:
  vx::Result<vx::Bytes> encrypt(const vx::Bytes& plain) const;
  vx::Result<vx::Bytes> decrypt(const vx::Bytes& stored) const;
  // The decrypted, parsed JSON of a file of the root directory.
  vx::Result<vx::Value> readJsonFile(const std::string& fileName) const;

 private:
  const std::filesystem::path rootPath_;
  const VXConfigCryptBlock encryptBlock_;
  const VXConfigCryptBlock decryptBlock_;
};

inline constexpr std::string_view kVXConfigMetaFileName = "config_hub.meta";
inline constexpr std::string_view kVXConfigIOQueueLabel = "com.kavo.config.io.queue";

// The encrypted disk store. Reads run on the caller's thread against a
// snapshot of the record list; writes are queued in order on the store's io
// queue and the caller does not wait for them. Every file is written
// atomically, so a crash leaves the old or the new file, never part of one.
class VXConfigDiskStore final : public VXConfigLocalStore,
                                public VXConfigWriterProtocol,
                                public std::enable_shared_from_this<VXConfigDiskStore> {
  struct Token {};

 public:
  // Creates the root directory when missing and loads the record list from
  // the meta file (an empty list when the file is missing or unreadable).
  // Queued writes keep the store alive until they have run.
  static std::shared_ptr<VXConfigDiskStore> initWithRootDirectory(std::filesystem::path rootDirectory,
                                                                  VXConfigCryptBlock encryptBlock,
                                                                  VXConfigCryptBlock decryptBlock);

  VXConfigDiskStore(Token, std::filesystem::path rootDirectory, VXConfigCryptBlock encryptBlock,
                    VXConfigCryptBlock decryptBlock);

  std::vector<VXConfigMetaData> allMetaData() override;

  void setConfig(const VXConfigMetaData& meta, const vx::Dictionary& data) override;
  void batchSetConfigs(const std::vector<VXConfigMetaData>& metas,
                       const std::vector<vx::Dictionary>& dataArray) override;
  void removeConfigWithName(std::string_view name, std::string_view group) override;
  void removeConfig(const VXConfigMetaData& meta) override;
  void removeConfigs(const std::vector<VXConfigMetaData>& metas) override;

  // Runs the task on the io queue and waits; at once when already on it.
  void ioTaskSync(const std::function<void()>& task);
  void ioTaskAsync(std::function<void()> task);
  const std::shared_ptr<vx::DispatchQueue>& ioQueue() const noexcept { return ioQueue_; }

  using FileMap = std::vector<std::pair<std::string, vx::Dictionary>>;
  // Replaces the record of the new record's series in `list` (its file goes
  // to `delFiles`), appends the new record and adds its file to `addFiles`.
  static void updateMetaData(const VXConfigMetaData& meta, const vx::Dictionary& data,
                             std::vector<VXConfigMetaData>& list, std::vector<std::string>& delFiles,
                             FileMap& addFiles);
  // The meta file, then deletions, then additions (so a new file of the same
  // name as a deleted one stays).
  void writeToDiskWithMetaDataList(const std::vector<VXConfigMetaData>& list, const std::vector<std::string>& delFiles,
                                   const FileMap& addFiles);

 private:
  std::vector<VXConfigMetaData> snapshot();
  void replaceList(std::vector<VXConfigMetaData> list);
  std::vector<VXConfigMetaData> loadMetaFile();
  // Queues a change of the record list: `change` edits a copy of the list and
  // gathers the files to delete and add; the list is replaced and written.
  using ListChange = std::function<void(std::vector<VXConfigMetaData>& list, std::vector<std::string>& delFiles,
                                        FileMap& addFiles)>;
  void queueListChange(ListChange change);

  std::shared_ptr<vx::DispatchQueue> ioQueue_;
  std::mutex listMutex_;
  std::vector<VXConfigMetaData> metaDataList_;
};

// The cipher of the stored files: AES-128 in ECB mode with PKCS#7 padding,
// under a key built on every call from the bundle identifier, the device
// UUID and the store salt (never stored).
class VXConfigDataCrypto {
 public:
  static vx::Result<vx::Bytes> encryptLocalData(const vx::Bytes& data);
  static vx::Result<vx::Bytes> decryptLocalData(const vx::Bytes& data);
  // The 16 key bytes: the first 16 lower-case hexadecimal digits of the SHA-1
  // of bundle identifier + UUID + salt.
  static vx::Bytes dataKey();
};
