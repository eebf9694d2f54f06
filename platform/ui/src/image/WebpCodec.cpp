// WebP through libwebp's demuxer (canvas, frame count, loop count and
// durations, read before anything is decoded) and its animation decoder,
// which composes each frame onto the canvas, still files included. Both
// refuse incomplete or malformed files by return value.
#include <webp/demux.h>

#include <cstring>
#include <memory>

#include "image/ImageCodec.h"

namespace vx::ui_detail {

namespace {

struct WebpDemuxDeleter {
  void operator()(WebPDemuxer* demux) const noexcept { WebPDemuxDelete(demux); }
};
struct WebpAnimDecoderDeleter {
  void operator()(WebPAnimDecoder* decoder) const noexcept { WebPAnimDecoderDelete(decoder); }
};

Error webpCorrupt(const char* what) { return imageError(ImageErrorCode::Corrupt, std::string("WebP: ") + what); }

// Reads what the container says about the file into `out`, without pixels.
Status readWebpLayout(const WebPData& data, const ImageDecodeLimits& limits, DecodedFrames& out) {
  std::unique_ptr<WebPDemuxer, WebpDemuxDeleter> demux(WebPDemux(&data));
  if (!demux) return webpCorrupt("unreadable or incomplete data");
  const auto width = static_cast<std::int64_t>(WebPDemuxGetI(demux.get(), WEBP_FF_CANVAS_WIDTH));
  const auto height = static_cast<std::int64_t>(WebPDemuxGetI(demux.get(), WEBP_FF_CANVAS_HEIGHT));
  const auto frames = static_cast<std::int64_t>(WebPDemuxGetI(demux.get(), WEBP_FF_FRAME_COUNT));
  if (auto ok = checkDimensions(width, height, limits); !ok) return ok.error();
  if (frames <= 0) return webpCorrupt("no frame");
  if (auto ok = checkFrameCount(frames, width, height, limits); !ok) return ok.error();
  const bool animated = (WebPDemuxGetI(demux.get(), WEBP_FF_FORMAT_FLAGS) & ANIMATION_FLAG) != 0;
  out.loopCount = animated ? static_cast<int>(WebPDemuxGetI(demux.get(), WEBP_FF_LOOP_COUNT)) : 1;
  WebPIterator frame;
  if (!WebPDemuxGetFrame(demux.get(), 1, &frame)) return webpCorrupt("no frame");
  do {
    out.durations.push_back(animated ? frame.duration / 1000.0 : 0.0);
  } while (WebPDemuxNextFrame(&frame));
  WebPDemuxReleaseIterator(&frame);
  return okStatus();
}

}  // namespace

Result<DecodedFrames> decodeWebp(const std::uint8_t* data, std::size_t size, const ImageDecodeLimits& limits,
                                 FrameDecoding decoding) {
  const WebPData webp{data, size};
  DecodedFrames out;
  if (auto ok = readWebpLayout(webp, limits, out); !ok) return ok.error();

  WebPAnimDecoderOptions options;
  if (!WebPAnimDecoderOptionsInit(&options)) return webpCorrupt("decoder version mismatch");
  options.color_mode = MODE_RGBA;
  options.use_threads = 0;
  std::unique_ptr<WebPAnimDecoder, WebpAnimDecoderDeleter> decoder(WebPAnimDecoderNew(&webp, &options));
  if (!decoder) return webpCorrupt("unreadable data");
  WebPAnimInfo info;
  if (!WebPAnimDecoderGetInfo(decoder.get(), &info)) return webpCorrupt("unreadable data");

  const std::size_t wanted = decoding == FrameDecoding::All ? out.durations.size() : 1;
  try {
    out.frames.reserve(wanted);
  } catch (const std::bad_alloc&) {
    return imageError(ImageErrorCode::OutOfMemory, "WebP: no memory for the frames");
  }
  while (out.frames.size() < wanted) {
    std::uint8_t* rgba = nullptr;
    int timestamp = 0;
    if (!WebPAnimDecoderHasMoreFrames(decoder.get()) || !WebPAnimDecoderGetNext(decoder.get(), &rgba, &timestamp)) {
      return webpCorrupt("damaged frame");
    }
    PixelBuffer frame;
    if (!frame.allocate(static_cast<int>(info.canvas_width), static_cast<int>(info.canvas_height))) {
      return imageError(ImageErrorCode::OutOfMemory, "WebP: no memory for the pixels");
    }
    for (auto& word : frame.pixels) {
      word = packPremultiplied({rgba[0], rgba[1], rgba[2], rgba[3]});
      rgba += 4;
    }
    try {
      out.frames.push_back(std::move(frame));
    } catch (const std::bad_alloc&) {
      return imageError(ImageErrorCode::OutOfMemory, "WebP: no memory for the pixels");
    }
  }
  return out;
}

}  // namespace vx::ui_detail
