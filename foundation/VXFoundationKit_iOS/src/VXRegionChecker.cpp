#include "VXFoundationKit_iOS/VXRegionChecker.h"

#include <algorithm>
#include <cmath>

VXGeoRectangle::VXGeoRectangle(VXCoordinate a, VXCoordinate b)
    : west_(std::min(a.longitude, b.longitude)),
      north_(std::max(a.latitude, b.latitude)),
      east_(std::max(a.longitude, b.longitude)),
      south_(std::min(a.latitude, b.latitude)) {}

VXRegionChecker& VXRegionChecker::shareInstance() {
  static VXRegionChecker checker;
  return checker;
}

VXRegionChecker::VXRegionChecker() {
  auto r = [](double lat1, double lon1, double lat2, double lon2) {
    return VXGeoRectangle({lat1, lon1}, {lat2, lon2});
  };
  region_ = {
      r(49.2204, 79.4462, 42.8899, 96.33),       r(54.1415, 109.6872, 39.3742, 135.0002),
      r(42.8899, 73.1246, 29.5297, 124.143255),  r(29.5297, 82.9684, 26.7186, 97.0352),
      r(29.5297, 97.0253, 20.414096, 124.367395), r(20.414096, 107.975793, 17.871542, 111.744104),
  };
  exclude_ = {
      r(25.398623, 119.921265, 21.785006, 122.497559), r(22.284, 101.8652, 20.0988, 106.665),
      r(21.5422, 106.4525, 20.4878, 108.051),          r(55.8175, 109.0323, 50.3257, 119.127),
      r(55.8175, 127.4568, 49.5574, 137.0227),         r(44.8922, 131.2662, 42.5692, 137.0227),
  };
}

bool VXRegionChecker::isInChina(VXCoordinate c) const {
  auto contains = [&](const VXGeoRectangle& rect) { return rect.containLocation(c); };
  return std::any_of(region_.begin(), region_.end(), contains) &&
         std::none_of(exclude_.begin(), exclude_.end(), contains);
}

bool vxIsOutsideChina(VXCoordinate c) { return !VXRegionChecker::shareInstance().isInChina(c); }

namespace {
constexpr double kPi = 3.141592653589793;
constexpr double kA = 6378245.0;
constexpr double kEE = 0.006693421622965943;

double shiftLatitude(double x, double y) {
  double d = -100.0 + 2.0 * x + 3.0 * y + 0.2 * y * y + 0.1 * x * y + 0.2 * std::sqrt(std::fabs(x));
  d += (20.0 * std::sin(6.0 * x * kPi) + 20.0 * std::sin(2.0 * x * kPi)) * 2.0 / 3.0;
  d += (20.0 * std::sin(y * kPi) + 40.0 * std::sin(y / 3.0 * kPi)) * 2.0 / 3.0;
  d += (160.0 * std::sin(y / 12.0 * kPi) + 320.0 * std::sin(y * kPi / 30.0)) * 2.0 / 3.0;
  return d;
}

double shiftLongitude(double x, double y) {
  double d = 300.0 + x + 2.0 * y + 0.1 * x * x + 0.1 * x * y + 0.1 * std::sqrt(std::fabs(x));
  d += (20.0 * std::sin(6.0 * x * kPi) + 20.0 * std::sin(2.0 * x * kPi)) * 2.0 / 3.0;
  d += (20.0 * std::sin(x * kPi) + 40.0 * std::sin(x / 3.0 * kPi)) * 2.0 / 3.0;
  d += (150.0 * std::sin(x / 12.0 * kPi) + 300.0 * std::sin(x / 30.0 * kPi)) * 2.0 / 3.0;
  return d;
}
}  // namespace

VXCoordinate vxWgs84ToGcj02(VXCoordinate wgs) {
  if (vxIsOutsideChina(wgs)) return wgs;
  double x = wgs.longitude - 105.0, y = wgs.latitude - 35.0;
  double dLat = shiftLatitude(x, y), dLon = shiftLongitude(x, y);
  double radLat = wgs.latitude / 180.0 * kPi;
  double m = 1 - kEE * std::sin(radLat) * std::sin(radLat);
  double sqrtM = std::sqrt(m);
  return {wgs.latitude + dLat * 180.0 / ((kA * (1 - kEE)) / (m * sqrtM) * kPi),
          wgs.longitude + dLon * 180.0 / (kA / sqrtM * std::cos(radLat) * kPi)};
}

VXCoordinate vxGcj02ToWgs84(VXCoordinate gcj) {
  VXCoordinate forward = vxWgs84ToGcj02(gcj);
  return {gcj.latitude * 2 - forward.latitude, gcj.longitude * 2 - forward.longitude};
}
