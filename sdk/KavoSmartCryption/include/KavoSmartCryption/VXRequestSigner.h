#pragma once
// The request signer of the cloud client: the signing rules of
// VXCloudSigning.h with the bundle identifier and the image secret taken from
// VXAppKeyStore. Stateless; every operation may run on any thread.

#include <optional>
#include <string>
#include <string_view>

#include "KavoSmartCryption/VXCloudSigning.h"
#include "vx/runtime/Value.h"

class VXRequestSigner {
 public:
  // The credentials of this app with the given app secret.
  static VXCloudCredentials credentialsWithAppSecret(std::string appSecret);

  // The first-party signature for the first-party signing app key, the
  // standard signature otherwise. Post data: a dictionary, a text or null.
  static std::string signWithAppKey(std::string_view appKey, std::string_view appSecret, std::string_view ecode,
                                    const vx::Dictionary& commonParams, const vx::Value& postData);
  // App key, ecode and post data are not used.
  static std::string firstPartySignWithAppKey(std::string_view appKey, std::string_view appSecret,
                                              std::string_view ecode, const vx::Dictionary& commonParams,
                                              const vx::Value& postData);
  // App key and ecode are not used.
  static std::string standardSignWithAppKey(std::string_view appKey, std::string_view appSecret,
                                            std::string_view ecode, const vx::Dictionary& commonParams,
                                            const vx::Value& postData);
  // The post-data key takes the app secret of VXAppKeyStore.
  static std::string postDataKeyWithEcode(std::string_view ecode, std::string_view requestId);
  // Base64 of the log channel's ciphertext; none when it cannot be made.
  static std::optional<std::string> encryptLogPostData(const vx::Dictionary& postData, std::string_view appSecret,
                                                       std::string_view requestId);
};

class VXDigestHelper {
 public:
  static std::string md5HexOfString(std::string_view text);
  static std::string md5HexOfData(const vx::Bytes& data);
  static std::string reorderedMd5OfString(std::string_view text);
};

// The maker's first-party app keys. Their values are configuration of the
// build; these are this build's.
inline constexpr const char* kVXFirstPartySigningAppKey = "kv";
inline constexpr const char* kVXFirstPartyAppKey = "kavo0first0party0app";

class VXAppKeyCheck {
 public:
  static bool isFirstPartySigningKey(std::string_view appKey);
  static bool isFirstPartyAppKey(std::string_view appKey);
  static bool hasEcode(std::string_view ecode, std::string_view sid);
};
