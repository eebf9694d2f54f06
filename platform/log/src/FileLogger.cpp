#include "vx/log/FileLogger.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <system_error>

#include "vx/log/CivilTime.h"
#include "vx/sys/Clock.h"
#include "vx/sys/FileUtil.h"

namespace vx {

namespace {

constexpr const char* kExtension = ".log";

bool writeAll(int fd, std::string_view text) {
  while (!text.empty()) {
    const ssize_t n = ::write(fd, text.data(), text.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    text.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

}  // namespace

FileLogger::FileLogger(std::filesystem::path directory, std::string fileNamePrefix)
    : directory_(std::move(directory)), prefix_(std::move(fileNamePrefix)) {}

FileLogger::~FileLogger() {
  std::lock_guard lock(mutex_);
  closeCurrentFile();
}

LogFileRolling FileLogger::rolling() const {
  std::lock_guard lock(mutex_);
  return rolling_;
}

void FileLogger::setRolling(const LogFileRolling& rolling) {
  std::lock_guard lock(mutex_);
  rolling_ = rolling;
}

std::string FileLogger::fileNameFor(Date date, int copy) const {
  const CivilTime c = civilTimeFromDate(date);
  char stamp[64];
  std::snprintf(stamp, sizeof stamp, "%04d-%02d-%02d %02d-%02d-%02d-%03d", c.year, c.month, c.day, c.hour, c.minute,
                c.second, c.millisecond);
  std::string name = prefix_ + " " + stamp;
  if (copy > 1) name += " " + std::to_string(copy);
  return name + kExtension;
}

std::optional<Date> FileLogger::dateFromFileName(const std::string& name) const {
  const std::string head = prefix_ + " ";
  if (name.size() < head.size() + 4 || name.compare(0, head.size(), head) != 0 || !name.ends_with(kExtension)) {
    return std::nullopt;
  }
  const std::string stamp = name.substr(head.size(), name.size() - head.size() - 4);
  CivilTime c{};
  int consumed = 0;
  if (std::sscanf(stamp.c_str(), "%4d-%2d-%2d %2d-%2d-%2d-%3d%n", &c.year, &c.month, &c.day, &c.hour, &c.minute,
                  &c.second, &c.millisecond, &consumed) != 7 || consumed != 23) {
    return std::nullopt;
  }
  if (static_cast<std::size_t>(consumed) != stamp.size()) {
    int copy = 0;
    int more = 0;
    if (std::sscanf(stamp.c_str() + consumed, " %d%n", &copy, &more) != 1 ||
        static_cast<std::size_t>(consumed + more) != stamp.size() || copy < 2) {
      return std::nullopt;
    }
  }
  return dateFromCivilTime(c);
}

std::vector<LogFileInfo> FileLogger::listFiles() const {
  struct Entry {
    LogFileInfo info;
    int copy;
  };
  std::vector<Entry> entries;
  std::error_code ec;
  for (std::filesystem::directory_iterator it(directory_, ec), end; !ec && it != end; it.increment(ec)) {
    if (!it->is_regular_file(ec)) continue;
    std::string name = it->path().filename().string();
    auto created = dateFromFileName(name);
    if (!created) continue;
    // Copies carry " N" before the extension; a plain name counts as 1.
    int copy = 1;
    const auto stampEnd = prefix_.size() + 1 + 23;
    if (name.size() > stampEnd + 4) copy = std::atoi(name.c_str() + stampEnd + 1);
    std::error_code sizeError;
    const auto size = it->file_size(sizeError);
    entries.push_back({{it->path(), std::move(name), *created, sizeError ? 0 : size}, copy});
  }
  std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
    if (a.info.creationDate.secondsSince1970 != b.info.creationDate.secondsSince1970) {
      return a.info.creationDate.secondsSince1970 > b.info.creationDate.secondsSince1970;
    }
    return a.copy > b.copy;
  });
  std::vector<LogFileInfo> out;
  out.reserve(entries.size());
  for (auto& e : entries) out.push_back(std::move(e.info));
  return out;
}

std::vector<LogFileInfo> FileLogger::sortedLogFileInfos() const {
  std::lock_guard lock(mutex_);
  return listFiles();
}

std::vector<std::filesystem::path> FileLogger::sortedLogFilePaths() const {
  std::vector<std::filesystem::path> paths;
  for (auto& info : sortedLogFileInfos()) paths.push_back(std::move(info.path));
  return paths;
}

std::filesystem::path FileLogger::currentLogFilePath() const {
  std::lock_guard lock(mutex_);
  return currentPath_;
}

void FileLogger::rollLogFile() {
  std::lock_guard lock(mutex_);
  closeCurrentFile();
  mayReuseNewest_ = false;
}

void FileLogger::closeCurrentFile() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  currentPath_.clear();
  currentSize_ = 0;
}

bool FileLogger::ensureCurrentFile(Date now) {
  if (fd_ >= 0) {
    const bool tooOld =
        rolling_.rollingFrequency > 0 && now.secondsSince1970 - currentCreation_.secondsSince1970 >= rolling_.rollingFrequency;
    const bool tooLarge = rolling_.maximumFileSize > 0 && currentSize_ >= rolling_.maximumFileSize;
    if (!tooOld && !tooLarge) return true;
    closeCurrentFile();
  }
  // The files' names tell when the program ran: the folders are as private
  // as the files. A failure here shows as the open below failing.
  (void)createPrivateFolders(directory_);

  if (mayReuseNewest_) {
    mayReuseNewest_ = false;
    auto files = listFiles();
    if (!files.empty()) {
      const auto& newest = files.front();
      const bool young = rolling_.rollingFrequency <= 0 ||
                         now.secondsSince1970 - newest.creationDate.secondsSince1970 < rolling_.rollingFrequency;
      const bool small = rolling_.maximumFileSize == 0 || newest.fileSize < rolling_.maximumFileSize;
      if (young && small) {
        const int fd = ::open(newest.path.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
        if (fd >= 0) {
          fd_ = fd;
          currentPath_ = newest.path;
          currentCreation_ = newest.creationDate;
          currentSize_ = newest.fileSize;
          return true;
        }
      }
    }
  }

  for (int copy = 1; copy < 1000; ++copy) {
    const auto path = directory_ / fileNameFor(now, copy);
    // Log files hold what users did; only this user may read them.
    const int fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd >= 0) {
      fd_ = fd;
      currentPath_ = path;
      // The name keeps milliseconds only; take the creation time as the name
      // says, so it reads back the same after a restart.
      currentCreation_ = dateFromFileName(path.filename().string()).value_or(now);
      currentSize_ = 0;
      deleteOldFiles();
      return true;
    }
    if (errno != EEXIST) return false;
  }
  return false;
}

void FileLogger::deleteOldFiles() {
  const auto files = listFiles();
  std::size_t kept = 0;
  std::uint64_t total = 0;
  // Newest first: once a file has to go, every older one goes too.
  bool dropping = false;
  for (const auto& file : files) {
    if (file.path == currentPath_) {
      ++kept;
      total += currentSize_;
      continue;
    }
    const bool overCount = rolling_.maximumNumberOfLogFiles > 0 && kept + 1 > rolling_.maximumNumberOfLogFiles;
    const bool overQuota = rolling_.logFilesDiskQuota > 0 && total + file.fileSize > rolling_.logFilesDiskQuota;
    if (dropping || overCount || overQuota) {
      dropping = true;
      std::error_code ec;
      std::filesystem::remove(file.path, ec);
      continue;
    }
    ++kept;
    total += file.fileSize;
  }
}

void FileLogger::logMessage(const LogMessage& message) {
  auto text = format(message);
  if (!text) return;
  if (text->empty() || text->back() != '\n') text->push_back('\n');
  const Date now = Clock::shared()->wallTime();
  std::lock_guard lock(mutex_);
  if (!ensureCurrentFile(now)) return;
  if (!writeAll(fd_, *text)) {
    // A file we can no longer write to (removed folder, full disk): start a
    // new one with the next record.
    closeCurrentFile();
    return;
  }
  currentSize_ += text->size();
  if (rolling_.maximumFileSize > 0 && currentSize_ >= rolling_.maximumFileSize) closeCurrentFile();
}

}  // namespace vx
