// Costs of the image work screens do most: decoding downloaded pictures,
// scaling them for a cell, rounding avatars and drawing a line of text.
// Animated GIF and WebP decoding is measured beside the bare library call,
// so the cost of composing frames into our pixel buffers shows.
#include <benchmark/benchmark.h>
#include <gif_lib.h>
#include <webp/demux.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "AnimatedImageSamples.h"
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

// Ten frames of a moving pattern in 216 colours (a GIF holds 255 at most).
std::vector<vx::testing::SampleFrame> movingFrames(int side) {
  std::vector<vx::testing::SampleFrame> frames;
  for (int f = 0; f < 10; ++f) {
    vx::testing::SampleFrame frame;
    frame.width = frame.height = side;
    frame.duration = 0.05;
    for (int y = 0; y < side; ++y) {
      for (int x = 0; x < side; ++x) {
        const int level = (x + y + f * 7) % 216;
        frame.pixels.push_back({static_cast<std::uint8_t>(level / 36 * 51), static_cast<std::uint8_t>(level / 6 % 6 * 51),
                                static_cast<std::uint8_t>(level % 6 * 51), 255});
      }
    }
    frames.push_back(std::move(frame));
  }
  return frames;
}

void BM_DecodeAnimatedGif(benchmark::State& state) {
  const int side = static_cast<int>(state.range(0));
  const vx::Bytes data = vx::testing::encodeGif(side, side, movingFrames(side));
  for (auto _ : state) benchmark::DoNotOptimize(vx::Image::decode(data));
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * data.size()));
}
BENCHMARK(BM_DecodeAnimatedGif)->Arg(128)->Arg(256);

struct GifBytes {
  const vx::Bytes* data;
  std::size_t offset;
};

int readGifBench(GifFileType* gif, GifByteType* into, int length) {
  auto* source = static_cast<GifBytes*>(gif->UserData);
  const auto n = std::min(static_cast<std::size_t>(length), source->data->size() - source->offset);
  std::memcpy(into, source->data->data() + source->offset, n);
  source->offset += n;
  return static_cast<int>(n);
}

// The library alone: every frame's colour indexes, nothing composed.
void BM_DecodeAnimatedGifBare(benchmark::State& state) {
  const int side = static_cast<int>(state.range(0));
  const vx::Bytes data = vx::testing::encodeGif(side, side, movingFrames(side));
  for (auto _ : state) {
    GifBytes source{&data, 0};
    int error = 0;
    GifFileType* gif = DGifOpen(&source, readGifBench, &error);
    benchmark::DoNotOptimize(DGifSlurp(gif));
    DGifCloseFile(gif, &error);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * data.size()));
}
BENCHMARK(BM_DecodeAnimatedGifBare)->Arg(128)->Arg(256);

void BM_DecodeAnimatedWebp(benchmark::State& state) {
  const int side = static_cast<int>(state.range(0));
  const vx::Bytes data = vx::testing::encodeWebp(side, side, movingFrames(side));
  for (auto _ : state) benchmark::DoNotOptimize(vx::Image::decode(data));
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * data.size()));
}
BENCHMARK(BM_DecodeAnimatedWebp)->Arg(128)->Arg(256);

// The library alone: every frame composed into its own RGBA canvas.
void BM_DecodeAnimatedWebpBare(benchmark::State& state) {
  const int side = static_cast<int>(state.range(0));
  const vx::Bytes data = vx::testing::encodeWebp(side, side, movingFrames(side));
  const WebPData webp{data.data(), data.size()};
  for (auto _ : state) {
    WebPAnimDecoderOptions options;
    WebPAnimDecoderOptionsInit(&options);
    options.color_mode = MODE_RGBA;
    WebPAnimDecoder* decoder = WebPAnimDecoderNew(&webp, &options);
    while (WebPAnimDecoderHasMoreFrames(decoder)) {
      std::uint8_t* rgba = nullptr;
      int timestamp = 0;
      WebPAnimDecoderGetNext(decoder, &rgba, &timestamp);
      benchmark::DoNotOptimize(rgba);
    }
    WebPAnimDecoderDelete(decoder);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * data.size()));
}
BENCHMARK(BM_DecodeAnimatedWebpBare)->Arg(128)->Arg(256);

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
