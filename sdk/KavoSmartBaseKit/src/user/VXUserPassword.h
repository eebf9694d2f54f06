#pragma once
// How a password leaves the phone: its MD5 digest (lower-case hex) encrypted
// with the RSA public key the cloud handed out with a one-time token, as
// lower-case hex. The password itself is never sent or kept.

#include <string>
#include <string_view>

#include "vx/runtime/Result.h"

// The RSA form the token's cloud call reads: the user-name token's password
// goes padded (PKCS#1 v1.5), the uid token's unpadded.
enum class VXUserPasswordSeal { Padded, Unpadded };

// `publicKey` as the cloud sends it in "pbKey": PEM, or the bare Base64 of
// the DER key (either the standard or the bare RSA encoding).
vx::Result<std::string> vxUserEncryptPasswordDigest(std::string_view password, std::string_view publicKey,
                                                    VXUserPasswordSeal seal);
