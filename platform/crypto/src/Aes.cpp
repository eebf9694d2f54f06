#include "vx/crypto/Aes.h"

#include <openssl/core_names.h>
#include <openssl/crypto.h>
#include <openssl/evp.h>

#include <algorithm>
#include <array>

#include "OpenSsl.h"

namespace vx::crypto {
namespace {

using detail::AesMode;
using detail::failure;
using detail::nonNull;

// What a context was last set up for. A context that completed an
// operation with the same setup only needs a new key and IV, which skips
// freeing and re-creating the cipher's state and re-sending its parameters:
// for the short messages of device protocols that is a good part of the cost.
struct CipherSetup {
  const EVP_CIPHER* cipher = nullptr;
  std::size_t ivLength = 0;  // 0: the cipher's default
  bool padding = false;      // block modes only
  bool reusable = true;      // false: always start from a reset context
  bool operator==(const CipherSetup&) const = default;
};

// One cipher context per thread, reused from call to call. After any failure
// the next call starts from a fully reset context.
class ThreadCipherContext {
 public:
  // Readies the context for `setup` with the key and IV. On a fresh start
  // `configure` runs between choosing the cipher and setting the key, for the
  // parameters that must come first (IV length, CCM tag).
  template <class Configure>
  EVP_CIPHER_CTX* begin(const CipherSetup& setup, bool encrypt, const unsigned char* key, const unsigned char* iv,
                        Configure&& configure) {
    if (!ctx_) return nullptr;
    const int enc = encrypt ? 1 : 0;
    const bool reuse = setup.reusable && setup == completed_;
    completed_ = {};
    pending_ = setup;
    if (reuse) {
      return EVP_CipherInit_ex2(ctx_.get(), nullptr, key, iv, enc, nullptr) == 1 ? ctx_.get() : nullptr;
    }
    if (EVP_CipherInit_ex2(ctx_.get(), setup.cipher, nullptr, nullptr, enc, nullptr) != 1) return nullptr;
    if (EVP_CIPHER_CTX_set_padding(ctx_.get(), setup.padding ? 1 : 0) != 1) return nullptr;
    if (setup.ivLength != 0 &&
        EVP_CIPHER_CTX_ctrl(ctx_.get(), EVP_CTRL_AEAD_SET_IVLEN, static_cast<int>(setup.ivLength), nullptr) != 1) {
      return nullptr;
    }
    if (!configure(ctx_.get())) return nullptr;
    return EVP_CipherInit_ex2(ctx_.get(), nullptr, key, iv, enc, nullptr) == 1 ? ctx_.get() : nullptr;
  }
  // The operation begun last completed; its setup may be reused.
  void complete() noexcept { completed_ = pending_; }

 private:
  detail::CipherCtxPtr ctx_{EVP_CIPHER_CTX_new()};
  CipherSetup completed_;
  CipherSetup pending_;
};

thread_local ThreadCipherContext threadContext;

constexpr auto kNoConfiguration = [](EVP_CIPHER_CTX*) { return true; };

Result<const EVP_CIPHER*> cipherFor(AesMode mode, ByteView key) {
  if (key.size() != 16 && key.size() != 24 && key.size() != 32) {
    return cryptoError(CryptoErrorCode::InvalidKeyLength, "AES keys are 16, 24 or 32 bytes");
  }
  const EVP_CIPHER* cipher = detail::aesCipher(mode, key.size());
  if (!cipher) return cryptoError(CryptoErrorCode::UnsupportedAlgorithm, "AES mode not available");
  return cipher;
}

Error internal(std::string_view what) { return failure(CryptoErrorCode::InternalError, what); }

// ECB, CBC and CTR: the whole input in one update and a final.
Result<Bytes> runUnauthenticated(AesMode mode, ByteView key, const unsigned char* iv, ByteView input,
                                 bool encrypt, Padding padding) {
  auto cipher = cipherFor(mode, key);
  if (!cipher) return cipher.error();
  if (!detail::fitsInt(input.size())) return cryptoError(CryptoErrorCode::InvalidInputLength, "input too long");
  const bool blockMode = mode != AesMode::Ctr;
  const bool pad = blockMode && padding == Padding::Pkcs7;
  if (blockMode) {
    const bool wholeBlocks = input.size() % kAesBlockSize == 0;
    if ((!pad || !encrypt) && !wholeBlocks) {
      return cryptoError(CryptoErrorCode::InvalidInputLength, "input is not a whole number of AES blocks");
    }
    if (pad && !encrypt && input.empty()) {
      return cryptoError(CryptoErrorCode::InvalidInputLength, "padded ciphertext holds at least one block");
    }
  }

  const CipherSetup setup{cipher.value(), 0, pad, true};
  EVP_CIPHER_CTX* ctx = threadContext.begin(setup, encrypt, key.data(), iv, kNoConfiguration);
  if (!ctx) return internal("cipher initialisation failed");

  Bytes out(input.size() + (pad ? kAesBlockSize : 0));
  int updated = 0;
  if (!input.empty() &&
      EVP_CipherUpdate(ctx, out.data(), &updated, input.data(), static_cast<int>(input.size())) != 1) {
    return internal("cipher update failed");
  }
  int finished = 0;
  if (EVP_CipherFinal_ex(ctx, nonNull(out.data()) + updated, &finished) != 1) {
    OPENSSL_cleanse(out.data(), out.size());
    if (pad && !encrypt) {
      detail::clearOpenSslErrors();
      return cryptoError(CryptoErrorCode::BadPadding, "padding check failed: wrong key or damaged data");
    }
    return internal("cipher final failed");
  }
  out.resize(static_cast<std::size_t>(updated + finished));
  threadContext.complete();
  return out;
}

Status checkIv(ByteView iv) {
  if (iv.size() != kAesBlockSize) {
    return cryptoError(CryptoErrorCode::InvalidIvLength, "the initialisation vector is 16 bytes");
  }
  return okStatus();
}

bool validGcmTagLength(std::size_t n) { return n == 4 || n == 8 || (n >= 12 && n <= 16); }
bool validCcmTagLength(std::size_t n) { return n >= 4 && n <= 16 && n % 2 == 0; }

// Common argument checks of the two AEAD modes. Answers the cipher.
Result<const EVP_CIPHER*> checkAead(AesMode mode, ByteView key, ByteView nonce, std::size_t tagLength,
                                    std::size_t payloadLength, ByteView aad) {
  auto cipher = cipherFor(mode, key);
  if (!cipher) return cipher.error();
  if (mode == AesMode::Gcm) {
    if (nonce.empty() || nonce.size() > kGcmMaxNonceLength) {
      return cryptoError(CryptoErrorCode::InvalidIvLength, "GCM nonces are 1 to 128 bytes");
    }
    if (!validGcmTagLength(tagLength)) {
      return cryptoError(CryptoErrorCode::InvalidTagLength, "GCM tags are 4, 8 or 12 to 16 bytes");
    }
  } else {
    if (nonce.size() < 7 || nonce.size() > 13) {
      return cryptoError(CryptoErrorCode::InvalidIvLength, "CCM nonces are 7 to 13 bytes");
    }
    if (!validCcmTagLength(tagLength)) {
      return cryptoError(CryptoErrorCode::InvalidTagLength, "CCM tags are 4 to 16 bytes, even");
    }
    // The length field takes the bytes the nonce leaves of 15.
    const std::size_t lengthBytes = 15 - nonce.size();
    if (lengthBytes < sizeof(std::size_t) && payloadLength >> (8 * lengthBytes) != 0) {
      return cryptoError(CryptoErrorCode::InvalidInputLength, "message too long for the CCM nonce length");
    }
  }
  if (!detail::fitsInt(payloadLength) || !detail::fitsInt(aad.size())) {
    return cryptoError(CryptoErrorCode::InvalidInputLength, "input too long");
  }
  return cipher;
}

// Sets up an AEAD operation. For decryption in CCM the expected tag must be
// known before the key is set.
EVP_CIPHER_CTX* beginAead(AesMode mode, const EVP_CIPHER* cipher, bool encrypt, ByteView key, ByteView nonce,
                          std::size_t tagLength, const unsigned char* expectedTag) {
  // A new key and nonce fully re-initialise GCM; CCM keeps flags across
  // operations that only a reset clears, so it always starts afresh.
  const CipherSetup setup{cipher, nonce.size(), false, mode == AesMode::Gcm};
  return threadContext.begin(setup, encrypt, key.data(), nonce.data(), [&](EVP_CIPHER_CTX* ctx) {
    if (mode != AesMode::Ccm) return true;
    std::array<unsigned char, 16> tag{};
    if (expectedTag) std::copy_n(expectedTag, tagLength, tag.begin());
    return EVP_CIPHER_CTX_ctrl(ctx, EVP_CTRL_AEAD_SET_TAG, static_cast<int>(tagLength),
                               expectedTag ? tag.data() : nullptr) == 1;
  });
}

// Feeds the message length (CCM needs it before the AAD) and the AAD.
bool feedAad(AesMode mode, EVP_CIPHER_CTX* ctx, std::size_t payloadLength, ByteView aad) {
  int ignored = 0;
  if (mode == AesMode::Ccm &&
      EVP_CipherUpdate(ctx, nullptr, &ignored, nullptr, static_cast<int>(payloadLength)) != 1) {
    return false;
  }
  if (!aad.empty() && EVP_CipherUpdate(ctx, nullptr, &ignored, aad.data(), static_cast<int>(aad.size())) != 1) {
    return false;
  }
  return true;
}

Result<Bytes> aeadEncrypt(AesMode mode, ByteView key, ByteView nonce, ByteView plaintext, ByteView aad,
                          std::size_t tagLength) {
  auto cipher = checkAead(mode, key, nonce, tagLength, plaintext.size(), aad);
  if (!cipher) return cipher.error();

  EVP_CIPHER_CTX* ctx = beginAead(mode, cipher.value(), true, key, nonce, tagLength, nullptr);
  if (!ctx || !feedAad(mode, ctx, plaintext.size(), aad)) return internal("AEAD initialisation failed");

  Bytes out(plaintext.size() + tagLength);
  int updated = 0;
  // CCM must see the payload call even when it is empty, or it computes no
  // tag; the non-null pointers tell OpenSSL this is payload, not AAD.
  if ((mode == AesMode::Ccm || !plaintext.empty()) &&
      EVP_CipherUpdate(ctx, out.data(), &updated, nonNull(plaintext.data()),
                       static_cast<int>(plaintext.size())) != 1) {
    return internal("AEAD encryption failed");
  }
  int finished = 0;
  if (EVP_CipherFinal_ex(ctx, out.data() + updated, &finished) != 1 ||
      static_cast<std::size_t>(updated + finished) != plaintext.size() ||
      EVP_CIPHER_CTX_ctrl(ctx, EVP_CTRL_AEAD_GET_TAG, static_cast<int>(tagLength), out.data() + plaintext.size()) !=
          1) {
    return internal("AEAD tag computation failed");
  }
  threadContext.complete();
  return out;
}

Result<Bytes> aeadDecrypt(AesMode mode, ByteView key, ByteView nonce, ByteView input, ByteView aad,
                          std::size_t tagLength) {
  const std::size_t payloadLength = input.size() >= tagLength ? input.size() - tagLength : 0;
  auto cipher = checkAead(mode, key, nonce, tagLength, payloadLength, aad);
  if (!cipher) return cipher.error();
  if (input.size() < tagLength) {
    return cryptoError(CryptoErrorCode::InvalidInputLength, "input shorter than the tag");
  }
  ByteView ciphertext = input.first(payloadLength);
  ByteView tag = input.subspan(payloadLength);

  EVP_CIPHER_CTX* ctx = beginAead(mode, cipher.value(), false, key, nonce, tagLength, tag.data());
  if (!ctx || !feedAad(mode, ctx, payloadLength, aad)) return internal("AEAD initialisation failed");

  Bytes out(payloadLength);
  int updated = 0;
  auto authenticationFailed = [&out] {
    OPENSSL_cleanse(out.data(), out.size());
    detail::clearOpenSslErrors();
    return cryptoError(CryptoErrorCode::AuthenticationFailed, "authentication tag mismatch");
  };
  if (mode == AesMode::Ccm) {
    // CCM checks the tag while decrypting.
    if (EVP_CipherUpdate(ctx, nonNull(out.data()), &updated, nonNull(ciphertext.data()),
                         static_cast<int>(ciphertext.size())) != 1) {
      return authenticationFailed();
    }
  } else {
    if (!ciphertext.empty() && EVP_CipherUpdate(ctx, out.data(), &updated, ciphertext.data(),
                                                static_cast<int>(ciphertext.size())) != 1) {
      return internal("AEAD decryption failed");
    }
    std::array<unsigned char, 16> expected{};
    std::copy(tag.begin(), tag.end(), expected.begin());
    if (EVP_CIPHER_CTX_ctrl(ctx, EVP_CTRL_AEAD_SET_TAG, static_cast<int>(tagLength), expected.data()) != 1) {
      return internal("AEAD tag setup failed");
    }
    int finished = 0;
    if (EVP_CipherFinal_ex(ctx, nonNull(out.data()) + updated, &finished) != 1) return authenticationFailed();
  }
  threadContext.complete();
  return out;
}

}  // namespace

Result<Bytes> aesEcbEncrypt(ByteView key, ByteView plaintext, Padding padding) {
  return runUnauthenticated(AesMode::Ecb, key, nullptr, plaintext, true, padding);
}

Result<Bytes> aesEcbDecrypt(ByteView key, ByteView ciphertext, Padding padding) {
  return runUnauthenticated(AesMode::Ecb, key, nullptr, ciphertext, false, padding);
}

Result<Bytes> aesCbcEncrypt(ByteView key, ByteView iv, ByteView plaintext, Padding padding) {
  if (auto ok = checkIv(iv); !ok) return ok.error();
  return runUnauthenticated(AesMode::Cbc, key, iv.data(), plaintext, true, padding);
}

Result<Bytes> aesCbcDecrypt(ByteView key, ByteView iv, ByteView ciphertext, Padding padding) {
  if (auto ok = checkIv(iv); !ok) return ok.error();
  return runUnauthenticated(AesMode::Cbc, key, iv.data(), ciphertext, false, padding);
}

Result<Bytes> aesCtr(ByteView key, ByteView initialCounter, ByteView data) {
  if (auto ok = checkIv(initialCounter); !ok) return ok.error();
  return runUnauthenticated(AesMode::Ctr, key, initialCounter.data(), data, true, Padding::None);
}

Result<Bytes> aesGcmEncrypt(ByteView key, ByteView nonce, ByteView plaintext, ByteView aad, std::size_t tagLength) {
  return aeadEncrypt(AesMode::Gcm, key, nonce, plaintext, aad, tagLength);
}

Result<Bytes> aesGcmDecrypt(ByteView key, ByteView nonce, ByteView ciphertextAndTag, ByteView aad,
                            std::size_t tagLength) {
  return aeadDecrypt(AesMode::Gcm, key, nonce, ciphertextAndTag, aad, tagLength);
}

Result<Bytes> aesCcmEncrypt(ByteView key, ByteView nonce, ByteView plaintext, ByteView aad, std::size_t tagLength) {
  return aeadEncrypt(AesMode::Ccm, key, nonce, plaintext, aad, tagLength);
}

Result<Bytes> aesCcmDecrypt(ByteView key, ByteView nonce, ByteView ciphertextAndTag, ByteView aad,
                            std::size_t tagLength) {
  return aeadDecrypt(AesMode::Ccm, key, nonce, ciphertextAndTag, aad, tagLength);
}

Result<Bytes> aesCmac(ByteView key, ByteView message) {
  const char* cipherName = nullptr;
  switch (key.size()) {
    case 16: cipherName = "AES-128-CBC"; break;
    case 24: cipherName = "AES-192-CBC"; break;
    case 32: cipherName = "AES-256-CBC"; break;
    default: return cryptoError(CryptoErrorCode::InvalidKeyLength, "AES keys are 16, 24 or 32 bytes");
  }
  Bytes mac(kAesBlockSize);
  std::size_t length = 0;
  if (!EVP_Q_mac(nullptr, "CMAC", nullptr, cipherName, nullptr, key.data(), key.size(), nonNull(message.data()),
                 message.size(), mac.data(), mac.size(), &length) ||
      length != kAesBlockSize) {
    return internal("CMAC failed");
  }
  return mac;
}

Bytes zeroFittedKey(ByteView material, std::size_t keyLength) {
  Bytes key(keyLength, 0);
  std::copy_n(material.begin(), std::min(material.size(), keyLength), key.begin());
  return key;
}

}  // namespace vx::crypto
