#pragma once
// Images made from colours, gradients, layers and views, and images derived
// from others (scaled, resized, cropped, rounded, tinted, flipped, faded).
// Each returns a new image and leaves the source alone; null where noted.
// "Screen scale" means the main screen's pixels per point.

#include <optional>
#include <string_view>
#include <vector>

#include "vx/ui/Canvas.h"
#include "vx/ui/Color.h"
#include "vx/ui/Geometry.h"
#include "vx/ui/Image.h"

namespace vx {
class Layer;
class View;
}  // namespace vx

// ---- Makers

// An image of `size` points filled with the colour, at scale 1 (1 x 1 by
// default); null for an empty size.
vx::ImageRef vx_imageWithColor(const vx::Color& color, vx::Size size = {1, 1});
// A linear gradient of the colours spread evenly from `start` to `end`
// (unit coordinates: (0, 0) top left, (1, 1) bottom right). The kind and
// the locations are accepted for the callers' sake and not consulted.
vx::ImageRef vx_imageWithGradient(std::string_view kind, const std::vector<vx::Color>& colors,
                                  const std::vector<double>& locations, vx::Point start, vx::Point end,
                                  vx::Size size);
// A rounded rectangle of the size filled with the colour, at screen scale;
// null without a colour or with a width or height of 0. A negative size
// draws the rectangle of its absolute size.
vx::ImageRef vx_imageWithCornerRadius(double radius, vx::Size size, const std::optional<vx::Color>& backgroundColor);
// The layer and its sublayers at the layer's bounds size, at screen scale,
// opaque when the layer is.
vx::ImageRef vx_imageWithLayer(const vx::Layer& layer);
// vx_imageWithLayer of the view's layer, after its pending layout.
vx::ImageRef vx_imageWithView(vx::View& view);
// A QR code of the text's UTF-8 bytes (byte mode, error correction level M,
// the smallest version that holds them) with a white quiet zone of 2 modules
// on every side, as a grey opaque bitmap of `width` pixels square (rounded
// down) at scale 1: dark modules 0, light ones 255, each a sharp block of
// pixels. Null when the text does not fit in any QR symbol or when the width
// is not a finite number of at least one pixel or is beyond the image
// limits. A width below the module count gives an unreadable picture.
vx::ImageRef vx_qrCodeWithString(std::string_view text, double width);

// ---- Derived images (the source's scale unless noted)

// The size times the factor; null when the factor or a dimension is <= 0.
vx::ImageRef vx_imageApplyingScale(const vx::ImageRef& image, double factor);
// Stretched into the size; null when a dimension is <= 0.
vx::ImageRef vx_imageApplyingSize(const vx::ImageRef& image, vx::Size size);
// Placed into the size by the content mode (vx_drawInRect without clipping:
// aspect fill spills over and is cut by the image's edges).
vx::ImageRef vx_imageApplyingSize(const vx::ImageRef& image, vx::Size size, vx::ContentMode mode);
// The part inside the rectangle (points); null when it has no pixels.
vx::ImageRef vx_imageApplyingCropRect(const vx::ImageRef& image, const vx::Rect& rect);
// All four corners rounded, no border.
vx::ImageRef vx_imageApplyingCornerRadius(const vx::ImageRef& image, double radius);
// All four corners rounded with a border.
vx::ImageRef vx_imageApplyingCornerRadius(const vx::ImageRef& image, double radius, double borderWidth,
                                          const std::optional<vx::Color>& borderColor);
// The named corners (vx::RectCorner flags) rounded, the picture inset by the
// border width, and a border stroked on pixel centres when a colour and a
// width above 0 are given. A border of half the smaller side or more leaves
// a transparent image of the same size.
vx::ImageRef vx_imageApplyingRoundCornerRadius(const vx::ImageRef& image, double radius, unsigned corners,
                                               double borderWidth, const std::optional<vx::Color>& borderColor,
                                               vx::LineJoin borderLineJoin);
// The image's shape (its coverage) filled with the colour.
vx::ImageRef vx_imageApplyingTintColor(const vx::ImageRef& image, const vx::Color& color);
vx::ImageRef vx_imageApplyingHorizontalFlip(const vx::ImageRef& image);
vx::ImageRef vx_imageApplyingVerticalFlip(const vx::ImageRef& image);
// The image at the alpha, at screen scale.
vx::ImageRef vx_imageApplyingAlpha(const vx::ImageRef& image, double alpha);

// Draws the image into `rect` of the canvas as the content mode places it;
// with clipping nothing spills outside `rect`. An empty placement draws
// nothing.
void vx_drawInRect(const vx::Image& image, vx::Canvas& canvas, const vx::Rect& rect, vx::ContentMode mode,
                   bool clipsToBounds);
