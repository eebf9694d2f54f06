#pragma once
// Digests, HMACs, AES and RSA in the one-call forms the SDK kits use. Every
// operation that fails gives nothing (an empty optional), never a partial result.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "vx/runtime/Error.h"
#include "vx/runtime/Value.h"

// Errors of the calls below that check their own arguments; failures of the
// cipher itself keep the crypto layer's error.
inline constexpr const char* kVXSDKCryptoErrorDomain = "com.kavo.sdk.crypto";
inline constexpr std::int64_t kVXSDKCryptoErrorArgument = 1;

std::string vxsdk_md5String(std::string_view text);  // 32 lower-case hex digits
std::string vxsdk_sha256String(std::string_view text);  // 64 lower-case hex digits
vx::Bytes vxsdk_hmacSHA256DataWithKey(const vx::Bytes& data, std::string_view key);
vx::Bytes vxsdk_hmacSHA256DataWithKeyData(const vx::Bytes& data, const vx::Bytes& key);

// AES-128 with a 16-byte key and no IV: ECB with PKCS#7 padding, the form
// device protocols expect.
std::optional<vx::Bytes> vxsdk_aes128EncryptWithKeyData(const vx::Bytes& data, const vx::Bytes& key);
std::optional<vx::Bytes> vxsdk_aes128DecryptWithKeyData(const vx::Bytes& data, const vx::Bytes& key);
// AES-128-CBC with PKCS#7 padding and a 16-byte IV.
std::optional<vx::Bytes> vxsdk_aes128CBCEncryptWithKeyData(const vx::Bytes& data, const vx::Bytes& key,
                                                           const vx::Bytes& iv);

// AES-128-GCM as device protocols use it: a 16-byte key, a 12-byte nonce
// (`iv`) and additional data `add` (may be empty). Encryption gives the
// ciphertext followed by the 16-byte tag; decryption takes that layout and
// gives nothing, with `error` set, when the tag does not match (or the key,
// nonce or length is wrong). A nonce must never repeat under one key.
std::optional<vx::Bytes> vxsdk_aes128GCMEncryptWithKeyData(const vx::Bytes& data, const vx::Bytes& key,
                                                           const vx::Bytes& iv, const vx::Bytes& add,
                                                           vx::Error* error = nullptr);
std::optional<vx::Bytes> vxsdk_aes128GCMDencryptWithKeyData(const vx::Bytes& data, const vx::Bytes& key,
                                                            const vx::Bytes& iv, const vx::Bytes& add,
                                                            vx::Error* error = nullptr);

// Byte-wise XOR of the data with the key, the key repeated as often as
// needed; an empty key leaves the data unchanged. Its own inverse.
vx::Bytes vxsdk_xorEncodeData(const vx::Bytes& data, const vx::Bytes& keyData);

// AES-256 for data the SDK keeps for itself (only the same key decrypts):
// GCM with a fresh random 12-byte nonce in front of the ciphertext and a
// 16-byte tag after it, so tampered data fails to decrypt. The key is 32
// bytes, or a 32-character text whose UTF-8 bytes are the key.
std::optional<vx::Bytes> vxsdk_aes256EncryptWithKeyData(const vx::Bytes& data, const vx::Bytes& key);
std::optional<vx::Bytes> vxsdk_aes256DecryptWithKeyData(const vx::Bytes& data, const vx::Bytes& key);
std::optional<vx::Bytes> vxsdk_aes256EncryptWithKey(const vx::Bytes& data, std::string_view key);
std::optional<vx::Bytes> vxsdk_aes256DecryptWithKey(const vx::Bytes& data, std::string_view key);

// RSA under a public key given as PEM text or its bare Base64 body, as
// lower-case hex. The padded form uses PKCS#1 v1.5 and cuts long input into
// blocks. The unpadded form encrypts one block as the cloud's token check
// expects it (the text, at most one byte shorter than the key, zero-filled in
// front to the key size). It is deterministic: the same text always gives the
// same hex, so a guessable text can be confirmed by anyone holding the public
// key. Only for peers that read nothing else.
std::optional<std::string> vxsdk_hexRSAEncryptWithPublicKey(std::string_view text, std::string_view publicKey);
std::optional<std::string> vxsdk_hexRSANoPaddingEncryptWithPublicKey(std::string_view text,
                                                                     std::string_view publicKey);
