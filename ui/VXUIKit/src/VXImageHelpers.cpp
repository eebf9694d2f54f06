#include "VXUIKit/VXImageHelpers.h"

#include <qrencode.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

#include "vx/ui/Layer.h"
#include "vx/ui/Renderer.h"
#include "vx/ui/Screen.h"
#include "vx/ui/View.h"

namespace {

double screenScale() { return vx::Screen::main()->scale(); }

vx::Rect imageRect(const vx::Image& image) { return {{0, 0}, image.size()}; }

// Draws the image mirrored by `sx`, `sy` (1 or -1) into a canvas of its own
// size and scale.
vx::ImageRef flipped(const vx::ImageRef& image, double sx, double sy) {
  if (!image) return nullptr;
  const auto size = image->size();
  vx::Canvas canvas(size, image->scale());
  if (!canvas.isValid()) return nullptr;
  canvas.translate(sx < 0 ? size.width : 0, sy < 0 ? size.height : 0);
  canvas.scaleBy(sx, sy);
  canvas.drawImage(*image, imageRect(*image));
  return canvas.makeImage();
}

// The light border a reader needs around a QR symbol, in modules. Two on
// each side make a version-1 symbol (21 modules) 25 modules across.
constexpr int kQRQuietZone = 2;
// No QR symbol holds more bytes than this (version 40 at level L); longer
// text is refused before the encoder copies it.
constexpr std::size_t kQRMaxBytes = 2953;

struct QRInputFree {
  void operator()(QRinput* input) const { QRinput_free(input); }
};
struct QRCodeFree {
  void operator()(QRcode* code) const { QRcode_free(code); }
};
using QRCodePtr = std::unique_ptr<QRcode, QRCodeFree>;

// The symbol of the bytes in byte mode at level M, in the smallest version
// that holds them; null when none does or the encoder fails.
QRCodePtr encodeQRCode(std::string_view bytes) {
  if (bytes.size() > kQRMaxBytes) return nullptr;
  std::unique_ptr<QRinput, QRInputFree> input(QRinput_new2(0, QR_ECLEVEL_M));
  if (!input) return nullptr;
  // The encoder refuses an empty byte segment but encodes an input without
  // segments, so empty text still gives the smallest symbol.
  if (!bytes.empty() && QRinput_append(input.get(), QR_MODE_8, static_cast<int>(bytes.size()),
                                       reinterpret_cast<const unsigned char*>(bytes.data())) != 0) {
    return nullptr;
  }
  QRCodePtr code(QRcode_encodeInput(input.get()));
  if (!code || code->width <= 0 || !code->data) return nullptr;
  return code;
}

// One pixel per module, quiet zone included: dark modules black, the rest
// white.
vx::ImageRef qrModuleImage(const QRcode& code) {
  const int symbol = code.width;
  const int side = symbol + 2 * kQRQuietZone;
  std::vector<std::uint8_t> rgba(static_cast<std::size_t>(side) * static_cast<std::size_t>(side) * 4, 255);
  for (int y = 0; y < symbol; ++y) {
    for (int x = 0; x < symbol; ++x) {
      // Bit 0 of each module byte is its colour; the others only say what
      // part of the symbol it belongs to.
      if ((code.data[static_cast<std::size_t>(y) * static_cast<std::size_t>(symbol) + static_cast<std::size_t>(x)] &
           1) == 0) {
        continue;
      }
      const auto at = (static_cast<std::size_t>(y + kQRQuietZone) * static_cast<std::size_t>(side) +
                       static_cast<std::size_t>(x + kQRQuietZone)) *
                      4;
      rgba[at] = rgba[at + 1] = rgba[at + 2] = 0;
    }
  }
  auto image = vx::Image::fromRgba(side, side, rgba.data());
  return image.ok() ? image.value() : nullptr;
}

}  // namespace

vx::ImageRef vx_imageWithColor(const vx::Color& color, vx::Size size) { return vx::Image::withColor(color, size, 1); }

vx::ImageRef vx_imageWithGradient(std::string_view, const std::vector<vx::Color>& colors,
                                  const std::vector<double>&, vx::Point start, vx::Point end, vx::Size size) {
  vx::GradientLayer layer;
  layer.setFrame({{0, 0}, size});
  layer.setColors(colors);
  layer.setStartPoint(start);
  layer.setEndPoint(end);
  return vx_imageWithLayer(layer);
}

vx::ImageRef vx_imageWithCornerRadius(double radius, vx::Size size, const std::optional<vx::Color>& backgroundColor) {
  if (!backgroundColor || size.width == 0 || size.height == 0) return nullptr;
  const vx::Size drawn{std::fabs(size.width), std::fabs(size.height)};
  vx::Canvas canvas(drawn, screenScale());
  canvas.fill(vx::Path::roundedRect({{0, 0}, drawn}, radius), *backgroundColor);
  return canvas.makeImage();
}

vx::ImageRef vx_imageWithLayer(const vx::Layer& layer) {
  const auto bounds = layer.bounds();
  vx::Canvas canvas(bounds.size, screenScale(), layer.isOpaque());
  if (!canvas.isValid()) return nullptr;
  canvas.translate(-bounds.origin.x, -bounds.origin.y);
  vx::drawLayerTree(layer, canvas);
  return canvas.makeImage();
}

vx::ImageRef vx_imageWithView(vx::View& view) {
  view.layoutIfNeeded();
  return vx_imageWithLayer(view.layer());
}

vx::ImageRef vx_qrCodeWithString(std::string_view text, double width) {
  if (!std::isfinite(width) || !(width >= 1)) return nullptr;
  const QRCodePtr code = encodeQRCode(text);
  if (!code) return nullptr;
  const auto modules = qrModuleImage(*code);
  if (!modules) return nullptr;
  // The extent (symbol plus quiet zone) is square, so the smaller of the
  // two quotients is this one.
  const double extent = modules->pixelWidth();
  const double factor = width / extent;
  // The bitmap is the extent times the factor rounded down to whole pixels,
  // so a fractional width loses its fraction; the tolerance keeps a product
  // such as 25 x 8.4 from landing a hair under 210.
  const double pixels = std::floor(extent * factor + 1e-6);
  vx::Canvas canvas({pixels, pixels}, 1, true);
  if (!canvas.isValid()) return nullptr;
  canvas.fill(vx::Rect{0, 0, pixels, pixels}, vx::Color::white());
  // Drawn without smoothing, pixel p (from 0) shows module
  // floor((p + 0.5) * extent / pixels): a module is the run of pixels whose
  // centres fall inside it. With a fractional factor (8.4 for 210 pixels
  // over 25 modules) modules are 8 or 9 pixels wide, each edge at the pixel
  // boundary nearest its multiple of the factor, the same in every row and
  // column.
  canvas.setInterpolation(vx::Interpolation::None);
  canvas.drawImage(*modules, vx::Rect{0, 0, pixels, pixels});
  return canvas.makeImage();
}

vx::ImageRef vx_imageApplyingScale(const vx::ImageRef& image, double factor) {
  if (!image || !(factor > 0)) return nullptr;
  const auto size = image->size();
  if (!(size.width > 0) || !(size.height > 0)) return nullptr;
  return vx_imageApplyingSize(image, {size.width * factor, size.height * factor});
}

vx::ImageRef vx_imageApplyingSize(const vx::ImageRef& image, vx::Size size) {
  if (!image || !(size.width > 0) || !(size.height > 0)) return nullptr;
  vx::Canvas canvas(size, image->scale());
  canvas.drawImage(*image, vx::Rect{{0, 0}, size});
  return canvas.makeImage();
}

vx::ImageRef vx_imageApplyingSize(const vx::ImageRef& image, vx::Size size, vx::ContentMode mode) {
  if (!image || !(size.width > 0) || !(size.height > 0)) return nullptr;
  vx::Canvas canvas(size, image->scale());
  vx_drawInRect(*image, canvas, {{0, 0}, size}, mode, false);
  return canvas.makeImage();
}

vx::ImageRef vx_imageApplyingCropRect(const vx::ImageRef& image, const vx::Rect& rect) {
  if (!image) return nullptr;
  if (!(rect.size.width * image->scale() > 0) || !(rect.size.height * image->scale() > 0)) return nullptr;
  return image->cropped(rect);
}

vx::ImageRef vx_imageApplyingCornerRadius(const vx::ImageRef& image, double radius) {
  return vx_imageApplyingRoundCornerRadius(image, radius, vx::RectCorner::AllCorners, 0, std::nullopt,
                                           vx::LineJoin::Miter);
}

vx::ImageRef vx_imageApplyingCornerRadius(const vx::ImageRef& image, double radius, double borderWidth,
                                          const std::optional<vx::Color>& borderColor) {
  return vx_imageApplyingRoundCornerRadius(image, radius, vx::RectCorner::AllCorners, borderWidth, borderColor,
                                           vx::LineJoin::Miter);
}

vx::ImageRef vx_imageApplyingRoundCornerRadius(const vx::ImageRef& image, double radius, unsigned corners,
                                               double borderWidth, const std::optional<vx::Color>& borderColor,
                                               vx::LineJoin borderLineJoin) {
  if (!image) return nullptr;
  const auto rect = imageRect(*image);
  const double scale = image->scale();
  vx::Canvas canvas(rect.size, scale);
  if (!canvas.isValid()) return nullptr;
  const double minSide = std::min(rect.size.width, rect.size.height);
  // The canvas's origin is the top left, as the picture's, so the corner
  // flags name the corners seen on the result without any mirroring.
  if (borderWidth < minSide / 2) {
    canvas.save();
    canvas.clip(
        vx::Path::roundedRect(rect.insetBy(borderWidth, borderWidth), vx::CornerRadii::forCorners(radius, corners)));
    canvas.drawImage(*image, rect);
    canvas.restore();
    if (borderColor && borderWidth > 0) {
      // The line sits on pixel centres so a one-pixel border stays sharp.
      const double inset = (std::floor(borderWidth * scale) + 0.5) / scale;
      const double strokeRadius = radius > scale / 2 ? radius - scale / 2 : 0;
      auto path = vx::Path::roundedRect(rect.insetBy(inset, inset), vx::CornerRadii::forCorners(strokeRadius, corners));
      path.setLineWidth(borderWidth);
      path.setLineJoin(borderLineJoin);
      canvas.stroke(path, *borderColor);
    }
  }
  return canvas.makeImage();
}

vx::ImageRef vx_imageApplyingTintColor(const vx::ImageRef& image, const vx::Color& color) {
  if (!image) return nullptr;
  const auto rect = imageRect(*image);
  vx::Canvas canvas(rect.size, image->scale());
  if (!canvas.isValid()) return nullptr;
  canvas.fill(rect, color);
  canvas.setBlendMode(vx::BlendMode::DestinationIn);
  canvas.drawImage(*image, vx::Point{0, 0});
  return canvas.makeImage();
}

vx::ImageRef vx_imageApplyingHorizontalFlip(const vx::ImageRef& image) { return flipped(image, -1, 1); }

vx::ImageRef vx_imageApplyingVerticalFlip(const vx::ImageRef& image) { return flipped(image, 1, -1); }

vx::ImageRef vx_imageApplyingAlpha(const vx::ImageRef& image, double alpha) {
  if (!image) return nullptr;
  const auto rect = imageRect(*image);
  vx::Canvas canvas(rect.size, screenScale());
  if (!canvas.isValid()) return nullptr;
  canvas.setAlpha(alpha);
  canvas.drawImage(*image, rect);
  return canvas.makeImage();
}

void vx_drawInRect(const vx::Image& image, vx::Canvas& canvas, const vx::Rect& rect, vx::ContentMode mode,
                   bool clipsToBounds) {
  const auto target = rect.standardized();
  const auto size = image.size();
  const auto drawRect =
      vx::contentModeRect(mode, {std::fabs(size.width), std::fabs(size.height)}, target);
  if (drawRect.size.width == 0 || drawRect.size.height == 0) return;
  if (!clipsToBounds) {
    canvas.drawImage(image, drawRect);
    return;
  }
  canvas.save();
  canvas.clip(target);
  canvas.drawImage(image, drawRect);
  canvas.restore();
}
