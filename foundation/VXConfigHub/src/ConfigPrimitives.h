#pragma once
// The digests and the cipher the hub's stores need, behind one place, so the
// rest of the hub does not depend on where they come from.

#include <string>
#include <string_view>

#include "vx/runtime/Result.h"
#include "vx/runtime/Value.h"

namespace vxconfig {

// 32 lower-case hexadecimal digits.
std::string md5Hex(std::string_view text);
// 40 lower-case hexadecimal digits.
std::string sha1Hex(std::string_view text);
// AES-128 in ECB mode with PKCS#7 padding.
vx::Result<vx::Bytes> aes128EcbEncrypt(const vx::Bytes& key, const vx::Bytes& plain);
vx::Result<vx::Bytes> aes128EcbDecrypt(const vx::Bytes& key, const vx::Bytes& cipher);

// The module tag of the hub's log records.
inline constexpr const char* kLogTag = "VXConfigHub";

vx::Error malformed(std::string message);

}  // namespace vxconfig
