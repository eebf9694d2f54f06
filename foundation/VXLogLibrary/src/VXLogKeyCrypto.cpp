#include "VXLogKeyCrypto.h"

#include "VXFoundationKit_iOS/VXCrypto.h"
#include "vx/crypto/Hex.h"

std::string vxLogUnmaskKey(char* bytes, unsigned char mask) { return vxUnmaskString(bytes, mask).value_or(""); }

std::string vxLogAES128EncryptToHex(std::string_view text, std::string_view key) {
  // The bytes form and the platform's hex writer: every record goes through
  // here, and the hex step is the larger part of the cost.
  auto cipher = vx_AES128EncryptWithKey(vx::Bytes(text.begin(), text.end()), key);
  return cipher ? vx::crypto::hexEncode(*cipher) : std::string();
}

std::optional<std::string> vxLogAES128DecryptFromHex(std::string_view hex, std::string_view key) {
  return vx_AES128DecryptWithKey(hex, key);
}
