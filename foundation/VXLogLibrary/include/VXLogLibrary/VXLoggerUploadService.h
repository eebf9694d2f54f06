#pragma once
// Uploads the log files: for each file a signed storage address from the
// cloud, then an HTTP PUT of the file's bytes to it. All files go at once;
// each uploaded file is reported to analytics and deleted, failed files stay
// for the next upload. One object per upload.

#include <functional>
#include <optional>
#include <string>

#include "KavoSmartBaseKit/VXApiRequest.h"
#include "VXLogLibrary/VXLogLibraryProtocol.h"
#include "vx/log/FileLogger.h"

// One PUT to the storage address.
struct VXLogStoragePut {
  std::string url;
  vx::Dictionary headers;  // exactly the fields the signing call gave
  vx::Bytes body;
};
// Ends a PUT: the HTTP status, or a transport error. Any thread, once.
using VXLogStorageCompletion = std::function<void(int statusCode, std::optional<vx::Error> transportError)>;
using VXLogStorageTransport = std::function<void(const VXLogStoragePut& put, VXLogStorageCompletion completion)>;

inline constexpr const char* kVXLogLibraryErrorDomain = "VXLogLibraryErrorDomain";
// No HTTP client is installed for the storage upload.
inline constexpr std::int64_t kVXLogErrorNoStorageTransport = 1;
// A log file could not be read for upload.
inline constexpr std::int64_t kVXLogErrorUnreadableFile = 2;

inline constexpr const char* kVXLogUploadSignApi = "kavo.m.vorta.storage.upload.sign";
inline constexpr const char* kVXLogUploadEventId = "497b67dac0ca0b7b4190fc75e5798981";

class VXLoggerUploadService : public VXApiRequest {
  VX_DECLARE_CLASS(VXLoggerUploadService, VXApiRequest)
 public:
  VXLoggerUploadService() = default;
  ~VXLoggerUploadService() override;

  // Main thread. Blocks run on the main thread.
  void uploadLogWithSuccess(VXLogUploadSuccess success, VXLogUploadFailure failure);

  // The HTTP PUT of every upload; null restores the default, which fails each
  // PUT with kVXLogErrorNoStorageTransport. Answers the one it replaces.
  static VXLogStorageTransport setStorageTransport(VXLogStorageTransport transport);

  void _uploadLog(const vx::LogFileInfo& file, std::function<void(const std::string& storageUrl)> success,
                  std::function<void(const std::optional<vx::Error>& error)> failure);
  void _eventWithFileInfo(const vx::LogFileInfo& file, const std::string& url);
  static std::string _getUserAccount();
  void _deleteLogFile(const vx::LogFileInfo& file);
};
