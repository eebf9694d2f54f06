#include "VXKVStorageLibrary/VXKVStringMD5.h"

#include <algorithm>
#include <cctype>

#include "vx/crypto/Digest.h"
#include "vx/crypto/Hex.h"

namespace {

std::string upper(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
  return text;
}

std::string middle16(const std::string& hex32) { return hex32.size() == 32 ? hex32.substr(8, 16) : std::string(); }

}  // namespace

std::string md5VXHNHashToLower32Bit(std::string_view text) {
  auto digest = vx::crypto::md5(vx::crypto::bytesOf(text));
  return digest.ok() ? vx::crypto::hexEncode(digest.value()) : std::string();
}

std::string md5VXHNHashToUpper32Bit(std::string_view text) { return upper(md5VXHNHashToLower32Bit(text)); }
std::string md5VXHNHashToLower16Bit(std::string_view text) { return middle16(md5VXHNHashToLower32Bit(text)); }
std::string md5VXHNHashToUpper16Bit(std::string_view text) { return middle16(md5VXHNHashToUpper32Bit(text)); }
