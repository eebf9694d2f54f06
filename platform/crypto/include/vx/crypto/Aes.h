#pragma once
// AES in the modes the system's protocols use. Keys are 16, 24 or 32 bytes
// (AES-128, -192, -256) and are taken exactly as given: a key of another
// length is an error, never padded or cut. Code that must reproduce a
// zero-padded key from a text does so visibly with zeroFittedKey().
//
// The functions are safe to call from any thread at once; each thread reuses
// one cipher context of its own, so small messages cost little more than the
// cipher itself.

#include <cstddef>

#include "vx/crypto/ByteView.h"
#include "vx/runtime/Result.h"

namespace vx::crypto {

inline constexpr std::size_t kAesBlockSize = 16;

// Padding of the block modes. With None the input must be whole blocks.
enum class Padding { Pkcs7, None };

Result<Bytes> aesEcbEncrypt(ByteView key, ByteView plaintext, Padding padding);
Result<Bytes> aesEcbDecrypt(ByteView key, ByteView ciphertext, Padding padding);

// `iv` is 16 bytes.
Result<Bytes> aesCbcEncrypt(ByteView key, ByteView iv, ByteView plaintext, Padding padding);
Result<Bytes> aesCbcDecrypt(ByteView key, ByteView iv, ByteView ciphertext, Padding padding);

// Counter mode; the same call encrypts and decrypts. `initialCounter` is the
// 16-byte first counter block, incremented as one 128-bit big-endian number.
Result<Bytes> aesCtr(ByteView key, ByteView initialCounter, ByteView data);

// GCM. Encryption answers the ciphertext (as long as the plaintext) followed
// by a tag of `tagLength` bytes: 16, 15, 14, 13, 12, 8 or 4. The nonce is 1
// to 128 bytes; 12 is the usual and most efficient size. Decryption takes the
// same layout and fails with AuthenticationFailed when the tag does not match,
// without returning any plaintext.
inline constexpr std::size_t kGcmMaxNonceLength = 128;
Result<Bytes> aesGcmEncrypt(ByteView key, ByteView nonce, ByteView plaintext, ByteView aad = {},
                            std::size_t tagLength = 16);
Result<Bytes> aesGcmDecrypt(ByteView key, ByteView nonce, ByteView ciphertextAndTag, ByteView aad = {},
                            std::size_t tagLength = 16);

// CCM. Nonce of 7 to 13 bytes; tag of 4, 6, 8, 10, 12, 14 or 16 bytes; the
// same ciphertext-then-tag layout as GCM. The nonce length fixes the largest
// message: 15 - nonce length bytes of length field (13 bytes: 65535).
Result<Bytes> aesCcmEncrypt(ByteView key, ByteView nonce, ByteView plaintext, ByteView aad,
                            std::size_t tagLength);
Result<Bytes> aesCcmDecrypt(ByteView key, ByteView nonce, ByteView ciphertextAndTag, ByteView aad,
                            std::size_t tagLength);

// CMAC with AES; answers the 16-byte MAC.
Result<Bytes> aesCmac(ByteView key, ByteView message);

// Key bytes fitted to `keyLength` the way older stored and exchanged data
// expects: copied, then filled up with zero bytes or cut at `keyLength`.
// Only for compatibility with such data; new formats take exact keys.
Bytes zeroFittedKey(ByteView material, std::size_t keyLength);

}  // namespace vx::crypto
