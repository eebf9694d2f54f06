#include "VXSmartBusinessLibrary/VXIconfontService.h"

#include <filesystem>

#include "PackagedResource.h"
#include "VXFoundationKit_iOS/VXCrypto.h"
#include "VXFoundationKit_iOS/VXFileHelpers.h"
#include "VXFoundationKit_iOS/VXStringHelpers.h"
#include "VXKVStorageLibrary/VXKVStorage.h"
#include "VXLogMacro/VXLogMacro.h"
#include "vx/net/HttpClient.h"
#include "vx/sys/DispatchQueue.h"
#include "vx/sys/FileUtil.h"
#include "vx/ui/Font.h"

namespace {

constexpr const char* kIconfontLogTag = "OtherModule";
constexpr const char* kPackagedFontName = "VXSmartBusinessLibraryRes.bundle/iconfont";
constexpr const char* kPackagedMapName = "VXSmartBusinessLibraryRes.bundle/iconname";

vx::Error iconfontError(VXIconfontError code, std::string text) {
  return vx::Error(kVXIconfontErrorDomain, code, std::move(text));
}

std::optional<std::string> textOrNone(const vx::Value& value) {
  if (value.isString()) return value.asString();
  if (value.isInt()) return std::to_string(value.asInt());
  return std::nullopt;
}

// Only the web's own schemes fetch a font: an answer naming a local file
// or another scheme is not followed.
bool isDownloadURL(const std::string& url) { return url.starts_with("https://") || url.starts_with("http://"); }

}  // namespace

const std::shared_ptr<VXIconfontService>& VXIconfontService::shareInstance() {
  // Never destroyed: at exit the logger and the download's thread may be
  // gone before a static of this file would be.
  static const auto* instance = new std::shared_ptr<VXIconfontService>(std::make_shared<VXIconfontService>());
  return *instance;
}

VXIconfontService::~VXIconfontService() {
  VXLogInfo(kIconfontLogTag, "VXIconfontService is dealloc");
  std::shared_ptr<vx::HttpClient> session;
  {
    std::lock_guard lock(mutex_);
    session.swap(sessionTtf_);
  }
}

std::string VXIconfontService::iconfontDir() { return vxJoinPath(vxDocumentPath(), "iconfont").value_or("iconfont"); }

std::string VXIconfontService::ttfFilePath() const { return iconfontDir() + "/iconfont.ttf"; }

std::size_t VXIconfontService::updateRequestCount() const {
  std::lock_guard lock(mutex_);
  return updateRequests_;
}

void VXIconfontService::setUpdateObserver(UpdateObserver observer) {
  std::lock_guard lock(mutex_);
  observer_ = std::move(observer);
}

void VXIconfontService::resetForTesting() {
  std::shared_ptr<vx::HttpClient> session;
  {
    std::lock_guard lock(mutex_);
    updateRequests_ = 0;
    observer_ = nullptr;
    session.swap(sessionTtf_);
  }
  // Destroyed outside the lock: it cancels the transfer and joins its thread.
}

void VXIconfontService::report(const std::optional<vx::Error>& outcome) {
  if (outcome) VXLogWarn(kIconfontLogTag, "icon font update: %s", outcome->description().c_str());
  UpdateObserver observer;
  {
    std::lock_guard lock(mutex_);
    observer = observer_;
  }
  if (observer) observer(outcome);
}

void VXIconfontService::updateIconfont() {
  {
    std::lock_guard lock(mutex_);
    ++updateRequests_;
  }
  (void)setIconfontWithPath(ttfFilePath());
  std::weak_ptr<VXIconfontService> weak = weak_from_this();
  getIconfontVersion(
      [weak](const std::string& version) {
        vx::DispatchQueue::global()->async([weak, version] {
          if (auto self = weak.lock()) self->checkVersion(version);
        });
      },
      [weak](const vx::Error& error) {
        if (auto self = weak.lock()) self->report(error);
      });
}

void VXIconfontService::checkVersion(const std::string& version) {
  const auto stored = VXKVStorage::stringValueForKey(kDefaultIconfontVersion);
  if (stored.isString() && stored.asString() == version && std::filesystem::exists(ttfFilePath())) {
    report(std::nullopt);
    return;
  }
  std::weak_ptr<VXIconfontService> weak = weak_from_this();
  downloadIconfont(
      version,
      [weak, version](const vx::Dictionary& description) {
        vx::DispatchQueue::global()->async([weak, version, description] {
          if (auto self = weak.lock()) self->startDownload(version, description);
        });
      },
      [weak](const vx::Error& error) {
        if (auto self = weak.lock()) self->report(error);
      });
}

void VXIconfontService::getIconfontVersion(VersionSuccess success, VXApiFailureBlock failure) {
  auto request = std::make_shared<VXApiRequest>();
  request->requestWithApiName(
      std::string(kVXIconfontVersionApi), {}, std::string(kVXIconfontApiVersion),
      [success, failure](const vx::Value& result) {
        auto version = textOrNone(result["version"]);
        if (!version || version->empty()) {
          if (failure) failure(iconfontError(VXIconfontErrorMalformedAnswer, "the version answer has no version"));
          return;
        }
        if (success) success(*version);
      },
      failure);
}

void VXIconfontService::downloadIconfont(const std::string& version, DescriptionSuccess success,
                                         VXApiFailureBlock failure) {
  (void)version;
  auto request = std::make_shared<VXApiRequest>();
  request->requestWithApiName(
      std::string(kVXIconfontDescriptionApi), {{"type", vx::Value("ttfIconname")}}, std::string(kVXIconfontApiVersion),
      [success, failure](const vx::Value& result) {
        if (!result.isDictionary()) {
          if (failure) failure(iconfontError(VXIconfontErrorMalformedAnswer, "the font description is no dictionary"));
          return;
        }
        if (success) success(result.asDictionary());
      },
      failure);
}

void VXIconfontService::startDownload(const std::string& version, const vx::Dictionary& description) {
  const vx::Value answer(description);
  const auto md5 = textOrNone(answer["ttfFileMd5"]);
  const auto url = textOrNone(answer["ttf"]);
  const auto nameMap = textOrNone(answer["iconname"]);
  if (!md5 || md5->empty() || !url || !isDownloadURL(*url)) {
    report(iconfontError(VXIconfontErrorMalformedAnswer, "the font description lacks an http(s) \"ttf\" or its MD5"));
    return;
  }
  // The map travels with the font and is kept only with it: a map that is
  // no JSON object would leave every icon without its glyph.
  if (!nameMap || !vx_jsonSerialization(*nameMap).isDictionary()) {
    report(iconfontError(VXIconfontErrorMalformedAnswer, "the font description's \"iconname\" is no JSON object"));
    return;
  }
  auto session = std::make_shared<vx::HttpClient>(vx::DispatchQueue::serial("com.kavo.iconfont.download"));
  {
    std::lock_guard lock(mutex_);
    sessionTtf_ = session;
  }
  vx::HttpRequest request;
  request.url = *url;
  std::weak_ptr<VXIconfontService> weak = weak_from_this();
  session->send(std::move(request), [weak, version, expected = *md5, map = *nameMap](
                                        vx::HttpResponse response, std::optional<vx::Error> error) {
    auto self = weak.lock();
    if (!self) return;
    if (error) {
      self->report(iconfontError(VXIconfontErrorDownloadFailed, "font download failed: " + error->description()));
      return;
    }
    if (response.statusCode < 200 || response.statusCode >= 300) {
      self->report(iconfontError(VXIconfontErrorDownloadFailed,
                                 "font download answered HTTP " + std::to_string(response.statusCode)));
      return;
    }
    self->finishDownload(version, expected, map, response.body);
  });
}

void VXIconfontService::finishDownload(const std::string& version, const std::string& expectedMd5,
                                       const std::string& nameMap, const vx::Bytes& font) {
  // Exact text equality: the digest is announced in lower-case hexadecimal.
  if (vx_md5String(font) != expectedMd5) {
    report(iconfontError(VXIconfontErrorDigestMismatch, "the downloaded font's MD5 differs from \"ttfFileMd5\""));
    return;
  }
  // The new font goes to a file beside the directory first, so a failed
  // write leaves the stored font, version and map untouched.
  namespace fs = std::filesystem;
  const fs::path directory = iconfontDir();
  const fs::path staged = directory.string() + ".download";
  std::error_code ec;
  if (!vx::writeFileAtomically(staged, font).ok()) {
    report(iconfontError(VXIconfontErrorStoreFailed, "the font could not be written"));
    return;
  }
  // A file no font engine can open would leave every icon blank until the
  // next version: the font in place stays instead.
  if (!vx::Font::postScriptNameOfFontFile(staged.string()).ok()) {
    fs::remove(staged, ec);
    report(iconfontError(VXIconfontErrorNotAFont, "the downloaded file is no font"));
    return;
  }
  fs::remove_all(directory, ec);
  (void)vx::createPrivateFolders(directory);  // a folder not made shows as the rename's failure
  fs::rename(staged, ttfFilePath(), ec);
  if (ec) {
    fs::remove(staged, ec);
    report(iconfontError(VXIconfontErrorStoreFailed, "the font could not be moved into place"));
    return;
  }
  VXKVStorage::setStringValue(version, kDefaultIconfontVersion);
  VXKVStorage::setStringValue(nameMap, kDefaultIconfontNameMap);
  auto registered = setIconfontWithPath(ttfFilePath());
  report(registered.ok() ? std::nullopt : std::optional<vx::Error>(registered.error()));
}

std::string VXIconfontService::packagedFontPath() { return vx_business::packagedResourcePath(kPackagedFontName, "ttf"); }

vx::Status VXIconfontService::setIconfontWithPath(const std::string& path) {
  std::string file = path;
  if (file.empty() || !std::filesystem::exists(file)) {
    VXLogInfo(kIconfontLogTag, "Font not found: %s", path.c_str());
    file = packagedFontPath();
    if (file.empty() || !std::filesystem::exists(file)) {
      return iconfontError(VXIconfontErrorFontNotFound, "no icon font at " + path + " and none packaged");
    }
  }
  if (auto name = vx::Font::postScriptNameOfFontFile(file); !name.ok()) {
    return iconfontError(VXIconfontErrorNotAFont, "not a font: " + file);
  }
  (void)vx::Font::unregisterFontFile(file);
  auto registered = vx::Font::registerFontFile(file);
  if (!registered.ok()) {
    VXLogError(kIconfontLogTag, "Failed to load font: %s", registered.error().description().c_str());
    return registered.error();
  }
  return vx::okStatus();
}

std::string VXIconfontService::getDefaultIconMapString() {
  auto text = vx_business::packagedResourceText(kPackagedMapName, "json");
  if (!text.ok()) {
    VXLogWarn(kIconfontLogTag, "%s", text.error().localizedDescription().c_str());
    return {};
  }
  return text.value();
}

std::string VXIconfontService::getIconfontString() {
  const auto stored = VXKVStorage::stringValueForKey(kDefaultIconfontNameMap);
  if (stored.isString() && !stored.asString().empty()) return stored.asString();
  return getDefaultIconMapString();
}

vx::Value VXIconfontService::getIconfontMap() {
  const auto text = getIconfontString();
  if (text.empty()) return {};
  return vx_jsonSerialization(text);
}

std::optional<std::string> VXIconfontService::iconForKey(std::string_view name) {
  const auto map = getIconfontMap();
  const auto& value = map[name];
  if (!value.isString() || value.asString().empty()) return std::nullopt;
  const auto unit = static_cast<char16_t>(vx_hexToIntValue(value.asString()) & 0xFFFF);
  // One UTF-16 unit as UTF-8: a lone surrogate has no UTF-8 form and
  // becomes the replacement character, as a string of it would show.
  const char32_t ch = (unit >= 0xD800 && unit <= 0xDFFF) ? char32_t{0xFFFD} : char32_t{unit};
  std::string out;
  if (ch < 0x80) {
    out.push_back(static_cast<char>(ch));
  } else if (ch < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (ch >> 6)));
    out.push_back(static_cast<char>(0x80 | (ch & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xE0 | (ch >> 12)));
    out.push_back(static_cast<char>(0x80 | ((ch >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (ch & 0x3F)));
  }
  return out;
}
