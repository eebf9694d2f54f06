#pragma once
// Writes formatted records to rotating files in one folder. Each record is
// appended as it arrives and ends with a line feed. A new file is started
// when the current one reaches the maximum size, is older than the rolling
// frequency, or rollLogFile() is called; after a new file is started the
// oldest closed files are deleted while there are more files than allowed
// or their sizes add up to more than the quota. The file being written is
// never deleted by the logger.
//
// File names are "<prefix> <yyyy-MM-dd HH-mm-ss-SSS>.log" in UTC (with " 2",
// " 3" ... before ".log" when two files start in the same millisecond); the
// creation time is read back from the name, so it survives a restart on any
// file system. Thread-safe.

#include <cstdint>
#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "vx/log/Logger.h"

namespace vx {

struct LogFileInfo {
  std::filesystem::path path;
  std::string fileName;
  Date creationDate;
  std::uint64_t fileSize = 0;
};

struct LogFileRolling {
  std::uint64_t maximumFileSize = 1024 * 1024;  // bytes; 0: no limit
  double rollingFrequency = 24 * 60 * 60;       // seconds; 0: no limit
  std::size_t maximumNumberOfLogFiles = 5;      // 0: no limit
  std::uint64_t logFilesDiskQuota = 20 * 1024 * 1024;  // bytes; 0: no limit
};

class FileLogger : public Logger {
 public:
  explicit FileLogger(std::filesystem::path directory, std::string fileNamePrefix = "log");
  ~FileLogger() override;

  const std::filesystem::path& logsDirectory() const noexcept { return directory_; }

  LogFileRolling rolling() const;
  void setRolling(const LogFileRolling& rolling);

  void logMessage(const LogMessage& message) override;

  // Closes the current file; the next record starts a new one.
  void rollLogFile();
  // The file records go to now; empty before the first record and after a roll.
  std::filesystem::path currentLogFilePath() const;

  // The log files in the folder, newest first.
  std::vector<LogFileInfo> sortedLogFileInfos() const;
  std::vector<std::filesystem::path> sortedLogFilePaths() const;

 private:
  struct OpenFile;
  bool ensureCurrentFile(Date now);
  void closeCurrentFile();
  void deleteOldFiles();
  std::vector<LogFileInfo> listFiles() const;
  std::optional<Date> dateFromFileName(const std::string& name) const;
  std::string fileNameFor(Date date, int copy) const;

  const std::filesystem::path directory_;
  const std::string prefix_;
  mutable std::mutex mutex_;
  LogFileRolling rolling_;
  std::filesystem::path currentPath_;
  Date currentCreation_;
  std::uint64_t currentSize_ = 0;
  int fd_ = -1;
  // The newest file left by an earlier run may take more records, once;
  // after a roll every record goes to a new file.
  bool mayReuseNewest_ = true;
};

}  // namespace vx
