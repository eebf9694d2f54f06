#pragma once
// The log library's built-in values, kept in one place: names of persisted
// settings, the rotation of the log files, where they live, and the key of
// the encrypted records.

#include <filesystem>
#include <string>

#include "vx/log/FileLogger.h"

// User defaults key of the console level chosen by the user (an application
// level, 0 debug ... 3 error).
inline constexpr const char* kVXLogCustomLevel = "kVXLogCustomLevel";
// The SDK option that makes the SDK's logger post its records to this library.
inline constexpr const char* kVXLogToVXLogLibraryOption = "logToVXLogLibrary";
// Module tag of the library's own records.
inline constexpr const char* kVXLogLibraryModuleName = "VXLogLibrary";

class VXLogLibrarySettings {
 public:
  // 10 MiB per file, a new file at least every 24 h, at most 3 files and
  // 30 MiB in all.
  static vx::LogFileRolling fileRolling();
  // Error, warning and info: debug records never reach the files.
  static unsigned fileLevelMask();
  // "Library/Caches/Logs" of the sandbox (a folder under the system's
  // temporary folder while no sandbox is set).
  static std::filesystem::path logsDirectory();
  // Start of every log file name; it holds a blank, as names from the file
  // logger may.
  static std::string fileNamePrefix();

  // The 16-character key of the encrypted records. Whoever reads uploaded
  // files needs the same key. The default is kept in the program masked, so
  // it does not appear as plain text in the binary; a deployment may set its
  // own before the first record is written (a formatter keeps the key it
  // took first). Answers false, changing nothing, unless the key is 16 bytes.
  static std::string logKey();
  static bool setLogKey(std::string key);
  static void resetLogKey();
};
