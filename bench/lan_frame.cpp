// Cost of the LAN frames of versions 3.4 (HMAC-SHA256) and 3.5 (AES-128-GCM)
// per frame, encoding and decoding, beside the bare OpenSSL operation on the
// same bytes (an HMAC over the frame, a GCM seal or open of the payload): the
// difference is what the framing adds. Payloads of a small DP command and of
// a large status report.

#include <benchmark/benchmark.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>

#include <cstdint>
#include <string>

#include "KavoSmartSocketChannelKit/KavoSmartSocketReadModel.h"
#include "KavoSmartSocketChannelKit/KavoSmartSocketWriteModel.h"
#include "KavoSmartUtil/VXSDKValue.h"

namespace {

const vx::Bytes kKey(16, 0x5A);
const vx::Bytes kNonce(12, 0x33);

// A binary payload of n bytes (framing cost alone: the decoder's JSON
// reading gives up at the first byte).
vx::Bytes binary(std::size_t n) {
  vx::Bytes out(n);
  for (std::size_t i = 0; i < n; ++i) out[i] = static_cast<std::uint8_t>(0x80 + i % 64);
  return out;
}

// A JSON payload of about n bytes, as devices send it.
vx::Bytes payload(std::size_t n) {
  std::string json = "{\"dps\":{";
  for (int i = 1; json.size() + 16 < n; ++i) json += (i > 1 ? ",\"" : "\"") + std::to_string(i) + "\":true";
  json += "}}";
  return vx::Bytes(json.begin(), json.end());
}

// The response frames a device sends (return code before the payload).
vx::Bytes hmacResponse(const vx::Bytes& data) {
  vx::Bytes out{0x00, 0x00, 0x55, 0xAA, 0, 0, 0, 1, 0, 0, 0, 10};
  const auto length = static_cast<std::uint32_t>(data.size() + 40);
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<std::uint8_t>(length >> shift));
  out.insert(out.end(), {0, 0, 0, 0});
  out.insert(out.end(), data.begin(), data.end());
  unsigned int macLength = 0;
  std::uint8_t mac[32];
  HMAC(EVP_sha256(), kKey.data(), static_cast<int>(kKey.size()), out.data(), out.size(), mac, &macLength);
  out.insert(out.end(), mac, mac + 32);
  out.insert(out.end(), {0x00, 0x00, 0xAA, 0x55});
  return out;
}

vx::Bytes gcmResponse(const vx::Bytes& data) {
  vx::Bytes plaintext{0, 0, 0, 0};
  plaintext.insert(plaintext.end(), data.begin(), data.end());
  return *KavoSmartSocketWriteModel::_3_5_requestDataWithType(10, 1, plaintext, kKey, kNonce);
}

void BM_Encode34(benchmark::State& state) {
  const vx::Bytes data = payload(static_cast<std::size_t>(state.range(0)));
  for (auto _ : state) benchmark::DoNotOptimize(KavoSmartSocketWriteModel::_3_4_requestDataWithType(7, 1, data, kKey));
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(data.size()));
}

void BM_Decode34(benchmark::State& state) {
  const vx::Bytes frame = hmacResponse(payload(static_cast<std::size_t>(state.range(0))));
  for (auto _ : state) {
    auto read = KavoSmartSocketReadModel::_3_4_responseWithFrame(frame, kKey);
    if (!read || read->code() != 0) state.SkipWithError("frame did not decode");
    benchmark::DoNotOptimize(read);
  }
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(frame.size()));
}

// Bare HMAC-SHA256 over what the 3.4 frame authenticates.
void BM_BareHmac(benchmark::State& state) {
  const vx::Bytes frame = hmacResponse(payload(static_cast<std::size_t>(state.range(0))));
  std::uint8_t mac[32];
  unsigned int macLength = 0;
  for (auto _ : state) {
    HMAC(EVP_sha256(), kKey.data(), static_cast<int>(kKey.size()), frame.data(), frame.size() - 36, mac, &macLength);
    benchmark::DoNotOptimize(mac);
  }
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(frame.size()));
}

void BM_Encode35(benchmark::State& state) {
  const vx::Bytes data = payload(static_cast<std::size_t>(state.range(0)));
  for (auto _ : state) {
    auto frame = KavoSmartSocketWriteModel::_3_5_requestDataWithType(7, 1, data, kKey, kNonce);
    if (!frame) state.SkipWithError("frame was not built");
    benchmark::DoNotOptimize(frame);
  }
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(data.size()));
}

// The decoder with a JSON body (read into the frame's body dictionary).
void BM_Decode35(benchmark::State& state) {
  const vx::Bytes frame = gcmResponse(payload(static_cast<std::size_t>(state.range(0))));
  for (auto _ : state) {
    auto read = KavoSmartSocketReadModel::_3_5_responseWithFrame(frame, "d1", "", kKey);
    if (!read || read->body().empty()) state.SkipWithError("frame did not decode");
    benchmark::DoNotOptimize(read);
  }
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(frame.size()));
}

// The decoder on a binary payload: the framing and the cipher alone.
void BM_Decode35Binary(benchmark::State& state) {
  const vx::Bytes frame = gcmResponse(binary(static_cast<std::size_t>(state.range(0))));
  for (auto _ : state) {
    auto read = KavoSmartSocketReadModel::_3_5_responseWithFrame(frame, "d1", "", kKey);
    if (!read || read->code() != 0) state.SkipWithError("frame did not decode");
    benchmark::DoNotOptimize(read);
  }
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(frame.size()));
}

// Bare AES-128-GCM (one context per message, as the frame code does) on the
// same plaintext, additional data and nonce.
bool bareGcm(bool encrypt, const vx::Bytes& in, const vx::Bytes& aad, std::uint8_t* tag, vx::Bytes& out) {
  EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
  int n = 0;
  bool ok = (encrypt ? EVP_EncryptInit_ex(ctx, EVP_aes_128_gcm(), nullptr, kKey.data(), kNonce.data())
                     : EVP_DecryptInit_ex(ctx, EVP_aes_128_gcm(), nullptr, kKey.data(), kNonce.data())) == 1;
  const int inLength = static_cast<int>(in.size());
  const int aadLength = static_cast<int>(aad.size());
  if (encrypt) {
    ok = ok && EVP_EncryptUpdate(ctx, nullptr, &n, aad.data(), aadLength) == 1;
    ok = ok && EVP_EncryptUpdate(ctx, out.data(), &n, in.data(), inLength) == 1;
    ok = ok && EVP_EncryptFinal_ex(ctx, out.data() + n, &n) == 1;
    ok = ok && EVP_CIPHER_CTX_ctrl(ctx, EVP_CTRL_GCM_GET_TAG, 16, tag) == 1;
  } else {
    ok = ok && EVP_DecryptUpdate(ctx, nullptr, &n, aad.data(), aadLength) == 1;
    ok = ok && EVP_DecryptUpdate(ctx, out.data(), &n, in.data(), inLength) == 1;
    ok = ok && EVP_CIPHER_CTX_ctrl(ctx, EVP_CTRL_GCM_SET_TAG, 16, tag) == 1;
    ok = ok && EVP_DecryptFinal_ex(ctx, out.data() + n, &n) == 1;
  }
  EVP_CIPHER_CTX_free(ctx);
  return ok;
}

void BM_BareGcmSeal(benchmark::State& state) {
  const vx::Bytes data = payload(static_cast<std::size_t>(state.range(0)));
  const vx::Bytes aad(14, 0);
  vx::Bytes out(data.size() + 16);
  std::uint8_t tag[16];
  for (auto _ : state) {
    if (!bareGcm(true, data, aad, tag, out)) state.SkipWithError("seal failed");
    benchmark::DoNotOptimize(out);
  }
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(data.size()));
}

void BM_BareGcmOpen(benchmark::State& state) {
  const vx::Bytes frame = gcmResponse(payload(static_cast<std::size_t>(state.range(0))));
  const std::uint32_t length = (std::uint32_t{frame[14]} << 24) | (std::uint32_t{frame[15]} << 16) |
                               (std::uint32_t{frame[16]} << 8) | frame[17];
  const vx::Bytes aad(frame.begin() + 4, frame.begin() + 18);
  const vx::Bytes ciphertext(frame.begin() + 30, frame.begin() + 30 + (length - 28));
  vx::Bytes tag(frame.begin() + 30 + (length - 28), frame.begin() + 30 + (length - 12));
  vx::Bytes out(ciphertext.size() + 16);
  for (auto _ : state) {
    if (!bareGcm(false, ciphertext, aad, tag.data(), out)) state.SkipWithError("open failed");
    benchmark::DoNotOptimize(out);
  }
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(frame.size()));
}

// Bare open followed by the same JSON reading the decoder does.
void BM_BareGcmOpenAndJson(benchmark::State& state) {
  const vx::Bytes frame = gcmResponse(payload(static_cast<std::size_t>(state.range(0))));
  const std::uint32_t length = (std::uint32_t{frame[14]} << 24) | (std::uint32_t{frame[15]} << 16) |
                               (std::uint32_t{frame[16]} << 8) | frame[17];
  const vx::Bytes aad(frame.begin() + 4, frame.begin() + 18);
  const vx::Bytes ciphertext(frame.begin() + 30, frame.begin() + 30 + (length - 28));
  vx::Bytes tag(frame.begin() + 30 + (length - 28), frame.begin() + 30 + (length - 12));
  vx::Bytes out(ciphertext.size() + 16);
  for (auto _ : state) {
    if (!bareGcm(false, ciphertext, aad, tag.data(), out)) state.SkipWithError("open failed");
    vx::Value body = vxsdk_objectFromJSONString(
        std::string_view(reinterpret_cast<const char*>(out.data()) + 4, ciphertext.size() - 4));
    benchmark::DoNotOptimize(body);
  }
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(frame.size()));
}

BENCHMARK(BM_Encode34)->Arg(64)->Arg(1024);
BENCHMARK(BM_Decode34)->Arg(64)->Arg(1024);
BENCHMARK(BM_BareHmac)->Arg(64)->Arg(1024);
BENCHMARK(BM_Encode35)->Arg(64)->Arg(1024);
BENCHMARK(BM_Decode35)->Arg(64)->Arg(1024);
BENCHMARK(BM_Decode35Binary)->Arg(64)->Arg(1024);
BENCHMARK(BM_BareGcmOpenAndJson)->Arg(64)->Arg(1024);
BENCHMARK(BM_BareGcmSeal)->Arg(64)->Arg(1024);
BENCHMARK(BM_BareGcmOpen)->Arg(64)->Arg(1024);

}  // namespace
