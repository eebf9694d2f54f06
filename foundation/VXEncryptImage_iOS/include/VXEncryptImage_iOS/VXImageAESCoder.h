#pragma once
// Encryption of pictures and media files that the cloud keeps under a key of
// their own, in the one layout every side reads and writes:
//
//   offset  size  content
//   0       4     reserved, zero
//   4       16    initialisation vector
//   20      4     plain length, unsigned 32-bit little-endian (not checked on read)
//   24      40    reserved, zero
//   64      rest  AES-CBC with PKCS#7 padding of the whole plain data
//
// The AES key is the UTF-8 bytes of the key text: 1..16 bytes are zero-filled
// to AES-128, 17..32 bytes to AES-256; an empty or longer key is refused.
//
// The coder also keeps the process-wide registry telling the picture loader
// which picture (by cache key) is encrypted and with which key. Keys live in
// memory only: they are never written to disk nor logged.
//
// Every operation is safe from any thread at once.

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "vx/runtime/Result.h"
#include "vx/runtime/Value.h"
#include "vx/ui/Image.h"

inline constexpr const char kVXImageAESCoderErrorDomain[] = "VXImageAESCoder";

// Why an encryption or decryption failed (codes of the domain above).
enum VXImageAESCoderError : std::int64_t {
  VXImageAESCoderErrorEmptyData = 1,    // no plain data, or no cipher text after the header
  VXImageAESCoderErrorShortData = 2,    // not even a header and one byte
  VXImageAESCoderErrorBadKey = 3,       // key empty or longer than 32 bytes
  VXImageAESCoderErrorBadIV = 4,        // the vector is not 16 bytes
  VXImageAESCoderErrorCipher = 5,       // wrong length or padding: almost always a wrong key
  VXImageAESCoderErrorTooLarge = 6,     // plain data beyond the 32-bit length field
  VXImageAESCoderErrorNoRandom = 7,     // the secure random source failed
  VXImageAESCoderErrorNotImage = 8,     // decrypted bytes are no picture / image cannot be encoded
};

class VXImageAESCoder {
 public:
  static constexpr std::size_t kHeaderLength = 64;
  static constexpr std::size_t kIVOffset = 4;
  static constexpr std::size_t kIVLength = 16;
  static constexpr std::size_t kLengthOffset = 20;
  static constexpr std::size_t kMaxKeyLength = 32;

  VXImageAESCoder() = delete;

  // ---- Coding (null on failure, as callers expect)
  static std::optional<vx::Bytes> encryptData(const vx::Bytes& data, std::string_view encryptKey);
  static std::optional<vx::Bytes> encryptImageWithImage(const vx::ImageRef& image, std::string_view encryptKey);
  static std::optional<vx::Bytes> decryptWithData(const vx::Bytes& data, std::string_view encryptKey);
  // Scale 1, first frame; null when decryption fails or the bytes are no picture.
  static vx::ImageRef decryptImageWithData(const vx::Bytes& data, std::string_view encryptKey);
  // 16 fresh bytes from the secure random source (empty if it fails).
  static vx::Bytes randomIV();
  // operation 0 encrypts, 1 decrypts; AES-CBC with PKCS#7.
  static std::optional<vx::Bytes> vx_aesOperation(int operation, const vx::Bytes& data, const vx::Bytes& keyData,
                                                  const vx::Bytes& ivData);

  // ---- The same with the reason of a failure, for callers that report it.
  static vx::Result<vx::Bytes> encrypt(const vx::Bytes& data, std::string_view encryptKey);
  // Encrypts with the given vector (for reproducible output in tests and tools).
  static vx::Result<vx::Bytes> encrypt(const vx::Bytes& data, std::string_view encryptKey, const vx::Bytes& iv);
  static vx::Result<vx::Bytes> decrypt(const vx::Bytes& data, std::string_view encryptKey);
  static vx::Result<vx::Bytes> aesOperation(int operation, const vx::Bytes& data, const vx::Bytes& keyData,
                                            const vx::Bytes& ivData);

  // ---- Key registry
  // A null key removes the entry; an empty picture key is ignored.
  static void setEncryptKey(const std::optional<std::string>& encryptKey, std::string_view imagePath);
  static std::optional<std::string> encryptKeyForImagePath(std::string_view imagePath);
  // A copy of the registry as it is now.
  static std::map<std::string, std::string> encryptKeyMap();
};
