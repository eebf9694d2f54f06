#pragma once
// The log library's service, found through the module center: what the
// settings and diagnostics screens do with the logs.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "vx/runtime/Error.h"

using VXLogUploadSuccess = std::function<void(const std::vector<std::string>& paths)>;
// The error of the last failing file that carried one; nullopt when none did.
using VXLogUploadFailure = std::function<void(const std::optional<vx::Error>& error)>;

class VXLogLibraryProtocol {
 public:
  static constexpr std::string_view kProtocolName = "VXLogLibraryProtocol";
  virtual ~VXLogLibraryProtocol() = default;

  // The text shown to the user before an upload.
  virtual std::string getAlertContent() = 0;
  // Uploads every log file; success gets the paths of the files tried. The
  // blocks run on the main thread.
  virtual void uploadLogFileWithSuccess(VXLogUploadSuccess success, VXLogUploadFailure failure) = 0;
  // Sets the console level (an application level) on the console logger, if
  // one is attached, and keeps it in user defaults.
  virtual void changeAndSaveConsoleLogLevel(std::int64_t level) = 0;
  // The plain-text debug log, oldest file first; empty without that logger.
  virtual std::string getAllLogString() = 0;
  // Paths of the plain-text debug log files, newest first; nullopt without
  // that logger.
  virtual std::optional<std::vector<std::string>> getDebugLogPaths() = 0;
};
