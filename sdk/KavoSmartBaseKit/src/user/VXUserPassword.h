#pragma once
// How a password leaves the phone: its MD5 digest (lower-case hex) encrypted
// with the RSA public key the cloud handed out with a one-time token, as
// lower-case hex. The password itself is never sent or kept.

#include <string>
#include <string_view>

#include "vx/runtime/Result.h"

// `publicKey` as the cloud sends it in "pbKey": PEM, or the bare Base64 of
// the DER key (either the standard or the bare RSA encoding).
vx::Result<std::string> vxUserEncryptPasswordDigest(std::string_view password, std::string_view publicKey);
