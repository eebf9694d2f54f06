#include "VXLogLibrary/VXLoggerUploadService.h"

#include <algorithm>
#include <mutex>

#include "KavoSmartBaseKit/KavoSmartUser.h"
#include "VXAPMLibrary/VXAPMServices.h"
#include "VXFoundationKit_iOS/VXDateHelpers.h"
#include "VXLogLibrary/VXLogSettings.h"
#include "VXLogLibrary/VXLoggerImpl.h"
#include "VXLogMacro/VXLogMacro.h"
#include "VXLogNeighbours.h"
#include "vx/log/Log.h"
#include "vx/sys/DispatchGroup.h"
#include "vx/sys/DispatchQueue.h"
#include "vx/sys/FileUtil.h"

namespace {

constexpr const char* kUnknownUser = "UNKNOW";

void failWithoutStorageTransport(const VXLogStoragePut&, VXLogStorageCompletion completion) {
  completion(0, vx::Error(kVXLogLibraryErrorDomain, kVXLogErrorNoStorageTransport,
                          "No HTTP client is installed; the log file was not sent."));
}

std::mutex& transportMutex() {
  static std::mutex m;
  return m;
}
VXLogStorageTransport& installedTransport() {
  static VXLogStorageTransport transport = failWithoutStorageTransport;
  return transport;
}
VXLogStorageTransport currentTransport() {
  std::lock_guard lock(transportMutex());
  return installedTransport();
}

// State of one upload, touched only on the main thread.
struct UploadState {
  std::vector<std::string> paths;
  bool failed = false;
  std::optional<vx::Error> error;
};

}  // namespace

VXLoggerUploadService::~VXLoggerUploadService() { VXLogDebug(kVXLogLibraryModuleName, "VXLoggerUploadService dealloc"); }

VXLogStorageTransport VXLoggerUploadService::setStorageTransport(VXLogStorageTransport transport) {
  std::lock_guard lock(transportMutex());
  auto previous = std::move(installedTransport());
  installedTransport() = transport ? std::move(transport) : VXLogStorageTransport(failWithoutStorageTransport);
  return previous;
}

void VXLoggerUploadService::uploadLogWithSuccess(VXLogUploadSuccess success, VXLogUploadFailure failure) {
  // Every step below ends on the main queue; the upload keeps itself alive
  // until the last one.
  auto self = std::static_pointer_cast<VXLoggerUploadService>(weak_from_this().lock());
  if (!self) {
    if (failure) failure(std::nullopt);
    return;
  }
  std::vector<vx::LogFileInfo> files;
  if (auto fileLogger = VXLoggerImpl::getKavoFileLog()) {
    // Close the file being written, with every record made so far, so the
    // upload sends whole files and deletes none that the logger still
    // appends to; records from now on go to a new file.
    vx::Log::shared().flush();
    fileLogger->rollLogFile();
    files = fileLogger->sortedLogFileInfos();
  }
  auto state = std::make_shared<UploadState>();
  vx::DispatchGroup group;
  for (const auto& file : files) {
    state->paths.push_back(file.path.string());
    group.enter();
    _uploadLog(
        file,
        [self, state, group, file](const std::string& url) {
          self->_eventWithFileInfo(file, url);
          self->_deleteLogFile(file);
          VXLogDebug(kVXLogLibraryModuleName, "upload log to oss success");
          group.leave();
        },
        [state, group](const std::optional<vx::Error>& error) {
          state->failed = true;
          if (error) state->error = error;
          group.leave();
        });
  }
  group.notify(vx::DispatchQueue::main(), [self, state, success = std::move(success), failure = std::move(failure)] {
    vxAPMForceUpload();
    if (state->failed) {
      if (failure) failure(state->error);
    } else if (success) {
      success(state->paths);
    }
  });
}

void VXLoggerUploadService::_uploadLog(const vx::LogFileInfo& file,
                                       std::function<void(const std::string& storageUrl)> success,
                                       std::function<void(const std::optional<vx::Error>& error)> failure) {
  // Read now: the logger may delete an old file while the address is being
  // signed, once newer records start a file beyond the count.
  auto body = vx::readFile(file.path);
  if (!body.ok()) {
    vx::Error error(kVXLogLibraryErrorDomain, kVXLogErrorUnreadableFile, "The log file could not be read.");
    error.setUnderlyingError(body.error());
    vx::DispatchQueue::main()->async([failure = std::move(failure), error = std::move(error)] { failure(error); });
    return;
  }
  std::string uploadName = file.fileName;
  std::replace(uploadName.begin(), uploadName.end(), ' ', '_');
  vx::Dictionary postData;
  postData["uploadFileName"] = vx::Value(std::move(uploadName));
  postData["type"] = vx::Value("text/plain");
  postData["method"] = vx::Value("PUT");
  postData["biz"] = vx::Value("pointlog");
  requestWithApiName(
      kVXLogUploadSignApi, std::move(postData), "1.0",
      [success, failure, bytes = std::move(body.value())](const vx::Value& result) mutable {
        VXLogStoragePut put;
        put.url = result["endUri"].asString() + result["cloudkey"].asString();
        put.headers = result["headers"].asDictionary();
        put.body = std::move(bytes);
        const std::string url = put.url;
        currentTransport()(put, [success, failure, url](int status, std::optional<vx::Error> transportError) {
          vx::DispatchQueue::main()->async([success, failure, url, status, transportError = std::move(transportError)] {
            if (transportError) {
              failure(transportError);
            } else if (status != 200) {
              failure(std::nullopt);
            } else {
              success(url);
            }
          });
        });
      },
      [failure](const vx::Error& error) { failure(error); });
}

void VXLoggerUploadService::_eventWithFileInfo(const vx::LogFileInfo& file, const std::string& url) {
  const auto uid = KavoSmartUser::sharedInstance()->uid();
  vx::Dictionary attributes;
  attributes["appId"] = vx::Value(vxLogAppKey());
  attributes["appVersion"] = vx::Value(vxLogAppVersion());
  attributes["date"] = vx::Value(vx_stringWithFormat(file.creationDate, "yyyyMMdd"));
  attributes["platform"] = vx::Value("iOS");
  attributes["logVersion"] = vx::Value("1.1");
  attributes["uid"] = vx::Value(uid && !uid->empty() ? *uid : std::string(kUnknownUser));
  attributes["account"] = vx::Value(_getUserAccount());
  attributes["storageInfo"] = vx::Value::dict({{"url", vx::Value(url)}});
  vxAPMEvent(kVXLogUploadEventId, attributes);
}

std::string VXLoggerUploadService::_getUserAccount() {
  const auto& user = KavoSmartUser::sharedInstance();
  const auto uid = user->uid();
  if (!uid || uid->empty()) return kUnknownUser;
  const auto name = user->userName();
  return name && !name->empty() ? *name : std::string("SOCIAL");
}

void VXLoggerUploadService::_deleteLogFile(const vx::LogFileInfo& file) {
  std::error_code ec;
  if (std::filesystem::remove(file.path, ec) && !ec) {
    VXLogInfo(kVXLogLibraryModuleName, "after oss upload log deleting file: %s", file.fileName.c_str());
  } else {
    if (!ec) ec = std::make_error_code(std::errc::no_such_file_or_directory);
    VXLogInfo(kVXLogLibraryModuleName, "after oss upload log error deleting file %s", ec.message().c_str());
  }
}
