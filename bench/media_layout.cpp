// Encrypting and decrypting one 200 KB picture in the encrypted media layout,
// as the picture loader does for every keyed download and disk read.
#include <benchmark/benchmark.h>

#include <cstdint>

#include "VXEncryptImage_iOS/VXImageAESCoder.h"

namespace {

vx::Bytes picture() {
  vx::Bytes out(200 * 1024);
  std::uint32_t noise = 7;
  for (auto& byte : out) {
    noise = noise * 1103515245u + 12345u;
    byte = static_cast<std::uint8_t>(noise >> 24);
  }
  return out;
}

void BM_EncryptPicture(benchmark::State& state) {
  const auto plain = picture();
  for (auto _ : state) benchmark::DoNotOptimize(VXImageAESCoder::encryptData(plain, "0123456789abcdef"));
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(plain.size()));
}
BENCHMARK(BM_EncryptPicture);

void BM_DecryptPicture(benchmark::State& state) {
  const auto encrypted = VXImageAESCoder::encryptData(picture(), "0123456789abcdefghij").value();
  for (auto _ : state) benchmark::DoNotOptimize(VXImageAESCoder::decryptWithData(encrypted, "0123456789abcdefghij"));
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(encrypted.size()));
}
BENCHMARK(BM_DecryptPicture);

}  // namespace
