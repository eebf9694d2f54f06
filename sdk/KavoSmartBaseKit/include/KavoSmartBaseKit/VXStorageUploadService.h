#pragma once
// Upload of a file to the cloud's object storage in two steps: the cloud
// signs an upload address, then the bytes are PUT there with exactly the
// header fields the cloud returned. The PUT is a plain HTTP request of its
// own (not signed, not through the cloud client); the signed address and
// its headers are credentials and are never logged.

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "KavoSmartBaseKit/VXApiRequest.h"

namespace vx {
class HttpClient;
}

inline constexpr const char* kVXStorageUploadSignApiName = "kavo.m.storage.upload.sign";
inline constexpr const char* kVXStorageUploadSignApiVersion = "2.0";
inline constexpr const char* kVXStorageUploadMethod = "PUT";

using VXStorageUploadPathSuccess = std::function<void(const std::string& path)>;
using VXStorageUploadResultSuccess = std::function<void(const vx::Value& result)>;
using VXStorageUploadSuccess = std::function<void()>;
using VXStorageUploadFailure = std::function<void(const vx::Error& error)>;

class VXStorageUploadService : public VXApiRequest {
  VX_DECLARE_CLASS(VXStorageUploadService, VXApiRequest)
 public:
  VXStorageUploadService() = default;

  // The whole upload: sign, then PUT. Succeeds with the path of the signed
  // address (no scheme, host or query). When the service is released
  // between the sign answer and the PUT, the upload stops and neither block
  // runs.
  void uploadToServe(std::string fileName, std::string biz, std::string type, vx::Bytes data,
                     VXStorageUploadPathSuccess success, VXStorageUploadFailure failure);
  // Asks for a signed address; the result dictionary ("url", "headers")
  // reaches the success block unchanged.
  void uploadSign(std::string fileName, std::string biz, std::string type, VXStorageUploadResultSuccess success,
                  VXStorageUploadFailure failure);
  // PUTs the bytes to the address with exactly the given header fields.
  // Blocks run on the main thread. A transport error fails with it; an
  // answer whose status is not 2xx fails too (code 1500 of
  // kKavoSmartSDKErrorDomain with "statusCode"): the file is not stored.
  void uploadHeadIcon(vx::Bytes data, std::string url, vx::Dictionary headers, VXStorageUploadSuccess success,
                      VXStorageUploadFailure failure);

  // The path component of an address ("https://h/a/b.png?x" gives "/a/b.png").
  static std::string pathOfUrl(std::string_view url);
  // The client every upload's PUT goes through (made on first use, kept
  // for the process; its completions arrive on a global queue).
  static std::shared_ptr<vx::HttpClient> uploadSession();
  // Ends the kept client, cancelling what still runs (tests).
  static void resetUploadSessionForTesting();
};
