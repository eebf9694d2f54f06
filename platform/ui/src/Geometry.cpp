#include "vx/ui/Geometry.h"

#include <algorithm>
#include <array>
#include <charconv>

namespace vx {

Rect Rect::standardized() const {
  if (isNull()) return null();
  return {minX(), minY(), width(), height()};
}

Rect Rect::integral() const {
  if (isNull()) return null();
  const double x0 = std::floor(minX());
  const double y0 = std::floor(minY());
  return {x0, y0, std::ceil(maxX()) - x0, std::ceil(maxY()) - y0};
}

Rect Rect::insetBy(double dx, double dy) const {
  if (isNull()) return null();
  const Rect r = standardized();
  const double w = r.size.width - 2 * dx;
  const double h = r.size.height - 2 * dy;
  if (w < 0 || h < 0) return null();
  return {r.origin.x + dx, r.origin.y + dy, w, h};
}

Rect Rect::insetBy(const EdgeInsets& e) const {
  if (isNull()) return null();
  const Rect r = standardized();
  const double w = r.size.width - e.left - e.right;
  const double h = r.size.height - e.top - e.bottom;
  if (w < 0 || h < 0) return null();
  return {r.origin.x + e.left, r.origin.y + e.top, w, h};
}

Rect Rect::offsetBy(double dx, double dy) const {
  if (isNull()) return null();
  return {origin.x + dx, origin.y + dy, size.width, size.height};
}

Rect Rect::intersection(const Rect& o) const {
  if (isNull() || o.isNull()) return null();
  const double x0 = std::max(minX(), o.minX());
  const double y0 = std::max(minY(), o.minY());
  const double x1 = std::min(maxX(), o.maxX());
  const double y1 = std::min(maxY(), o.maxY());
  if (x1 < x0 || y1 < y0) return null();
  return {x0, y0, x1 - x0, y1 - y0};
}

Rect Rect::unionWith(const Rect& o) const {
  if (isNull()) return o.standardized();
  if (o.isNull()) return standardized();
  const double x0 = std::min(minX(), o.minX());
  const double y0 = std::min(minY(), o.minY());
  return {x0, y0, std::max(maxX(), o.maxX()) - x0, std::max(maxY(), o.maxY()) - y0};
}

bool Rect::contains(Point p) const {
  if (isNull()) return false;
  return p.x >= minX() && p.x < maxX() && p.y >= minY() && p.y < maxY();
}

bool Rect::contains(const Rect& o) const {
  if (isNull() || o.isNull()) return false;
  return o.minX() >= minX() && o.maxX() <= maxX() && o.minY() >= minY() && o.maxY() <= maxY();
}

AffineTransform AffineTransform::makeRotation(double radians) {
  const double s = std::sin(radians);
  const double c = std::cos(radians);
  return {c, s, -s, c, 0, 0};
}

AffineTransform AffineTransform::concat(const AffineTransform& t) const {
  return {a * t.a + b * t.c,       a * t.b + b * t.d,       c * t.a + d * t.c,
          c * t.b + d * t.d,       tx * t.a + ty * t.c + t.tx, tx * t.b + ty * t.d + t.ty};
}

std::optional<AffineTransform> AffineTransform::inverted() const {
  const double det = a * d - b * c;
  if (det == 0 || !std::isfinite(det)) return std::nullopt;
  const double ia = d / det, ib = -b / det, ic = -c / det, id = a / det;
  return AffineTransform{ia, ib, ic, id, -(tx * ia + ty * ic), -(tx * ib + ty * id)};
}

Point AffineTransform::apply(Point p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }

Size AffineTransform::apply(Size s) const { return {a * s.width + c * s.height, b * s.width + d * s.height}; }

Rect AffineTransform::apply(const Rect& r) const {
  if (r.isNull()) return Rect::null();
  const std::array<Point, 4> corners{apply(Point{r.minX(), r.minY()}), apply(Point{r.maxX(), r.minY()}),
                                     apply(Point{r.minX(), r.maxY()}), apply(Point{r.maxX(), r.maxY()})};
  double x0 = corners[0].x, x1 = x0, y0 = corners[0].y, y1 = y0;
  for (const Point& p : corners) {
    x0 = std::min(x0, p.x);
    x1 = std::max(x1, p.x);
    y0 = std::min(y0, p.y);
    y1 = std::max(y1, p.y);
  }
  return {x0, y0, x1 - x0, y1 - y0};
}

Range Range::intersection(const Range& o) const {
  const std::size_t start = std::max(location, o.location);
  const std::size_t stop = std::min(end(), o.end());
  return stop > start ? Range{start, stop - start} : Range{start, 0};
}

Range Range::unionWith(const Range& o) const {
  const std::size_t start = std::min(location, o.location);
  return {start, std::max(end(), o.end()) - start};
}

bool approxEqual(double a, double b, double epsilon) {
  if (a == b) return true;  // also equal infinities
  return std::fabs(a - b) <= epsilon;
}
bool approxEqual(Point a, Point b, double e) { return approxEqual(a.x, b.x, e) && approxEqual(a.y, b.y, e); }
bool approxEqual(Size a, Size b, double e) {
  return approxEqual(a.width, b.width, e) && approxEqual(a.height, b.height, e);
}
bool approxEqual(const Rect& a, const Rect& b, double e) {
  return approxEqual(a.origin, b.origin, e) && approxEqual(a.size, b.size, e);
}
bool approxEqual(const AffineTransform& x, const AffineTransform& y, double e) {
  return approxEqual(x.a, y.a, e) && approxEqual(x.b, y.b, e) && approxEqual(x.c, y.c, e) &&
         approxEqual(x.d, y.d, e) && approxEqual(x.tx, y.tx, e) && approxEqual(x.ty, y.ty, e);
}

namespace {
// Shortest text that reads back as the same double.
std::string formatNumber(double v) {
  std::array<char, 32> buf{};
  auto res = std::to_chars(buf.data(), buf.data() + buf.size(), v);
  return std::string(buf.data(), res.ptr);
}
}  // namespace

std::string toString(Point p) { return "{" + formatNumber(p.x) + ", " + formatNumber(p.y) + "}"; }
std::string toString(Size s) { return "{" + formatNumber(s.width) + ", " + formatNumber(s.height) + "}"; }
std::string toString(const Rect& r) { return "{" + toString(r.origin) + ", " + toString(r.size) + "}"; }
std::string toString(const EdgeInsets& e) {
  return "{" + formatNumber(e.top) + ", " + formatNumber(e.left) + ", " + formatNumber(e.bottom) + ", " + formatNumber(e.right) + "}";
}
std::string toString(const Range& r) {
  return "{" + std::to_string(r.location) + ", " + std::to_string(r.length) + "}";
}

}  // namespace vx
