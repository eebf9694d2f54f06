#pragma once
// Images: immutable pixel bitmaps with a scale (pixels per point), shared as
// std::shared_ptr<const Image>. Decoded from PNG, JPEG, GIF or WebP, made
// from colours and gradients, derived by tinting, resizing, rounding,
// cropping and composing, and encoded back to PNG or JPEG.
//
// A GIF or WebP file with several frames gives an animated image: the image
// itself is the first frame (every operation below works on it), and
// frameAt() gives each frame, composed over the ones before it, with its
// duration. Derived images are still.
//
// Pixels are 8-bit RGBA with colour premultiplied by alpha. Sizes in points
// are the pixel sizes divided by the scale, so a 48 x 48 pixel file named
// "icon@2x.png" is a 24 x 24 point image.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "vx/runtime/Result.h"
#include "vx/runtime/Value.h"
#include "vx/ui/Color.h"
#include "vx/ui/Geometry.h"

namespace vx {

namespace ui_detail {
struct PixelBuffer;
struct ImageAccess;
class ImageAnimation;
}  // namespace ui_detail

class Image;
using ImageRef = std::shared_ptr<const Image>;

inline constexpr const char kImageErrorDomain[] = "vx.image";

enum class ImageErrorCode : int {
  EmptyData = 1,    // no bytes at all
  UnknownFormat,    // neither PNG, JPEG, GIF nor WebP
  Corrupt,          // the format was recognised but the data is bad or cut off
  TooLarge,         // declared dimensions beyond the decode limits
  OutOfMemory,
  EncodeFailed,
  FileError,        // a file could not be read or written
  InvalidArgument,
};

// Bounds on what a decoder accepts, checked against the declared dimensions
// before any pixel memory is taken. The defaults allow any real photo or
// asset and refuse the 60000 x 60000 headers of decompression bombs.
// maxAnimationPixels bounds frames x pixels of an animated image, whose
// frames are all kept decoded (4 bytes a pixel): by default an animation
// may take the memory of the largest still picture, no more. maxFrames
// bounds the bookkeeping of files of many tiny frames.
struct ImageDecodeLimits {
  int maxSide = 16384;
  std::int64_t maxPixels = std::int64_t{64} << 20;
  std::int64_t maxAnimationPixels = std::int64_t{64} << 20;
  std::int64_t maxFrames = 4096;
};

// How the frames of an animated file are decoded.
enum class ImageFrames {
  DecodeAhead,      // every frame now, so showing one costs nothing
  DecodeWhenShown,  // the first frame now, the others when one is first asked for
  FirstOnly,        // a still image of the first frame
};

// How an image view uses the image: as it is, or as a shape (its alpha) to
// be filled with the view's tint colour.
enum class ImageRenderingMode { Automatic, AlwaysOriginal, AlwaysTemplate };

// Where content of one size goes in a rectangle of another (the view
// content modes, with the same numbering).
enum class ContentMode {
  ScaleToFill = 0,
  ScaleAspectFit,
  ScaleAspectFill,
  Redraw,
  Center,
  Top,
  Bottom,
  Left,
  Right,
  TopLeft,
  TopRight,
  BottomLeft,
  BottomRight,
};

// The rectangle that content of `content` size occupies inside `target`
// under `mode`. Aspect modes give an empty rectangle at the centre when the
// target or the content is thinner than 0.01 in either dimension.
Rect contentModeRect(ContentMode mode, Size content, const Rect& target);

// Corner flags for rounding some corners only.
namespace RectCorner {
inline constexpr unsigned TopLeft = 1;
inline constexpr unsigned TopRight = 2;
inline constexpr unsigned BottomLeft = 4;
inline constexpr unsigned BottomRight = 8;
inline constexpr unsigned AllCorners = 15;
}  // namespace RectCorner

// One pixel as straight (not premultiplied) 0-255 components.
struct PixelColor {
  std::uint8_t r = 0, g = 0, b = 0, a = 0;
  friend bool operator==(const PixelColor&, const PixelColor&) = default;
};

class Image {
  struct Key {};  // keeps construction to the factories below

 public:
  // Decoding. `scale` is the pixels-per-point of the result.
  static Result<ImageRef> decode(const std::uint8_t* data, std::size_t size, double scale = 1,
                                 const ImageDecodeLimits& limits = {},
                                 ImageFrames frames = ImageFrames::DecodeAhead);
  static Result<ImageRef> decode(const Bytes& data, double scale = 1, const ImageDecodeLimits& limits = {},
                                 ImageFrames frames = ImageFrames::DecodeAhead);
  // A scale of 0 takes it from the file name ("@2x" -> 2, "@3x" -> 3, else 1).
  static Result<ImageRef> fromFile(const std::string& path, double scale = 0,
                                   const ImageDecodeLimits& limits = {},
                                   ImageFrames frames = ImageFrames::DecodeAhead);

  // The named image from a folder (an application or resource bundle
  // folder): the name may carry an extension; without one ".png", ".jpg"
  // and ".jpeg" are tried. The "@Nx" variant matching the display scale is
  // preferred, then larger ones, then smaller ones, then the plain file.
  // Null when nothing matching decodes.
  static ImageRef imageNamed(std::string_view name, const std::string& folder);
  static ImageRef imageNamed(std::string_view name, const std::string& folder, double displayScale);
  static double scaleFromFileName(std::string_view path);

  // From straight (not premultiplied) RGBA bytes, 4 per pixel, row by row.
  static Result<ImageRef> fromRgba(int pixelWidth, int pixelHeight, const std::uint8_t* rgba, double scale = 1);

  // A size-filling colour; the size is in points. Null for an empty size.
  static ImageRef withColor(const Color& color, Size size = {1, 1}, double scale = 1);
  // A linear gradient with the colours spread evenly (or at `locations`,
  // 0..1, when given one per colour) from `start` to `end`, both in unit
  // coordinates of the image: (0, 0) top left, (1, 1) bottom right.
  static ImageRef linearGradient(const std::vector<Color>& colors, Point start, Point end, Size size,
                                 double scale = 1, const std::vector<double>& locations = {});

  // Geometry.
  Size size() const noexcept;
  double scale() const noexcept { return scale_; }
  int pixelWidth() const noexcept;
  int pixelHeight() const noexcept;
  std::size_t bytesPerRow() const noexcept;
  // Memory the pixels take; the cost of the image in a memory cache.
  std::size_t byteCount() const noexcept;

  ImageRenderingMode renderingMode() const noexcept { return renderingMode_; }
  // Cap insets in points; a resizable image stretches only its middle.
  const EdgeInsets& capInsets() const noexcept { return capInsets_; }
  bool isResizable() const noexcept;

  // Variants sharing this image's pixels.
  ImageRef withRenderingMode(ImageRenderingMode mode) const;
  ImageRef resizable(const EdgeInsets& capInsets) const;
  ImageRef withScale(double scale) const;

  // Derived images; each keeps this image's scale. Null where noted.
  ImageRef tinted(const Color& color) const;                 // this image's shape, filled with the colour
  ImageRef resized(Size size) const;                        // stretched; null for a size <= 0
  ImageRef resized(Size size, ContentMode mode) const;      // placed by content mode; null for size <= 0
  ImageRef roundedCorners(double radius, unsigned corners = RectCorner::AllCorners) const;
  ImageRef cropped(const Rect& rectInPoints) const;         // null when nothing of the image is inside
  // This image with `top` drawn over it into `rect` (points) at `alpha`.
  ImageRef overlaid(const Image& top, const Rect& rect, double alpha = 1) const;
  ImageRef overlaid(const Image& top) const;                // `top` stretched over the whole image

  // A name for accessibility and UI automation, e.g. the name the image was
  // loaded under; empty by default. It describes the image rather than its
  // pixels, so it can be set on a shared (const) image; set and read it on
  // the main thread, like view identifiers.
  const std::string& accessibilityIdentifier() const noexcept { return accessibilityIdentifier_; }
  void setAccessibilityIdentifier(std::string id) const { accessibilityIdentifier_ = std::move(id); }

  // Encoding.
  Result<Bytes> pngData() const;
  Result<Bytes> jpegData(double quality) const;  // quality 0 (smallest) to 1 (best)
  Status writePng(const std::string& path) const;

  // Animation. A still image has one frame of duration 0.
  std::size_t frameCount() const noexcept;
  bool isAnimated() const noexcept { return frameCount() > 1; }
  // A still image of the frame (this image's scale); null past the end.
  // Decodes the frames of a DecodeWhenShown image on first use.
  ImageRef frameAt(std::size_t index) const;
  double frameDuration(std::size_t index) const noexcept;  // seconds
  double animationDuration() const noexcept;               // all frames, seconds
  int animationLoopCount() const noexcept;                 // plays; 0 for ever
  // The GIF or WebP bytes an animated image was decoded from; empty otherwise.
  const Bytes& animatedData() const noexcept;
  // True when every frame is decoded (always, for a still image).
  bool isDecodedForDisplay() const;
  // Decodes what is still pending now, e.g. on a background queue before
  // the image is shown; a frame that then fails to decode shows the first.
  void decodeForDisplay() const;

  // Read-back; coordinates in pixels, outside the image gives transparent.
  PixelColor pixelAt(int x, int y) const noexcept;
  Color colorAt(int x, int y) const;

  Image(Key, std::shared_ptr<const ui_detail::PixelBuffer> pixels, double scale);

 private:
  friend struct ui_detail::ImageAccess;

  std::shared_ptr<const ui_detail::PixelBuffer> pixels_;
  std::shared_ptr<const ui_detail::ImageAnimation> animation_;  // null for a still image
  double scale_ = 1;
  ImageRenderingMode renderingMode_ = ImageRenderingMode::Automatic;
  EdgeInsets capInsets_{};
  mutable std::string accessibilityIdentifier_;
};

}  // namespace vx
