// JPEG through libjpeg. The library reports fatal errors by calling
// error_exit, which must not return; ours longjmps back to the setjmp in the
// function that drives the library. To keep that jump well defined, the
// frames it crosses are libjpeg's own C frames, and the driving functions
// keep every object with a destructor (and every value they read after the
// jump) outside themselves, in a state struct owned by the caller.
#include <bit>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

// jpeglib.h needs size_t and FILE declared first (above).
#include <jpeglib.h>
#include <jerror.h>

#include "image/ImageCodec.h"

namespace vx::ui_detail {

namespace {

// A progressive file may hold any number of scans, each one a pass over the
// whole image; real encoders write about ten. Far more is an attack on time.
constexpr int kMaxScans = 256;

struct JpegErrorManager {
  jpeg_error_mgr pub;
  std::jmp_buf jump;
  char message[JMSG_LENGTH_MAX];
  bool dataEnded;  // the source ran out of bytes
};

[[noreturn]] void onJpegError(j_common_ptr cinfo) {
  auto* err = reinterpret_cast<JpegErrorManager*>(cinfo->err);
  (*cinfo->err->format_message)(cinfo, err->message);
  std::longjmp(err->jump, 1);
}

// Warnings are tolerated (many files in the wild carry stray bytes), except
// for pixel data cut off: when the data runs out the library pretends an end
// marker came, and when the decoder then still needs bits for the picture it
// pads it with grey and calls it a success. A cut-off download must read as
// an error instead. Running out while merely reading ahead (a file without
// its end marker) is harmless and passes.
void onJpegMessage(j_common_ptr cinfo, int level) {
  if (level >= 0) return;
  auto* err = reinterpret_cast<JpegErrorManager*>(cinfo->err);
  if (cinfo->err->msg_code == JWRN_JPEG_EOF) err->dataEnded = true;
  if (cinfo->err->msg_code == JWRN_HIT_MARKER && err->dataEnded) onJpegError(cinfo);
}

void onJpegProgress(j_common_ptr cinfo) {
  if (cinfo->is_decompressor &&
      reinterpret_cast<j_decompress_ptr>(cinfo)->input_scan_number > kMaxScans) {
    std::snprintf(reinterpret_cast<JpegErrorManager*>(cinfo->err)->message, JMSG_LENGTH_MAX,
                  "more than %d scans", kMaxScans);
    std::longjmp(reinterpret_cast<JpegErrorManager*>(cinfo->err)->jump, 1);
  }
}

void installErrorManager(JpegErrorManager& err) {
  jpeg_std_error(&err.pub);
  err.pub.error_exit = onJpegError;
  err.pub.emit_message = onJpegMessage;
  err.message[0] = '\0';
  err.dataEnded = false;
}

// The buffer layout of our pixel words as bytes in memory.
constexpr J_COLOR_SPACE kNativeWithAlpha =
    std::endian::native == std::endian::little ? JCS_EXT_BGRA : JCS_EXT_ARGB;
constexpr J_COLOR_SPACE kNativeNoAlpha =
    std::endian::native == std::endian::little ? JCS_EXT_BGRX : JCS_EXT_XRGB;

struct DecodeState {
  jpeg_decompress_struct cinfo;
  JpegErrorManager err;
  jpeg_progress_mgr progress;
  ImageDecodeLimits limits;
  PixelBuffer out;
  std::vector<std::uint8_t> cmykRow;
  bool created = false;
  Error error;
};

// CMYK files (from print workflows) arrive as four channels; Adobe's writers
// store them inverted, which is what the marker flag tells us.
void cmykRowToPixels(const std::uint8_t* cmyk, bool inverted, int width, std::uint32_t* dst) {
  for (int x = 0; x < width; ++x, cmyk += 4) {
    unsigned c = cmyk[0], m = cmyk[1], y = cmyk[2], k = cmyk[3];
    if (!inverted) {
      c = 255 - c;
      m = 255 - m;
      y = 255 - y;
      k = 255 - k;
    }
    dst[x] = 0xFF000000u | (std::uint32_t{mulDiv255(c, k)} << 16) | (std::uint32_t{mulDiv255(m, k)} << 8) |
             mulDiv255(y, k);
  }
}

// Returns false with state.error set on failure. Only state (caller-owned)
// is touched after the setjmp.
bool runDecode(DecodeState& state, const std::uint8_t* data, std::size_t size) {
  state.cinfo.err = &state.err.pub;
  installErrorManager(state.err);
  if (setjmp(state.err.jump)) {
    state.error = imageError(ImageErrorCode::Corrupt, std::string("JPEG: ") + state.err.message);
    return false;
  }
  jpeg_create_decompress(&state.cinfo);
  state.created = true;
  state.progress.progress_monitor = onJpegProgress;
  state.cinfo.progress = &state.progress;
  // Coefficient buffers of progressive files are bounded by the pixel limit.
  state.cinfo.mem->max_memory_to_use = static_cast<long>(state.limits.maxPixels) * 8 + (16L << 20);
  jpeg_mem_src(&state.cinfo, data, static_cast<unsigned long>(size));
  jpeg_read_header(&state.cinfo, TRUE);
  if (auto ok = checkDimensions(state.cinfo.image_width, state.cinfo.image_height, state.limits); !ok) {
    state.error = ok.error();
    return false;
  }
  const bool cmyk = state.cinfo.jpeg_color_space == JCS_CMYK || state.cinfo.jpeg_color_space == JCS_YCCK;
  state.cinfo.out_color_space = cmyk ? JCS_CMYK : kNativeWithAlpha;
  jpeg_start_decompress(&state.cinfo);
  const int width = static_cast<int>(state.cinfo.output_width);
  const int height = static_cast<int>(state.cinfo.output_height);
  if (!state.out.allocate(width, height)) {
    state.error = imageError(ImageErrorCode::OutOfMemory, "JPEG: no memory for the pixels");
    return false;
  }
  if (cmyk) {
    try {
      state.cmykRow.resize(static_cast<std::size_t>(width) * 4);
    } catch (...) {
      state.error = imageError(ImageErrorCode::OutOfMemory, "JPEG: no memory for a row");
      return false;
    }
  }
  while (state.cinfo.output_scanline < state.cinfo.output_height) {
    const int y = static_cast<int>(state.cinfo.output_scanline);
    JSAMPROW row = cmyk ? state.cmykRow.data() : reinterpret_cast<JSAMPROW>(state.out.row(y));
    if (jpeg_read_scanlines(&state.cinfo, &row, 1) != 1) {
      state.error = imageError(ImageErrorCode::Corrupt, "JPEG: data ended early");
      return false;
    }
    if (cmyk) cmykRowToPixels(state.cmykRow.data(), state.cinfo.saw_Adobe_marker, width, state.out.row(y));
  }
  jpeg_finish_decompress(&state.cinfo);
  return true;
}

struct EncodeState {
  jpeg_compress_struct cinfo;
  JpegErrorManager err;
  unsigned char* buffer = nullptr;
  unsigned long bufferSize = 0;
  bool created = false;
};

bool runEncode(EncodeState& state, const PixelBuffer& pixels, int quality) {
  state.cinfo.err = &state.err.pub;
  installErrorManager(state.err);
  if (setjmp(state.err.jump)) return false;
  jpeg_create_compress(&state.cinfo);
  state.created = true;
  jpeg_mem_dest(&state.cinfo, &state.buffer, &state.bufferSize);
  state.cinfo.image_width = static_cast<JDIMENSION>(pixels.width);
  state.cinfo.image_height = static_cast<JDIMENSION>(pixels.height);
  state.cinfo.input_components = 4;
  state.cinfo.in_color_space = kNativeNoAlpha;
  jpeg_set_defaults(&state.cinfo);
  jpeg_set_quality(&state.cinfo, quality, TRUE);
  jpeg_start_compress(&state.cinfo, TRUE);
  // Premultiplied words read as colour over black, which is what a format
  // without alpha can keep of a transparent pixel.
  while (state.cinfo.next_scanline < state.cinfo.image_height) {
    auto* row = const_cast<JSAMPROW>(
        reinterpret_cast<const JSAMPLE*>(pixels.row(static_cast<int>(state.cinfo.next_scanline))));
    jpeg_write_scanlines(&state.cinfo, &row, 1);
  }
  jpeg_finish_compress(&state.cinfo);
  return true;
}

}  // namespace

Result<PixelBuffer> decodeJpeg(const std::uint8_t* data, std::size_t size, const ImageDecodeLimits& limits) {
  if (size == 0) return imageError(ImageErrorCode::EmptyData, "JPEG: no data");
  auto state = std::make_unique<DecodeState>();
  state->limits = limits;
  const bool ok = runDecode(*state, data, size);
  if (state->created) jpeg_destroy_decompress(&state->cinfo);
  if (!ok) return state->error;
  return std::move(state->out);
}

Result<Bytes> encodeJpeg(const PixelBuffer& pixels, int quality) {
  if (pixels.width <= 0 || pixels.height <= 0) {
    return imageError(ImageErrorCode::EncodeFailed, "JPEG: nothing to encode");
  }
  auto state = std::make_unique<EncodeState>();
  const bool ok = runEncode(*state, pixels, quality < 1 ? 1 : (quality > 100 ? 100 : quality));
  if (state->created) jpeg_destroy_compress(&state->cinfo);
  Result<Bytes> result = ok ? Result<Bytes>(Bytes(state->buffer, state->buffer + state->bufferSize))
                            : Result<Bytes>(imageError(ImageErrorCode::EncodeFailed,
                                                       std::string("JPEG: ") + state->err.message));
  std::free(state->buffer);  // jpeg_mem_dest allocates with malloc
  return result;
}

}  // namespace vx::ui_detail
