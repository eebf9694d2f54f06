#pragma once
// Loading pictures by address: memory lookup, disk lookup, download,
// decryption of pictures registered with a key (VXImageAESCoder), decoding,
// cache fill, and one completion on the main thread with
// (image, address, source, stage, error).
//
// Every transfer goes through one replaceable download function
// (VXEncryptWebImageManager::setDownloadFunction). The default one fetches
// "http://" and "https://" addresses with the platform's HTTP client (the
// request's time-out and header fields, redirects followed, at most 32 MiB),
// reads "file://" addresses from disk and fails any other address with a
// clear error.

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "VXEncryptImage_iOS/VXEncryptImageCache.h"
#include "vx/runtime/Error.h"
#include "vx/runtime/Value.h"
#include "vx/sys/DispatchQueue.h"
#include "vx/ui/Image.h"

enum VXWebImageFromType : std::int64_t {
  VXWebImageFromNone = 0,
  VXWebImageFromMemoryCacheFast = 1,
  VXWebImageFromMemoryCache = 2,
  VXWebImageFromDiskCache = 3,
  VXWebImageFromRemote = 4,
};

enum VXWebImageStage : std::int64_t {
  VXWebImageStageProgress = -1,
  VXWebImageStageCancelled = 0,
  VXWebImageStageFinished = 1,
};

inline constexpr const char kVXURLErrorDomain[] = "NSURLErrorDomain";

using VXWebImageCompletionBlock = std::function<void(vx::ImageRef image, const std::string& url,
                                                     VXWebImageFromType from, VXWebImageStage stage,
                                                     const std::optional<vx::Error>& error)>;
// (received bytes, expected bytes); expected is -1 when unknown.
using VXWebImageProgressBlock = std::function<void(std::int64_t receivedSize, std::int64_t expectedSize)>;
using VXHeaders = std::map<std::string, std::string>;

struct VXImageRequest {
  std::string url;
  double timeoutInterval = 15;
  bool handlesCookies = false;
  bool usesPipelining = true;
  bool reloadIgnoringLocalCache = true;
  VXHeaders headers;
};

struct VXImageCredential {
  std::string user;
  std::string password;
};

// What a download function reports, from any thread. Calls after a
// completion, or after the transfer was cancelled, are ignored.
struct VXImageDownloadEvents {
  // HTTP status (0 where there is none, e.g. a file) and announced length (-1 unknown).
  std::function<void(std::int64_t statusCode, std::int64_t expectedLength)> response;
  std::function<void(const vx::Bytes& chunk)> data;
  std::function<void(const std::optional<vx::Error>& error)> complete;
};

// Starts one transfer and answers how to cancel it.
using VXImageDownloadFunction = std::function<std::function<void()>(
    const VXImageRequest& request, const std::optional<VXImageCredential>& credential, VXImageDownloadEvents events)>;

class VXEncryptWebImageOperation : public std::enable_shared_from_this<VXEncryptWebImageOperation> {
 public:
  // Null without a request address. An empty cache key becomes the address.
  static std::shared_ptr<VXEncryptWebImageOperation> initWithRequest(
      VXImageRequest request, std::shared_ptr<VXEncryptImageCache> cache, std::string cacheKey,
      VXWebImageProgressBlock progress, VXWebImageCompletionBlock completion);
  ~VXEncryptWebImageOperation();

  const VXImageRequest& request() const noexcept { return request_; }
  const std::shared_ptr<VXEncryptImageCache>& cache() const noexcept { return cache_; }
  const std::string& cacheKey() const noexcept { return cacheKey_; }
  void setCredential(std::optional<VXImageCredential> credential);

  void start();
  void cancel();
  bool isConcurrent() const noexcept { return true; }
  bool isAsynchronous() const noexcept { return true; }
  bool isExecuting() const;
  bool isFinished() const;
  bool isCancelled() const;
  bool isStarted() const;
  std::string description() const;

  // Told "isExecuting", "isFinished" or "isCancelled" when that flag really changes.
  void setStateObserver(std::function<void(const std::string& key)> observer);

  // The network queue "com.kavo.webimage.request" and the pool of decode
  // queues "com.kavo.image.decode" shared by all operations.
  static const vx::DispatchQueuePtr& networkQueue();
  static const vx::DispatchQueuePtr& nextDecodeQueue();
  static std::size_t decodeQueueCount();

  struct Private;
  VXEncryptWebImageOperation(VXImageRequest request, std::shared_ptr<VXEncryptImageCache> cache,
                             std::string cacheKey, VXWebImageProgressBlock progress,
                             VXWebImageCompletionBlock completion);

 private:
  friend struct Private;
  friend struct VXEncryptWebImageOperationSteps;
  std::unique_ptr<Private> d_;
  VXImageRequest request_;
  std::shared_ptr<VXEncryptImageCache> cache_;
  std::string cacheKey_;
};

class VXEncryptWebImageManager : public std::enable_shared_from_this<VXEncryptWebImageManager> {
 public:
  using HeadersFilter = std::function<VXHeaders(const std::string& url, const VXHeaders& headers)>;
  using CacheKeyFilter = std::function<std::string(const std::string& url)>;

  static std::shared_ptr<VXEncryptWebImageManager> sharedManager();
  // A null queue starts operations at once on the caller's thread; a null
  // cache skips both cache layers.
  static std::shared_ptr<VXEncryptWebImageManager> initWithCache(std::shared_ptr<VXEncryptImageCache> cache,
                                                                 vx::DispatchQueuePtr queue);

  // The one download function of the process; an empty one restores the default.
  static void setDownloadFunction(VXImageDownloadFunction function);
  static VXImageDownloadFunction downloadFunction();

  // The shared manager answers the shared cache of the current sandbox.
  std::shared_ptr<VXEncryptImageCache> cache() const;
  const vx::DispatchQueuePtr& queue() const noexcept { return queue_; }

  VXHeaders headers() const;
  void setHeaders(VXHeaders headers);
  void setUsername(std::string username);
  void setPassword(std::string password);
  void setHeadersFilter(HeadersFilter filter);
  void setCacheKeyFilter(CacheKeyFilter filter);
  // Installs the filter that keys a picture by its address up to the first "?".
  void installQueryStrippingCacheKeyFilter();

  std::shared_ptr<VXEncryptWebImageOperation> requestImageWithURL(const std::string& url,
                                                                  VXWebImageProgressBlock progress,
                                                                  VXWebImageCompletionBlock completion);
  VXHeaders headersForURL(const std::string& url) const;
  // Empty for an empty address.
  std::string cacheKeyForURL(const std::string& url) const;
  void prefetchURLs(const std::vector<std::string>& urls);
  // Empties the shared cache, whatever this manager's cache is.
  void clearAllCache();

  // The query-stripping rule itself.
  static std::string cacheKeyWithoutQuery(const std::string& url);

  VXEncryptWebImageManager(std::shared_ptr<VXEncryptImageCache> cache, vx::DispatchQueuePtr queue, bool sharedCache);

 private:
  const std::shared_ptr<VXEncryptImageCache> cache_;
  const vx::DispatchQueuePtr queue_;
  const bool usesSharedCache_;
  mutable std::mutex lock_;
  VXHeaders headers_;
  std::string username_;
  std::string password_;
  HeadersFilter headersFilter_;
  CacheKeyFilter cacheKeyFilter_;
};

// The current request of one view (or downloader); a sentinel counter tells
// superseded requests apart.
class VXWebImageSetter {
 public:
  VXWebImageSetter() = default;
  ~VXWebImageSetter();
  VXWebImageSetter(const VXWebImageSetter&) = delete;
  VXWebImageSetter& operator=(const VXWebImageSetter&) = delete;

  std::int32_t setOperationWithSentinel(std::int32_t sentinel, const std::string& url,
                                        const std::shared_ptr<VXEncryptWebImageManager>& manager,
                                        VXWebImageProgressBlock progress, VXWebImageCompletionBlock completion);
  void setOperationWithUrl(const std::string& url, const std::shared_ptr<VXEncryptWebImageManager>& manager,
                           VXWebImageProgressBlock progress, VXWebImageCompletionBlock completion);
  std::int32_t cancel();
  std::int32_t cancelWithNewURL(const std::string& url);
  std::string imageURL() const;
  std::int32_t sentinel() const noexcept { return sentinel_.load(); }

  // Serial queue "com.kavo.webimage.setter".
  static const vx::DispatchQueuePtr& setterQueue();

 private:
  mutable std::mutex lock_;
  std::string imageURL_;
  std::shared_ptr<VXEncryptWebImageOperation> operation_;
  std::atomic<std::int32_t> sentinel_{0};
};

class VXEncryptImageDownloader {
 public:
  static std::shared_ptr<VXEncryptImageDownloader> sharedManager();
  VXEncryptImageDownloader() = default;

  // Created on first use: the shared manager with the query-stripping filter.
  std::shared_ptr<VXEncryptWebImageManager> manager();
  std::shared_ptr<VXWebImageSetter> setter();

  // `path` must be text; a key registers the picture as encrypted first.
  void downloadEncryptImageWithPath(const vx::Value& path, const std::optional<std::string>& encryptKey,
                                    VXWebImageCompletionBlock completed);
  void downloadImageWithURL(const vx::Value& url, VXWebImageCompletionBlock completed);
  std::optional<vx::Bytes> getCachedImageData(const std::string& cacheKey);
  void clearAllCache();
  static vx::Error createError(const std::string& message);

 private:
  std::mutex lock_;
  std::shared_ptr<VXEncryptWebImageManager> manager_;
  std::shared_ptr<VXWebImageSetter> setter_;
};
