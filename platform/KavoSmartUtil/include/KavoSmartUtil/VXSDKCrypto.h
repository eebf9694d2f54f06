#pragma once
// Digests, HMACs, AES and RSA in the one-call forms the SDK kits use. Every
// operation that fails gives nothing (an empty optional), never a partial result.

#include <optional>
#include <string>
#include <string_view>

#include "vx/runtime/Value.h"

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
// expects it (the text, zero-filled in front to the key size); it must only
// carry texts that hold fresh, unpredictable parts.
std::optional<std::string> vxsdk_hexRSAEncryptWithPublicKey(std::string_view text, std::string_view publicKey);
std::optional<std::string> vxsdk_hexRSANoPaddingEncryptWithPublicKey(std::string_view text,
                                                                     std::string_view publicKey);
