#include "KavoSmartBaseKit/VXStorageUploadService.h"

#include <mutex>
#include <utility>

#include "KavoSmartBaseKit/KavoApi.h"
#include "KavoSmartBaseKit/VXSDKLog.h"
#include "KavoSmartUtil/VXSDKUtil.h"
#include "core/VXApiLogMask.h"
#include "vx/net/HttpClient.h"
#include "vx/runtime/Json.h"
#include "vx/sys/DispatchQueue.h"

namespace {

constexpr const char* kUploadLogTag = "VXStorageUpload";

struct UploadSessionHolder {
  std::mutex mutex;
  std::shared_ptr<vx::HttpClient> client;
};
UploadSessionHolder& uploadSessionHolder() {
  static UploadSessionHolder holder;
  return holder;
}

bool isSuccessStatus(long status) { return status >= 200 && status < 300; }

// The storage host answered but did not take the file: a failure of the
// upload, in the form the cloud client gives transport failures.
vx::Error statusError(long status) {
  vx::Dictionary info{{kVXApiErrorStatusCodeKey, vx::Value(static_cast<std::int64_t>(status))}};
  return vx::Error(kKavoSmartSDKErrorDomain, kVXApiErrorTransport,
                   "The storage server refused the upload (HTTP " + std::to_string(status) + ").", std::move(info));
}

}  // namespace

std::string VXStorageUploadService::pathOfUrl(std::string_view url) {
  std::string_view rest = url;
  if (auto scheme = rest.find("://"); scheme != std::string_view::npos) {
    rest.remove_prefix(scheme + 3);
    const auto slash = rest.find_first_of("/?#");
    rest = slash == std::string_view::npos ? std::string_view() : rest.substr(slash);
  }
  const auto end = rest.find_first_of("?#");
  return std::string(rest.substr(0, end));
}

std::shared_ptr<vx::HttpClient> VXStorageUploadService::uploadSession() {
  auto& holder = uploadSessionHolder();
  std::lock_guard lock(holder.mutex);
  if (!holder.client) holder.client = std::make_shared<vx::HttpClient>(vx::DispatchQueue::global());
  return holder.client;
}

void VXStorageUploadService::resetUploadSessionForTesting() {
  std::shared_ptr<vx::HttpClient> client;
  {
    auto& holder = uploadSessionHolder();
    std::lock_guard lock(holder.mutex);
    client = std::move(holder.client);
  }
  // Destroyed outside the lock: it joins its worker thread.
  client.reset();
}

void VXStorageUploadService::uploadSign(std::string fileName, std::string biz, std::string type,
                                        VXStorageUploadResultSuccess success, VXStorageUploadFailure failure) {
  vx::Dictionary postData{{"uploadFileName", vx::Value(std::move(fileName))},
                          {"type", vx::Value(std::move(type))},
                          {"method", vx::Value(kVXStorageUploadMethod)},
                          {"biz", vx::Value(std::move(biz))}};
  requestWithApiName(kVXStorageUploadSignApiName, std::move(postData), kVXStorageUploadSignApiVersion,
                     std::move(success), std::move(failure));
}

void VXStorageUploadService::uploadToServe(std::string fileName, std::string biz, std::string type, vx::Bytes data,
                                           VXStorageUploadPathSuccess success, VXStorageUploadFailure failure) {
  std::weak_ptr<VXStorageUploadService> weakSelf =
      std::static_pointer_cast<VXStorageUploadService>(weak_from_this().lock());
  uploadSign(
      std::move(fileName), std::move(biz), std::move(type),
      [weakSelf, data = std::move(data), success = std::move(success), failure](const vx::Value& result) mutable {
        auto self = weakSelf.lock();
        if (!self) return;  // released while the address was being signed
        const std::string url = result["url"].asString();
        const std::string path = pathOfUrl(url);
        self->uploadHeadIcon(
            std::move(data), url, result["headers"].asDictionary(),
            [path, success = std::move(success)] {
              if (success) success(path);
            },
            std::move(failure));
      },
      failure);
}

void VXStorageUploadService::uploadHeadIcon(vx::Bytes data, std::string url, vx::Dictionary headers,
                                            VXStorageUploadSuccess success, VXStorageUploadFailure failure) {
  vx::HttpRequest request;
  request.url = std::move(url);
  request.method = kVXStorageUploadMethod;
  // Exactly the signed header fields: the storage host checks them.
  for (const auto& [name, value] : headers) {
    request.headers.emplace_back(name, value.isString() ? value.asString() : vx::toJson(value));
  }
  request.body = std::move(data);
  uploadSession()->send(std::move(request), [success = std::move(success), failure = std::move(failure)](
                                                vx::HttpResponse response, std::optional<vx::Error> error) mutable {
    std::optional<vx::Error> outcome = std::move(error);
    if (!outcome && !isSuccessStatus(response.statusCode)) outcome = statusError(response.statusCode);
    if (outcome) {
      VXSDKLogError(kUploadLogTag, "upload failed: %s", vxApiMaskedText(outcome->localizedDescription()).c_str());
    }
    vxsdk_dispatch_async_on_main_thread(
        [outcome = std::move(outcome), success = std::move(success), failure = std::move(failure)] {
          if (outcome) {
            if (failure) failure(*outcome);
          } else if (success) {
            success();
          }
        });
  });
}
