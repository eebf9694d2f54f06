#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

#include "vx/ui/Canvas.h"

namespace vx {

namespace {

constexpr double kTwoPi = 2 * std::numbers::pi;
// Control-point distance that makes a cubic follow a quarter circle closely.
constexpr double kQuarterArcKappa = 0.5522847498307936;
// Samples per curve for measuring lengths; the same table serves the total
// length and the trimming, so the two always agree.
constexpr int kCurveSamples = 64;

Point lerp(Point a, Point b, double t) { return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t}; }
double pointDistance(Point a, Point b) { return std::hypot(b.x - a.x, b.y - a.y); }

Point cubicAt(Point p0, Point p1, Point p2, Point p3, double t) {
  const double u = 1 - t;
  const double a = u * u * u, b = 3 * u * u * t, c = 3 * u * t * t, d = t * t * t;
  return {a * p0.x + b * p1.x + c * p2.x + d * p3.x, a * p0.y + b * p1.y + c * p2.y + d * p3.y};
}

struct Cubic {
  Point p0, p1, p2, p3;
};

// De Casteljau split at t: the part before t.
Cubic cubicHead(const Cubic& c, double t) {
  const Point ab = lerp(c.p0, c.p1, t), bc = lerp(c.p1, c.p2, t), cd = lerp(c.p2, c.p3, t);
  const Point abc = lerp(ab, bc, t), bcd = lerp(bc, cd, t);
  return {c.p0, ab, abc, lerp(abc, bcd, t)};
}

// The part of a cubic between parameters t0 < t1.
Cubic cubicPart(const Cubic& c, double t0, double t1) {
  Cubic head = cubicHead(c, t1);
  if (t0 <= 0) return head;
  // Reverse, cut the head (which is now the tail), reverse back.
  const double s = 1 - t0 / t1;
  Cubic reversed{head.p3, head.p2, head.p1, head.p0};
  Cubic tail = cubicHead(reversed, s);
  return {tail.p3, tail.p2, tail.p1, tail.p0};
}

// Cumulative lengths of a curve at kCurveSamples + 1 evenly spaced parameters.
std::array<double, kCurveSamples + 1> curveLengthTable(const Cubic& c) {
  std::array<double, kCurveSamples + 1> table{};
  Point previous = c.p0;
  for (int i = 1; i <= kCurveSamples; ++i) {
    const Point p = cubicAt(c.p0, c.p1, c.p2, c.p3, static_cast<double>(i) / kCurveSamples);
    table[i] = table[i - 1] + pointDistance(previous, p);
    previous = p;
  }
  return table;
}

// The parameter at which the curve has covered `length`.
double curveParameterAt(const std::array<double, kCurveSamples + 1>& table, double length) {
  if (length <= 0) return 0;
  if (length >= table.back()) return 1;
  const auto it = std::lower_bound(table.begin(), table.end(), length);
  const auto i = static_cast<int>(it - table.begin());
  const double before = table[i - 1], after = table[i];
  const double within = after > before ? (length - before) / (after - before) : 0;
  return (i - 1 + within) / kCurveSamples;
}

// One drawable segment of a path, as walked for measuring and trimming.
struct Segment {
  bool startsSubpath;  // the first segment after a move
  bool curve;
  Cubic c;             // lines use p0 and p3
  double length;
};

std::vector<Segment> segmentsOf(const std::vector<Path::Element>& elements) {
  std::vector<Segment> segments;
  Point current{}, start{};
  bool fresh = true;
  for (const auto& e : elements) {
    switch (e.type) {
      case Path::ElementType::MoveTo:
        current = start = e.points[0];
        fresh = true;
        break;
      case Path::ElementType::LineTo:
        segments.push_back({fresh, false, {current, current, e.points[0], e.points[0]}, pointDistance(current, e.points[0])});
        current = e.points[0];
        fresh = false;
        break;
      case Path::ElementType::CurveTo: {
        const Cubic c{current, e.points[0], e.points[1], e.points[2]};
        segments.push_back({fresh, true, c, curveLengthTable(c).back()});
        current = e.points[2];
        fresh = false;
        break;
      }
      case Path::ElementType::Close:
        segments.push_back({fresh, false, {current, current, start, start}, pointDistance(current, start)});
        current = start;
        fresh = true;
        break;
    }
  }
  return segments;
}

}  // namespace

CornerRadii CornerRadii::forCorners(double radius, unsigned corners) {
  return {corners & RectCorner::TopLeft ? radius : 0, corners & RectCorner::TopRight ? radius : 0,
          corners & RectCorner::BottomLeft ? radius : 0, corners & RectCorner::BottomRight ? radius : 0};
}

void Path::ensureSubpath(Point p) {
  if (!open_) moveTo(p);
}

void Path::moveTo(Point p) {
  elements_.push_back({ElementType::MoveTo, {p, {}, {}}});
  current_ = subpathStart_ = p;
  open_ = true;
}

void Path::addLineTo(Point p) {
  ensureSubpath(current_);
  elements_.push_back({ElementType::LineTo, {p, {}, {}}});
  current_ = p;
}

void Path::addCurveTo(Point end, Point control1, Point control2) {
  ensureSubpath(current_);
  elements_.push_back({ElementType::CurveTo, {control1, control2, end}});
  current_ = end;
}

void Path::addQuadCurveTo(Point end, Point control) {
  const Point start = current_;
  addCurveTo(end, lerp(start, control, 2.0 / 3), lerp(end, control, 2.0 / 3));
}

void Path::addArc(Point center, double radius, double startAngle, double endAngle, bool clockwise) {
  if (!std::isfinite(startAngle) || !std::isfinite(endAngle) || !std::isfinite(radius)) return;
  radius = std::fabs(radius);
  double sweep = endAngle - startAngle;
  if (clockwise && sweep < 0) sweep = std::fmod(sweep, kTwoPi) + kTwoPi;
  if (!clockwise && sweep > 0) sweep = std::fmod(sweep, kTwoPi) - kTwoPi;
  sweep = std::clamp(sweep, -kTwoPi, kTwoPi);
  const Point first{center.x + radius * std::cos(startAngle), center.y + radius * std::sin(startAngle)};
  // Joined to whatever came before by a line, as arcs are on the phone;
  // after a close that line starts at the closed subpath's start.
  if (elements_.empty()) {
    moveTo(first);
  } else {
    addLineTo(first);
  }
  // Pieces of at most a quarter turn stay within a hair of the circle.
  const int pieces = std::max(1, static_cast<int>(std::ceil(std::fabs(sweep) / (std::numbers::pi / 2) - 1e-9)));
  const double step = sweep / pieces;
  const double k = 4.0 / 3.0 * std::tan(step / 4);
  double a0 = startAngle;
  for (int i = 0; i < pieces && step != 0; ++i) {
    const double a1 = a0 + step;
    const Point p0{center.x + radius * std::cos(a0), center.y + radius * std::sin(a0)};
    const Point p3{center.x + radius * std::cos(a1), center.y + radius * std::sin(a1)};
    const Point c1{p0.x - k * radius * std::sin(a0), p0.y + k * radius * std::cos(a0)};
    const Point c2{p3.x + k * radius * std::sin(a1), p3.y - k * radius * std::cos(a1)};
    addCurveTo(p3, c1, c2);
    a0 = a1;
  }
}

void Path::close() {
  if (!open_) return;
  elements_.push_back({ElementType::Close, {}});
  current_ = subpathStart_;
  open_ = false;
}

void Path::append(const Path& other) {
  for (const auto& e : other.elements_) {
    switch (e.type) {
      case ElementType::MoveTo: moveTo(e.points[0]); break;
      case ElementType::LineTo: addLineTo(e.points[0]); break;
      case ElementType::CurveTo: addCurveTo(e.points[2], e.points[0], e.points[1]); break;
      case ElementType::Close: close(); break;
    }
  }
}

void Path::apply(const AffineTransform& transform) {
  for (auto& e : elements_) {
    for (auto& p : e.points) p = transform.apply(p);
  }
  current_ = transform.apply(current_);
  subpathStart_ = transform.apply(subpathStart_);
}

Path Path::rect(const Rect& rect) {
  const Rect r = rect.standardized();
  Path path;
  path.moveTo({r.minX(), r.minY()});
  path.addLineTo({r.maxX(), r.minY()});
  path.addLineTo({r.maxX(), r.maxY()});
  path.addLineTo({r.minX(), r.maxY()});
  path.close();
  return path;
}

Path Path::roundedRect(const Rect& rect, double radius) { return roundedRect(rect, CornerRadii::all(radius)); }

Path Path::roundedRect(const Rect& rect, const CornerRadii& radii) {
  const Rect r = rect.standardized();
  const double w = r.width(), h = r.height();
  double tl = std::max(0.0, radii.topLeft), tr = std::max(0.0, radii.topRight);
  double bl = std::max(0.0, radii.bottomLeft), br = std::max(0.0, radii.bottomRight);
  // One factor for all corners keeps their proportions when they must shrink.
  double factor = 1;
  auto limit = [&factor](double side, double sum) {
    if (sum > side && sum > 0) factor = std::min(factor, side / sum);
  };
  limit(w, tl + tr);
  limit(w, bl + br);
  limit(h, tl + bl);
  limit(h, tr + br);
  tl *= factor;
  tr *= factor;
  bl *= factor;
  br *= factor;
  const double x0 = r.minX(), y0 = r.minY(), x1 = r.maxX(), y1 = r.maxY();
  const double k = kQuarterArcKappa;
  Path path;
  path.moveTo({x0 + tl, y0});
  path.addLineTo({x1 - tr, y0});
  if (tr > 0) path.addCurveTo({x1, y0 + tr}, {x1 - tr + tr * k, y0}, {x1, y0 + tr - tr * k});
  path.addLineTo({x1, y1 - br});
  if (br > 0) path.addCurveTo({x1 - br, y1}, {x1, y1 - br + br * k}, {x1 - br + br * k, y1});
  path.addLineTo({x0 + bl, y1});
  if (bl > 0) path.addCurveTo({x0, y1 - bl}, {x0 + bl - bl * k, y1}, {x0, y1 - bl + bl * k});
  path.addLineTo({x0, y0 + tl});
  if (tl > 0) path.addCurveTo({x0 + tl, y0}, {x0, y0 + tl - tl * k}, {x0 + tl - tl * k, y0});
  path.close();
  return path;
}

Path Path::ellipse(const Rect& rect) {
  const Rect r = rect.standardized();
  const double cx = r.midX(), cy = r.midY(), rx = r.width() / 2, ry = r.height() / 2;
  const double kx = rx * kQuarterArcKappa, ky = ry * kQuarterArcKappa;
  Path path;
  // From the right-hand point, clockwise on screen.
  path.moveTo({cx + rx, cy});
  path.addCurveTo({cx, cy + ry}, {cx + rx, cy + ky}, {cx + kx, cy + ry});
  path.addCurveTo({cx - rx, cy}, {cx - kx, cy + ry}, {cx - rx, cy + ky});
  path.addCurveTo({cx, cy - ry}, {cx - rx, cy - ky}, {cx - kx, cy - ry});
  path.addCurveTo({cx + rx, cy}, {cx + kx, cy - ry}, {cx + rx, cy - ky});
  path.close();
  return path;
}

Path Path::arc(Point center, double radius, double startAngle, double endAngle, bool clockwise) {
  Path path;
  path.addArc(center, radius, startAngle, endAngle, clockwise);
  return path;
}

Rect Path::bounds() const {
  if (elements_.empty()) return Rect::zero();
  double x0 = INFINITY, y0 = INFINITY, x1 = -INFINITY, y1 = -INFINITY;
  for (const auto& e : elements_) {
    const int n = e.type == ElementType::CurveTo ? 3 : (e.type == ElementType::Close ? 0 : 1);
    for (int i = 0; i < n; ++i) {
      x0 = std::min(x0, e.points[i].x);
      y0 = std::min(y0, e.points[i].y);
      x1 = std::max(x1, e.points[i].x);
      y1 = std::max(y1, e.points[i].y);
    }
  }
  return {x0, y0, x1 - x0, y1 - y0};
}

double Path::length() const {
  double total = 0;
  for (const auto& s : segmentsOf(elements_)) total += s.length;
  return total;
}

Path Path::trimmed(double start, double end) const {
  Path out = *this;
  out.elements_.clear();
  out.open_ = false;
  out.current_ = out.subpathStart_ = {};
  start = std::clamp(std::isfinite(start) ? start : 0.0, 0.0, 1.0);
  end = std::clamp(std::isfinite(end) ? end : 1.0, 0.0, 1.0);
  if (start <= 0 && end >= 1) return *this;
  if (end <= start) return out;
  const auto segments = segmentsOf(elements_);
  double total = 0;
  for (const auto& s : segments) total += s.length;
  if (total <= 0) return out;
  const double from = start * total, to = end * total;
  double at = 0;          // length before the current segment
  bool continuing = false;  // the previous segment's piece ended at its end
  for (const auto& s : segments) {
    const double s0 = at, s1 = at + s.length;
    at = s1;
    if (s.startsSubpath) continuing = false;
    const double a = std::max(from, s0), b = std::min(to, s1);
    if (b <= a) {
      continuing = false;
      continue;
    }
    if (!s.curve) {
      const double t0 = s.length > 0 ? (a - s0) / s.length : 0, t1 = s.length > 0 ? (b - s0) / s.length : 1;
      const Point p0 = lerp(s.c.p0, s.c.p3, t0), p1 = lerp(s.c.p0, s.c.p3, t1);
      if (!continuing) out.moveTo(p0);
      out.addLineTo(p1);
    } else {
      const auto table = curveLengthTable(s.c);
      const double t0 = curveParameterAt(table, a - s0), t1 = curveParameterAt(table, b - s0);
      const Cubic part = cubicPart(s.c, t0, t1);
      if (!continuing) out.moveTo(part.p0);
      out.addCurveTo(part.p3, part.p1, part.p2);
    }
    continuing = b >= s1;
  }
  return out;
}

}  // namespace vx
