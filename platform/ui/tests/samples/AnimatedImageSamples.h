#pragma once
// GIF and WebP files written in memory for tests, with giflib's encoder and
// libwebp's animation encoder: tests state the frames they expect, so no
// picture file from elsewhere is needed. GIF frames may cover part of the
// canvas and carry a disposal method; WebP frames cover the whole canvas and
// are stored losslessly.

#include <gif_lib.h>
#include <webp/encode.h>
#include <webp/mux.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <stdexcept>
#include <vector>

#include "vx/runtime/Value.h"
#include "vx/ui/Image.h"

namespace vx::testing {

struct SampleFrame {
  int width = 0, height = 0;
  std::vector<PixelColor> pixels;  // row by row; alpha 0 is transparent, other alphas count as opaque in a GIF
  double duration = 0.1;           // seconds
  int left = 0, top = 0;           // GIF only: where the frame lies on the canvas
  int disposal = DISPOSAL_UNSPECIFIED;  // GIF only
};

inline SampleFrame solidFrame(int width, int height, PixelColor color, double duration = 0.1) {
  SampleFrame frame;
  frame.width = width;
  frame.height = height;
  frame.pixels.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), color);
  frame.duration = duration;
  return frame;
}

// loopCount < 0 writes no looping extension (the file plays once).
inline Bytes encodeGif(int width, int height, const std::vector<SampleFrame>& frames, int loopCount = 0) {
  std::vector<PixelColor> palette;  // index 0 is the transparent entry
  palette.push_back({0, 0, 0, 0});
  auto indexOf = [&palette](PixelColor c) -> int {
    if (c.a == 0) return 0;
    c.a = 255;
    auto it = std::find(palette.begin() + 1, palette.end(), c);
    if (it != palette.end()) return static_cast<int>(it - palette.begin());
    if (palette.size() >= 256) throw std::runtime_error("sample GIF needs more than 255 colours");
    palette.push_back(c);
    return static_cast<int>(palette.size() - 1);
  };
  std::vector<std::vector<GifPixelType>> indexed;
  for (const auto& frame : frames) {
    std::vector<GifPixelType> line;
    for (const auto& c : frame.pixels) line.push_back(static_cast<GifPixelType>(indexOf(c)));
    indexed.push_back(std::move(line));
  }
  GifColorType colors[256] = {};
  for (std::size_t i = 0; i < palette.size(); ++i) colors[i] = {palette[i].r, palette[i].g, palette[i].b};

  Bytes out;
  auto write = [](GifFileType* gif, const GifByteType* data, int length) {
    auto* bytes = static_cast<Bytes*>(gif->UserData);
    bytes->insert(bytes->end(), data, data + length);
    return length;
  };
  int error = 0;
  GifFileType* gif = EGifOpen(&out, write, &error);
  if (gif == nullptr) throw std::runtime_error("EGifOpen failed");
  EGifSetGifVersion(gif, true);
  ColorMapObject* map = GifMakeMapObject(256, colors);
  bool ok = EGifPutScreenDesc(gif, width, height, 8, 0, map) == GIF_OK;
  GifFreeMapObject(map);
  if (ok && loopCount >= 0) {
    const GifByteType loop[3] = {1, static_cast<GifByteType>(loopCount & 0xFF),
                                 static_cast<GifByteType>((loopCount >> 8) & 0xFF)};
    ok = EGifPutExtensionLeader(gif, APPLICATION_EXT_FUNC_CODE) == GIF_OK &&
         EGifPutExtensionBlock(gif, 11, "NETSCAPE2.0") == GIF_OK && EGifPutExtensionBlock(gif, 3, loop) == GIF_OK &&
         EGifPutExtensionTrailer(gif) == GIF_OK;
  }
  for (std::size_t f = 0; ok && f < frames.size(); ++f) {
    const auto& frame = frames[f];
    GraphicsControlBlock control{frame.disposal, false, static_cast<int>(std::lround(frame.duration * 100)), 0};
    GifByteType extension[4];
    const auto length = EGifGCBToExtension(&control, extension);
    ok = EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, static_cast<int>(length), extension) == GIF_OK &&
         EGifPutImageDesc(gif, frame.left, frame.top, frame.width, frame.height, false, nullptr) == GIF_OK;
    for (int y = 0; ok && y < frame.height; ++y) {
      ok = EGifPutLine(gif, indexed[f].data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(frame.width),
                       frame.width) == GIF_OK;
    }
  }
  if (EGifCloseFile(gif, &error) != GIF_OK || !ok) throw std::runtime_error("writing the sample GIF failed");
  return out;
}

// Lossless; loopCount 0 plays for ever. One frame gives a still WebP.
inline Bytes encodeWebp(int width, int height, const std::vector<SampleFrame>& frames, int loopCount = 0) {
  WebPAnimEncoderOptions options;
  WebPConfig config;
  if (!WebPAnimEncoderOptionsInit(&options) || !WebPConfigInit(&config)) throw std::runtime_error("libwebp version");
  options.anim_params.loop_count = loopCount;
  config.lossless = 1;
  WebPAnimEncoder* encoder = WebPAnimEncoderNew(width, height, &options);
  if (encoder == nullptr) throw std::runtime_error("WebPAnimEncoderNew failed");
  int timestamp = 0;
  bool ok = true;
  for (const auto& frame : frames) {
    std::vector<std::uint8_t> rgba;
    for (const auto& c : frame.pixels) rgba.insert(rgba.end(), {c.r, c.g, c.b, c.a});
    WebPPicture picture;
    WebPPictureInit(&picture);
    picture.use_argb = 1;
    picture.width = width;
    picture.height = height;
    ok = ok && WebPPictureImportRGBA(&picture, rgba.data(), width * 4) &&
         WebPAnimEncoderAdd(encoder, &picture, timestamp, &config);
    WebPPictureFree(&picture);
    timestamp += static_cast<int>(std::lround(frame.duration * 1000));
  }
  WebPData data;
  WebPDataInit(&data);
  ok = ok && WebPAnimEncoderAdd(encoder, nullptr, timestamp, nullptr) && WebPAnimEncoderAssemble(encoder, &data);
  Bytes out(data.bytes, data.bytes + data.size);
  WebPDataClear(&data);
  WebPAnimEncoderDelete(encoder);
  if (!ok) throw std::runtime_error("writing the sample WebP failed");
  return out;
}

}  // namespace vx::testing
