#pragma once
// Drawing into a bitmap: paths, fills, strokes, gradients, images, text and
// shadows on a canvas sized in points with a scale, finished as an Image.
// Coordinates are points with the y axis down, like the rest of the UI layer.
// Colours are passed with each call; dynamic colours are resolved against the
// current trait collection when drawn.

#include <memory>
#include <string>
#include <vector>

#include "vx/runtime/Result.h"
#include "vx/ui/Color.h"
#include "vx/ui/Geometry.h"
#include "vx/ui/Image.h"

namespace vx {

namespace ui_detail {
struct CanvasState;
}

class TextLayout;

enum class LineCap { Butt, Round, Square };
enum class LineJoin { Miter, Round, Bevel };
enum class FillRule { NonZero, EvenOdd };

// Per-corner radii of a rounded rectangle. Radii that do not fit are scaled
// down together so that neighbouring corners never overlap.
struct CornerRadii {
  double topLeft = 0;
  double topRight = 0;
  double bottomLeft = 0;
  double bottomRight = 0;

  static CornerRadii all(double radius) { return {radius, radius, radius, radius}; }
  // `radius` on the corners named by RectCorner flags, 0 on the others.
  static CornerRadii forCorners(double radius, unsigned corners);
  bool isZero() const { return topLeft <= 0 && topRight <= 0 && bottomLeft <= 0 && bottomRight <= 0; }
  friend bool operator==(const CornerRadii&, const CornerRadii&) = default;
};

// A vector path plus the stroke settings it is drawn with, as a shape layer
// or a drawing routine keeps it. Arcs and ellipses are held as cubic curves.
class Path {
 public:
  enum class ElementType { MoveTo, LineTo, CurveTo, Close };
  // MoveTo/LineTo use points[0]; CurveTo uses control points [0], [1] and
  // the end point [2]; Close uses none.
  struct Element {
    ElementType type = ElementType::MoveTo;
    Point points[3];
  };

  Path() = default;
  static Path rect(const Rect& rect);
  static Path roundedRect(const Rect& rect, double radius);
  static Path roundedRect(const Rect& rect, const CornerRadii& radii);
  static Path ellipse(const Rect& rect);
  // Angles in radians from the positive x axis; with y pointing down,
  // clockwise means increasing angles.
  static Path arc(Point center, double radius, double startAngle, double endAngle, bool clockwise);

  void moveTo(Point p);
  // Line and curve segments start a subpath at their first point when the
  // path is empty or just closed without a new move.
  void addLineTo(Point p);
  void addCurveTo(Point end, Point control1, Point control2);
  void addQuadCurveTo(Point end, Point control);
  // Adds a line from the current point to the arc's start (none in an
  // empty path), then the arc.
  void addArc(Point center, double radius, double startAngle, double endAngle, bool clockwise);
  void close();
  void append(const Path& other);
  void apply(const AffineTransform& transform);

  bool isEmpty() const { return elements_.empty(); }
  const std::vector<Element>& elements() const { return elements_; }
  // The last point reached; the subpath's start after a close.
  Point currentPoint() const { return current_; }
  // Bounds of every point, control points included; zero rectangle when empty.
  Rect bounds() const;
  // Length of the outline (curves measured by subdivision).
  double length() const;
  // The part of the outline between fractions `start` and `end` (0..1) of
  // its length, as a stroke-start/stroke-end pair draws it; closing
  // segments count as lines. Curves are split exactly, not flattened.
  Path trimmed(double start, double end) const;

  double lineWidth() const { return lineWidth_; }
  void setLineWidth(double width) { lineWidth_ = width; }
  LineCap lineCap() const { return lineCap_; }
  void setLineCap(LineCap cap) { lineCap_ = cap; }
  LineJoin lineJoin() const { return lineJoin_; }
  void setLineJoin(LineJoin join) { lineJoin_ = join; }
  double miterLimit() const { return miterLimit_; }
  void setMiterLimit(double limit) { miterLimit_ = limit; }
  const std::vector<double>& lineDashPattern() const { return dash_; }
  double lineDashPhase() const { return dashPhase_; }
  void setLineDash(std::vector<double> pattern, double phase = 0) {
    dash_ = std::move(pattern);
    dashPhase_ = phase;
  }
  FillRule fillRule() const { return fillRule_; }
  void setFillRule(FillRule rule) { fillRule_ = rule; }

 private:
  void ensureSubpath(Point p);

  std::vector<Element> elements_;
  Point current_{};
  Point subpathStart_{};
  bool open_ = false;  // a subpath has been started and not closed
  double lineWidth_ = 1;
  LineCap lineCap_ = LineCap::Butt;
  LineJoin lineJoin_ = LineJoin::Miter;
  double miterLimit_ = 10;
  std::vector<double> dash_;
  double dashPhase_ = 0;
  FillRule fillRule_ = FillRule::NonZero;
};

struct GradientStop {
  Color color;
  double location = 0;  // 0..1 along the gradient
};

// How new drawing combines with what is there (Porter-Duff operators and the
// separable / non-separable blend modes).
enum class BlendMode {
  Normal,
  Multiply,
  Screen,
  Overlay,
  Darken,
  Lighten,
  ColorDodge,
  ColorBurn,
  SoftLight,
  HardLight,
  Difference,
  Exclusion,
  Hue,
  Saturation,
  Color,
  Luminosity,
  Clear,
  Copy,
  SourceIn,
  SourceOut,
  SourceAtop,
  DestinationOver,
  DestinationIn,
  DestinationOut,
  DestinationAtop,
  Xor,
  PlusLighter,
};

// Image sampling when drawn at another size: None is nearest pixel (sharp
// QR modules), Low bilinear, Default and High average when shrinking.
enum class Interpolation { None, Low, Default, High };

class Canvas {
 public:
  // A transparent (or, when opaque, black) bitmap of size * scale pixels,
  // rounded up. A size that is empty, not finite or beyond the image limits
  // gives an invalid canvas on which drawing does nothing and makeImage()
  // gives null.
  explicit Canvas(Size size, double scale = 1, bool opaque = false);
  ~Canvas();
  Canvas(Canvas&&) noexcept;
  Canvas& operator=(Canvas&&) noexcept;
  Canvas(const Canvas&) = delete;
  Canvas& operator=(const Canvas&) = delete;

  bool isValid() const noexcept;
  Size size() const noexcept;
  double scale() const noexcept;
  int pixelWidth() const noexcept;
  int pixelHeight() const noexcept;

  // Graphics state: transform, clip, alpha, blend mode, shadow,
  // interpolation. save() and restore() nest; unbalanced restores are
  // ignored.
  void save();
  void restore();
  void translate(double tx, double ty);
  void scaleBy(double sx, double sy);
  void rotate(double radians);
  void concat(const AffineTransform& transform);
  // The current transform from user space to the canvas's points.
  AffineTransform transform() const;

  void setAlpha(double alpha);
  void setBlendMode(BlendMode mode);
  void setInterpolation(Interpolation quality);
  // Later drawing casts a shadow: its shape moved by `offset` and softened
  // by `blur` (roughly the blur radius; a box blur three times over, close
  // to a Gaussian of sigma blur / 2). Offset and blur are canvas points and
  // ignore the current transform. A blur of 0 gives a hard offset copy.
  void setShadow(Offset offset, double blur, const Color& color);
  void clearShadow();

  // Clipping narrows the drawable area until the matching restore().
  void clip(const Rect& rect);
  void clip(const Path& path);

  void fill(const Rect& rect, const Color& color);
  void fill(const Path& path, const Color& color);
  void fillEllipse(const Rect& rect, const Color& color);
  void stroke(const Rect& rect, const Color& color, double lineWidth = 1);
  // Strokes with the path's own width, caps, joins and dashes; only the
  // part between `strokeStart` and `strokeEnd` (fractions of the length).
  void stroke(const Path& path, const Color& color, double strokeStart = 0, double strokeEnd = 1);
  // Makes the rectangle transparent, whatever the blend mode.
  void clear(const Rect& rect);

  // Gradients fill the current clip. With `extend` the end colours carry
  // on beyond the ends; without it nothing is drawn there.
  void drawLinearGradient(const std::vector<GradientStop>& stops, Point start, Point end, bool extend = true);
  void drawRadialGradient(const std::vector<GradientStop>& stops, Point startCenter, double startRadius,
                          Point endCenter, double endRadius, bool extend = true);

  // The image stretched into `rect`; a resizable image keeps its caps at
  // their size and stretches only the middle parts.
  void drawImage(const Image& image, const Rect& rect);
  // The image at its own size with its top left at `point`.
  void drawImage(const Image& image, Point point);
  // The image placed by content mode inside `rect`, optionally clipped to it.
  void drawImage(const Image& image, const Rect& rect, ContentMode mode, bool clipsToBounds);
  // The image's shape (its alpha) filled with `tint`, as template images
  // are shown.
  void drawImage(const Image& image, const Rect& rect, const Color& tint);

  // The laid-out text with its top left at `origin`, every glyph where the
  // layout measured it, in each run's colours, with its underlines and
  // strikethroughs; or all of it in one colour.
  void drawText(const TextLayout& layout, Point origin);
  void drawText(const TextLayout& layout, Point origin, const Color& color);

  // Everything drawn until the matching end is composed as one picture at
  // `alpha` (and with the current shadow), instead of piece by piece.
  void beginTransparencyLayer(double alpha = 1);
  void endTransparencyLayer();

  // A snapshot of the pixels; the canvas can be drawn on further.
  ImageRef makeImage() const;
  Status writePng(const std::string& path) const;

 private:
  std::unique_ptr<ui_detail::CanvasState> d_;
};

}  // namespace vx
