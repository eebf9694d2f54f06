#include "vx/ui/Canvas.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <vector>

#include "canvas/Blur.h"
#include "canvas/CanvasState.h"
#include "image/ImageAccess.h"
#include "image/ImageCodec.h"

namespace vx {

using ui_detail::CanvasState;
using ui_detail::GraphicsState;

namespace {

cairo_operator_t toCairo(BlendMode mode) {
  switch (mode) {
    case BlendMode::Normal: return CAIRO_OPERATOR_OVER;
    case BlendMode::Multiply: return CAIRO_OPERATOR_MULTIPLY;
    case BlendMode::Screen: return CAIRO_OPERATOR_SCREEN;
    case BlendMode::Overlay: return CAIRO_OPERATOR_OVERLAY;
    case BlendMode::Darken: return CAIRO_OPERATOR_DARKEN;
    case BlendMode::Lighten: return CAIRO_OPERATOR_LIGHTEN;
    case BlendMode::ColorDodge: return CAIRO_OPERATOR_COLOR_DODGE;
    case BlendMode::ColorBurn: return CAIRO_OPERATOR_COLOR_BURN;
    case BlendMode::SoftLight: return CAIRO_OPERATOR_SOFT_LIGHT;
    case BlendMode::HardLight: return CAIRO_OPERATOR_HARD_LIGHT;
    case BlendMode::Difference: return CAIRO_OPERATOR_DIFFERENCE;
    case BlendMode::Exclusion: return CAIRO_OPERATOR_EXCLUSION;
    case BlendMode::Hue: return CAIRO_OPERATOR_HSL_HUE;
    case BlendMode::Saturation: return CAIRO_OPERATOR_HSL_SATURATION;
    case BlendMode::Color: return CAIRO_OPERATOR_HSL_COLOR;
    case BlendMode::Luminosity: return CAIRO_OPERATOR_HSL_LUMINOSITY;
    case BlendMode::Clear: return CAIRO_OPERATOR_CLEAR;
    case BlendMode::Copy: return CAIRO_OPERATOR_SOURCE;
    case BlendMode::SourceIn: return CAIRO_OPERATOR_IN;
    case BlendMode::SourceOut: return CAIRO_OPERATOR_OUT;
    case BlendMode::SourceAtop: return CAIRO_OPERATOR_ATOP;
    case BlendMode::DestinationOver: return CAIRO_OPERATOR_DEST_OVER;
    case BlendMode::DestinationIn: return CAIRO_OPERATOR_DEST_IN;
    case BlendMode::DestinationOut: return CAIRO_OPERATOR_DEST_OUT;
    case BlendMode::DestinationAtop: return CAIRO_OPERATOR_DEST_ATOP;
    case BlendMode::Xor: return CAIRO_OPERATOR_XOR;
    case BlendMode::PlusLighter: return CAIRO_OPERATOR_ADD;
  }
  return CAIRO_OPERATOR_OVER;
}

cairo_filter_t toCairo(Interpolation quality) {
  switch (quality) {
    case Interpolation::None: return CAIRO_FILTER_NEAREST;
    case Interpolation::Low: return CAIRO_FILTER_BILINEAR;
    case Interpolation::Default: return CAIRO_FILTER_GOOD;
    case Interpolation::High: return CAIRO_FILTER_BEST;
  }
  return CAIRO_FILTER_GOOD;
}

bool finite(double v) { return std::isfinite(v); }
bool finite(Point p) { return finite(p.x) && finite(p.y); }
bool finite(const Rect& r) { return finite(r.origin) && finite(r.size.width) && finite(r.size.height); }

bool finite(const Path& path) {
  for (const auto& e : path.elements()) {
    for (const auto& p : e.points) {
      if (!finite(p)) return false;
    }
  }
  return true;
}

void setSource(cairo_t* cr, const Color& color) {
  const auto c = color.components();
  cairo_set_source_rgba(cr, c.red, c.green, c.blue, c.alpha);
}

void appendPath(cairo_t* cr, const Path& path) {
  for (const auto& e : path.elements()) {
    switch (e.type) {
      case Path::ElementType::MoveTo: cairo_move_to(cr, e.points[0].x, e.points[0].y); break;
      case Path::ElementType::LineTo: cairo_line_to(cr, e.points[0].x, e.points[0].y); break;
      case Path::ElementType::CurveTo:
        cairo_curve_to(cr, e.points[0].x, e.points[0].y, e.points[1].x, e.points[1].y, e.points[2].x, e.points[2].y);
        break;
      case Path::ElementType::Close: cairo_close_path(cr); break;
    }
  }
}

cairo_fill_rule_t toCairo(FillRule rule) {
  return rule == FillRule::EvenOdd ? CAIRO_FILL_RULE_EVEN_ODD : CAIRO_FILL_RULE_WINDING;
}

void applyStrokeStyle(cairo_t* cr, const Path& path) {
  cairo_set_line_width(cr, path.lineWidth());
  cairo_set_line_cap(cr, path.lineCap() == LineCap::Round    ? CAIRO_LINE_CAP_ROUND
                         : path.lineCap() == LineCap::Square ? CAIRO_LINE_CAP_SQUARE
                                                             : CAIRO_LINE_CAP_BUTT);
  cairo_set_line_join(cr, path.lineJoin() == LineJoin::Round   ? CAIRO_LINE_JOIN_ROUND
                          : path.lineJoin() == LineJoin::Bevel ? CAIRO_LINE_JOIN_BEVEL
                                                               : CAIRO_LINE_JOIN_MITER);
  cairo_set_miter_limit(cr, path.miterLimit() >= 1 ? path.miterLimit() : 1);
  // A pattern with a negative or non-finite entry, or nothing but zeros,
  // would put the context into a lasting error state; draw solid instead.
  const auto& dash = path.lineDashPattern();
  bool usable = !dash.empty();
  double total = 0;
  for (double d : dash) {
    usable = usable && finite(d) && d >= 0;
    total += d;
  }
  if (usable && total > 0) {
    cairo_set_dash(cr, dash.data(), static_cast<int>(dash.size()), finite(path.lineDashPhase()) ? path.lineDashPhase() : 0);
  } else {
    cairo_set_dash(cr, nullptr, 0, 0);
  }
}

void addStops(cairo_pattern_t* pattern, const std::vector<GradientStop>& stops) {
  std::vector<GradientStop> sorted = stops;
  std::stable_sort(sorted.begin(), sorted.end(),
                   [](const GradientStop& a, const GradientStop& b) { return a.location < b.location; });
  for (const auto& stop : sorted) {
    const auto c = stop.color.components();
    const double at = finite(stop.location) ? std::clamp(stop.location, 0.0, 1.0) : 0.0;
    cairo_pattern_add_color_stop_rgba(pattern, at, c.red, c.green, c.blue, c.alpha);
  }
}

// A read-only cairo view of an image's pixels, alive for one drawing call.
class ImageSurface {
 public:
  explicit ImageSurface(const Image& image) {
    const auto& pixels = ui_detail::ImageAccess::pixels(image);
    // Cairo only reads a surface used as a source, so the const buffer is
    // never written through this pointer.
    surface_ = cairo_image_surface_create_for_data(
        reinterpret_cast<unsigned char*>(const_cast<std::uint32_t*>(pixels.pixels.data())), CAIRO_FORMAT_ARGB32,
        pixels.width, pixels.height, pixels.strideBytes());
  }
  ~ImageSurface() {
    cairo_surface_finish(surface_);
    cairo_surface_destroy(surface_);
  }
  ImageSurface(const ImageSurface&) = delete;
  ImageSurface& operator=(const ImageSurface&) = delete;
  cairo_surface_t* get() const { return surface_; }

 private:
  cairo_surface_t* surface_;
};

struct PixelRect {
  int x, y, w, h;
};

// Draws pixels `src` of `surface` stretched over `dest` (points, user space).
void paintImagePart(cairo_t* cr, cairo_surface_t* surface, PixelRect src, const Rect& dest, cairo_filter_t filter,
                    const Color* tint) {
  if (src.w <= 0 || src.h <= 0 || !(dest.size.width > 0) || !(dest.size.height > 0)) return;
  // A part of the image is a sub-surface, so that edge padding repeats the
  // part's own border pixels rather than its neighbours'.
  const bool whole = src.x == 0 && src.y == 0 && src.w == cairo_image_surface_get_width(surface) &&
                     src.h == cairo_image_surface_get_height(surface);
  cairo_surface_t* part =
      whole ? cairo_surface_reference(surface) : cairo_surface_create_for_rectangle(surface, src.x, src.y, src.w, src.h);
  cairo_pattern_t* pattern = cairo_pattern_create_for_surface(part);
  cairo_matrix_t m;
  cairo_matrix_init_scale(&m, src.w / dest.size.width, src.h / dest.size.height);
  cairo_matrix_translate(&m, -dest.origin.x, -dest.origin.y);
  cairo_pattern_set_matrix(pattern, &m);
  cairo_pattern_set_filter(pattern, filter);
  // Edge pixels repeat outwards so that filtering never fades the borders.
  cairo_pattern_set_extend(pattern, CAIRO_EXTEND_PAD);
  cairo_save(cr);
  cairo_rectangle(cr, dest.origin.x, dest.origin.y, dest.size.width, dest.size.height);
  if (tint) {
    cairo_clip(cr);
    setSource(cr, *tint);
    cairo_mask(cr, pattern);
  } else {
    cairo_set_source(cr, pattern);
    cairo_fill(cr);
  }
  cairo_restore(cr);
  cairo_pattern_destroy(pattern);
  cairo_surface_destroy(part);
}

// The image into `rect`: whole, or in nine parts when it has cap insets.
void paintImage(cairo_t* cr, const Image& image, const Rect& rect, cairo_filter_t filter, const Color* tint) {
  ImageSurface surface(image);
  const int pw = image.pixelWidth(), ph = image.pixelHeight();
  if (!image.isResizable()) {
    paintImagePart(cr, surface.get(), {0, 0, pw, ph}, rect, filter, tint);
    return;
  }
  const double s = image.scale();
  const EdgeInsets& caps = image.capInsets();
  auto capPixels = [](double points, double scale, int limit) {
    return std::clamp(static_cast<int>(std::lround(std::max(0.0, points) * scale)), 0, limit);
  };
  int left = capPixels(caps.left, s, pw), right = capPixels(caps.right, s, pw);
  int top = capPixels(caps.top, s, ph), bottom = capPixels(caps.bottom, s, ph);
  if (left + right > pw) right = pw - left;
  if (top + bottom > ph) bottom = ph - top;
  // Caps keep their size in points unless the target is too small for
  // both, in which case they shrink together.
  auto destCaps = [s](int a, int b, double available, double& da, double& db) {
    da = a / s;
    db = b / s;
    if (da + db > available && da + db > 0) {
      const double f = available / (da + db);
      da *= f;
      db *= f;
    }
  };
  double dl, dr, dt, db;
  destCaps(left, right, rect.size.width, dl, dr);
  destCaps(top, bottom, rect.size.height, dt, db);
  const int sx[4] = {0, left, pw - right, pw};
  const int sy[4] = {0, top, ph - bottom, ph};
  const double x0 = rect.origin.x, y0 = rect.origin.y;
  const double dx[4] = {x0, x0 + dl, x0 + rect.size.width - dr, x0 + rect.size.width};
  const double dy[4] = {y0, y0 + dt, y0 + rect.size.height - db, y0 + rect.size.height};
  // Without anti-aliasing, neighbouring parts share their edges exactly
  // instead of leaving faint seams where both are half covered.
  cairo_save(cr);
  cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
  for (int row = 0; row < 3; ++row) {
    for (int col = 0; col < 3; ++col) {
      paintImagePart(cr, surface.get(), {sx[col], sy[row], sx[col + 1] - sx[col], sy[row + 1] - sy[row]},
                     Rect{dx[col], dy[row], dx[col + 1] - dx[col], dy[row + 1] - dy[row]}, filter, tint);
    }
  }
  cairo_restore(cr);
}

}  // namespace

// ---- construction -------------------------------------------------------------

namespace ui_detail {

CanvasState::~CanvasState() {
  if (cr) cairo_destroy(cr);
  if (surface) cairo_surface_destroy(surface);
}

bool CanvasState::drawable() const {
  return cr != nullptr && !g.singular && cairo_status(cr) == CAIRO_STATUS_SUCCESS;
}

void CanvasState::render(const std::function<void(cairo_t*)>& op, double extraAlpha) {
  if (!drawable()) return;
  const double alpha = g.alpha * extraAlpha;
  if (!(alpha > 0)) return;
  if (g.shadow && g.shadowColor.components().alpha > 0) {
    renderWithShadow(op, alpha);
    return;
  }
  if (alpha >= 1) {
    op(cr);
    return;
  }
  cairo_push_group(cr);
  cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
  op(cr);
  cairo_pop_group_to_source(cr);
  cairo_paint_with_alpha(cr, alpha);
}

// The drawing goes to a scratch bitmap first; its coverage, blurred and
// coloured, is laid down at the offset, then the drawing itself on top.
void CanvasState::renderWithShadow(const std::function<void(cairo_t*)>& op, double alpha) {
  cairo_surface_t* scratch = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, pixelWidth, pixelHeight);
  cairo_surface_set_device_scale(scratch, scale, scale);
  cairo_t* sc = cairo_create(scratch);
  cairo_matrix_t m;
  cairo_get_matrix(cr, &m);
  cairo_set_matrix(sc, &m);
  op(sc);
  cairo_destroy(sc);
  cairo_surface_flush(scratch);

  cairo_surface_t* mask = scratch;
  const double sigma = g.shadowBlur * scale / 2;
  if (sigma >= 0.5) {
    mask = cairo_image_surface_create(CAIRO_FORMAT_A8, pixelWidth, pixelHeight);
    cairo_surface_set_device_scale(mask, scale, scale);
    cairo_surface_flush(mask);
    const unsigned char* from = cairo_image_surface_get_data(scratch);
    unsigned char* to = cairo_image_surface_get_data(mask);
    const int fromStride = cairo_image_surface_get_stride(scratch), toStride = cairo_image_surface_get_stride(mask);
    if (from && to) {
      for (int y = 0; y < pixelHeight; ++y) {
        const auto* row = reinterpret_cast<const std::uint32_t*>(from + static_cast<std::ptrdiff_t>(y) * fromStride);
        unsigned char* out = to + static_cast<std::ptrdiff_t>(y) * toStride;
        for (int x = 0; x < pixelWidth; ++x) out[x] = static_cast<unsigned char>(row[x] >> 24);
      }
      ui_detail::blurAlpha(to, pixelWidth, pixelHeight, toStride, sigma);
    }
    cairo_surface_mark_dirty(mask);
  }

  cairo_save(cr);
  cairo_identity_matrix(cr);
  const auto c = g.shadowColor.components();
  cairo_set_source_rgba(cr, c.red, c.green, c.blue, c.alpha * alpha);
  cairo_mask_surface(cr, mask, g.shadowOffset.horizontal, g.shadowOffset.vertical);
  cairo_set_source_surface(cr, scratch, 0, 0);
  cairo_paint_with_alpha(cr, alpha);
  cairo_restore(cr);

  if (mask != scratch) cairo_surface_destroy(mask);
  cairo_surface_destroy(scratch);
}

}  // namespace ui_detail

Canvas::Canvas(Size size, double scale, bool opaque) : d_(std::make_unique<CanvasState>()) {
  d_->size = size;
  d_->scale = ui_detail::sanitizeScale(scale);
  const double w = std::ceil(size.width * d_->scale - 1e-9), h = std::ceil(size.height * d_->scale - 1e-9);
  const ImageDecodeLimits limits;
  if (!(w >= 1 && h >= 1) || !finite(w) || !finite(h) || w > limits.maxSide || h > limits.maxSide ||
      w * h > static_cast<double>(limits.maxPixels)) {
    return;
  }
  d_->pixelWidth = static_cast<int>(w);
  d_->pixelHeight = static_cast<int>(h);
  d_->surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, d_->pixelWidth, d_->pixelHeight);
  if (cairo_surface_status(d_->surface) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(d_->surface);
    d_->surface = nullptr;
    return;
  }
  cairo_surface_set_device_scale(d_->surface, d_->scale, d_->scale);
  d_->cr = cairo_create(d_->surface);
  cairo_set_operator(d_->cr, CAIRO_OPERATOR_OVER);
  if (opaque) {
    cairo_set_source_rgb(d_->cr, 0, 0, 0);
    cairo_paint(d_->cr);
  }
}

Canvas::~Canvas() = default;
Canvas::Canvas(Canvas&&) noexcept = default;
Canvas& Canvas::operator=(Canvas&&) noexcept = default;

bool Canvas::isValid() const noexcept { return d_ && d_->cr; }
Size Canvas::size() const noexcept { return d_ ? d_->size : Size{}; }
double Canvas::scale() const noexcept { return d_ ? d_->scale : 1; }
int Canvas::pixelWidth() const noexcept { return d_ ? d_->pixelWidth : 0; }
int Canvas::pixelHeight() const noexcept { return d_ ? d_->pixelHeight : 0; }

// ---- graphics state -------------------------------------------------------------

void Canvas::save() {
  if (!isValid()) return;
  d_->stack.push_back(d_->g);
  cairo_save(d_->cr);
}

void Canvas::restore() {
  if (!isValid()) return;
  const std::size_t floor = d_->layers.empty() ? 0 : d_->layers.back().stackDepth;
  if (d_->stack.size() <= floor) return;
  d_->g = d_->stack.back();
  d_->stack.pop_back();
  cairo_restore(d_->cr);
}

void Canvas::translate(double tx, double ty) { concat(AffineTransform::makeTranslation(tx, ty)); }
void Canvas::scaleBy(double sx, double sy) { concat(AffineTransform::makeScale(sx, sy)); }
void Canvas::rotate(double radians) { concat(AffineTransform::makeRotation(radians)); }

void Canvas::concat(const AffineTransform& t) {
  if (!isValid()) return;
  // Cairo refuses singular matrices by failing for good; a singular
  // transform maps everything to nothing, so drawing stops until restore.
  const double det = t.a * t.d - t.b * t.c;
  if (!finite(det) || det == 0 || !finite(t.tx) || !finite(t.ty)) {
    d_->g.singular = true;
    return;
  }
  cairo_matrix_t m;
  cairo_matrix_init(&m, t.a, t.b, t.c, t.d, t.tx, t.ty);
  cairo_transform(d_->cr, &m);
}

AffineTransform Canvas::transform() const {
  if (!isValid()) return {};
  cairo_matrix_t m;
  cairo_get_matrix(d_->cr, &m);
  return {m.xx, m.yx, m.xy, m.yy, m.x0, m.y0};
}

void Canvas::setAlpha(double alpha) {
  if (isValid()) d_->g.alpha = finite(alpha) ? std::clamp(alpha, 0.0, 1.0) : 1.0;
}

void Canvas::setBlendMode(BlendMode mode) {
  if (!isValid()) return;
  d_->g.blend = mode;
  cairo_set_operator(d_->cr, toCairo(mode));
}

void Canvas::setInterpolation(Interpolation quality) {
  if (isValid()) d_->g.interpolation = quality;
}

void Canvas::setShadow(Offset offset, double blur, const Color& color) {
  if (!isValid()) return;
  if (!finite(offset.horizontal) || !finite(offset.vertical) || !finite(blur)) return;
  d_->g.shadow = true;
  d_->g.shadowOffset = offset;
  d_->g.shadowBlur = std::max(0.0, blur);
  d_->g.shadowColor = color;
}

void Canvas::clearShadow() {
  if (isValid()) d_->g.shadow = false;
}

// ---- clipping ------------------------------------------------------------------

void Canvas::clip(const Rect& rect) { clip(Path::rect(rect)); }

void Canvas::clip(const Path& path) {
  if (!isValid() || !finite(path)) return;
  cairo_new_path(d_->cr);
  appendPath(d_->cr, path);
  cairo_set_fill_rule(d_->cr, toCairo(path.fillRule()));
  cairo_clip(d_->cr);
}

// ---- fills and strokes -----------------------------------------------------------

void Canvas::fill(const Rect& rect, const Color& color) { fill(Path::rect(rect), color); }
void Canvas::fillEllipse(const Rect& rect, const Color& color) { fill(Path::ellipse(rect), color); }

void Canvas::fill(const Path& path, const Color& color) {
  if (!isValid() || !finite(path) || path.isEmpty()) return;
  d_->render([&](cairo_t* cr) {
    cairo_new_path(cr);
    appendPath(cr, path);
    cairo_set_fill_rule(cr, toCairo(path.fillRule()));
    setSource(cr, color);
    cairo_fill(cr);
  });
}

void Canvas::stroke(const Rect& rect, const Color& color, double lineWidth) {
  Path path = Path::rect(rect);
  path.setLineWidth(lineWidth);
  stroke(path, color);
}

void Canvas::stroke(const Path& path, const Color& color, double strokeStart, double strokeEnd) {
  if (!isValid() || !finite(path) || !finite(path.lineWidth()) || !(path.lineWidth() > 0)) return;
  const Path part = path.trimmed(strokeStart, strokeEnd);
  if (part.isEmpty()) return;
  d_->render([&](cairo_t* cr) {
    cairo_new_path(cr);
    appendPath(cr, part);
    applyStrokeStyle(cr, part);
    setSource(cr, color);
    cairo_stroke(cr);
  });
}

void Canvas::clear(const Rect& rect) {
  if (!d_ || !d_->drawable() || !finite(rect)) return;
  cairo_t* cr = d_->cr;
  cairo_save(cr);
  cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
  cairo_new_path(cr);
  appendPath(cr, Path::rect(rect));
  cairo_fill(cr);
  cairo_restore(cr);
}

// ---- gradients --------------------------------------------------------------------

void Canvas::drawLinearGradient(const std::vector<GradientStop>& stops, Point start, Point end, bool extend) {
  if (!isValid() || stops.empty() || !finite(start) || !finite(end)) return;
  d_->render([&](cairo_t* cr) {
    cairo_pattern_t* pattern = cairo_pattern_create_linear(start.x, start.y, end.x, end.y);
    addStops(pattern, stops);
    cairo_pattern_set_extend(pattern, extend ? CAIRO_EXTEND_PAD : CAIRO_EXTEND_NONE);
    cairo_set_source(cr, pattern);
    cairo_paint(cr);
    cairo_pattern_destroy(pattern);
  });
}

void Canvas::drawRadialGradient(const std::vector<GradientStop>& stops, Point startCenter, double startRadius,
                                Point endCenter, double endRadius, bool extend) {
  if (!isValid() || stops.empty() || !finite(startCenter) || !finite(endCenter) || !finite(startRadius) ||
      !finite(endRadius)) {
    return;
  }
  d_->render([&](cairo_t* cr) {
    cairo_pattern_t* pattern = cairo_pattern_create_radial(startCenter.x, startCenter.y, std::fabs(startRadius),
                                                           endCenter.x, endCenter.y, std::fabs(endRadius));
    addStops(pattern, stops);
    cairo_pattern_set_extend(pattern, extend ? CAIRO_EXTEND_PAD : CAIRO_EXTEND_NONE);
    cairo_set_source(cr, pattern);
    cairo_paint(cr);
    cairo_pattern_destroy(pattern);
  });
}

// ---- images -------------------------------------------------------------------------

void Canvas::drawImage(const Image& image, const Rect& rect) {
  if (!isValid() || !finite(rect)) return;
  const Rect r = rect.standardized();
  const cairo_filter_t filter = toCairo(d_->g.interpolation);
  d_->render([&](cairo_t* cr) { paintImage(cr, image, r, filter, nullptr); });
}

void Canvas::drawImage(const Image& image, Point point) { drawImage(image, Rect{point, image.size()}); }

void Canvas::drawImage(const Image& image, const Rect& rect, ContentMode mode, bool clipsToBounds) {
  if (!isValid() || !finite(rect)) return;
  const Rect placed = contentModeRect(mode, image.size(), rect);
  if (placed.isEmpty()) return;
  if (!clipsToBounds) {
    drawImage(image, placed);
    return;
  }
  save();
  clip(rect);
  drawImage(image, placed);
  restore();
}

void Canvas::drawImage(const Image& image, const Rect& rect, const Color& tint) {
  if (!isValid() || !finite(rect)) return;
  const Rect r = rect.standardized();
  const cairo_filter_t filter = toCairo(d_->g.interpolation);
  d_->render([&](cairo_t* cr) { paintImage(cr, image, r, filter, &tint); });
}

// ---- transparency layers ---------------------------------------------------------------

void Canvas::beginTransparencyLayer(double alpha) {
  if (!isValid()) return;
  save();
  d_->layers.push_back({finite(alpha) ? std::clamp(alpha, 0.0, 1.0) : 1.0, d_->stack.size()});
  cairo_push_group(d_->cr);
  // Inside the layer drawing is plain; alpha, blend and shadow apply when
  // the layer is composed.
  d_->g.alpha = 1;
  d_->g.shadow = false;
  d_->g.blend = BlendMode::Normal;
  cairo_set_operator(d_->cr, CAIRO_OPERATOR_OVER);
}

void Canvas::endTransparencyLayer() {
  if (!isValid() || d_->layers.empty()) return;
  const auto layer = d_->layers.back();
  while (d_->stack.size() > layer.stackDepth) restore();
  cairo_pattern_t* content = cairo_pop_group(d_->cr);
  d_->layers.pop_back();
  restore();
  d_->render(
      [content](cairo_t* cr) {
        cairo_set_source(cr, content);
        cairo_paint(cr);
      },
      layer.alpha);
  cairo_pattern_destroy(content);
}

// ---- results --------------------------------------------------------------------------

ImageRef Canvas::makeImage() const {
  if (!isValid()) return nullptr;
  cairo_surface_flush(d_->surface);
  const unsigned char* data = cairo_image_surface_get_data(d_->surface);
  const int stride = cairo_image_surface_get_stride(d_->surface);
  if (data == nullptr) return nullptr;
  ui_detail::PixelBuffer pixels;
  if (!pixels.allocate(d_->pixelWidth, d_->pixelHeight)) return nullptr;
  for (int y = 0; y < d_->pixelHeight; ++y) {
    std::memcpy(pixels.row(y), data + static_cast<std::ptrdiff_t>(y) * stride,
                static_cast<std::size_t>(d_->pixelWidth) * 4);
  }
  return ui_detail::ImageAccess::make(std::move(pixels), d_->scale);
}

Status Canvas::writePng(const std::string& path) const {
  auto image = makeImage();
  if (!image) return ui_detail::imageError(ImageErrorCode::InvalidArgument, "nothing to write: the canvas is empty");
  return image->writePng(path);
}

}  // namespace vx
