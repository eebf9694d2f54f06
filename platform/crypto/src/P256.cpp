#include "vx/crypto/P256.h"

#include <openssl/bn.h>
#include <openssl/core_names.h>
#include <openssl/ec.h>
#include <openssl/evp.h>
#include <openssl/obj_mac.h>
#include <openssl/param_build.h>

#include <algorithm>
#include <array>

#include "OpenSsl.h"

namespace vx::crypto {

struct P256PublicKey::Key {
  detail::PkeyPtr pkey;
  std::array<std::uint8_t, kP256X962Length> encoded{};  // 0x04 || X || Y
};

namespace {

using detail::failure;
using P256Key = P256PublicKey::Key;

constexpr const char* kGroupName = "prime256v1";

struct BnFree { void operator()(BIGNUM* p) const noexcept { BN_clear_free(p); } };
struct GroupFree { void operator()(EC_GROUP* p) const noexcept { EC_GROUP_free(p); } };
struct PointFree { void operator()(EC_POINT* p) const noexcept { EC_POINT_free(p); } };
struct ParamBldFree { void operator()(OSSL_PARAM_BLD* p) const noexcept { OSSL_PARAM_BLD_free(p); } };
struct ParamsFree { void operator()(OSSL_PARAM* p) const noexcept { OSSL_PARAM_free(p); } };

Error invalidPoint(std::string_view what) {
  detail::clearOpenSslErrors();
  return cryptoError(CryptoErrorCode::InvalidKey, std::string(what));
}

// Builds an EC key of `selection` from parameters, answering null on failure.
detail::PkeyPtr keyFromParams(int selection, OSSL_PARAM* params) {
  detail::PkeyCtxPtr ctx(EVP_PKEY_CTX_new_from_name(nullptr, "EC", nullptr));
  EVP_PKEY* raw = nullptr;
  if (!ctx || EVP_PKEY_fromdata_init(ctx.get()) != 1 || EVP_PKEY_fromdata(ctx.get(), &raw, selection, params) != 1) {
    return nullptr;
  }
  return detail::PkeyPtr(raw);
}

// Full public key validation: on the curve, coordinates in range, not the
// point at infinity, in the prime-order group.
bool publicKeyValid(EVP_PKEY* pkey) {
  detail::PkeyCtxPtr ctx(EVP_PKEY_CTX_new_from_pkey(nullptr, pkey, nullptr));
  return ctx && EVP_PKEY_public_check(ctx.get()) == 1;
}

}  // namespace

// ---- P256PublicKey ----

Result<P256PublicKey> P256PublicKey::fromX962(ByteView point) {
  if (point.size() != kP256X962Length) {
    return cryptoError(CryptoErrorCode::InvalidKeyLength, "an uncompressed P-256 point is 65 bytes");
  }
  if (point[0] != 0x04) return invalidPoint("not an uncompressed point");
  auto key = std::make_shared<P256Key>();
  std::copy(point.begin(), point.end(), key->encoded.begin());
  OSSL_PARAM params[] = {
      OSSL_PARAM_construct_utf8_string(OSSL_PKEY_PARAM_GROUP_NAME, const_cast<char*>(kGroupName), 0),
      OSSL_PARAM_construct_octet_string(OSSL_PKEY_PARAM_PUB_KEY, key->encoded.data(), key->encoded.size()),
      OSSL_PARAM_construct_end()};
  key->pkey = keyFromParams(EVP_PKEY_PUBLIC_KEY, params);
  if (!key->pkey || !publicKeyValid(key->pkey.get())) return invalidPoint("not a point of P-256");
  return P256PublicKey(std::move(key));
}

Result<P256PublicKey> P256PublicKey::fromRaw(ByteView xy) {
  if (xy.size() != kP256RawPublicLength) {
    return cryptoError(CryptoErrorCode::InvalidKeyLength, "raw P-256 coordinates are 64 bytes");
  }
  std::array<std::uint8_t, kP256X962Length> point{};
  point[0] = 0x04;
  std::copy(xy.begin(), xy.end(), point.begin() + 1);
  return fromX962(point);
}

Bytes P256PublicKey::toX962() const { return Bytes(key_->encoded.begin(), key_->encoded.end()); }

Bytes P256PublicKey::toRaw() const { return Bytes(key_->encoded.begin() + 1, key_->encoded.end()); }

// ---- P256PrivateKey ----

Result<P256PrivateKey> P256PrivateKey::generate() {
  detail::PkeyPtr pkey(EVP_PKEY_Q_keygen(nullptr, nullptr, "EC", "P-256"));
  std::array<std::uint8_t, kP256X962Length> encoded{};
  std::size_t length = 0;
  if (!pkey || EVP_PKEY_get_octet_string_param(pkey.get(), OSSL_PKEY_PARAM_ENCODED_PUBLIC_KEY, encoded.data(),
                                               encoded.size(), &length) != 1 ||
      length != encoded.size()) {
    return failure(CryptoErrorCode::InternalError, "P-256 key generation failed");
  }
  auto publicKey = P256PublicKey::fromX962(encoded);
  if (!publicKey) return failure(CryptoErrorCode::InternalError, "generated P-256 key has no valid public point");
  auto key = std::make_shared<P256Key>();
  key->pkey = std::move(pkey);
  key->encoded = encoded;
  return P256PrivateKey(std::move(key), std::move(publicKey).value());
}

Result<P256PrivateKey> P256PrivateKey::fromScalar(ByteView scalar) {
  if (scalar.size() != kP256ScalarLength) {
    return cryptoError(CryptoErrorCode::InvalidKeyLength, "a P-256 private scalar is 32 bytes");
  }
  std::unique_ptr<EC_GROUP, GroupFree> group(EC_GROUP_new_by_curve_name(NID_X9_62_prime256v1));
  std::unique_ptr<BIGNUM, BnFree> d(BN_secure_new());
  if (!group || !d || !BN_bin2bn(scalar.data(), static_cast<int>(scalar.size()), d.get())) {
    return failure(CryptoErrorCode::InternalError, "P-256 setup failed");
  }
  if (BN_is_zero(d.get()) || BN_cmp(d.get(), EC_GROUP_get0_order(group.get())) >= 0) {
    return invalidPoint("private scalar out of range");
  }
  // The public point d·G, which OpenSSL does not derive when importing.
  std::unique_ptr<EC_POINT, PointFree> q(EC_POINT_new(group.get()));
  std::array<std::uint8_t, kP256X962Length> encoded{};
  if (!q || EC_POINT_mul(group.get(), q.get(), d.get(), nullptr, nullptr, nullptr) != 1 ||
      EC_POINT_point2oct(group.get(), q.get(), POINT_CONVERSION_UNCOMPRESSED, encoded.data(), encoded.size(),
                         nullptr) != encoded.size()) {
    return failure(CryptoErrorCode::InternalError, "P-256 public point computation failed");
  }
  std::unique_ptr<OSSL_PARAM_BLD, ParamBldFree> builder(OSSL_PARAM_BLD_new());
  if (!builder || OSSL_PARAM_BLD_push_utf8_string(builder.get(), OSSL_PKEY_PARAM_GROUP_NAME, kGroupName, 0) != 1 ||
      OSSL_PARAM_BLD_push_BN(builder.get(), OSSL_PKEY_PARAM_PRIV_KEY, d.get()) != 1 ||
      OSSL_PARAM_BLD_push_octet_string(builder.get(), OSSL_PKEY_PARAM_PUB_KEY, encoded.data(), encoded.size()) != 1) {
    return failure(CryptoErrorCode::InternalError, "P-256 parameter setup failed");
  }
  std::unique_ptr<OSSL_PARAM, ParamsFree> params(OSSL_PARAM_BLD_to_param(builder.get()));
  detail::PkeyPtr pkey = params ? keyFromParams(EVP_PKEY_KEYPAIR, params.get()) : nullptr;
  if (!pkey) return failure(CryptoErrorCode::InternalError, "P-256 key import failed");
  auto publicKey = P256PublicKey::fromX962(encoded);
  if (!publicKey) return publicKey.error();
  auto key = std::make_shared<P256Key>();
  key->pkey = std::move(pkey);
  key->encoded = encoded;
  return P256PrivateKey(std::move(key), std::move(publicKey).value());
}

Result<Bytes> P256PrivateKey::sharedSecret(const P256PublicKey& peer) const {
  detail::PkeyCtxPtr ctx(EVP_PKEY_CTX_new_from_pkey(nullptr, key_->pkey.get(), nullptr));
  if (!ctx || EVP_PKEY_derive_init(ctx.get()) != 1) return failure(CryptoErrorCode::InternalError, "ECDH setup failed");
  // The peer was validated on import; validating again here costs little
  // and keeps the check next to its use.
  if (EVP_PKEY_derive_set_peer_ex(ctx.get(), peer.key_->pkey.get(), 1) != 1) {
    return invalidPoint("peer key rejected");
  }
  Bytes secret(kP256SharedSecretLength);
  std::size_t length = secret.size();
  if (EVP_PKEY_derive(ctx.get(), secret.data(), &length) != 1 || length != kP256SharedSecretLength) {
    return failure(CryptoErrorCode::InternalError, "ECDH failed");
  }
  return secret;
}

}  // namespace vx::crypto
