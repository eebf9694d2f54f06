#include "vx/crypto/Rsa.h"

#include <openssl/core_names.h>
#include <openssl/crypto.h>
#include <openssl/decoder.h>
#include <openssl/encoder.h>
#include <openssl/evp.h>
#include <openssl/rsa.h>

#include <algorithm>

#include "Base64.h"
#include "OpenSsl.h"

namespace vx::crypto {

struct RsaPublicKey::Key {
  detail::PkeyPtr pkey;
  std::size_t size = 0;
};

namespace {

using detail::failure;
using RsaKey = RsaPublicKey::Key;

constexpr unsigned kMinGeneratedBits = 1024;
constexpr unsigned kMaxGeneratedBits = 16384;

Error invalidKey(std::string_view what) {
  detail::clearOpenSslErrors();
  return cryptoError(CryptoErrorCode::InvalidKey, std::string(what));
}

// Wraps a decoded or generated key after checking it is a usable RSA key.
Result<std::shared_ptr<const RsaKey>> adopt(EVP_PKEY* raw) {
  detail::PkeyPtr pkey(raw);
  if (!pkey) return invalidKey("not an RSA key in DER");
  if (!EVP_PKEY_is_a(pkey.get(), "RSA")) return invalidKey("not an RSA key");
  const int size = EVP_PKEY_get_size(pkey.get());
  if (size <= 0) return invalidKey("RSA key without a modulus");
  return std::make_shared<const RsaKey>(RsaKey{std::move(pkey), static_cast<std::size_t>(size)});
}

// Decodes DER of one structure ("SubjectPublicKeyInfo", "PrivateKeyInfo" or
// "type-specific" for the bare PKCS#1 forms) into a provider key. Null when
// the bytes are not that structure or not all of them were used.
EVP_PKEY* decodeDer(ByteView der, const char* structure, int selection) {
  EVP_PKEY* pkey = nullptr;
  OSSL_DECODER_CTX* ctx =
      OSSL_DECODER_CTX_new_for_pkey(&pkey, "DER", structure, "RSA", selection, nullptr, nullptr);
  const unsigned char* p = der.data();
  std::size_t left = der.size();
  const bool decoded = ctx && OSSL_DECODER_from_data(ctx, &p, &left) == 1;
  OSSL_DECODER_CTX_free(ctx);
  if (!decoded || left != 0) {
    EVP_PKEY_free(pkey);
    detail::clearOpenSslErrors();
    return nullptr;
  }
  return pkey;
}

Result<std::shared_ptr<const RsaKey>> decode(ByteView der, bool privatePart) {
  if (der.empty()) return invalidKey("empty key");
  const int selection = privatePart ? EVP_PKEY_KEYPAIR : EVP_PKEY_PUBLIC_KEY;
  EVP_PKEY* pkey = decodeDer(der, privatePart ? "PrivateKeyInfo" : "SubjectPublicKeyInfo", selection);
  if (!pkey) pkey = decodeDer(der, "type-specific", selection);
  return adopt(pkey);
}

// The DER bytes inside PEM text: the body between the BEGIN and END lines
// when there are such lines, else the whole text, with white space removed.
Result<Bytes> pemBody(std::string_view text) {
  std::string_view body = text;
  if (auto begin = text.find("-----BEGIN "); begin != std::string_view::npos) {
    auto lineEnd = text.find('\n', begin);
    auto end = lineEnd == std::string_view::npos ? lineEnd : text.find("-----END ", lineEnd);
    if (end == std::string_view::npos) return invalidKey("PEM block without an END line");
    body = text.substr(lineEnd + 1, end - lineEnd - 1);
  }
  if (body.find(':') != std::string_view::npos) {
    // Header fields such as Proc-Type mark an encrypted key.
    return invalidKey("encrypted PEM keys are not supported");
  }
  std::string compact;
  compact.reserve(body.size());
  for (char c : body) {
    if (c != ' ' && c != '\t' && c != '\r' && c != '\n') compact += c;
  }
  if (compact.empty()) return invalidKey("empty PEM body");
  return detail::base64Decode(compact);
}

Result<Bytes> encodeDer(const RsaKey& key, bool privatePart, RsaKeyEncoding encoding) {
  const int selection = privatePart ? EVP_PKEY_KEYPAIR : EVP_PKEY_PUBLIC_KEY;
  const char* structure = encoding == RsaKeyEncoding::Pkcs1 ? "type-specific"
                          : privatePart                     ? "PrivateKeyInfo"
                                                            : "SubjectPublicKeyInfo";
  OSSL_ENCODER_CTX* ctx = OSSL_ENCODER_CTX_new_for_pkey(key.pkey.get(), selection, "DER", structure, nullptr);
  unsigned char* data = nullptr;
  std::size_t length = 0;
  const bool ok = ctx && OSSL_ENCODER_CTX_get_num_encoders(ctx) > 0 && OSSL_ENCODER_to_data(ctx, &data, &length) == 1;
  OSSL_ENCODER_CTX_free(ctx);
  if (!ok) return failure(CryptoErrorCode::InternalError, "key encoding failed");
  Bytes der(data, data + length);
  OPENSSL_clear_free(data, length);
  return der;
}

Result<std::string> encodePem(const RsaKey& key, bool privatePart, RsaKeyEncoding encoding) {
  auto der = encodeDer(key, privatePart, encoding);
  if (!der) return der.error();
  const char* label = privatePart ? (encoding == RsaKeyEncoding::Pkcs1 ? "RSA PRIVATE KEY" : "PRIVATE KEY")
                                  : (encoding == RsaKeyEncoding::Pkcs1 ? "RSA PUBLIC KEY" : "PUBLIC KEY");
  std::string pem = std::string("-----BEGIN ") + label + "-----\n";
  pem += detail::base64EncodeLines(der.value());
  pem += std::string("-----END ") + label + "-----\n";
  OPENSSL_cleanse(der.value().data(), der.value().size());
  return pem;
}

// One configured encryption or decryption context, reused for every block
// of a chunked message.
class RsaOperation {
 public:
  static Result<RsaOperation> create(const RsaKey& key, bool encrypt, RsaPadding padding) {
    detail::PkeyCtxPtr ctx(EVP_PKEY_CTX_new_from_pkey(nullptr, key.pkey.get(), nullptr));
    if (!ctx) return failure(CryptoErrorCode::InternalError, "RSA context allocation failed");
    const int init = encrypt ? EVP_PKEY_encrypt_init(ctx.get()) : EVP_PKEY_decrypt_init(ctx.get());
    if (init != 1) return failure(CryptoErrorCode::InternalError, "RSA initialisation failed");
    const bool oaep = padding == RsaPadding::OaepSha1 || padding == RsaPadding::OaepSha256;
    const int mode = oaep ? RSA_PKCS1_OAEP_PADDING : padding == RsaPadding::None ? RSA_NO_PADDING : RSA_PKCS1_PADDING;
    if (EVP_PKEY_CTX_set_rsa_padding(ctx.get(), mode) != 1) {
      return failure(CryptoErrorCode::InternalError, "RSA padding setup failed");
    }
    if (oaep) {
      const char* md = padding == RsaPadding::OaepSha1 ? "SHA1" : "SHA2-256";
      if (EVP_PKEY_CTX_set_rsa_oaep_md_name(ctx.get(), md, nullptr) != 1 ||
          EVP_PKEY_CTX_set_rsa_mgf1_md_name(ctx.get(), md, nullptr) != 1) {
        return failure(CryptoErrorCode::InternalError, "OAEP digest setup failed");
      }
    }
    return RsaOperation(std::move(ctx), encrypt, key.size);
  }

  // Appends the transformed block to `out`.
  Status run(ByteView in, Bytes& out) {
    const std::size_t start = out.size();
    out.resize(start + size_);
    std::size_t length = size_;
    const unsigned char* input = detail::nonNull(in.data());
    const int rc = encrypt_ ? EVP_PKEY_encrypt(ctx_.get(), out.data() + start, &length, input, in.size())
                            : EVP_PKEY_decrypt(ctx_.get(), out.data() + start, &length, input, in.size());
    if (rc != 1) {
      OPENSSL_cleanse(out.data() + start, size_);
      out.resize(start);
      if (!encrypt_) {
        detail::clearOpenSslErrors();
        return cryptoError(CryptoErrorCode::BadPadding, "RSA padding check failed: wrong key or damaged data");
      }
      return failure(CryptoErrorCode::InternalError, "RSA encryption failed");
    }
    out.resize(start + length);
    return okStatus();
  }

 private:
  RsaOperation(detail::PkeyCtxPtr ctx, bool encrypt, std::size_t size)
      : ctx_(std::move(ctx)), encrypt_(encrypt), size_(size) {}
  detail::PkeyCtxPtr ctx_;
  bool encrypt_;
  std::size_t size_;
};

Status checkPlaintextLength(std::size_t keySize, std::size_t length, RsaPadding padding) {
  const std::size_t max = rsaMaxPlaintextLength(keySize, padding);
  if (max == 0) return cryptoError(CryptoErrorCode::InvalidKey, "RSA key too small for the padding");
  if (length > max) return cryptoError(CryptoErrorCode::InvalidInputLength, "plaintext longer than one RSA block takes");
  return okStatus();
}

}  // namespace

std::size_t rsaMaxPlaintextLength(std::size_t keySizeInBytes, RsaPadding padding) noexcept {
  std::size_t overhead = 0;
  switch (padding) {
    case RsaPadding::Pkcs1v15: overhead = 11; break;
    case RsaPadding::OaepSha1: overhead = 2 * 20 + 2; break;
    case RsaPadding::OaepSha256: overhead = 2 * 32 + 2; break;
    case RsaPadding::None: overhead = 1; break;  // the zero byte in front keeps the number below the modulus
  }
  return keySizeInBytes > overhead ? keySizeInBytes - overhead : 0;
}

// ---- RsaPublicKey ----

Result<RsaPublicKey> RsaPublicKey::fromDer(ByteView der) {
  auto key = decode(der, false);
  if (!key) return key.error();
  return RsaPublicKey(std::move(key).value());
}

Result<RsaPublicKey> RsaPublicKey::fromPem(std::string_view text) {
  auto der = pemBody(text);
  if (!der) return der.error();
  return fromDer(der.value());
}

std::size_t RsaPublicKey::sizeInBytes() const noexcept { return key_->size; }

Result<Bytes> RsaPublicKey::encrypt(ByteView plaintext, RsaPadding padding) const {
  if (auto ok = checkPlaintextLength(key_->size, plaintext.size(), padding); !ok) return ok.error();
  auto op = RsaOperation::create(*key_, true, padding);
  if (!op) return op.error();
  Bytes block;
  if (padding == RsaPadding::None) {
    // The unpadded operation takes exactly one block.
    block.assign(key_->size - plaintext.size(), 0);
    block.insert(block.end(), plaintext.begin(), plaintext.end());
    plaintext = block;
  }
  Bytes out;
  const Status done = op.value().run(plaintext, out);
  OPENSSL_cleanse(block.data(), block.size());
  if (!done) return done.error();
  return out;
}

Status RsaPublicKey::verifySha256(ByteView message, ByteView signature) const {
  detail::MdCtxPtr ctx(EVP_MD_CTX_new());
  if (!ctx || EVP_DigestVerifyInit_ex(ctx.get(), nullptr, "SHA2-256", nullptr, nullptr, key_->pkey.get(), nullptr) != 1) {
    return failure(CryptoErrorCode::InternalError, "signature verification setup failed");
  }
  if (EVP_DigestVerify(ctx.get(), detail::nonNull(signature.data()), signature.size(), detail::nonNull(message.data()),
                       message.size()) != 1) {
    detail::clearOpenSslErrors();
    return cryptoError(CryptoErrorCode::SignatureInvalid, "signature does not verify");
  }
  return okStatus();
}

Result<Bytes> RsaPublicKey::toDer(RsaKeyEncoding encoding) const { return encodeDer(*key_, false, encoding); }

Result<std::string> RsaPublicKey::toPem(RsaKeyEncoding encoding) const { return encodePem(*key_, false, encoding); }

// ---- RsaPrivateKey ----

Result<RsaPrivateKey> RsaPrivateKey::generate(unsigned bits) {
  if (bits < kMinGeneratedBits || bits > kMaxGeneratedBits) {
    return cryptoError(CryptoErrorCode::InvalidKeyLength, "RSA keys are generated with 1024 to 16384 bits");
  }
  EVP_PKEY* raw = EVP_PKEY_Q_keygen(nullptr, nullptr, "RSA", static_cast<std::size_t>(bits));
  if (!raw) return failure(CryptoErrorCode::InternalError, "RSA key generation failed");
  auto key = adopt(raw);
  if (!key) return key.error();
  return RsaPrivateKey(std::move(key).value());
}

Result<RsaPrivateKey> RsaPrivateKey::fromDer(ByteView der) {
  auto key = decode(der, true);
  if (!key) return key.error();
  return RsaPrivateKey(std::move(key).value());
}

Result<RsaPrivateKey> RsaPrivateKey::fromPem(std::string_view text) {
  auto der = pemBody(text);
  if (!der) return der.error();
  auto key = fromDer(der.value());
  OPENSSL_cleanse(der.value().data(), der.value().size());
  return key;
}

std::size_t RsaPrivateKey::sizeInBytes() const noexcept { return key_->size; }

RsaPublicKey RsaPrivateKey::publicKey() const {
  // The private key object answers every public operation; sharing it
  // avoids a second copy of the modulus.
  return RsaPublicKey(key_);
}

Result<Bytes> RsaPrivateKey::decrypt(ByteView ciphertext, RsaPadding padding) const {
  if (ciphertext.size() != key_->size) {
    return cryptoError(CryptoErrorCode::InvalidInputLength, "RSA ciphertext is exactly one block");
  }
  auto op = RsaOperation::create(*key_, false, padding);
  if (!op) return op.error();
  Bytes out;
  if (auto ok = op.value().run(ciphertext, out); !ok) return ok.error();
  return out;
}

Result<Bytes> RsaPrivateKey::signSha256(ByteView message) const {
  detail::MdCtxPtr ctx(EVP_MD_CTX_new());
  if (!ctx || EVP_DigestSignInit_ex(ctx.get(), nullptr, "SHA2-256", nullptr, nullptr, key_->pkey.get(), nullptr) != 1) {
    return failure(CryptoErrorCode::InternalError, "signing setup failed");
  }
  Bytes signature(key_->size);
  std::size_t length = signature.size();
  if (EVP_DigestSign(ctx.get(), signature.data(), &length, detail::nonNull(message.data()), message.size()) != 1) {
    return failure(CryptoErrorCode::InternalError, "signing failed");
  }
  signature.resize(length);
  return signature;
}

Result<Bytes> RsaPrivateKey::toDer(RsaKeyEncoding encoding) const { return encodeDer(*key_, true, encoding); }

Result<std::string> RsaPrivateKey::toPem(RsaKeyEncoding encoding) const { return encodePem(*key_, true, encoding); }

// ---- chunked ----

namespace {

Status refuseUnpaddedChunks(RsaPadding padding) {
  if (padding != RsaPadding::None) return okStatus();
  return cryptoError(CryptoErrorCode::UnsupportedAlgorithm, "unpadded RSA takes one block only");
}

}  // namespace

Result<Bytes> rsaEncryptChunked(const RsaPublicKey& key, ByteView plaintext, RsaPadding padding) {
  if (auto ok = refuseUnpaddedChunks(padding); !ok) return ok.error();
  const std::size_t chunk = rsaMaxPlaintextLength(key.sizeInBytes(), padding);
  if (chunk == 0) return cryptoError(CryptoErrorCode::InvalidKey, "RSA key too small for the padding");
  Bytes out;
  if (plaintext.empty()) return out;
  auto op = RsaOperation::create(*key.key_, true, padding);
  if (!op) return op.error();
  out.reserve((plaintext.size() + chunk - 1) / chunk * key.sizeInBytes());
  for (std::size_t offset = 0; offset < plaintext.size(); offset += chunk) {
    if (auto ok = op.value().run(plaintext.subspan(offset, std::min(chunk, plaintext.size() - offset)), out); !ok) {
      return ok.error();
    }
  }
  return out;
}

Result<Bytes> rsaDecryptChunked(const RsaPrivateKey& key, ByteView ciphertext, RsaPadding padding) {
  if (auto ok = refuseUnpaddedChunks(padding); !ok) return ok.error();
  const std::size_t block = key.sizeInBytes();
  if (ciphertext.size() % block != 0) {
    return cryptoError(CryptoErrorCode::InvalidInputLength, "RSA ciphertext is not whole blocks");
  }
  Bytes out;
  if (ciphertext.empty()) return out;
  auto op = RsaOperation::create(*key.key_, false, padding);
  if (!op) return op.error();
  out.reserve(ciphertext.size());
  for (std::size_t offset = 0; offset < ciphertext.size(); offset += block) {
    if (auto ok = op.value().run(ciphertext.subspan(offset, block), out); !ok) {
      OPENSSL_cleanse(out.data(), out.size());
      return ok.error();
    }
  }
  return out;
}

}  // namespace vx::crypto
