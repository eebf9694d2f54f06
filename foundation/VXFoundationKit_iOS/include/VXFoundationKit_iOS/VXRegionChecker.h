#pragma once
// Whether a coordinate lies in mainland China, from included and excluded
// latitude/longitude rectangles, and the WGS-84 <-> GCJ-02 conversions that
// maps in China need and that depend on that answer.

#include <memory>
#include <vector>

struct VXCoordinate {
  double latitude = 0;
  double longitude = 0;
};

class VXGeoRectangle {
 public:
  VXGeoRectangle() = default;
  // The corners may be given in either order.
  VXGeoRectangle(VXCoordinate topLeft, VXCoordinate bottomRight);
  static VXGeoRectangle initWithTopLeft(VXCoordinate topLeft, VXCoordinate bottomRight) {
    return VXGeoRectangle(topLeft, bottomRight);
  }

  double west() const noexcept { return west_; }
  double north() const noexcept { return north_; }
  double east() const noexcept { return east_; }
  double south() const noexcept { return south_; }
  void setWest(double v) noexcept { west_ = v; }
  void setNorth(double v) noexcept { north_ = v; }
  void setEast(double v) noexcept { east_ = v; }
  void setSouth(double v) noexcept { south_ = v; }

  // Edges included.
  bool containLocation(VXCoordinate c) const noexcept {
    return west_ <= c.longitude && c.longitude <= east_ && south_ <= c.latitude && c.latitude <= north_;
  }

 private:
  double west_ = 0, north_ = 0, east_ = 0, south_ = 0;
};

class VXRegionChecker {
 public:
  static VXRegionChecker& shareInstance();
  VXRegionChecker();  // with the built-in lists

  const std::vector<VXGeoRectangle>& regionRectangle() const noexcept { return region_; }
  const std::vector<VXGeoRectangle>& excludeRectangle() const noexcept { return exclude_; }
  // Not to be replaced while another thread tests.
  void setRegionRectangle(std::vector<VXGeoRectangle> r) { region_ = std::move(r); }
  void setExcludeRectangle(std::vector<VXGeoRectangle> r) { exclude_ = std::move(r); }

  // In at least one included rectangle and in none of the excluded ones.
  bool isInChina(VXCoordinate c) const;

 private:
  std::vector<VXGeoRectangle> region_;
  std::vector<VXGeoRectangle> exclude_;
};

VXCoordinate vxWgs84ToGcj02(VXCoordinate wgs);
VXCoordinate vxGcj02ToWgs84(VXCoordinate gcj);
bool vxIsOutsideChina(VXCoordinate c);
