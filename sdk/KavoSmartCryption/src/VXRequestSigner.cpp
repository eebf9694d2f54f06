#include "KavoSmartCryption/VXRequestSigner.h"

#include "KavoSmartCryption/VXAppKeyStore.h"
#include "KavoSmartCryption/VXCryptionUtils.h"
#include "vx/crypto/Digest.h"
#include "vx/crypto/Hex.h"

VXCloudCredentials VXRequestSigner::credentialsWithAppSecret(std::string appSecret) {
  const auto& store = VXAppKeyStore::sharedInstance();
  return VXCloudCredentials{store->bundleId(), store->secretPicKey(), std::move(appSecret)};
}

std::string VXRequestSigner::signWithAppKey(std::string_view appKey, std::string_view appSecret,
                                            std::string_view ecode, const vx::Dictionary& commonParams,
                                            const vx::Value& postData) {
  if (VXAppKeyCheck::isFirstPartySigningKey(appKey)) {
    return firstPartySignWithAppKey(appKey, appSecret, ecode, commonParams, postData);
  }
  return standardSignWithAppKey(appKey, appSecret, ecode, commonParams, postData);
}

std::string VXRequestSigner::firstPartySignWithAppKey(std::string_view, std::string_view appSecret, std::string_view,
                                                      const vx::Dictionary& commonParams, const vx::Value&) {
  return vxCloudFirstPartySign(credentialsWithAppSecret(std::string(appSecret)), commonParams);
}

std::string VXRequestSigner::standardSignWithAppKey(std::string_view, std::string_view appSecret, std::string_view,
                                                    const vx::Dictionary& commonParams, const vx::Value& postData) {
  return vxCloudStandardSign(credentialsWithAppSecret(std::string(appSecret)), commonParams, postData);
}

std::string VXRequestSigner::postDataKeyWithEcode(std::string_view ecode, std::string_view requestId) {
  return vxCloudPostDataKey(credentialsWithAppSecret(VXAppKeyStore::sharedInstance()->secretKey()), ecode,
                            requestId);
}

std::optional<std::string> VXRequestSigner::encryptLogPostData(const vx::Dictionary& postData,
                                                               std::string_view appSecret,
                                                               std::string_view requestId) {
  return vxCloudEncryptLogPostData(credentialsWithAppSecret(std::string(appSecret)), postData, requestId);
}

std::string VXDigestHelper::md5HexOfString(std::string_view text) { return md5HexOfData(vx::Bytes(text.begin(), text.end())); }

std::string VXDigestHelper::md5HexOfData(const vx::Bytes& data) {
  auto digest = vx::crypto::md5(data);
  if (!digest.ok()) return {};
  return vx::crypto::hexEncode(digest.value());
}

std::string VXDigestHelper::reorderedMd5OfString(std::string_view text) { return vxCloudReorderedMd5(text); }

bool VXAppKeyCheck::isFirstPartySigningKey(std::string_view appKey) { return appKey == kVXFirstPartySigningAppKey; }

bool VXAppKeyCheck::isFirstPartyAppKey(std::string_view appKey) {
  return appKey == kVXFirstPartySigningAppKey || appKey == kVXFirstPartyAppKey;
}

bool VXAppKeyCheck::hasEcode(std::string_view ecode, std::string_view sid) { return !ecode.empty() && !sid.empty(); }
