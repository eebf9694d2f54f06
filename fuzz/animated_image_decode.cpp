// Feeds arbitrary bytes to the GIF and WebP decoders in each frame mode.
// Whatever they accept must keep to the limits (canvas, and frames x canvas),
// give every frame at the image's size with a positive duration, and decode
// the same frames whether decoded ahead or when shown; whatever they refuse
// must come back as an image error. Bytes without either signature are tried
// once more behind each, so both decoders see every input.
//
// The seeds in corpus/animated_image_decode/ were written by the sample
// encoders of the UI tests (platform/ui/tests/samples/AnimatedImageSamples.h):
// animated and still GIF and WebP, frames covering part of the canvas,
// transparency, every disposal method, with and without a loop count.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "vx/ui/Image.h"

namespace {

// Small limits keep each run fast; the checks are the same at any size.
const vx::ImageDecodeLimits kAnimationLimits{512, 1 << 16, 1 << 18, 64};

bool samePixels(const vx::Image& a, const vx::Image& b) {
  if (a.pixelWidth() != b.pixelWidth() || a.pixelHeight() != b.pixelHeight()) return false;
  for (int y = 0; y < a.pixelHeight(); ++y) {
    for (int x = 0; x < a.pixelWidth(); ++x) {
      if (!(a.pixelAt(x, y) == b.pixelAt(x, y))) return false;
    }
  }
  return true;
}

vx::ImageRef decodeChecked(const std::vector<std::uint8_t>& data, vx::ImageFrames frames) {
  auto image = vx::Image::decode(data.data(), data.size(), 1, kAnimationLimits, frames);
  if (!image.ok()) {
    if (image.error().domain() != vx::kImageErrorDomain) std::abort();
    return nullptr;
  }
  const auto& decoded = *image.value();
  const std::int64_t pixels = std::int64_t{decoded.pixelWidth()} * decoded.pixelHeight();
  if (decoded.pixelWidth() <= 0 || decoded.pixelHeight() <= 0 || decoded.pixelWidth() > kAnimationLimits.maxSide ||
      decoded.pixelHeight() > kAnimationLimits.maxSide || pixels > kAnimationLimits.maxPixels) {
    std::abort();
  }
  const auto count = decoded.frameCount();
  if (count == 0 || static_cast<std::int64_t>(count) > kAnimationLimits.maxFrames ||
      static_cast<std::int64_t>(count) * pixels > kAnimationLimits.maxAnimationPixels) {
    std::abort();
  }
  if (frames == vx::ImageFrames::FirstOnly && count != 1) std::abort();
  if (decoded.isAnimated() && !(decoded.animationDuration() > 0)) std::abort();
  return image.value();
}

void check(const std::vector<std::uint8_t>& data) {
  auto ahead = decodeChecked(data, vx::ImageFrames::DecodeAhead);
  auto lazy = decodeChecked(data, vx::ImageFrames::DecodeWhenShown);
  auto first = decodeChecked(data, vx::ImageFrames::FirstOnly);
  // A lazy decode checks the whole file's layout but not a later frame's
  // pixel data, so it may accept what a full decode refuses; never the other
  // way round, and the first frame is the same in every mode.
  if (ahead && (!lazy || !first)) std::abort();
  if (!!lazy != !!first) std::abort();
  if (!lazy) return;
  if (!samePixels(*lazy, *first)) std::abort();
  lazy->decodeForDisplay();
  if (!lazy->isDecodedForDisplay()) std::abort();
  for (std::size_t i = 0; i < lazy->frameCount(); ++i) {
    auto frame = lazy->frameAt(i);
    if (!frame || frame->pixelWidth() != lazy->pixelWidth() || frame->pixelHeight() != lazy->pixelHeight()) std::abort();
    if (lazy->isAnimated() && !(lazy->frameDuration(i) > 0)) std::abort();
    if (ahead && (ahead->frameCount() != lazy->frameCount() || !samePixels(*ahead->frameAt(i), *frame))) std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::vector<std::uint8_t> input(data, data + size);
  check(input);
  const bool gif = size >= 3 && data[0] == 'G' && data[1] == 'I' && data[2] == 'F';
  const bool webp = size >= 4 && data[0] == 'R' && data[1] == 'I' && data[2] == 'F' && data[3] == 'F';
  if (!gif && !webp) {
    std::vector<std::uint8_t> asGif = {'G', 'I', 'F', '8', '9', 'a'};
    asGif.insert(asGif.end(), data, data + size);
    check(asGif);
    // A RIFF header whose size field covers what follows.
    const auto riffSize = static_cast<std::uint32_t>(size + 4);
    std::vector<std::uint8_t> asWebp = {'R',
                                        'I',
                                        'F',
                                        'F',
                                        static_cast<std::uint8_t>(riffSize),
                                        static_cast<std::uint8_t>(riffSize >> 8),
                                        static_cast<std::uint8_t>(riffSize >> 16),
                                        static_cast<std::uint8_t>(riffSize >> 24),
                                        'W',
                                        'E',
                                        'B',
                                        'P'};
    asWebp.insert(asWebp.end(), data, data + size);
    check(asWebp);
  }
  return 0;
}
