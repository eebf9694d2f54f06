// The crypto layer's cost against calling OpenSSL's EVP interface directly on
// the same bytes. Two direct forms are measured: "Direct" as code usually
// calls EVP (new context and implicit algorithm fetch per message) and
// "Floor" with everything that can be prepared once kept between messages
// (fetched algorithm, reused context, preallocated output). The wrapper
// should land between the two, close to the floor.

#include <benchmark/benchmark.h>
#include <openssl/core_names.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <openssl/params.h>

#include <cstdint>
#include <vector>

#include "vx/crypto/Aes.h"
#include "vx/crypto/Digest.h"

namespace {

using vx::Bytes;

Bytes pattern(std::size_t n, std::uint8_t seed) {
  Bytes b(n);
  for (std::size_t i = 0; i < n; ++i) b[i] = static_cast<std::uint8_t>(seed + i * 31);
  return b;
}

const Bytes kKey = pattern(16, 1);
const Bytes kNonce = pattern(12, 2);
const Bytes kAad = pattern(14, 3);  // the header size of a local-network frame

void setBytes(benchmark::State& state) {
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * state.range(0));
}

// ---- AES-128-ECB with PKCS#7 padding ----

void BM_AesEcb_Wrapper(benchmark::State& state) {
  const Bytes data = pattern(static_cast<std::size_t>(state.range(0)), 4);
  for (auto _ : state) {
    auto out = vx::crypto::aesEcbEncrypt(kKey, data, vx::crypto::Padding::Pkcs7);
    benchmark::DoNotOptimize(out.value().data());
  }
  setBytes(state);
}

void BM_AesEcb_Direct(benchmark::State& state) {
  const Bytes data = pattern(static_cast<std::size_t>(state.range(0)), 4);
  for (auto _ : state) {
    Bytes out(data.size() + 16);
    EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
    int n1 = 0, n2 = 0;
    EVP_EncryptInit_ex(ctx, EVP_aes_128_ecb(), nullptr, kKey.data(), nullptr);
    EVP_EncryptUpdate(ctx, out.data(), &n1, data.data(), static_cast<int>(data.size()));
    EVP_EncryptFinal_ex(ctx, out.data() + n1, &n2);
    EVP_CIPHER_CTX_free(ctx);
    out.resize(static_cast<std::size_t>(n1 + n2));
    benchmark::DoNotOptimize(out.data());
  }
  setBytes(state);
}

void BM_AesEcb_Floor(benchmark::State& state) {
  const Bytes data = pattern(static_cast<std::size_t>(state.range(0)), 4);
  EVP_CIPHER* cipher = EVP_CIPHER_fetch(nullptr, "AES-128-ECB", nullptr);
  EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
  EVP_EncryptInit_ex2(ctx, cipher, nullptr, nullptr, nullptr);
  Bytes out(data.size() + 16);
  for (auto _ : state) {
    int n1 = 0, n2 = 0;
    EVP_EncryptInit_ex2(ctx, nullptr, kKey.data(), nullptr, nullptr);
    EVP_EncryptUpdate(ctx, out.data(), &n1, data.data(), static_cast<int>(data.size()));
    EVP_EncryptFinal_ex(ctx, out.data() + n1, &n2);
    benchmark::DoNotOptimize(out.data());
  }
  EVP_CIPHER_CTX_free(ctx);
  EVP_CIPHER_free(cipher);
  setBytes(state);
}

// ---- AES-128-GCM, 12-byte nonce, 14 bytes of AAD, 16-byte tag ----

void BM_AesGcm_Wrapper(benchmark::State& state) {
  const Bytes data = pattern(static_cast<std::size_t>(state.range(0)), 5);
  for (auto _ : state) {
    auto out = vx::crypto::aesGcmEncrypt(kKey, kNonce, data, kAad);
    benchmark::DoNotOptimize(out.value().data());
  }
  setBytes(state);
}

void BM_AesGcm_Direct(benchmark::State& state) {
  const Bytes data = pattern(static_cast<std::size_t>(state.range(0)), 5);
  for (auto _ : state) {
    Bytes out(data.size() + 16);
    EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
    int n = 0;
    EVP_EncryptInit_ex(ctx, EVP_aes_128_gcm(), nullptr, kKey.data(), kNonce.data());
    EVP_EncryptUpdate(ctx, nullptr, &n, kAad.data(), static_cast<int>(kAad.size()));
    EVP_EncryptUpdate(ctx, out.data(), &n, data.data(), static_cast<int>(data.size()));
    EVP_EncryptFinal_ex(ctx, out.data() + n, &n);
    EVP_CIPHER_CTX_ctrl(ctx, EVP_CTRL_AEAD_GET_TAG, 16, out.data() + data.size());
    EVP_CIPHER_CTX_free(ctx);
    benchmark::DoNotOptimize(out.data());
  }
  setBytes(state);
}

void BM_AesGcm_Floor(benchmark::State& state) {
  const Bytes data = pattern(static_cast<std::size_t>(state.range(0)), 5);
  EVP_CIPHER* cipher = EVP_CIPHER_fetch(nullptr, "AES-128-GCM", nullptr);
  EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
  EVP_EncryptInit_ex2(ctx, cipher, nullptr, nullptr, nullptr);
  Bytes out(data.size() + 16);
  for (auto _ : state) {
    int n = 0;
    EVP_EncryptInit_ex2(ctx, nullptr, kKey.data(), kNonce.data(), nullptr);
    EVP_EncryptUpdate(ctx, nullptr, &n, kAad.data(), static_cast<int>(kAad.size()));
    EVP_EncryptUpdate(ctx, out.data(), &n, data.data(), static_cast<int>(data.size()));
    EVP_EncryptFinal_ex(ctx, out.data() + n, &n);
    EVP_CIPHER_CTX_ctrl(ctx, EVP_CTRL_AEAD_GET_TAG, 16, out.data() + data.size());
    benchmark::DoNotOptimize(out.data());
  }
  EVP_CIPHER_CTX_free(ctx);
  EVP_CIPHER_free(cipher);
  setBytes(state);
}

// ---- HMAC-SHA256 with a 16-byte key ----

void BM_HmacSha256_Wrapper(benchmark::State& state) {
  const Bytes data = pattern(static_cast<std::size_t>(state.range(0)), 6);
  for (auto _ : state) {
    auto out = vx::crypto::hmacSha256(kKey, data);
    benchmark::DoNotOptimize(out.value().data());
  }
  setBytes(state);
}

void BM_HmacSha256_Direct(benchmark::State& state) {
  const Bytes data = pattern(static_cast<std::size_t>(state.range(0)), 6);
  for (auto _ : state) {
    Bytes out(32);
    unsigned int length = 0;
    HMAC(EVP_sha256(), kKey.data(), static_cast<int>(kKey.size()), data.data(), data.size(), out.data(), &length);
    benchmark::DoNotOptimize(out.data());
  }
  setBytes(state);
}

void BM_HmacSha256_Floor(benchmark::State& state) {
  const Bytes data = pattern(static_cast<std::size_t>(state.range(0)), 6);
  EVP_MAC* mac = EVP_MAC_fetch(nullptr, "HMAC", nullptr);
  EVP_MAC_CTX* ctx = EVP_MAC_CTX_new(mac);
  const OSSL_PARAM params[] = {OSSL_PARAM_construct_utf8_string(OSSL_MAC_PARAM_DIGEST, const_cast<char*>("SHA2-256"), 0),
                               OSSL_PARAM_construct_end()};
  EVP_MAC_CTX_set_params(ctx, params);
  Bytes out(32);
  for (auto _ : state) {
    std::size_t length = 0;
    EVP_MAC_init(ctx, kKey.data(), kKey.size(), nullptr);
    EVP_MAC_update(ctx, data.data(), data.size());
    EVP_MAC_final(ctx, out.data(), &length, out.size());
    benchmark::DoNotOptimize(out.data());
  }
  EVP_MAC_CTX_free(ctx);
  EVP_MAC_free(mac);
  setBytes(state);
}

#define VX_CRYPTO_SIZES Arg(64)->Arg(1024)->Arg(16384)
BENCHMARK(BM_AesEcb_Wrapper)->VX_CRYPTO_SIZES;
BENCHMARK(BM_AesEcb_Direct)->VX_CRYPTO_SIZES;
BENCHMARK(BM_AesEcb_Floor)->VX_CRYPTO_SIZES;
BENCHMARK(BM_AesGcm_Wrapper)->VX_CRYPTO_SIZES;
BENCHMARK(BM_AesGcm_Direct)->VX_CRYPTO_SIZES;
BENCHMARK(BM_AesGcm_Floor)->VX_CRYPTO_SIZES;
BENCHMARK(BM_HmacSha256_Wrapper)->VX_CRYPTO_SIZES;
BENCHMARK(BM_HmacSha256_Direct)->VX_CRYPTO_SIZES;
BENCHMARK(BM_HmacSha256_Floor)->VX_CRYPTO_SIZES;

}  // namespace
