// Costs of the image work screens do most: decoding downloaded pictures,
// scaling them for a cell, rounding avatars and drawing a line of text.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "vx/ui/Canvas.h"
#include "vx/ui/Image.h"
#include "vx/ui/TextLayout.h"

namespace {

vx::ImageRef photo(int side) {
  std::vector<std::uint8_t> rgba;
  rgba.reserve(static_cast<std::size_t>(side) * side * 4);
  std::uint32_t noise = 7;
  for (int y = 0; y < side; ++y) {
    for (int x = 0; x < side; ++x) {
      noise = noise * 1103515245u + 12345u;
      rgba.push_back(static_cast<std::uint8_t>(x * 255 / side));
      rgba.push_back(static_cast<std::uint8_t>(y * 255 / side));
      rgba.push_back(static_cast<std::uint8_t>(noise >> 24));
      rgba.push_back(255);
    }
  }
  return vx::Image::fromRgba(side, side, rgba.data()).value();
}

void BM_DecodePng(benchmark::State& state) {
  const vx::Bytes data = photo(static_cast<int>(state.range(0)))->pngData().value();
  for (auto _ : state) benchmark::DoNotOptimize(vx::Image::decode(data));
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * data.size()));
}
BENCHMARK(BM_DecodePng)->Arg(256)->Arg(1024);

void BM_DecodeJpeg(benchmark::State& state) {
  const vx::Bytes data = photo(static_cast<int>(state.range(0)))->jpegData(0.8).value();
  for (auto _ : state) benchmark::DoNotOptimize(vx::Image::decode(data));
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * data.size()));
}
BENCHMARK(BM_DecodeJpeg)->Arg(256)->Arg(1024);

void BM_ResizeToThumbnail(benchmark::State& state) {
  const auto image = photo(1024);
  for (auto _ : state) benchmark::DoNotOptimize(image->resized({60, 60}, vx::ContentMode::ScaleAspectFill));
}
BENCHMARK(BM_ResizeToThumbnail);

void BM_RoundAvatar(benchmark::State& state) {
  const auto image = photo(120)->withScale(2);
  for (auto _ : state) benchmark::DoNotOptimize(image->roundedCorners(30));
}
BENCHMARK(BM_RoundAvatar);

void BM_DrawTextLine(benchmark::State& state) {
  const auto layout = vx::TextLayout::make("Living room lamp is on", vx::Font::systemFont(16), {});
  vx::Canvas canvas({240, 30}, 2);
  for (auto _ : state) canvas.drawText(layout, {0, 4}, vx::Color::black());
}
BENCHMARK(BM_DrawTextLine);

}  // namespace
