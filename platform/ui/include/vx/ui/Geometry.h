#pragma once
// Plane geometry of the UI layer. Lengths are points held as doubles, the y
// axis points down (origin at the top left), as on the phone.

#include <cmath>
#include <cstddef>
#include <limits>
#include <optional>
#include <string>

namespace vx {

struct Point {
  double x = 0;
  double y = 0;

  static constexpr Point zero() { return {}; }
  friend constexpr bool operator==(const Point&, const Point&) = default;
};

struct Size {
  double width = 0;
  double height = 0;

  static constexpr Size zero() { return {}; }
  friend constexpr bool operator==(const Size&, const Size&) = default;
};

// Distances by which a rectangle's edges move inwards (negative: outwards).
struct EdgeInsets {
  double top = 0;
  double left = 0;
  double bottom = 0;
  double right = 0;

  static constexpr EdgeInsets zero() { return {}; }
  friend constexpr bool operator==(const EdgeInsets&, const EdgeInsets&) = default;
};

// A displacement, as used for shadow and title offsets.
struct Offset {
  double horizontal = 0;
  double vertical = 0;

  static constexpr Offset zero() { return {}; }
  friend constexpr bool operator==(const Offset&, const Offset&) = default;
};

// A rectangle as origin plus size. The size may be negative; the min/max
// accessors and every operation work on the standardized form. The null
// rectangle (origin at infinity) is what an intersection of disjoint
// rectangles gives; operations treat it as "no rectangle".
struct Rect {
  Point origin;
  Size size;

  constexpr Rect() = default;
  constexpr Rect(Point o, Size s) : origin(o), size(s) {}
  constexpr Rect(double x, double y, double w, double h) : origin{x, y}, size{w, h} {}

  static constexpr Rect zero() { return {}; }
  static constexpr Rect null() {
    constexpr double inf = std::numeric_limits<double>::infinity();
    return {inf, inf, 0, 0};
  }

  double minX() const { return size.width < 0 ? origin.x + size.width : origin.x; }
  double maxX() const { return size.width < 0 ? origin.x : origin.x + size.width; }
  double midX() const { return origin.x + size.width / 2; }
  double minY() const { return size.height < 0 ? origin.y + size.height : origin.y; }
  double maxY() const { return size.height < 0 ? origin.y : origin.y + size.height; }
  double midY() const { return origin.y + size.height / 2; }
  double width() const { return std::fabs(size.width); }
  double height() const { return std::fabs(size.height); }

  bool isNull() const { return std::isinf(origin.x) || std::isinf(origin.y); }
  // Null, or without area.
  bool isEmpty() const { return isNull() || size.width == 0 || size.height == 0; }

  // Same rectangle with a non-negative size.
  Rect standardized() const;
  // Smallest rectangle on whole points that contains this one.
  Rect integral() const;
  // Moves each edge inwards by dx / dy; null when nothing is left.
  Rect insetBy(double dx, double dy) const;
  Rect insetBy(const EdgeInsets& insets) const;
  Rect offsetBy(double dx, double dy) const;
  // Null when the rectangles do not meet; rectangles that only touch give
  // a rectangle of zero width or height.
  Rect intersection(const Rect& other) const;
  // Smallest rectangle containing both; a null operand is ignored.
  Rect unionWith(const Rect& other) const;
  // Half-open: the minimum edges belong to the rectangle, the maximum ones
  // do not, so adjacent rectangles never both contain a point.
  bool contains(Point p) const;
  bool contains(const Rect& other) const;
  bool intersects(const Rect& other) const { return !intersection(other).isNull(); }

  friend constexpr bool operator==(const Rect&, const Rect&) = default;
};

// The 2-D affine transform [a b 0; c d 0; tx ty 1], applied to row vectors:
// x' = a*x + c*y + tx, y' = b*x + d*y + ty.
struct AffineTransform {
  double a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;

  static constexpr AffineTransform identity() { return {}; }
  static constexpr AffineTransform makeTranslation(double tx, double ty) { return {1, 0, 0, 1, tx, ty}; }
  static constexpr AffineTransform makeScale(double sx, double sy) { return {sx, 0, 0, sy, 0, 0}; }
  // Positive angles (radians) turn the x axis towards the y axis.
  static AffineTransform makeRotation(double radians);

  bool isIdentity() const { return *this == identity(); }

  // `then` applied after this transform.
  AffineTransform concat(const AffineTransform& then) const;
  // The operation applied before this transform (as the phone's
  // translate/scale/rotate-by helpers do).
  AffineTransform translatedBy(double tx, double ty) const { return makeTranslation(tx, ty).concat(*this); }
  AffineTransform scaledBy(double sx, double sy) const { return makeScale(sx, sy).concat(*this); }
  AffineTransform rotatedBy(double radians) const { return makeRotation(radians).concat(*this); }
  // Empty when the transform is singular.
  std::optional<AffineTransform> inverted() const;

  Point apply(Point p) const;
  // Linear part only (sizes carry no position).
  Size apply(Size s) const;
  // Bounding box of the transformed corners; null stays null.
  Rect apply(const Rect& r) const;

  friend constexpr bool operator==(const AffineTransform&, const AffineTransform&) = default;
};

// A range of a text, counted in UTF-8 bytes throughout the UI layer.
struct Range {
  static constexpr std::size_t kNotFound = static_cast<std::size_t>(std::numeric_limits<std::ptrdiff_t>::max());

  std::size_t location = 0;
  std::size_t length = 0;

  constexpr std::size_t end() const { return location + length; }
  constexpr bool contains(std::size_t index) const { return index >= location && index < end(); }
  constexpr bool isNotFound() const { return location == kNotFound; }
  static constexpr Range notFound() { return {kNotFound, 0}; }
  // The overlap; an empty range at the later start when they do not meet.
  Range intersection(const Range& other) const;
  Range unionWith(const Range& other) const;

  friend constexpr bool operator==(const Range&, const Range&) = default;
};

// Comparison with a tolerance, for tests and for code that compares lengths
// computed along different paths.
bool approxEqual(double a, double b, double epsilon = 1e-9);
bool approxEqual(Point a, Point b, double epsilon = 1e-9);
bool approxEqual(Size a, Size b, double epsilon = 1e-9);
bool approxEqual(const Rect& a, const Rect& b, double epsilon = 1e-9);
bool approxEqual(const AffineTransform& a, const AffineTransform& b, double epsilon = 1e-9);

// "{x, y}", "{{x, y}, {w, h}}" and similar, for logs and the screen dump.
std::string toString(Point p);
std::string toString(Size s);
std::string toString(const Rect& r);
std::string toString(const EdgeInsets& e);
std::string toString(const Range& r);

}  // namespace vx
