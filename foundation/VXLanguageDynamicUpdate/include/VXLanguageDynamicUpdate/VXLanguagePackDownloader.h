#pragma once
// Downloads a language pack archive, checks it against the digest the cloud
// announced, unpacks it into the caches folder and reads the pack.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "KavoSmartBaseKit/VXApiRequest.h"
#include "VXLanguageDynamicUpdate/VXLanguagePackArchive.h"
#include "vx/runtime/Result.h"
#include "vx/runtime/Value.h"

// A download answered with an HTTP status of 300 or more fails in this
// domain, with the status as the code.
inline constexpr const char* kVXLanguageDownloadErrorDomain = "com.kavo.smart";

// What a download transport hands back: the HTTP status and the body.
struct VXLanguagePackDownloadResponse {
  std::int64_t statusCode = 200;
  vx::Bytes body;
};
using VXLanguagePackDownloadCompletion = std::function<void(vx::Result<VXLanguagePackDownloadResponse> outcome)>;
// Fetches an address and calls the completion once, on a thread of its own
// choosing (the unpacking runs there).
using VXLanguagePackDownloadFunction =
    std::function<void(const std::string& url, VXLanguagePackDownloadCompletion completion)>;

class VXLanguagePackDownloader : public VXApiRequest {
  VX_DECLARE_CLASS(VXLanguagePackDownloader, VXApiRequest)
 public:
  // The pack, or nullopt when there was no address to fetch.
  using Success = std::function<void(std::optional<vx::Dictionary> pack)>;
  using Failure = std::function<void(const vx::Error& error)>;

  // Without an address: success with nullopt. Otherwise downloads the
  // archive, checks its digest, unpacks it into the caches folder named
  // `zipName` (replacing the previous one) and answers the pack of its first
  // entry. Failures: the transport's error; a status of 300 or more; a
  // missing or mismatching digest; a refused, damaged or oversized archive;
  // a first entry that is not a language pack. A failure leaves the folder
  // as it was.
  void getZipContentFromUrl(const std::string& url, const std::string& zipName, const VXLanguagePackDigest& digest,
                            Success success, Failure failure);

  // The download transport; null restores the default, which fails every
  // download (the cloud client installs the real one). Answers the one it
  // replaces.
  static VXLanguagePackDownloadFunction setDownloadFunction(VXLanguagePackDownloadFunction download);

  // The error of a download answered with an HTTP status of 300 or more.
  static vx::Error downloadError(std::int64_t statusCode);
};
