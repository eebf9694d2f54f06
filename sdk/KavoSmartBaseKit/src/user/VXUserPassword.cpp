#include "user/VXUserPassword.h"

#include "KavoSmartUtil/VXSDKCrypto.h"
#include "user/VXUserErrors.h"

// Both tokens use the padded form. Unpadded RSA of an unsalted digest would
// give the same ciphertext for the same password every time, so anyone who
// saw one could test guessed passwords offline under the public key.
vx::Result<std::string> vxUserEncryptPasswordDigest(std::string_view password, std::string_view publicKey) {
  auto sealed = vxsdk_hexRSAEncryptWithPublicKey(vxsdk_md5String(password), publicKey);
  if (!sealed) return vxUserPasswordNotEncryptedError();
  return *sealed;
}
