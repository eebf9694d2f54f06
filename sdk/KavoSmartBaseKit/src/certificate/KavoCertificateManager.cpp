#include "KavoSmartBaseKit/KavoCertificateManager.h"

#include <filesystem>
#include <fstream>
#include <iterator>

#include "KavoSmartBaseKit/KavoSmartSDK.h"
#include "KavoSmartBaseKit/VXSDKLog.h"
#include "KavoSmartUtil/VXSDKCrypto.h"
#include "KavoSmartUtil/VXSDKUtil.h"
#include "vx/crypto/Digest.h"
#include "vx/crypto/Hex.h"
#include "vx/net/HttpClient.h"
#include "vx/runtime/Base64.h"
#include "vx/runtime/Json.h"
#include "vx/runtime/ValueCodec.h"
#include "vx/sys/Bundle.h"
#include "vx/sys/DispatchQueue.h"

namespace {

constexpr const char* kCertificateLogTag = "KavoCertificate";
constexpr std::size_t kExchangeKeyLength = 32;
constexpr std::size_t kCertificateIvLength = 16;

std::mutex& settingsMutex() {
  static std::mutex m;
  return m;
}

KavoCertificateSettings& currentSettings() {
  static KavoCertificateSettings s = KavoCertificateSettings::defaults();
  return s;
}

std::mutex& sharedMutex() {
  static std::mutex m;
  return m;
}

std::shared_ptr<KavoCertificateManager>& sharedSlot() {
  static std::shared_ptr<KavoCertificateManager> slot;
  return slot;
}

// Models with a domain, by domain; a later element with the same domain wins.
VXCertificateMap certificatesByDomain(const vx::Array& list) {
  VXCertificateMap out;
  for (const auto& element : list) {
    auto model = vx::recordFromValue<VXCertificateModel>(element);
    if (!model || model.value().domain.empty()) continue;
    std::string domain = model.value().domain;
    out.insert_or_assign(std::move(domain), std::move(model).value());
  }
  return out;
}

vx::Error answerError(std::int64_t code, const char* text) {
  return vx::Error(kKavoCertificateErrorDomain, code, text);
}

std::optional<vx::Bytes> readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  return vx::Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::shared_ptr<vx::Bundle> sdkBundle() { return vx::Bundle::bundleNamed(kVXSDKResourceBundleName); }

}  // namespace

// --- creation and settings ---------------------------------------------------------

KavoCertificateManager::KavoCertificateManager() : settings_(settings()) {}

KavoCertificateManager::~KavoCertificateManager() {
  vx::NotificationCenter::defaultCenter().removeObserver(this);
}

std::shared_ptr<KavoCertificateManager> KavoCertificateManager::sharedInstance() {
  std::lock_guard lock(sharedMutex());
  auto& slot = sharedSlot();
  if (!slot) {
    slot = std::make_shared<KavoCertificateManager>();
    slot->start();
  }
  return slot;
}

KavoCertificateSettings KavoCertificateManager::settings() {
  std::lock_guard lock(settingsMutex());
  return currentSettings();
}

void KavoCertificateManager::setSettings(KavoCertificateSettings settings) {
  std::lock_guard lock(settingsMutex());
  currentSettings() = std::move(settings);
}

void KavoCertificateManager::resetForTesting() {
  std::shared_ptr<KavoCertificateManager> dropped;
  {
    std::lock_guard lock(sharedMutex());
    dropped.swap(sharedSlot());
  }
  setSettings(KavoCertificateSettings::defaults());
}

void KavoCertificateManager::start() {
  vxsdk_removeUserDefault(settings_.legacyStoreKey);
  if (auto bundle = sdkBundle()) {
    const std::string legacy = bundle->pathForResource(settings_.legacyPackagedListName, "");
    std::error_code ignored;
    if (!legacy.empty()) std::filesystem::remove(legacy, ignored);
  }
  fetchCertificate();
  auto& center = vx::NotificationCenter::defaultCenter();
  center.removeObserver(this);
  center.addObserver(std::static_pointer_cast<KavoCertificateManager>(shared_from_this()),
                     kKavoCertificateManagerSetNowDataNotification,
                     [](KavoCertificateManager& self, const vx::Notification&) { self.setNowData(); });
}

const std::shared_ptr<VXECDHService>& KavoCertificateManager::ecdhService() {
  std::lock_guard lock(mutex_);
  if (!ecdhService_) ecdhService_ = std::make_shared<VXECDHService>();
  return ecdhService_;
}

VXCertificateMap KavoCertificateManager::certifates() const {
  std::lock_guard lock(mutex_);
  return certifates_;
}

void KavoCertificateManager::replaceCertificates(VXCertificateMap certificates) {
  std::lock_guard lock(mutex_);
  certifates_ = std::move(certificates);
}

// --- the decision --------------------------------------------------------------------

bool KavoCertificateManager::isLegalWithHost(std::string_view host, const vx::ServerTrust& serverTrust) {
  const auto& sdk = KavoSmartSDK::sharedInstance();
  if (!sdk->useSSLPinning()) return true;
  if (sdk->debugMode()) {
    bool closed = false;
    if (vx::readValue(vxsdk_getUserDefault(kKavoCloseSSLPinningKey), closed) && closed) return true;
  }
  if (host.empty()) {
    VXSDKLogError(kCertificateLogTag, "host is nil!");
    return true;
  }
  const std::string hostName(host);
  const std::string fingerprint = sha256WithcertData(serverTrust.leafCertificate());
  std::optional<VXCertificateModel> entry;
  {
    std::lock_guard lock(mutex_);
    if (auto found = certifates_.find(hostName); found != certifates_.end()) entry = found->second;
  }
  if (!entry) {
    sendWithType(KavoCertificateEventNoEntry, hostName);
    VXSDKLogInfo(kCertificateLogTag, "certificate is not include ,host = %s", hostName.c_str());
    return true;
  }
  if (entry->isOutOfDate()) {
    VXSDKLogWarn(kCertificateLogTag, "certificate is out of date");
    sendWithType(KavoCertificateEventOutOfDate, hostName);
    updateCertificate();
    VXSDKLogInfo(kCertificateLogTag, "certificate success");
    return true;
  }
  const auto pinned = entry->sha256s();
  if (std::find(pinned.begin(), pinned.end(), fingerprint) != pinned.end()) {
    sendWithType(KavoCertificateEventMatched, hostName);
    return true;
  }
  VXSDKLogWarn(kCertificateLogTag, "certificate is iscorrect. request to fetch new certificate");
  sendWithType(KavoCertificateEventMismatch, hostName);
  updateCertificate();
  return false;
}

std::string KavoCertificateManager::sha256WithcertData(const vx::Bytes& data) {
  auto digest = vx::crypto::sha256(data);
  return digest ? vx::crypto::hexEncode(digest.value()) : std::string();
}

void KavoCertificateManager::setNowData() {
  const double now = vx::Clock::shared()->wallTime().secondsSince1970;
  std::lock_guard lock(mutex_);
  for (auto& [domain, model] : certifates_) {
    for (auto& cert : model.certs) cert.eTime = now;
  }
}

// --- storage -------------------------------------------------------------------------

void KavoCertificateManager::fetchCertificate() {
  VXSDKLogInfo(kCertificateLogTag, "fetchCertificate begin");
  std::optional<std::string> storedText;
  const vx::Value stored = vxsdk_getUserDefault(settings_.storeKey);
  if (stored.isString()) {
    if (auto sealed = vx::base64Decode(stored.asString())) {
      if (auto plain = vxsdk_aes256DecryptWithKey(*sealed, settings_.effectiveCacheKey())) {
        storedText = std::string(plain->begin(), plain->end());
      }
    }
  }

  vx::Array list;
  if (storedText) {
    auto parsed = vx::parseJson(*storedText, vx::JsonReadOptions{.allowFragments = false});
    if (!parsed || !parsed.value().isArray()) return;  // unreadable: keep the list in memory
    list = parsed.value().asArray();
  } else if (auto bundle = sdkBundle()) {
    const std::string path = bundle->pathForResource(settings_.packagedListName, "");
    if (auto sealed = path.empty() ? std::nullopt : readFile(path)) {
      if (auto plain = vxsdk_aes256DecryptWithKey(*sealed, settings_.effectiveCacheKey())) {
        auto parsed = vx::parseJson(std::string_view(reinterpret_cast<const char*>(plain->data()), plain->size()));
        if (parsed && parsed.value().isArray()) list = parsed.value().asArray();
      }
    }
  }
  replaceCertificates(certificatesByDomain(list));
}

void KavoCertificateManager::saveCerts(const std::vector<VXCertificateModel>& certs) {
  vx::Array list;
  for (const auto& model : certs) list.push_back(vx::recordToValue(model));
  const std::string text = vx::toJson(vx::Value(std::move(list)));
  const vx::Bytes plain(text.begin(), text.end());
  if (auto sealed = vxsdk_aes256EncryptWithKey(plain, settings_.effectiveCacheKey())) {
    vxsdk_setUserDefault(vx::base64Encode(*sealed), settings_.storeKey);
  }
}

// --- the exchange with the certificate service ---------------------------------------

void KavoCertificateManager::updateCertificate() {
  if (isRequestCertificate_.exchange(true)) return;
  std::weak_ptr<KavoCertificateManager> weakSelf =
      std::static_pointer_cast<KavoCertificateManager>(shared_from_this());
  getCertificatesWithComplete(
      [weakSelf](const VXCertificateMap& certificates) {
        auto self = weakSelf.lock();
        if (!self || certificates.empty()) return;
        self->replaceCertificates(certificates);
        std::vector<VXCertificateModel> models;
        for (const auto& [domain, model] : certificates) models.push_back(model);
        self->saveCerts(models);
      },
      [weakSelf](const std::optional<vx::Error>&) {
        if (auto self = weakSelf.lock()) self->isRequestCertificate_ = false;
      });
}

std::string KavoCertificateManager::serviceUrl() const {
  const bool release = KavoSmartSDK::sharedInstance()->env() == 2;
  return (release ? settings_.releaseServiceAddress : settings_.preReleaseServiceAddress) + kKavoCertificateServicePath;
}

vx::HttpClient& KavoCertificateManager::httpClient() {
  std::lock_guard lock(mutex_);
  // Standard trust evaluation only: no pinning hook on the fetch of the pins.
  if (!client_) client_ = std::make_unique<vx::HttpClient>(vx::DispatchQueue::serial("com.kavo.certificate.session"));
  return *client_;
}

void KavoCertificateManager::getCertificatesWithComplete(Completion complete, Failure failure) {
  const auto& sdk = KavoSmartSDK::sharedInstance();
  vx::Dictionary body{{"os", "IOS"}, {"sdkVersion", kVXHomeSDKVersion}, {"isSdk", sdk->channel().empty()}};
  if (auto pubKey = ecdhService()->base64EncodedPubKey()) body["pubKey"] = *pubKey;
  const std::string text = vx::toJson(vx::Value(std::move(body)));

  vx::HttpRequest request;
  request.url = serviceUrl();
  request.method = "POST";
  request.setHeader("Content-Type", "application/json");
  request.body.assign(text.begin(), text.end());

  std::weak_ptr<KavoCertificateManager> weakSelf =
      std::static_pointer_cast<KavoCertificateManager>(shared_from_this());
  httpClient().send(std::move(request), [weakSelf, complete = std::move(complete), failure = std::move(failure)](
                                            vx::HttpResponse response, std::optional<vx::Error> error) {
    if (auto self = weakSelf.lock()) self->handleServiceAnswer(response, std::move(error), complete, failure);
  });
}

void KavoCertificateManager::finishFetch(const Failure& failure, std::optional<vx::Error> error) {
  sendWithType(KavoCertificateEventFetchFailed, std::nullopt);
  isRequestCertificate_ = false;
  if (failure) failure(error);
}

void KavoCertificateManager::handleServiceAnswer(const vx::HttpResponse& response, std::optional<vx::Error> error,
                                                 const Completion& complete, const Failure& failure) {
  if (error) {
    VXSDKLogInfo(kCertificateLogTag, "[Certificate] request fail, error = %s", error->description().c_str());
    return finishFetch(failure, std::move(error));
  }
  const std::string_view bodyText(reinterpret_cast<const char*>(response.body.data()), response.body.size());
  auto parsed = vx::parseJson(bodyText);
  if (!parsed) {
    VXSDKLogInfo(kCertificateLogTag, "[Certificate] response data json parse fail, error = %s",
                 parsed.error().description().c_str());
    return finishFetch(failure, parsed.error());
  }
  if (!parsed.value().isDictionary()) {
    VXSDKLogInfo(kCertificateLogTag, "[Certificate] response data type error = %s", parsed.value().typeName());
    return finishFetch(failure, answerError(2001, "response data type error"));
  }
  const vx::Dictionary& answer = parsed.value().asDictionary();
  bool success = false;
  if (auto found = answer.find("success"); found != answer.end()) vx::readValue(found->second, success);
  if (!success) {
    VXSDKLogInfo(kCertificateLogTag, "[Certificate] response data error = %s", "");
    return finishFetch(failure, answerError(2003, "response data success result type error"));
  }

  const vx::Value& result = answer.count("result") ? answer.at("result") : vx::Value();
  auto textAt = [&result](const char* key) {
    if (!result.isDictionary()) return std::string();
    const auto& fields = result.asDictionary();
    auto found = fields.find(key);
    return found != fields.end() && found->second.isString() ? found->second.asString() : std::string();
  };
  const std::string serverKeyText = textAt("pubKey");
  if (serverKeyText.empty()) return finishFetch(failure, std::nullopt);

  // Key agreement, then key = HMAC-SHA256(shared secret, service key bytes)[0, 32).
  const auto serverKey = vx::base64Decode(serverKeyText, vx::Base64Decoding::IgnoreUnknown);
  const auto secret = serverKey ? ecdhService()->ecdhWithServerPubKey(*serverKey) : std::nullopt;
  if (!secret) return finishFetch(failure, std::nullopt);
  auto derived = vx::crypto::hmacSha256(*secret, *serverKey);
  if (!derived || derived.value().size() < kExchangeKeyLength) return finishFetch(failure, std::nullopt);
  const vx::Bytes key(derived.value().begin(), derived.value().begin() + kExchangeKeyLength);

  const auto data = vx::base64Decode(textAt("data"), vx::Base64Decoding::IgnoreUnknown);
  if (!data || data->size() <= kCertificateIvLength) return finishFetch(failure, std::nullopt);
  const vx::Bytes iv(data->begin(), data->begin() + kCertificateIvLength);
  const vx::Bytes cipher(data->begin() + kCertificateIvLength, data->end());
  vx::Error decryptError;
  const auto plain = VXECDHService::aesCTRDecryptData(cipher, iv, key, &decryptError);
  if (!plain) return finishFetch(failure, decryptError);

  auto list = vx::parseJson(std::string_view(reinterpret_cast<const char*>(plain->data()), plain->size()));
  if (!list) {
    VXSDKLogInfo(kCertificateLogTag, "[Certificate] response decode data parse fail, error = %s",
                 list.error().description().c_str());
    return finishFetch(failure, list.error());
  }
  if (!list.value().isArray()) {
    VXSDKLogInfo(kCertificateLogTag, "[Certificate] response data decode type error = %s", list.value().typeName());
    return finishFetch(failure, answerError(2001, "decode response data type error"));
  }
  if (list.value().asArray().empty()) return finishFetch(failure, std::nullopt);

  VXCertificateMap certificates = certificatesByDomain(list.value().asArray());
  sendWithType(KavoCertificateEventFetched, std::nullopt);
  VXSDKLogInfo(kCertificateLogTag, "[Certificate] certificate request success");
  isRequestCertificate_ = false;
  if (complete) complete(certificates);
}

// --- events ------------------------------------------------------------------------------

void KavoCertificateManager::sendWithType(int type, std::optional<std::string> host) {
  vx::Dictionary attributes{{"type", type}};
  if (host) attributes["host"] = *host;
  auto handler = std::make_shared<KavoSmartAPMBatchHandler>(
      [](const vx::Array& batch) { return vx::Value(vx::Dictionary{{"datas", batch}}); });
  vx::Dictionary userInfo{{kKavoSmartAPMEventKey, kKavoCertificateEventId},
                          {kKavoSmartAPMAttributesKey, std::move(attributes)},
                          {kKavoSmartAPMEventIdKey, kKavoCertificateEventTag},
                          {kKavoSmartAPMLimitKey, kKavoCertificateEventLimit},
                          {kKavoSmartAPMHandlerKey, vx::Value(std::move(handler))}};
  vxsdk_dispatch_async_on_main_thread([userInfo = std::move(userInfo)] {
    vxsdk_postNotificationName(kKavoSmartAPMEventNotification, {}, userInfo);
  });
}
