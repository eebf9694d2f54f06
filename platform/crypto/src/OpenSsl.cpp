#include "OpenSsl.h"

#include <openssl/err.h>

#include <array>
#include <climits>
#include <string>

namespace vx::crypto::detail {
namespace {

constexpr std::array<AesMode, 5> kModes{AesMode::Ecb, AesMode::Cbc, AesMode::Ctr, AesMode::Gcm,
                                        AesMode::Ccm};
constexpr std::array<DigestAlgorithm, 6> kDigests{DigestAlgorithm::Md5,    DigestAlgorithm::Sha1,
                                                  DigestAlgorithm::Sha224, DigestAlgorithm::Sha256,
                                                  DigestAlgorithm::Sha384, DigestAlgorithm::Sha512};

const char* modeName(AesMode mode) {
  switch (mode) {
    case AesMode::Ecb: return "ECB";
    case AesMode::Cbc: return "CBC";
    case AesMode::Ctr: return "CTR";
    case AesMode::Gcm: return "GCM";
    case AesMode::Ccm: return "CCM";
  }
  return "";
}

int keySizeIndex(std::size_t keyLength) {
  switch (keyLength) {
    case 16: return 0;
    case 24: return 1;
    case 32: return 2;
    default: return -1;
  }
}

// Everything fetched from the default provider, once. Destroyed at exit
// before OpenSSL's own clean-up, which was registered before it existed.
class Algorithms {
 public:
  Algorithms() {
    static constexpr std::array<int, 3> kBits{128, 192, 256};
    for (std::size_t m = 0; m < kModes.size(); ++m) {
      for (std::size_t k = 0; k < kBits.size(); ++k) {
        std::string name = "AES-" + std::to_string(kBits[k]) + "-" + modeName(kModes[m]);
        ciphers_[m][k] = EVP_CIPHER_fetch(nullptr, name.c_str(), nullptr);
      }
    }
    for (std::size_t d = 0; d < kDigests.size(); ++d) {
      digests_[d] = EVP_MD_fetch(nullptr, digestName(kDigests[d]), nullptr);
    }
    hmac_ = EVP_MAC_fetch(nullptr, "HMAC", nullptr);
    // A failed fetch leaves its reason queued; the affected calls report
    // UnsupportedAlgorithm themselves.
    ERR_clear_error();
  }
  ~Algorithms() {
    for (auto& row : ciphers_) {
      for (EVP_CIPHER* c : row) EVP_CIPHER_free(c);
    }
    for (EVP_MD* md : digests_) EVP_MD_free(md);
    EVP_MAC_free(hmac_);
  }
  Algorithms(const Algorithms&) = delete;
  Algorithms& operator=(const Algorithms&) = delete;

  const EVP_CIPHER* cipher(AesMode mode, int keyIndex) const {
    return ciphers_[static_cast<std::size_t>(mode)][static_cast<std::size_t>(keyIndex)];
  }
  const EVP_MD* digest(DigestAlgorithm algorithm) const {
    return digests_[static_cast<std::size_t>(algorithm)];
  }
  EVP_MAC* hmac() const { return hmac_; }

 private:
  std::array<std::array<EVP_CIPHER*, 3>, kModes.size()> ciphers_{};
  std::array<EVP_MD*, kDigests.size()> digests_{};
  EVP_MAC* hmac_ = nullptr;
};

const Algorithms& algorithms() {
  static const Algorithms instance;
  return instance;
}

}  // namespace

Error failure(CryptoErrorCode code, std::string_view message) {
  std::string text(message);
  if (unsigned long err = ERR_peek_error(); err != 0) {
    if (const char* reason = ERR_reason_error_string(err)) {
      text += " (";
      text += reason;
      text += ")";
    }
  }
  ERR_clear_error();
  return cryptoError(code, std::move(text));
}

void clearOpenSslErrors() noexcept { ERR_clear_error(); }

const EVP_CIPHER* aesCipher(AesMode mode, std::size_t keyLength) noexcept {
  int index = keySizeIndex(keyLength);
  if (index < 0) return nullptr;
  return algorithms().cipher(mode, index);
}

const EVP_MD* messageDigest(DigestAlgorithm algorithm) noexcept { return algorithms().digest(algorithm); }

EVP_MAC* hmacAlgorithm() noexcept { return algorithms().hmac(); }

const char* digestName(DigestAlgorithm algorithm) noexcept {
  switch (algorithm) {
    case DigestAlgorithm::Md5: return "MD5";
    case DigestAlgorithm::Sha1: return "SHA1";
    case DigestAlgorithm::Sha224: return "SHA2-224";
    case DigestAlgorithm::Sha256: return "SHA2-256";
    case DigestAlgorithm::Sha384: return "SHA2-384";
    case DigestAlgorithm::Sha512: return "SHA2-512";
  }
  return "";
}

bool fitsInt(std::size_t size) noexcept { return size <= static_cast<std::size_t>(INT_MAX) - 64; }

namespace {
unsigned char emptyBuffer[1] = {0};
}
const unsigned char* nonNull(const unsigned char* p) noexcept { return p ? p : emptyBuffer; }
unsigned char* nonNull(unsigned char* p) noexcept { return p ? p : emptyBuffer; }

}  // namespace vx::crypto::detail
