#include "KavoSmartDeviceCoreKit/VXAlternateNetworkService.h"

#include <algorithm>
#include <cctype>
#include <utility>

#include "../dp/DpLog.h"
#include "AltNetKeys.h"
#include "KavoSmartDeviceCoreKit/VXDeviceCoreError.h"
#include "KavoSmartDeviceCoreKit/VXDeviceCoreNotifier.h"
#include "KavoSmartDeviceCoreKit/VXMessageHandleService.h"
#include "KavoSmartDeviceCoreKit/VXRequestTimeoutManager.h"
#include "KavoSmartUtil/VXSDKUtil.h"
#include "KavoSmartUtil/VXSDKValue.h"
#include "vx/crypto/Aes.h"
#include "vx/crypto/Digest.h"
#include "vx/runtime/Base64.h"
#include "vx/runtime/Json.h"
#include "vx/sys/DispatchQueue.h"

struct VXAlternateNetworkService::KeyPair {
  vx::crypto::P256PrivateKey privateKey;
};

namespace {

namespace req = VXAlternateNetworkRequest;

constexpr std::size_t kTransactionIdLength = 16;
constexpr std::size_t kDerivedKeyLength = 16;
// The highest "resCode" that still counts as success.
constexpr std::int64_t kSettingSuccessLimit = 0;
constexpr std::int64_t kSwitchSuccessLimit = 1;

vx::Error keyAgreementError(const char* why) {
  VXSDKLogError(kVXDeviceCoreLogModule, "wifi key agreement failed: %s", why);
  return vx::Error(kVXDeviceCoreKitErrorDomain, kVXAlternateNetworkErrorKeyAgreement,
                   vxsdk_localizedStringForKey("system_error"));
}

vx::Dictionary dataEnvelope(const char* reqType, vx::Dictionary data) {
  return vx::Dictionary{{"reqType", reqType}, {"data", std::move(data)}};
}

// Success when the device's "data"."resCode" is at most `limit`.
VXAlternateNetworkReplyBlock checkResCode(std::int64_t limit, VXAlternateNetworkReplyBlock success,
                                          VXAlternateNetworkFailureBlock failure) {
  return [limit, success = std::move(success), failure = std::move(failure)](const vx::Dictionary& reply) {
    const vx::Value replyValue(reply);
    const std::int64_t resCode = vxsdk_toInt(replyValue["data"]["resCode"]);
    if (resCode <= limit) {
      if (success) success(reply);
      return;
    }
    const std::string code = std::to_string(resCode);
    if (failure) failure(vxsdk_errorWithCodeString(code, "error: resCode=" + code));
  };
}

vx::Value wifiEntry(const std::string& ssid, const char* secretKey, const std::string& secret) {
  vx::Dictionary entry;
  entry["ssid"] = ssid;
  entry[secretKey] = secret;
  return vx::Value(std::move(entry));
}

void splitList(const std::vector<VXBackupWifiModel>& list, vx::Array& known, vx::Array& added) {
  for (const auto& entry : list) {
    if (entry.ssid.empty()) continue;
    if (!entry.hashValue.empty()) {
      known.push_back(wifiEntry(entry.ssid, "hash", entry.hashValue));
    } else if (!entry.password.empty()) {
      added.push_back(wifiEntry(entry.ssid, "passwd", entry.password));
    }
  }
}

// Runs `task` on the main thread: the time-outs of requests run on the run
// loop of the thread that registers them, and replies (which may start the
// next request) arrive on the MQTT delivery thread.
void onMain(std::function<void()> task) {
  const auto& main = vx::DispatchQueue::main();
  if (main->isCurrent()) {
    task();
  } else {
    main->async(std::move(task));
  }
}

}  // namespace

const std::shared_ptr<VXAlternateNetworkService>& VXAlternateNetworkService::sharedInstance() {
  // Never destroyed: replies may arrive on the delivery thread until exit.
  static const auto* instance = [] {
    auto* created = new std::shared_ptr<VXAlternateNetworkService>(new VXAlternateNetworkService());
    (*created)->observeReplies();
    return created;
  }();
  return *instance;
}

VXAlternateNetworkService::VXAlternateNetworkService() = default;
VXAlternateNetworkService::~VXAlternateNetworkService() = default;

void VXAlternateNetworkService::observeReplies() {
  std::weak_ptr<VXAlternateNetworkService> weak = shared_from_this();
  replyObserver_ =
      vx::NotificationCenter::defaultCenter().addObserver(kNotificationCustomMessage, [weak](const vx::Notification& n) {
        if (auto self = weak.lock()) self->handleResponse(n);
      });
}

// ---- Operations

void VXAlternateNetworkService::getWifiInfoWithDeviceId(const std::string& devId, VXAlternateNetworkReplyBlock success,
                                                        VXAlternateNetworkFailureBlock failure) {
  requestWithDevId(devId, dataEnvelope("wifiInfo", {{"devId", devId}}), req::kRequestProtocol, req::kTimeoutSeconds,
                   std::move(success), std::move(failure));
}

void VXAlternateNetworkService::getAlternateWifiInfoWithDeviceId(const std::string& devId,
                                                                 VXAlternateNetworkReplyBlock success,
                                                                 VXAlternateNetworkFailureBlock failure) {
  requestWithDevId(devId, dataEnvelope("wifiList", {{"devId", devId}}), req::kRequestProtocol, req::kTimeoutSeconds,
                   std::move(success), std::move(failure));
}

void VXAlternateNetworkService::setAlternateWifiListWithDevId(const std::string& devId, const std::string& localKey,
                                                              const std::vector<VXBackupWifiModel>& list,
                                                              VXAlternateNetworkReplyBlock success,
                                                              VXAlternateNetworkFailureBlock failure) {
  vx::Array known;
  vx::Array added;
  splitList(list, known, added);
  if (added.empty()) {
    vx::Dictionary data;
    data["devId"] = devId;
    data["backupList"] = std::move(known);
    requestWithDevId(devId, dataEnvelope("wifiSettingBackup", std::move(data)),
                     req::kRequestProtocol, req::kTimeoutSeconds,
                     checkResCode(kSettingSuccessLimit, std::move(success), failure), failure);
    return;
  }
  vx::Dictionary payload{{"backupList", std::move(known)}, {"newList", std::move(added)}};
  sendEncrypted(devId, "wifiSettingNew", localKey, std::move(payload), req::kTimeoutSeconds, kSettingSuccessLimit,
                std::move(success), std::move(failure));
}

void VXAlternateNetworkService::switchToAlternateWifiWithDevId(const std::string& devId, const std::string& hash,
                                                               VXAlternateNetworkReplyBlock success,
                                                               VXAlternateNetworkFailureBlock failure) {
  requestWithDevId(devId, dataEnvelope("wifiSwitchBackup", {{"devId", devId}, {"hash", hash}}), req::kRequestProtocol,
                   req::kSwitchTimeoutSeconds, checkResCode(kSwitchSuccessLimit, std::move(success), failure),
                   failure);
}

void VXAlternateNetworkService::switchToAlternateWifiWithDevId(const std::string& devId, const std::string& localKey,
                                                               const std::string& ssid, const std::string& password,
                                                               VXAlternateNetworkReplyBlock success,
                                                               VXAlternateNetworkFailureBlock failure) {
  sendEncrypted(devId, "wifiSwitchNew", localKey, {{"ssid", ssid}, {"passwd", password}}, req::kSwitchTimeoutSeconds,
                kSwitchSuccessLimit, std::move(success), std::move(failure));
}

void VXAlternateNetworkService::sendEncrypted(const std::string& devId, std::string reqType, std::string localKey,
                                              vx::Dictionary payload, double timeoutSeconds,
                                              std::int64_t resCodeLimit, VXAlternateNetworkReplyBlock success,
                                              VXAlternateNetworkFailureBlock failure) {
  std::weak_ptr<VXAlternateNetworkService> weak = weak_from_this();
  auto withSecret = [weak, devId, reqType = std::move(reqType), localKey = std::move(localKey),
                     payload = std::move(payload), timeoutSeconds, resCodeLimit, success = std::move(success),
                     failure](const vx::Bytes& secret) {
    auto self = weak.lock();
    if (!self) return;
    auto envelope = encryptedEnvelope(reqType, devId, payload, secret, localKey, makeTransactionId());
    if (!envelope) {
      if (failure) failure(keyAgreementError("the request could not be encrypted"));
      return;
    }
    self->requestWithDevId(devId, *envelope, req::kRequestProtocol, timeoutSeconds,
                           checkResCode(resCodeLimit, success, failure), failure);
  };
  ecdhNegotiationWithDevId(devId, std::move(withSecret), std::move(failure));
}

// ---- Key agreement

bool VXAlternateNetworkService::generateKeyPair() {
  auto privateKey = altnet_detail::generateKeyPair();
  if (!privateKey) return false;
  auto pair = std::make_shared<const KeyPair>(KeyPair{std::move(*privateKey)});
  std::lock_guard lock(mutex_);
  keyPair_ = std::move(pair);
  return true;
}

std::optional<vx::Bytes> VXAlternateNetworkService::publicKeyData() const {
  std::lock_guard lock(mutex_);
  if (!keyPair_) return std::nullopt;
  return altnet_detail::convertSecKeyRefToData(keyPair_->privateKey.publicKey());
}

void VXAlternateNetworkService::ecdhNegotiationWithDevId(const std::string& devId,
                                                         VXAlternateNetworkSecretBlock success,
                                                         VXAlternateNetworkFailureBlock failure) {
  generateKeyPair();  // a failure keeps the previous pair
  std::shared_ptr<const KeyPair> pair;
  {
    std::lock_guard lock(mutex_);
    pair = keyPair_;
  }
  if (!pair) {
    if (failure) failure(keyAgreementError("no key pair"));
    return;
  }
  // This exchange keeps its own pair: a second agreement started before the
  // reply replaces the kept pair but cannot spoil this one's secret.
  const std::string pubkey = vx::base64Encode(altnet_detail::convertSecKeyRefToData(pair->privateKey.publicKey()));
  auto onReply = [pair, success = std::move(success), failure](const vx::Dictionary& reply) {
    const vx::Value replyValue(reply);
    const auto& pubkeyText = replyValue["data"]["pubkey"];
    auto keyData = pubkeyText.isString() ? vx::base64Decode(pubkeyText.asString()) : std::nullopt;
    if (!keyData || keyData->empty()) {
      if (failure) failure(keyAgreementError("the reply carries no device key"));
      return;
    }
    auto remote = altnet_detail::convertDataToSecKeyRef(*keyData);
    auto secret = remote ? altnet_detail::ecdhExchangeWithPrivateKey(&pair->privateKey, *remote) : std::nullopt;
    if (!secret) {
      if (failure) failure(keyAgreementError("the device key gives no secret"));
      return;
    }
    if (success) success(*secret);
  };
  requestWithDevId(devId,
                   dataEnvelope("wifiSecure", {{"devId", devId}, {"curve", req::kCurve}, {"pubkey", pubkey}}),
                   req::kRequestProtocol, req::kTimeoutSeconds, std::move(onReply), std::move(failure));
}

// ---- Envelope

std::string VXAlternateNetworkService::makeTransactionId() {
  std::string uuid = vxsdk_generateUUID();
  uuid.erase(std::remove(uuid.begin(), uuid.end(), '-'), uuid.end());
  uuid.resize(std::min(uuid.size(), kTransactionIdLength));
  std::transform(uuid.begin(), uuid.end(), uuid.begin(), [](unsigned char c) { return std::toupper(c); });
  return uuid;
}

vx::Bytes VXAlternateNetworkService::derivedKey(const vx::Bytes& sharedSecret, std::string_view localKey) {
  auto mac = vx::crypto::hmacSha256(vx::crypto::bytesOf(localKey), sharedSecret);
  if (!mac || mac.value().size() < kDerivedKeyLength) return {};
  return vx::Bytes(mac.value().begin(), mac.value().begin() + kDerivedKeyLength);
}

std::optional<vx::Dictionary> VXAlternateNetworkService::encryptedEnvelope(std::string_view reqType,
                                                                           const std::string& devId,
                                                                           const vx::Dictionary& payload,
                                                                           const vx::Bytes& sharedSecret,
                                                                           std::string_view localKey,
                                                                           const std::string& iv) {
  if (sharedSecret.empty() || localKey.empty() || iv.size() != vx::crypto::kAesBlockSize) return std::nullopt;
  const vx::Bytes key = derivedKey(sharedSecret, localKey);
  if (key.size() != kDerivedKeyLength) return std::nullopt;
  const std::string plaintext = vx::toJson(vx::Value(payload));
  auto ciphertext =
      vx::crypto::aesCbcEncrypt(key, vx::crypto::bytesOf(iv), vx::crypto::bytesOf(plaintext), vx::crypto::Padding::Pkcs7);
  if (!ciphertext) return std::nullopt;
  const std::string data = vx::base64Encode(ciphertext.value());
  auto tag = vx::crypto::hmacSha256(key, vx::crypto::bytesOf(data));
  if (!tag) return std::nullopt;
  return vx::Dictionary{{"reqType", std::string(reqType)},
                        {"devId", devId},
                        {"iv", iv},
                        {"hmac", vx::base64Encode(tag.value())},
                        {"data", data}};
}

// ---- Exchange

void VXAlternateNetworkService::requestWithDevId(const std::string& devId, const vx::Dictionary& params,
                                                 std::int64_t protocol, double timeoutSeconds,
                                                 VXAlternateNetworkReplyBlock success,
                                                 VXAlternateNetworkFailureBlock failure) {
  const std::string tId = makeTransactionId();
  vx::Dictionary envelope = params;
  auto data = envelope.find("data");
  if (data != envelope.end() && data->second.isDictionary()) {
    data->second.set("tId", tId);
  } else {
    envelope["tId"] = tId;
  }
  onMain([devId, tId, envelope = std::move(envelope), protocol, timeoutSeconds, success = std::move(success),
          failure = std::move(failure)] {
    auto& timeouts = VXRequestTimeoutManager::sharedInstance();
    timeouts.addRequestWithId(tId, timeoutSeconds,
                              [success, failure](const vx::Value& response, const std::optional<vx::Error>& error) {
                                if (error) {
                                  if (failure) failure(*error);
                                } else if (!response.isNull() && success) {
                                  success(response.asDictionary());
                                }
                              });
    VXMessageHandleService::sharedInstance()->publishMessage(
        envelope, devId, protocol, [] {},
        [tId](const vx::Error& error) { VXRequestTimeoutManager::sharedInstance().handleResponseWithId(tId, {}, error); });
  });
}

void VXAlternateNetworkService::handleResponse(const vx::Notification& notification) {
  const vx::Value& reply = notification.object;
  std::string tId = vxsdk_toString(reply["tId"]).value_or("");
  if (tId.empty()) tId = vxsdk_toString(reply["data"]["tId"]).value_or("");
  if (tId.empty()) return;
  VXRequestTimeoutManager::sharedInstance().handleResponseWithId(tId, reply, std::nullopt);
}
