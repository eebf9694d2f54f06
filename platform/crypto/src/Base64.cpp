#include "Base64.h"

#include <algorithm>
#include <array>

#include "vx/crypto/CryptoError.h"

namespace vx::crypto::detail {
namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

constexpr std::array<int, 256> decodeTable() {
  std::array<int, 256> table{};
  for (int& v : table) v = -1;
  for (int i = 0; i < 64; ++i) table[static_cast<unsigned char>(kAlphabet[i])] = i;
  return table;
}
constexpr auto kDecode = decodeTable();

}  // namespace

std::string base64EncodeLines(ByteView bytes) {
  std::string text;
  text.reserve((bytes.size() + 2) / 3 * 4 + bytes.size() / 48 + 2);
  std::size_t lineLength = 0;
  for (std::size_t i = 0; i < bytes.size(); i += 3) {
    const std::size_t n = std::min<std::size_t>(3, bytes.size() - i);
    std::uint32_t group = std::uint32_t{bytes[i]} << 16;
    if (n > 1) group |= std::uint32_t{bytes[i + 1]} << 8;
    if (n > 2) group |= bytes[i + 2];
    text += kAlphabet[group >> 18 & 63];
    text += kAlphabet[group >> 12 & 63];
    text += n > 1 ? kAlphabet[group >> 6 & 63] : '=';
    text += n > 2 ? kAlphabet[group & 63] : '=';
    lineLength += 4;
    if (lineLength == 64) {
      text += '\n';
      lineLength = 0;
    }
  }
  if (lineLength > 0) text += '\n';
  return text;
}

Result<Bytes> base64Decode(std::string_view text) {
  auto invalid = [] { return cryptoError(CryptoErrorCode::InvalidEncoding, "invalid Base64 text"); };
  if (text.size() % 4 != 0) return invalid();
  std::size_t padding = 0;
  if (!text.empty() && text.back() == '=') ++padding;
  if (text.size() >= 2 && text[text.size() - 2] == '=') ++padding;
  Bytes bytes;
  bytes.reserve(text.size() / 4 * 3);
  for (std::size_t i = 0; i < text.size(); i += 4) {
    const bool last = i + 4 == text.size();
    const std::size_t symbols = last ? 4 - padding : 4;
    std::uint32_t group = 0;
    for (std::size_t j = 0; j < 4; ++j) {
      int v = 0;
      if (j < symbols) {
        v = kDecode[static_cast<unsigned char>(text[i + j])];
        if (v < 0) return invalid();
      }
      group = group << 6 | static_cast<std::uint32_t>(v);
    }
    bytes.push_back(static_cast<std::uint8_t>(group >> 16));
    if (symbols > 2) bytes.push_back(static_cast<std::uint8_t>(group >> 8));
    if (symbols > 3) bytes.push_back(static_cast<std::uint8_t>(group));
  }
  return bytes;
}

}  // namespace vx::crypto::detail
