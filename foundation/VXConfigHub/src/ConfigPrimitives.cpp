#include "ConfigPrimitives.h"

#include "KavoSmartUtil/KavoSmartUtil.h"
#include "VXConfigHub/VXConfigHubSettings.h"
#include "VXFoundationKit_iOS/VXCrypto.h"

namespace vxconfig {

// The utility library names stored files this way elsewhere too.
std::string md5Hex(std::string_view text) { return vxsdk_md5String(text); }

std::string sha1Hex(std::string_view text) { return vx_sha1String(text); }

namespace {
// Key size 0 of the wrappers: AES-128, ECB, PKCS#7, no vector.
constexpr std::int64_t kAes128 = 0;

vx::Result<vx::Bytes> cipherResult(std::optional<vx::Bytes> out, const char* what) {
  if (out) return std::move(*out);
  return malformed(std::string("stored configuration cannot be ") + what);
}
}  // namespace

vx::Result<vx::Bytes> aes128EcbEncrypt(const vx::Bytes& key, const vx::Bytes& plain) {
  return cipherResult(VXAESImpl::encryptData(plain, key, kAes128), "encrypted");
}

vx::Result<vx::Bytes> aes128EcbDecrypt(const vx::Bytes& key, const vx::Bytes& cipher) {
  return cipherResult(VXAESImpl::decryptData(cipher, key, kAes128), "decrypted");
}

vx::Error malformed(std::string message) {
  return vx::Error(std::string(kVXConfigHubErrorDomain), VXConfigHubErrorMalformed, std::move(message));
}

}  // namespace vxconfig
