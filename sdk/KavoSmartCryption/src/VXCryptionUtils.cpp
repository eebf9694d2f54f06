#include "KavoSmartCryption/VXCryptionUtils.h"

#include <algorithm>

#include "vx/crypto/Aes.h"
#include "vx/crypto/Digest.h"
#include "vx/crypto/Hex.h"
#include "vx/runtime/Json.h"
#include "vx/runtime/Utf8.h"

std::optional<std::string> vx_JSONText(const vx::Dictionary& dictionary) {
  auto text = vx_JSONTextWithOptions(dictionary, VXJSONWritingCompact);
  if (!text.ok()) return std::nullopt;
  return std::move(text).value();
}

vx::Result<std::string> vx_JSONTextWithOptions(const vx::Dictionary& dictionary, unsigned options) {
  const auto style = (options & VXJSONWritingPrettyPrinted) ? vx::JsonStyle::Pretty : vx::JsonStyle::Compact;
  return vx::toJsonChecked(vx::Value(dictionary), style);
}

std::string vx_hmacSHA256HexWithKey(std::string_view text, std::string_view key) {
  auto mac = vx::crypto::hmacSha256(vx_bytesOfText(key), vx_bytesOfText(text));
  // An HMAC over memory fails only when the crypto library is unusable; an
  // empty signature then never matches anything.
  if (!mac.ok()) return {};
  return vx::crypto::hexEncode(mac.value());
}

std::string vx_hexStringOfBytes(const std::uint8_t* bytes, std::size_t length) {
  if (bytes == nullptr || length == 0) return {};
  return vx::crypto::hexEncode(VXByteSpan(bytes, length));
}

namespace {

constexpr std::size_t kAes128KeyLength = 16;

}  // namespace

std::optional<vx::Bytes> vx_aes128Operation(VXAesOperation operation, VXByteSpan data, std::string_view key,
                                            std::string_view /*iv: no effect in ECB mode*/) {
  if (key.empty()) return std::nullopt;
  const vx::Bytes fitted =
      vx::crypto::zeroFittedKey(vx_bytesOfText(key.substr(0, std::min(key.size(), kAes128KeyLength))),
                                kAes128KeyLength);
  auto out = operation == VXAesOperation::Encrypt
                 ? vx::crypto::aesEcbEncrypt(fitted, data, vx::crypto::Padding::Pkcs7)
                 : vx::crypto::aesEcbDecrypt(fitted, data, vx::crypto::Padding::Pkcs7);
  if (!out.ok()) return std::nullopt;
  return std::move(out).value();
}

std::optional<vx::Bytes> vx_aes128EcbEncryptWithKey(VXByteSpan data, std::string_view key) {
  return vx_aes128Operation(VXAesOperation::Encrypt, data, key, {});
}

std::optional<vx::Bytes> vx_aes128EcbEncryptWithKey(VXByteSpan data, std::string_view key, std::string_view iv) {
  return vx_aes128Operation(VXAesOperation::Encrypt, data, key, iv);
}

std::optional<vx::Bytes> vx_aes128EcbDecryptWithKey(VXByteSpan data, std::string_view key) {
  return vx_aes128Operation(VXAesOperation::Decrypt, data, key, {});
}

std::string vx_utf8StringRepairingInvalid(VXByteSpan data) {
  const std::string_view text(reinterpret_cast<const char*>(data.data()), data.size());
  if (vx::isValidUtf8(text)) return std::string(text);
  const vx::Bytes repaired = vx_dataRepairingInvalidUTF8(data);
  return std::string(repaired.begin(), repaired.end());
}

namespace {

// How many bytes a lead byte announces; 0 for a byte that cannot lead
// (a continuation byte, 0xFE, 0xFF).
std::size_t announcedLength(std::uint8_t lead) {
  if (lead < 0x80) return 1;
  if ((lead & 0xE0) == 0xC0) return 2;
  if ((lead & 0xF0) == 0xE0) return 3;
  if ((lead & 0xF8) == 0xF0) return 4;
  if ((lead & 0xFC) == 0xF8) return 5;
  if ((lead & 0xFE) == 0xFC) return 6;
  return 0;
}

// Output is gathered in a small buffer and appended in pieces, so a long
// frame does not grow the result one byte at a time.
class ChunkedWriter {
 public:
  explicit ChunkedWriter(vx::Bytes& out) : out_(out) {}
  ~ChunkedWriter() { flush(); }
  void write(const std::uint8_t* bytes, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) {
      if (used_ == sizeof buffer_) flush();
      buffer_[used_++] = bytes[i];
    }
  }
  void flush() {
    out_.insert(out_.end(), buffer_, buffer_ + used_);
    used_ = 0;
  }

 private:
  vx::Bytes& out_;
  std::uint8_t buffer_[1024];
  std::size_t used_ = 0;
};

}  // namespace

vx::Bytes vx_dataRepairingInvalidUTF8(VXByteSpan data) {
  if (data.empty()) return {};
  static constexpr std::uint8_t kReplacement[] = {0xEF, 0xBF, 0xBD};
  vx::Bytes out;
  out.reserve(data.size());
  {
    ChunkedWriter writer(out);
    std::size_t i = 0;
    while (i < data.size()) {
      const std::uint8_t lead = data[i];
      const std::size_t length = announcedLength(lead);
      if (length == 1) {
        writer.write(&data[i], 1);
        ++i;
        continue;
      }
      if (length == 0) {
        writer.write(kReplacement, sizeof kReplacement);
        ++i;
        continue;
      }
      if (data.size() - i < length) break;  // cut at the end: dropped
      bool continuations = true;
      for (std::size_t k = 1; k < length; ++k) continuations = continuations && (data[i + k] & 0xC0) == 0x80;
      const std::string_view sequence(reinterpret_cast<const char*>(&data[i]), length);
      if (continuations && vx::isValidUtf8(sequence)) {
        writer.write(&data[i], length);
      } else {
        writer.write(kReplacement, sizeof kReplacement);
      }
      i += length;
    }
  }
  return out;
}
