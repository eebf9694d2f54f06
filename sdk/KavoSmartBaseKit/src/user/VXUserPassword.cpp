#include "user/VXUserPassword.h"

#include "KavoSmartUtil/VXSDKCrypto.h"
#include "user/VXUserErrors.h"

// The uid token's cloud reads nothing but the unpadded form, so that is what
// it gets. A known weakness of that form: unpadded RSA of an unsalted digest
// is deterministic, so anyone who sees the sent text can test guessed
// passwords offline under the public key that travelled beside it.
vx::Result<std::string> vxUserEncryptPasswordDigest(std::string_view password, std::string_view publicKey,
                                                    VXUserPasswordSeal seal) {
  const std::string digest = vxsdk_md5String(password);
  auto sealed = seal == VXUserPasswordSeal::Unpadded ? vxsdk_hexRSANoPaddingEncryptWithPublicKey(digest, publicKey)
                                                     : vxsdk_hexRSAEncryptWithPublicKey(digest, publicKey);
  if (!sealed) return vxUserPasswordNotEncryptedError();
  return *sealed;
}
