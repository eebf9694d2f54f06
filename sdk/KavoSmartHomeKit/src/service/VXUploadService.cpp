#include "KavoSmartHomeKit/VXUploadService.h"

#include <utility>

#include "KavoSmartBaseKit/KavoApi.h"
#include "KavoSmartUtil/VXSDKUtil.h"

namespace {

int hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// "%XX" escapes become their byte; a broken escape stays as written.
std::string percentDecoded(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '%' && i + 2 < text.size()) {
      const int hi = hexDigit(text[i + 1]);
      const int lo = hexDigit(text[i + 2]);
      if (hi >= 0 && lo >= 0) {
        out.push_back(static_cast<char>(hi * 16 + lo));
        i += 2;
        continue;
      }
    }
    out.push_back(text[i]);
  }
  return out;
}

bool isHttpUrl(std::string_view url) {
  const auto hasPrefix = [&](std::string_view prefix) {
    if (url.size() <= prefix.size()) return false;
    for (std::size_t i = 0; i < prefix.size(); ++i) {
      const char c = url[i];
      const char lower = (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
      if (lower != prefix[i]) return false;
    }
    return true;
  };
  return hasPrefix("http://") || hasPrefix("https://");
}

// Failures made here reach the caller on the main thread, as the PUT's do.
void failOnMain(VXUploadFailure failure, vx::Error error) {
  if (!failure) return;
  vxsdk_dispatch_async_on_main_thread(
      [failure = std::move(failure), error = std::move(error)] { failure(error); });
}

}  // namespace

vx::Error VXUploadService::uploaderReleasedError() {
  return vx::Error(kKavoSmartSDKErrorDomain, kVXApiErrorTransport,
                   "The upload was abandoned: its uploader was released before the address was signed.");
}

vx::Error VXUploadService::invalidUploadUrlError() {
  return vx::Error(kKavoSmartSDKErrorDomain, kVXApiErrorTransport,
                   "The signed upload address is missing or not an http(s) address.");
}

vx::Dictionary VXUploadService::signPostData(std::string fileName, std::string biz, std::string type) {
  return vx::Dictionary{{"uploadFileName", vx::Value(std::move(fileName))},
                        {"type", vx::Value(std::move(type))},
                        {"method", vx::Value(kVXStorageUploadMethod)},
                        {"biz", vx::Value(std::move(biz))}};
}

std::string VXUploadService::decodedPathOfUrl(std::string_view url) {
  return percentDecoded(VXStorageUploadService::pathOfUrl(url));
}

std::string VXUploadService::keyOfSignAnswer(const vx::Value& answer, VXUploadKeySource keySource) {
  switch (keySource) {
    case VXUploadKeySource::UrlPath:
      return decodedPathOfUrl(answer["url"].asString());
    case VXUploadKeySource::CloudKey:
      return answer["cloudKey"].asString();
  }
  return {};
}

void VXUploadService::putData(vx::Bytes data, std::string url, vx::Dictionary headers, VXUploadPutSuccess success,
                              VXUploadFailure failure) {
  if (!isHttpUrl(url)) {
    failOnMain(std::move(failure), invalidUploadUrlError());
    return;
  }
  // The cloud SDK's storage PUT holds no state of the object it is called
  // on (its client is process-wide), so a transient one serves.
  std::make_shared<VXStorageUploadService>()->uploadHeadIcon(std::move(data), std::move(url), std::move(headers),
                                                             std::move(success), std::move(failure));
}

void VXUploadService::uploadThroughRequest(const std::shared_ptr<VXApiRequest>& signer, std::string signVersion,
                                           VXUploadKeySource keySource, std::string fileName, std::string biz,
                                           std::string type, vx::Bytes data, VXUploadKeySuccess success,
                                           VXUploadFailure failure) {
  if (!signer) {
    failOnMain(std::move(failure), uploaderReleasedError());
    return;
  }
  std::weak_ptr<VXApiRequest> weakSigner = signer;
  signer->requestWithApiName(
      kVXStorageUploadSignApiName, signPostData(std::move(fileName), std::move(biz), std::move(type)),
      std::move(signVersion),
      [weakSigner, keySource, data = std::move(data), success, failure](const vx::Value& answer) mutable {
        if (!weakSigner.lock()) {
          // Sign answers arrive on the main thread already.
          if (failure) failure(uploaderReleasedError());
          return;
        }
        std::string key = keyOfSignAnswer(answer, keySource);
        putData(
            std::move(data), answer["url"].asString(), answer["headers"].asDictionary(),
            [key = std::move(key), success = std::move(success)] {
              if (success) success(key);
            },
            std::move(failure));
      },
      failure);
}

void VXUploadService::uploadToServe(std::string fileName, std::string biz, std::string type, vx::Bytes data,
                                    VXUploadKeySuccess success, VXUploadFailure failure) {
  // Only an uploader owned by a shared pointer can be held weakly; any
  // other fails as if released.
  auto self = std::static_pointer_cast<VXApiRequest>(weak_from_this().lock());
  uploadThroughRequest(self, kVXStorageUploadSignApiVersion, VXUploadKeySource::UrlPath, std::move(fileName),
                       std::move(biz), std::move(type), std::move(data), std::move(success), std::move(failure));
}

void VXUploadService::uploadSign(std::string fileName, std::string biz, std::string type, VXUploadSignSuccess success,
                                 VXUploadFailure failure) {
  requestWithApiName(kVXStorageUploadSignApiName, signPostData(std::move(fileName), std::move(biz), std::move(type)),
                     kVXStorageUploadSignApiVersion, std::move(success), std::move(failure));
}

void VXUploadService::uploadHeadIcon(vx::Bytes data, std::string url, vx::Dictionary headers,
                                     VXUploadPutSuccess success, VXUploadFailure failure) {
  putData(std::move(data), std::move(url), std::move(headers), std::move(success), std::move(failure));
}
