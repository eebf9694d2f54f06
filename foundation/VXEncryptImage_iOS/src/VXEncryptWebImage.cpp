#include "VXEncryptImage_iOS/VXEncryptWebImage.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <thread>

#include "VXEncryptImage_iOS/VXImageAESCoder.h"
#include "VXFoundationKit_iOS/VXDispatchHelpers.h"
#include "VXImageCodec.h"
#include "vx/net/HttpClient.h"
#include "vx/runtime/Base64.h"
#include "vx/sys/FileUtil.h"
#include "vx/sys/RunLoop.h"

namespace {

constexpr const char kFileScheme[] = "file://";

bool isFileAddress(const std::string& url) { return url.rfind(kFileScheme, 0) == 0; }
bool isWebAddress(const std::string& url) { return url.rfind("http://", 0) == 0 || url.rfind("https://", 0) == 0; }

std::string filePathOf(const std::string& url) { return url.substr(sizeof(kFileScheme) - 1); }

// The largest picture a download takes: well above any photo or animated
// splash the cloud serves, well below what would strain the memory of the
// decode queues.
constexpr std::size_t kMaxPictureBytes = std::size_t{32} << 20;

void readFileAddress(const std::string& url, const VXImageDownloadEvents& events) {
  vx::DispatchQueue::global()->async([url, events] {
    auto bytes = vx::readFile(filePathOf(url));
    if (!bytes.ok()) {
      events.complete(vx::Error(kVXURLErrorDomain, -1100, "file does not exist").setUnderlyingError(bytes.error()));
      return;
    }
    events.response(0, static_cast<std::int64_t>(bytes.value().size()));
    events.data(bytes.value());
    events.complete(std::nullopt);
  });
}

// One client for every picture of the process: its worker thread serves all
// transfers and keeps connections to the picture servers alive between them.
vx::HttpClient& pictureClient() {
  static vx::HttpClient* client =
      new vx::HttpClient(vx::DispatchQueue::serial("com.kavo.webimage.transfer"));  // lives for the process
  return *client;
}

vx::HttpRequest httpRequestFor(const VXImageRequest& request) {
  vx::HttpRequest http;
  http.url = request.url;
  for (const auto& [name, value] : request.headers) http.setHeader(name, value);
  http.timeout = std::chrono::milliseconds(static_cast<std::int64_t>(std::max(request.timeoutInterval, 0.001) * 1000));
  http.maxResponseBytes = kMaxPictureBytes;
  return http;
}

std::string basicAuthorization(const VXImageCredential& credential) {
  const std::string pair = credential.user + ":" + credential.password;
  return "Basic " + vx::base64Encode(vx::Bytes(pair.begin(), pair.end()));
}

// A transfer the operation may cancel at any moment, also between the first
// request and its repetition with the credential.
struct PictureTransfer {
  std::mutex lock;
  std::shared_ptr<vx::HttpTask> task;
  bool cancelled = false;

  void cancel() {
    std::lock_guard guard(lock);
    cancelled = true;
    if (task) task->cancel();
  }
};

// Sends the request; a server that asks for a password (401 with a Basic
// challenge) gets the credential once, never unasked, and a second refusal
// stands.
void sendPictureRequest(vx::HttpRequest http, std::optional<VXImageCredential> credential,
                        VXImageDownloadEvents events, std::shared_ptr<PictureTransfer> transfer) {
  auto retry = http;
  auto sent = pictureClient().send(
      std::move(http), [retry = std::move(retry), credential, events, transfer](vx::HttpResponse response,
                                                                              std::optional<vx::Error> error) mutable {
        const auto challenge = response.header("WWW-Authenticate");
        if (!error && response.statusCode == 401 && credential && challenge && challenge->rfind("Basic", 0) == 0) {
          // Basic sends the password readable by anyone on the path unless
          // the address is https; servers that ask for it expect exactly this.
          retry.setHeader("Authorization", basicAuthorization(*credential));
          sendPictureRequest(std::move(retry), std::nullopt, events, transfer);
          return;
        }
        if (error) {
          events.complete(error);
          return;
        }
        events.response(response.statusCode, static_cast<std::int64_t>(response.body.size()));
        events.data(response.body);
        events.complete(std::nullopt);
      });
  std::lock_guard guard(transfer->lock);
  transfer->task = std::move(sent);
  if (transfer->cancelled) transfer->task->cancel();
}

// Web addresses go over the platform's HTTP client (time-out, header fields
// and redirects as the request says), file addresses are read from disk.
std::function<void()> defaultDownload(const VXImageRequest& request, const std::optional<VXImageCredential>& credential,
                                      VXImageDownloadEvents events) {
  if (isFileAddress(request.url)) {
    readFileAddress(request.url, events);
    return [] {};
  }
  if (!isWebAddress(request.url)) {
    vx::DispatchQueue::global()->async([events] {
      events.complete(vx::Error(kVXURLErrorDomain, -1002, "unsupported picture address: only http, https and file"));
    });
    return [] {};
  }
  auto transfer = std::make_shared<PictureTransfer>();
  sendPictureRequest(httpRequestFor(request), credential, std::move(events), transfer);
  return [transfer] { transfer->cancel(); };
}

std::mutex& downloadLock() {
  static std::mutex m;
  return m;
}
VXImageDownloadFunction& downloadSlot() {
  static VXImageDownloadFunction* f = new VXImageDownloadFunction(defaultDownload);
  return *f;
}


}  // namespace

// ============================================================ Operation

struct VXEncryptWebImageOperation::Private {
  std::recursive_mutex lock;
  bool executing = false, finished = false, cancelled = false, started = false;
  bool delivered = false;        // one final result only
  bool responseFailed = false;   // the session's report after our own stop is ignored
  std::optional<VXImageCredential> credential;
  vx::Bytes data;
  std::int64_t expectedSize = -1;
  std::function<void()> cancelTask;
  std::uint64_t taskGeneration = 0;
  vx::DispatchQueuePtr delegateQueue;
  VXWebImageProgressBlock progress;
  VXWebImageCompletionBlock completion;
  std::function<void(const std::string&)> observer;
  std::shared_ptr<VXEncryptWebImageOperation> keepAlive;  // as an operation queue holds a running operation

  void setFlag(bool& flag, bool value, const char* key) {
    if (flag == value) return;
    flag = value;
    if (observer) observer(key);
  }
};

VXEncryptWebImageOperation::VXEncryptWebImageOperation(VXImageRequest request,
                                                       std::shared_ptr<VXEncryptImageCache> cache,
                                                       std::string cacheKey, VXWebImageProgressBlock progress,
                                                       VXWebImageCompletionBlock completion)
    : d_(std::make_unique<Private>()),
      request_(std::move(request)),
      cache_(std::move(cache)),
      cacheKey_(cacheKey.empty() ? request_.url : std::move(cacheKey)) {
  d_->progress = std::move(progress);
  d_->completion = std::move(completion);
  d_->delegateQueue = vx::DispatchQueue::serial("com.kavo.webimage.delegate");
}

std::shared_ptr<VXEncryptWebImageOperation> VXEncryptWebImageOperation::initWithRequest(
    VXImageRequest request, std::shared_ptr<VXEncryptImageCache> cache, std::string cacheKey,
    VXWebImageProgressBlock progress, VXWebImageCompletionBlock completion) {
  if (request.url.empty()) return nullptr;
  return std::make_shared<VXEncryptWebImageOperation>(std::move(request), std::move(cache), std::move(cacheKey),
                                                      std::move(progress), std::move(completion));
}

VXEncryptWebImageOperation::~VXEncryptWebImageOperation() {
  std::lock_guard lock(d_->lock);
  if (d_->executing && !d_->finished) {
    d_->cancelled = d_->finished = true;
    if (d_->cancelTask) d_->cancelTask();
    if (!d_->delivered && d_->completion) d_->completion(nullptr, request_.url, VXWebImageFromNone,
                                                         VXWebImageStageCancelled, std::nullopt);
  }
}

const vx::DispatchQueuePtr& VXEncryptWebImageOperation::networkQueue() {
  static const vx::DispatchQueuePtr q = vx::DispatchQueue::serial("com.kavo.webimage.request");
  return q;
}

std::size_t VXEncryptWebImageOperation::decodeQueueCount() {
  return std::clamp<std::size_t>(std::thread::hardware_concurrency(), 1, 16);
}

const vx::DispatchQueuePtr& VXEncryptWebImageOperation::nextDecodeQueue() {
  static const std::vector<vx::DispatchQueuePtr> pool = [] {
    std::vector<vx::DispatchQueuePtr> queues;
    for (std::size_t i = 0; i < decodeQueueCount(); ++i) queues.push_back(vx::DispatchQueue::serial("com.kavo.image.decode"));
    return queues;
  }();
  static std::atomic<std::int64_t> counter{0};
  const auto n = counter.fetch_add(1);
  return pool[static_cast<std::size_t>(n < 0 ? -n : n) % pool.size()];
}

void VXEncryptWebImageOperation::setCredential(std::optional<VXImageCredential> credential) {
  std::lock_guard lock(d_->lock);
  d_->credential = std::move(credential);
}

void VXEncryptWebImageOperation::setStateObserver(std::function<void(const std::string&)> observer) {
  std::lock_guard lock(d_->lock);
  d_->observer = std::move(observer);
}

bool VXEncryptWebImageOperation::isExecuting() const { std::lock_guard l(d_->lock); return d_->executing; }
bool VXEncryptWebImageOperation::isFinished() const { std::lock_guard l(d_->lock); return d_->finished; }
bool VXEncryptWebImageOperation::isCancelled() const { std::lock_guard l(d_->lock); return d_->cancelled; }
bool VXEncryptWebImageOperation::isStarted() const { std::lock_guard l(d_->lock); return d_->started; }

std::string VXEncryptWebImageOperation::description() const {
  std::lock_guard lock(d_->lock);
  char address[32];
  std::snprintf(address, sizeof address, "%p", static_cast<const void*>(this));
  auto yes = [](bool v) { return v ? "YES" : "NO"; };
  return std::string("<VXEncryptWebImageOperation: ") + address + " " + " executing:" + yes(d_->executing) +
         " finished:" + yes(d_->finished) + " cancelled:" + yes(d_->cancelled) + ">";
}

// Everything below runs under d_->lock where it touches state.
struct VXEncryptWebImageOperationSteps {
  using Op = VXEncryptWebImageOperation;

  static void deliver(Op& op, vx::ImageRef image, VXWebImageFromType from, VXWebImageStage stage,
                      std::optional<vx::Error> error) {
    auto& d = *op.d_;
    if (d.delivered) return;
    d.delivered = true;
    if (d.completion) d.completion(std::move(image), op.request().url, from, stage, error);
  }

  static void finish(Op& op) {
    auto& d = *op.d_;
    d.setFlag(d.executing, false, "isExecuting");
    d.setFlag(d.finished, true, "isFinished");
    auto keep = std::move(d.keepAlive);  // released when this call returns
    d.keepAlive.reset();
    if (keep) vx::DispatchQueue::global()->async([keep] {});
  }

  static void cancelStep(const std::shared_ptr<Op>& op) {
    std::lock_guard lock(op->d_->lock);
    if (op->d_->cancelTask) op->d_->cancelTask();
    op->d_->cancelTask = nullptr;
    deliver(*op, nullptr, VXWebImageFromNone, VXWebImageStageCancelled, std::nullopt);
  }

  static void lookup(const std::shared_ptr<Op>& op) {
    if (op->isCancelled()) return;
    const auto& cache = op->cache();
    if (!cache) return transfer(op);
    if (auto image = cache->getImageForKey(op->cacheKey(), VXImageCacheTypeMemory)) {
      std::lock_guard lock(op->d_->lock);
      if (op->d_->cancelled) return;
      deliver(*op, image, VXWebImageFromMemoryCache, VXWebImageStageFinished, std::nullopt);
      finish(*op);
      return;
    }
    Op::nextDecodeQueue()->async([op] {
      if (op->isCancelled()) return;
      auto image = op->cache()->getImageForKey(op->cacheKey(), VXImageCacheTypeDisk);
      if (image) {
        op->cache()->memoryCache().setObject(image, op->cacheKey(),
                                             VXEncryptImageCache::imageCost(image.get()));
        Op::networkQueue()->async([op, image] { diskHit(op, image); });
      } else {
        Op::networkQueue()->async([op] { transfer(op); });
      }
    });
  }

  static void diskHit(const std::shared_ptr<Op>& op, const vx::ImageRef& image) {
    std::unique_lock lock(op->d_->lock);
    if (op->d_->cancelled) return;
    if (!image) {
      lock.unlock();
      return transfer(op);
    }
    deliver(*op, image, VXWebImageFromDiskCache, VXWebImageStageFinished, std::nullopt);
    finish(*op);
  }

  static void transfer(const std::shared_ptr<Op>& op) {
    if (op->isCancelled()) return;
    if (isFileAddress(op->request().url)) {
      std::error_code ec;
      const auto size = std::filesystem::file_size(filePathOf(op->request().url), ec);
      std::lock_guard lock(op->d_->lock);
      op->d_->expectedSize = ec ? -1 : static_cast<std::int64_t>(size);
    }
    std::lock_guard lock(op->d_->lock);
    auto& d = *op->d_;
    if (d.cancelled) return;
    const auto generation = ++d.taskGeneration;
    std::weak_ptr<Op> weak = op;
    auto queue = d.delegateQueue;
    // Every report hops to the operation's own serial delegate queue and
    // reaches the operation only while it lives and the task is current.
    auto route = [weak, queue, generation](auto handler) {
      return [weak, queue, generation, handler](auto... args) {
        queue->async([weak, generation, handler, args...] {
          auto self = weak.lock();
          if (!self) return;
          std::lock_guard lock(self->d_->lock);
          if (self->d_->taskGeneration != generation || !self->d_->cancelTask) return;
          handler(self, args...);
        });
      };
    };
    VXImageDownloadEvents events;
    events.response = route([](const std::shared_ptr<Op>& self, std::int64_t status, std::int64_t expected) {
      didReceiveResponse(self, status, expected);
    });
    events.data = route([](const std::shared_ptr<Op>& self, const vx::Bytes& chunk) { didReceiveData(self, chunk); });
    events.complete = route([](const std::shared_ptr<Op>& self, const std::optional<vx::Error>& error) {
      didComplete(self, error);
    });
    d.cancelTask = [] {};  // marks a task as running while the function starts it
    auto cancel = VXEncryptWebImageManager::downloadFunction()(op->request(), d.credential, std::move(events));
    if (d.taskGeneration == generation && d.cancelTask) d.cancelTask = cancel ? std::move(cancel) : [] {};
  }

  static void didReceiveResponse(const std::shared_ptr<Op>& op, std::int64_t status, std::int64_t expected) {
    auto& d = *op->d_;
    if (status >= 400 || status == 304) {
      if (d.cancelTask) d.cancelTask();
      d.cancelTask = nullptr;
      d.responseFailed = true;
      deliver(*op, nullptr, VXWebImageFromNone, VXWebImageStageFinished,
              vx::Error(kVXURLErrorDomain, status, "HTTP status " + std::to_string(status)));
      d.data.clear();
      finish(*op);
      return;
    }
    if (expected < 0) d.expectedSize = -1;
    else if (expected > 0) d.expectedSize = expected;
    d.data.clear();
    if (d.expectedSize > 0) d.data.reserve(static_cast<std::size_t>(std::min<std::int64_t>(d.expectedSize, 64 << 20)));
    if (!d.cancelled && d.progress) d.progress(0, d.expectedSize);
  }

  static void didReceiveData(const std::shared_ptr<Op>& op, const vx::Bytes& chunk) {
    auto& d = *op->d_;
    if (d.cancelled) return;
    d.data.insert(d.data.end(), chunk.begin(), chunk.end());
    if (d.progress) d.progress(static_cast<std::int64_t>(d.data.size()), d.expectedSize);
  }

  static void didComplete(const std::shared_ptr<Op>& op, const std::optional<vx::Error>& error) {
    auto& d = *op->d_;
    d.cancelTask = nullptr;
    if (d.cancelled || d.responseFailed) return;
    if (error) {
      deliver(*op, nullptr, VXWebImageFromNone, VXWebImageStageFinished, error);
      d.data.clear();
      finish(*op);
      return;
    }
    auto received = std::move(d.data);
    d.data.clear();
    std::weak_ptr<Op> weak = op;
    Op::nextDecodeQueue()->async([weak, received = std::move(received)] { decode(weak, received); });
  }

  static void decode(const std::weak_ptr<Op>& weak, const vx::Bytes& received) {
    auto op = weak.lock();
    if (!op) return;
    vx::ImageRef image;
    std::optional<vx::Bytes> kept;
    if (auto key = VXImageAESCoder::encryptKeyForImagePath(op->cacheKey())) {
      image = VXImageAESCoder::decryptImageWithData(received, *key);
      if (image) kept = received;  // stored exactly as received, still encrypted
    } else {
      // Every frame decoded here, off the main thread, ready for display.
      image = vx_image::decodeImage(received, VXEncryptImageCache::scaleFromKey(op->request().url));
      // JPEG and PNG are kept as sent; a still GIF or WebP is re-encoded by
      // the cache, an animated one kept so that its frames survive.
      const auto type = vx_image::detectImageType(received);
      const bool animated = image && image->isAnimated();
      if (type == vx_image::ImageType::JPEG || type == vx_image::ImageType::PNG) kept = received;
      if ((type == vx_image::ImageType::GIF || type == vx_image::ImageType::WebP) && animated) kept = received;
    }
    if (op->isCancelled()) return;
    Op::networkQueue()->async([op, image, kept = std::move(kept)] { web(op, image, kept); });
  }

  static void web(const std::shared_ptr<Op>& op, const vx::ImageRef& image, const std::optional<vx::Bytes>& kept) {
    std::lock_guard lock(op->d_->lock);
    if (op->d_->cancelled) return;
    if (auto cache = op->cache()) {
      Op::nextDecodeQueue()->async([cache, image, kept, key = op->cacheKey()] {
        cache->setImage(image, kept, key, VXImageCacheTypeDisk);
        if (image) cache->setImage(image, std::nullopt, key, VXImageCacheTypeMemory);
      });
    }
    std::optional<vx::Error> error;
    if (!image) error = vx::Error("com.kavo.image", -1, "Web image decode fail.");
    deliver(*op, image, VXWebImageFromRemote, VXWebImageStageFinished, error);
    finish(*op);
  }
};
using Steps = VXEncryptWebImageOperationSteps;

void VXEncryptWebImageOperation::start() {
  auto self = shared_from_this();
  std::lock_guard lock(d_->lock);
  d_->started = true;
  if (d_->cancelled) {
    networkQueue()->async([self] { Steps::cancelStep(self); });
    d_->setFlag(d_->finished, true, "isFinished");
    return;
  }
  if (d_->finished || d_->executing) return;
  d_->setFlag(d_->executing, true, "isExecuting");
  d_->keepAlive = self;
  networkQueue()->async([self] { Steps::lookup(self); });
}

void VXEncryptWebImageOperation::cancel() {
  auto self = shared_from_this();
  std::lock_guard lock(d_->lock);
  if (d_->cancelled) return;
  d_->setFlag(d_->cancelled, true, "isCancelled");
  if (d_->executing) {
    d_->setFlag(d_->executing, false, "isExecuting");
    networkQueue()->async([self] { Steps::cancelStep(self); });
  }
  if (d_->started) {
    d_->setFlag(d_->finished, true, "isFinished");
    auto keep = std::move(d_->keepAlive);
    d_->keepAlive.reset();
    if (keep) networkQueue()->async([keep] {});  // released after the cancel step
  }
}

// ============================================================ Manager

void VXEncryptWebImageManager::setDownloadFunction(VXImageDownloadFunction function) {
  std::lock_guard lock(downloadLock());
  downloadSlot() = function ? std::move(function) : VXImageDownloadFunction(defaultDownload);
}

VXImageDownloadFunction VXEncryptWebImageManager::downloadFunction() {
  std::lock_guard lock(downloadLock());
  return downloadSlot();
}

VXEncryptWebImageManager::VXEncryptWebImageManager(std::shared_ptr<VXEncryptImageCache> cache,
                                                   vx::DispatchQueuePtr queue, bool sharedCache)
    : cache_(std::move(cache)), queue_(std::move(queue)), usesSharedCache_(sharedCache) {
  headers_["Accept"] = "image/*;q=0.8";
}

std::shared_ptr<VXEncryptWebImageManager> VXEncryptWebImageManager::sharedManager() {
  static const auto shared = std::make_shared<VXEncryptWebImageManager>(
      nullptr, vx::DispatchQueue::global(vx::DispatchQueue::Priority::Background), true);
  return shared;
}

std::shared_ptr<VXEncryptWebImageManager> VXEncryptWebImageManager::initWithCache(
    std::shared_ptr<VXEncryptImageCache> cache, vx::DispatchQueuePtr queue) {
  return std::make_shared<VXEncryptWebImageManager>(std::move(cache), std::move(queue), false);
}

std::shared_ptr<VXEncryptImageCache> VXEncryptWebImageManager::cache() const {
  return usesSharedCache_ ? VXEncryptImageCache::sharedCache() : cache_;
}

VXHeaders VXEncryptWebImageManager::headers() const { std::lock_guard l(lock_); return headers_; }
void VXEncryptWebImageManager::setHeaders(VXHeaders headers) { std::lock_guard l(lock_); headers_ = std::move(headers); }
void VXEncryptWebImageManager::setUsername(std::string v) { std::lock_guard l(lock_); username_ = std::move(v); }
void VXEncryptWebImageManager::setPassword(std::string v) { std::lock_guard l(lock_); password_ = std::move(v); }
void VXEncryptWebImageManager::setHeadersFilter(HeadersFilter f) { std::lock_guard l(lock_); headersFilter_ = std::move(f); }
void VXEncryptWebImageManager::setCacheKeyFilter(CacheKeyFilter f) { std::lock_guard l(lock_); cacheKeyFilter_ = std::move(f); }

std::string VXEncryptWebImageManager::cacheKeyWithoutQuery(const std::string& url) {
  return url.substr(0, url.find('?'));
}

void VXEncryptWebImageManager::installQueryStrippingCacheKeyFilter() { setCacheKeyFilter(cacheKeyWithoutQuery); }

VXHeaders VXEncryptWebImageManager::headersForURL(const std::string& url) const {
  if (url.empty()) return {};
  std::unique_lock lock(lock_);
  auto filter = headersFilter_;
  auto headers = headers_;
  lock.unlock();
  return filter ? filter(url, headers) : headers;
}

std::string VXEncryptWebImageManager::cacheKeyForURL(const std::string& url) const {
  if (url.empty()) return {};
  std::unique_lock lock(lock_);
  auto filter = cacheKeyFilter_;
  lock.unlock();
  return filter ? filter(url) : url;
}

std::shared_ptr<VXEncryptWebImageOperation> VXEncryptWebImageManager::requestImageWithURL(
    const std::string& url, VXWebImageProgressBlock progress, VXWebImageCompletionBlock completion) {
  VXImageRequest request;
  request.url = url;
  request.headers = headersForURL(url);
  auto toMain = [completion = std::move(completion)](vx::ImageRef image, const std::string& address,
                                                      VXWebImageFromType from, VXWebImageStage stage,
                                                      const std::optional<vx::Error>& error) {
    if (!completion) return;
    vx::DispatchQueue::main()->async(
        [completion, image, address, from, stage, error] { completion(image, address, from, stage, error); });
  };
  auto operation = VXEncryptWebImageOperation::initWithRequest(std::move(request), cache(), cacheKeyForURL(url),
                                                               std::move(progress), std::move(toMain));
  if (!operation) return nullptr;
  {
    std::lock_guard lock(lock_);
    if (!username_.empty() && !password_.empty()) operation->setCredential(VXImageCredential{username_, password_});
  }
  if (queue_)
    queue_->async([operation] { operation->start(); });
  else
    operation->start();
  return operation;
}

void VXEncryptWebImageManager::prefetchURLs(const std::vector<std::string>& urls) {
  for (const auto& url : urls) (void)requestImageWithURL(url, nullptr, nullptr);
}

void VXEncryptWebImageManager::clearAllCache() { VXEncryptImageCache::sharedCache()->clearAllCache(); }

// ============================================================ Setter

namespace {
void deliverDirect(const VXWebImageCompletionBlock& completion, const std::string& url, VXWebImageStage stage,
                   std::optional<vx::Error> error) {
  if (completion) completion(nullptr, url, VXWebImageFromNone, stage, error);
}
vx::Error createFailedError() { return vx::Error("com.kavo.webimage", -1, "VXWebImageOperation create failed."); }
}  // namespace

const vx::DispatchQueuePtr& VXWebImageSetter::setterQueue() {
  static const vx::DispatchQueuePtr q = vx::DispatchQueue::serial("com.kavo.webimage.setter");
  return q;
}

VXWebImageSetter::~VXWebImageSetter() {
  sentinel_.fetch_add(1);
  if (operation_) operation_->cancel();
}

std::int32_t VXWebImageSetter::setOperationWithSentinel(std::int32_t sentinel, const std::string& url,
                                                        const std::shared_ptr<VXEncryptWebImageManager>& manager,
                                                        VXWebImageProgressBlock progress,
                                                        VXWebImageCompletionBlock completion) {
  if (sentinel != sentinel_.load()) {
    deliverDirect(completion, url, VXWebImageStageCancelled, std::nullopt);
    return sentinel_.load();
  }
  auto operation = manager ? manager->requestImageWithURL(url, std::move(progress), completion) : nullptr;
  if (!operation) deliverDirect(completion, url, VXWebImageStageFinished, createFailedError());
  std::lock_guard lock(lock_);
  if (sentinel == sentinel_.load()) {
    if (operation_) operation_->cancel();
    operation_ = operation;
    return sentinel_.fetch_add(1) + 1;
  }
  if (operation) operation->cancel();
  return sentinel_.load();
}

void VXWebImageSetter::setOperationWithUrl(const std::string& url,
                                           const std::shared_ptr<VXEncryptWebImageManager>& manager,
                                           VXWebImageProgressBlock progress, VXWebImageCompletionBlock completion) {
  auto operation = manager ? manager->requestImageWithURL(url, std::move(progress), completion) : nullptr;
  if (!operation) deliverDirect(completion, url, VXWebImageStageFinished, createFailedError());
  std::lock_guard lock(lock_);
  operation_ = operation;  // earlier downloads keep running
}

std::int32_t VXWebImageSetter::cancel() { return cancelWithNewURL({}); }

std::int32_t VXWebImageSetter::cancelWithNewURL(const std::string& url) {
  std::lock_guard lock(lock_);
  if (operation_) operation_->cancel();
  operation_.reset();
  imageURL_ = url;
  return sentinel_.fetch_add(1) + 1;
}

std::string VXWebImageSetter::imageURL() const {
  std::lock_guard lock(lock_);
  return imageURL_;
}

// ============================================================ Downloader

std::shared_ptr<VXEncryptImageDownloader> VXEncryptImageDownloader::sharedManager() {
  static const auto shared = std::make_shared<VXEncryptImageDownloader>();
  return shared;
}

std::shared_ptr<VXEncryptWebImageManager> VXEncryptImageDownloader::manager() {
  std::lock_guard lock(lock_);
  if (!manager_) {
    manager_ = VXEncryptWebImageManager::sharedManager();
    manager_->installQueryStrippingCacheKeyFilter();
  }
  return manager_;
}

std::shared_ptr<VXWebImageSetter> VXEncryptImageDownloader::setter() {
  std::lock_guard lock(lock_);
  if (!setter_) setter_ = std::make_shared<VXWebImageSetter>();
  return setter_;
}

vx::Error VXEncryptImageDownloader::createError(const std::string& message) {
  return vx::Error("com.kavo.encryptimage", -10086, message);
}

void VXEncryptImageDownloader::downloadEncryptImageWithPath(const vx::Value& path,
                                                            const std::optional<std::string>& encryptKey,
                                                            VXWebImageCompletionBlock completed) {
  auto mgr = manager();
  const bool isText = path.isString() && !path.asString().empty();
  if (isText && encryptKey && !encryptKey->empty())
    VXImageAESCoder::setEncryptKey(*encryptKey, mgr->cacheKeyForURL(path.asString()));
  if (!isText) {
    if (completed) completed(nullptr, {}, VXWebImageFromNone, VXWebImageStageCancelled, createError("image url error"));
    return;
  }
  const std::string url = path.asString();
  bool hit = false;
  vxDispatchSyncOnMain([&] {
    auto cache = mgr->cache();
    auto image = cache ? cache->getImageForKey(mgr->cacheKeyForURL(url), VXImageCacheTypeMemory) : nullptr;
    if (image) {
      hit = true;
      if (completed) completed(image, url, VXWebImageFromMemoryCacheFast, VXWebImageStageFinished, std::nullopt);
    }
  });
  if (hit) return;
  VXWebImageSetter::setterQueue()->async([setter = setter(), mgr, url, completed] {
    setter->setOperationWithUrl(url, mgr, nullptr, completed);
  });
}

void VXEncryptImageDownloader::downloadImageWithURL(const vx::Value& url, VXWebImageCompletionBlock completed) {
  downloadEncryptImageWithPath(url, std::nullopt, std::move(completed));
}

std::optional<vx::Bytes> VXEncryptImageDownloader::getCachedImageData(const std::string& cacheKey) {
  if (cacheKey.empty()) return std::nullopt;
  auto cache = manager()->cache();
  return cache ? cache->getImageDataForKey(cacheKey) : std::nullopt;
}

void VXEncryptImageDownloader::clearAllCache() { VXEncryptImageCache::sharedCache()->clearAllCache(); }
