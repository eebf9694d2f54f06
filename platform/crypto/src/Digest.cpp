#include "vx/crypto/Digest.h"

#include <openssl/core_names.h>
#include <openssl/evp.h>
#include <openssl/params.h>

#include <array>

#include "OpenSsl.h"

namespace vx::crypto {
namespace {

using detail::failure;
using detail::nonNull;

constexpr std::size_t kAlgorithmCount = 6;

Result<const EVP_MD*> mdFor(DigestAlgorithm algorithm) {
  const EVP_MD* md = detail::messageDigest(algorithm);
  if (!md) return cryptoError(CryptoErrorCode::UnsupportedAlgorithm, "digest not available");
  return md;
}

// An HMAC context bound to its digest; keyed per use.
Result<detail::MacCtxPtr> newHmacContext(DigestAlgorithm algorithm) {
  EVP_MAC* mac = detail::hmacAlgorithm();
  if (!mac || !detail::messageDigest(algorithm)) {
    return cryptoError(CryptoErrorCode::UnsupportedAlgorithm, "HMAC not available");
  }
  detail::MacCtxPtr ctx(EVP_MAC_CTX_new(mac));
  if (!ctx) return failure(CryptoErrorCode::InternalError, "HMAC context allocation failed");
  const OSSL_PARAM params[] = {
      OSSL_PARAM_construct_utf8_string(OSSL_MAC_PARAM_DIGEST, const_cast<char*>(detail::digestName(algorithm)), 0),
      OSSL_PARAM_construct_end()};
  if (EVP_MAC_CTX_set_params(ctx.get(), params) != 1) {
    return failure(CryptoErrorCode::InternalError, "HMAC digest setup failed");
  }
  return ctx;
}

// Keys an HMAC context. A null key pointer would mean "keep the previous
// key" to OpenSSL, so an empty key is passed as a valid pointer.
bool keyHmac(EVP_MAC_CTX* ctx, ByteView key) {
  return EVP_MAC_init(ctx, nonNull(key.data()), key.size(), nullptr) == 1;
}

Result<Bytes> finishMac(EVP_MAC_CTX* ctx, std::size_t length) {
  Bytes out(length);
  std::size_t written = 0;
  if (EVP_MAC_final(ctx, out.data(), &written, out.size()) != 1 || written != length) {
    return failure(CryptoErrorCode::InternalError, "HMAC final failed");
  }
  return out;
}

Result<Bytes> finishDigest(EVP_MD_CTX* ctx, std::size_t length) {
  Bytes out(length);
  unsigned int written = 0;
  if (EVP_DigestFinal_ex(ctx, out.data(), &written) != 1 || written != length) {
    return failure(CryptoErrorCode::InternalError, "digest final failed");
  }
  return out;
}

// Per-thread contexts for the one-shot forms, so a digest or HMAC of a short
// message does not allocate and set up a context every time.
struct ThreadContexts {
  detail::MdCtxPtr digest{EVP_MD_CTX_new()};
  std::array<detail::MacCtxPtr, kAlgorithmCount> hmac;
};
thread_local ThreadContexts threadContexts;

}  // namespace

std::size_t digestLength(DigestAlgorithm algorithm) noexcept {
  switch (algorithm) {
    case DigestAlgorithm::Md5: return 16;
    case DigestAlgorithm::Sha1: return 20;
    case DigestAlgorithm::Sha224: return 28;
    case DigestAlgorithm::Sha256: return 32;
    case DigestAlgorithm::Sha384: return 48;
    case DigestAlgorithm::Sha512: return 64;
  }
  return 0;
}

Result<Bytes> digest(DigestAlgorithm algorithm, ByteView data) {
  auto md = mdFor(algorithm);
  if (!md) return md.error();
  EVP_MD_CTX* ctx = threadContexts.digest.get();
  if (!ctx || EVP_DigestInit_ex2(ctx, md.value(), nullptr) != 1 ||
      EVP_DigestUpdate(ctx, data.data(), data.size()) != 1) {
    return failure(CryptoErrorCode::InternalError, "digest failed");
  }
  return finishDigest(ctx, digestLength(algorithm));
}

Result<Bytes> hmac(DigestAlgorithm algorithm, ByteView key, ByteView data) {
  auto& slot = threadContexts.hmac[static_cast<std::size_t>(algorithm)];
  if (!slot) {
    auto ctx = newHmacContext(algorithm);
    if (!ctx) return ctx.error();
    slot = std::move(ctx).value();
  }
  if (!keyHmac(slot.get(), key) || EVP_MAC_update(slot.get(), data.data(), data.size()) != 1) {
    return failure(CryptoErrorCode::InternalError, "HMAC failed");
  }
  return finishMac(slot.get(), digestLength(algorithm));
}

// ---- Digest ----

struct Digest::Impl {
  DigestAlgorithm algorithm;
  const EVP_MD* md;
  detail::MdCtxPtr ctx;
  bool failed = false;
};

Digest::Digest(std::unique_ptr<Impl> impl) noexcept : impl_(std::move(impl)) {}
Digest::Digest(Digest&&) noexcept = default;
Digest& Digest::operator=(Digest&&) noexcept = default;
Digest::~Digest() = default;

Result<Digest> Digest::create(DigestAlgorithm algorithm) {
  auto md = mdFor(algorithm);
  if (!md) return md.error();
  detail::MdCtxPtr ctx(EVP_MD_CTX_new());
  if (!ctx || EVP_DigestInit_ex2(ctx.get(), md.value(), nullptr) != 1) {
    return failure(CryptoErrorCode::InternalError, "digest initialisation failed");
  }
  return Digest(std::make_unique<Impl>(Impl{algorithm, md.value(), std::move(ctx)}));
}

DigestAlgorithm Digest::algorithm() const noexcept { return impl_->algorithm; }

Digest& Digest::update(ByteView data) {
  if (!impl_->failed && EVP_DigestUpdate(impl_->ctx.get(), data.data(), data.size()) != 1) impl_->failed = true;
  return *this;
}

Result<Bytes> Digest::finish() {
  Result<Bytes> result = impl_->failed ? Result<Bytes>(failure(CryptoErrorCode::InternalError, "digest update failed"))
                                       : finishDigest(impl_->ctx.get(), digestLength(impl_->algorithm));
  impl_->failed = EVP_DigestInit_ex2(impl_->ctx.get(), impl_->md, nullptr) != 1;
  return result;
}

// ---- Hmac ----

struct Hmac::Impl {
  DigestAlgorithm algorithm;
  detail::MacCtxPtr ctx;
  bool failed = false;
};

Hmac::Hmac(std::unique_ptr<Impl> impl) noexcept : impl_(std::move(impl)) {}
Hmac::Hmac(Hmac&&) noexcept = default;
Hmac& Hmac::operator=(Hmac&&) noexcept = default;
Hmac::~Hmac() = default;

Result<Hmac> Hmac::create(DigestAlgorithm algorithm, ByteView key) {
  auto ctx = newHmacContext(algorithm);
  if (!ctx) return ctx.error();
  if (!keyHmac(ctx.value().get(), key)) return failure(CryptoErrorCode::InternalError, "HMAC key setup failed");
  return Hmac(std::make_unique<Impl>(Impl{algorithm, std::move(ctx).value()}));
}

DigestAlgorithm Hmac::algorithm() const noexcept { return impl_->algorithm; }

Hmac& Hmac::update(ByteView data) {
  if (!impl_->failed && EVP_MAC_update(impl_->ctx.get(), data.data(), data.size()) != 1) impl_->failed = true;
  return *this;
}

Result<Bytes> Hmac::finish() {
  Result<Bytes> result = impl_->failed ? Result<Bytes>(failure(CryptoErrorCode::InternalError, "HMAC update failed"))
                                       : finishMac(impl_->ctx.get(), digestLength(impl_->algorithm));
  // A null key restarts with the key already set.
  impl_->failed = EVP_MAC_init(impl_->ctx.get(), nullptr, 0, nullptr) != 1;
  return result;
}

}  // namespace vx::crypto
