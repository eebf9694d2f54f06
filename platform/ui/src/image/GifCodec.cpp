// GIF through giflib's record-by-record reader rather than its all-at-once
// "slurp": we see each frame's size before the library sizes a buffer for it,
// can skip the pixel data of frames not decoded yet, and compose frames
// ourselves (the library leaves disposal and transparency to its caller).
// giflib reports errors by return value, never by a jump.
#include <gif_lib.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>

#include "image/ImageCodec.h"

namespace vx::ui_detail {

namespace {

struct GifSource {
  const std::uint8_t* data;
  std::size_t size;
  std::size_t offset = 0;
};

int readGifBytes(GifFileType* gif, GifByteType* into, int length) {
  auto* source = static_cast<GifSource*>(gif->UserData);
  const std::size_t wanted = length > 0 ? static_cast<std::size_t>(length) : 0;
  const std::size_t n = std::min(wanted, source->size - source->offset);
  std::memcpy(into, source->data + source->offset, n);
  source->offset += n;
  return static_cast<int>(n);
}

struct GifCloser {
  void operator()(GifFileType* gif) const noexcept {
    int ignored = 0;
    DGifCloseFile(gif, &ignored);
  }
};

Error gifError(int code) {
  const char* text = GifErrorString(code);
  return imageError(ImageErrorCode::Corrupt, std::string("GIF: ") + (text != nullptr ? text : "unreadable data"));
}

// Disposal methods of the graphics control block.
constexpr int kDisposeBackground = DISPOSE_BACKGROUND;
constexpr int kDisposePrevious = DISPOSE_PREVIOUS;

// Where a frame lies on the canvas, clipped to it.
struct FrameRect {
  int left = 0, top = 0, right = 0, bottom = 0;
};

void clearRect(PixelBuffer& canvas, const FrameRect& r) {
  for (int y = r.top; y < r.bottom; ++y) std::fill(canvas.row(y) + r.left, canvas.row(y) + r.right, 0u);
}

class GifReader {
 public:
  GifReader(GifFileType* gif, const ImageDecodeLimits& limits, FrameDecoding decoding)
      : gif_(gif), limits_(limits), decoding_(decoding) {}

  Result<DecodedFrames> read() {
    if (auto ok = checkDimensions(gif_->SWidth, gif_->SHeight, limits_); !ok) return ok.error();
    if (!canvas_.allocate(gif_->SWidth, gif_->SHeight)) return outOfMemory();
    out_.loopCount = 1;  // without the looping extension a GIF plays once
    for (;;) {
      GifRecordType type = UNDEFINED_RECORD_TYPE;
      if (DGifGetRecordType(gif_, &type) == GIF_ERROR) {
        // Many files end after their last frame without the trailer byte.
        if (gif_->Error == D_GIF_ERR_READ_FAILED && !out_.durations.empty()) break;
        return gifError(gif_->Error);
      }
      if (type == TERMINATE_RECORD_TYPE) break;
      if (type == EXTENSION_RECORD_TYPE) {
        if (auto ok = readExtension(); !ok) return ok.error();
      } else if (type == IMAGE_DESC_RECORD_TYPE) {
        if (auto ok = readFrame(); !ok) return ok.error();
      }
    }
    if (out_.durations.empty()) return imageError(ImageErrorCode::Corrupt, "GIF: no frame");
    return std::move(out_);
  }

 private:
  Error outOfMemory() const { return imageError(ImageErrorCode::OutOfMemory, "GIF: no memory for the pixels"); }

  Status readExtension() {
    int code = 0;
    GifByteType* block = nullptr;
    if (DGifGetExtension(gif_, &code, &block) == GIF_ERROR) return gifError(gif_->Error);
    if (code == GRAPHICS_EXT_FUNC_CODE && block != nullptr && block[0] == 4) {
      if (DGifExtensionToGCB(block[0], block + 1, &control_) == GIF_ERROR) return gifError(gif_->Error);
    }
    const bool looping = code == APPLICATION_EXT_FUNC_CODE && block != nullptr && block[0] == 11 &&
                         (std::memcmp(block + 1, "NETSCAPE2.0", 11) == 0 || std::memcmp(block + 1, "ANIMEXTS1.0", 11) == 0);
    while (block != nullptr) {
      if (DGifGetExtensionNext(gif_, &block) == GIF_ERROR) return gifError(gif_->Error);
      if (looping && block != nullptr && block[0] >= 3 && block[1] == 1) out_.loopCount = block[2] | (block[3] << 8);
    }
    return okStatus();
  }

  Status readFrame() {
    if (DGifGetImageDesc(gif_) == GIF_ERROR) return gifError(gif_->Error);
    const GifImageDesc& desc = gif_->Image;
    // A frame may not be larger than any image we accept, whatever canvas it
    // claims to sit on: its pixel data is read in full even where clipped.
    if (auto ok = checkDimensions(desc.Width, desc.Height, limits_); !ok) return ok.error();
    const auto count = static_cast<std::int64_t>(out_.durations.size()) + 1;
    if (auto ok = checkFrameCount(count, canvas_.width, canvas_.height, limits_); !ok) return ok.error();
    out_.durations.push_back(control_.DelayTime / 100.0);
    const GraphicsControlBlock control = control_;
    control_ = GraphicsControlBlock{0, false, 0, NO_TRANSPARENT_COLOR};

    const bool decode = decoding_ == FrameDecoding::All || out_.frames.empty();
    if (!decode) return skipPixels();

    applyDisposal();
    const FrameRect rect{std::clamp(desc.Left, 0, canvas_.width), std::clamp(desc.Top, 0, canvas_.height),
                         std::clamp(desc.Left + desc.Width, 0, canvas_.width),
                         std::clamp(desc.Top + desc.Height, 0, canvas_.height)};
    if (control.DisposalMode == kDisposePrevious) {
      try {
        saved_.pixels = canvas_.pixels;
      } catch (const std::bad_alloc&) {
        return outOfMemory();
      }
    }
    if (auto ok = drawPixels(desc, control.TransparentColor); !ok) return ok.error();
    previousDisposal_ = control.DisposalMode;
    previousRect_ = rect;
    try {
      out_.frames.push_back(canvas_);
    } catch (const std::bad_alloc&) {
      return outOfMemory();
    }
    return okStatus();
  }

  // Undoes the previous frame as its disposal method asks.
  void applyDisposal() {
    if (previousDisposal_ == kDisposeBackground) {
      // Transparent rather than the background colour, as every viewer does.
      clearRect(canvas_, previousRect_);
    } else if (previousDisposal_ == kDisposePrevious && !saved_.pixels.empty()) {
      canvas_.pixels.swap(saved_.pixels);
    }
    saved_.pixels.clear();
  }

  Status skipPixels() {
    int codeSize = 0;
    GifByteType* block = nullptr;
    if (DGifGetCode(gif_, &codeSize, &block) == GIF_ERROR) return gifError(gif_->Error);
    while (block != nullptr) {
      if (DGifGetCodeNext(gif_, &block) == GIF_ERROR) return gifError(gif_->Error);
    }
    return okStatus();
  }

  Status drawPixels(const GifImageDesc& desc, int transparent) {
    const ColorMapObject* map = desc.ColorMap != nullptr ? desc.ColorMap : gif_->SColorMap;
    if (map == nullptr || map->Colors == nullptr) return imageError(ImageErrorCode::Corrupt, "GIF: no colour table");
    std::vector<GifPixelType> line;
    try {
      line.resize(static_cast<std::size_t>(desc.Width));
    } catch (const std::bad_alloc&) {
      return outOfMemory();
    }
    // Interlaced frames send every 8th row from 0, every 8th from 4, every
    // 4th from 2, then every 2nd from 1.
    static constexpr int kStart[4] = {0, 4, 2, 1};
    static constexpr int kStep[4] = {8, 8, 4, 2};
    const int passes = desc.Interlace ? 4 : 1;
    for (int pass = 0; pass < passes; ++pass) {
      const int start = desc.Interlace ? kStart[pass] : 0;
      const int step = desc.Interlace ? kStep[pass] : 1;
      for (int row = start; row < desc.Height; row += step) {
        if (DGifGetLine(gif_, line.data(), desc.Width) == GIF_ERROR) return gifError(gif_->Error);
        const int y = desc.Top + row;
        if (y < 0 || y >= canvas_.height) continue;
        std::uint32_t* out = canvas_.row(y);
        for (int column = 0; column < desc.Width; ++column) {
          const int x = desc.Left + column;
          const int index = line[static_cast<std::size_t>(column)];
          // Indexes past the table are left transparent, like the transparent one.
          if (x < 0 || x >= canvas_.width || index == transparent || index >= map->ColorCount) continue;
          const GifColorType& c = map->Colors[index];
          out[x] = packPremultiplied({c.Red, c.Green, c.Blue, 255});
        }
      }
    }
    return okStatus();
  }

  GifFileType* gif_;
  const ImageDecodeLimits& limits_;
  const FrameDecoding decoding_;
  DecodedFrames out_;
  PixelBuffer canvas_;
  PixelBuffer saved_;  // the canvas before a frame that restores it afterwards
  GraphicsControlBlock control_{0, false, 0, NO_TRANSPARENT_COLOR};
  int previousDisposal_ = DISPOSAL_UNSPECIFIED;
  FrameRect previousRect_;
};

}  // namespace

Result<DecodedFrames> decodeGif(const std::uint8_t* data, std::size_t size, const ImageDecodeLimits& limits,
                                FrameDecoding decoding) {
  GifSource source{data, size};
  int error = 0;
  std::unique_ptr<GifFileType, GifCloser> gif(DGifOpen(&source, readGifBytes, &error));
  if (!gif) return gifError(error);
  return GifReader(gif.get(), limits, decoding).read();
}

}  // namespace vx::ui_detail
