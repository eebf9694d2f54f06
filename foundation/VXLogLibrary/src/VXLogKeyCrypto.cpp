#include "VXLogKeyCrypto.h"

#include "VXFoundationKit_iOS/VXCrypto.h"

std::string vxLogUnmaskKey(char* bytes, unsigned char mask) { return vxUnmaskString(bytes, mask).value_or(""); }

std::string vxLogAES128EncryptToHex(std::string_view text, std::string_view key) {
  return vx_AES128EncryptWithKey(text, key).value_or("");
}

std::optional<std::string> vxLogAES128DecryptFromHex(std::string_view hex, std::string_view key) {
  return vx_AES128DecryptWithKey(hex, key);
}
