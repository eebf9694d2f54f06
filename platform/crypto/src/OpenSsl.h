#pragma once
// Shared plumbing over OpenSSL for the crypto layer: owning pointers, the
// algorithms fetched once per process, per-thread reusable contexts, and the
// translation of OpenSSL's error queue into vx::Error values.

#include <openssl/evp.h>

#include <cstddef>
#include <memory>
#include <string_view>

#include "vx/crypto/CryptoError.h"
#include "vx/crypto/Digest.h"

namespace vx::crypto::detail {

struct CipherCtxFree { void operator()(EVP_CIPHER_CTX* p) const noexcept { EVP_CIPHER_CTX_free(p); } };
struct MdCtxFree { void operator()(EVP_MD_CTX* p) const noexcept { EVP_MD_CTX_free(p); } };
struct MacCtxFree { void operator()(EVP_MAC_CTX* p) const noexcept { EVP_MAC_CTX_free(p); } };
struct PkeyFree { void operator()(EVP_PKEY* p) const noexcept { EVP_PKEY_free(p); } };
struct PkeyCtxFree { void operator()(EVP_PKEY_CTX* p) const noexcept { EVP_PKEY_CTX_free(p); } };

using CipherCtxPtr = std::unique_ptr<EVP_CIPHER_CTX, CipherCtxFree>;
using MdCtxPtr = std::unique_ptr<EVP_MD_CTX, MdCtxFree>;
using MacCtxPtr = std::unique_ptr<EVP_MAC_CTX, MacCtxFree>;
using PkeyPtr = std::unique_ptr<EVP_PKEY, PkeyFree>;
using PkeyCtxPtr = std::unique_ptr<EVP_PKEY_CTX, PkeyCtxFree>;

// An error of this layer. For codes that come from a failing OpenSSL call
// the reason of the first queued OpenSSL error is added to the message. The
// thread's OpenSSL error queue is always left empty.
Error failure(CryptoErrorCode code, std::string_view message);

// Empties the thread's OpenSSL error queue after an expected failure.
void clearOpenSslErrors() noexcept;

enum class AesMode { Ecb, Cbc, Ctr, Gcm, Ccm };

// The AES cipher of a mode for a key length of 16, 24 or 32 bytes, fetched
// once per process (an implicit fetch on every call costs more than
// encrypting a short message). Null for any other key length or when the
// library cannot provide it.
const EVP_CIPHER* aesCipher(AesMode mode, std::size_t keyLength) noexcept;
const EVP_MD* messageDigest(DigestAlgorithm algorithm) noexcept;
EVP_MAC* hmacAlgorithm() noexcept;
// The OpenSSL name of a digest, as HMAC's parameters want it.
const char* digestName(DigestAlgorithm algorithm) noexcept;

// OpenSSL takes lengths as int in places; larger inputs are refused up front.
bool fitsInt(std::size_t size) noexcept;

// A pointer OpenSSL can tell from "absent" for an empty buffer: some calls
// treat a null pointer with length 0 as "keep the previous value".
const unsigned char* nonNull(const unsigned char* p) noexcept;
unsigned char* nonNull(unsigned char* p) noexcept;

}  // namespace vx::crypto::detail
