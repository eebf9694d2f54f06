#pragma once
// The look of one view at one end of a keyed animation: where it sits (in
// the coordinates of the view holding the snapshot), its size, background,
// corner radius and transform.
#include <array>
#include <memory>
#include <optional>

#include "vx/ui/Color.h"
#include "vx/ui/Geometry.h"

// A 4 x 4 transform in row-major order (m11 m12 m13 m14 m21 ... m44), as a
// layer's 3-D transform holds it.
using VXTransform3D = std::array<double, 16>;
VXTransform3D VXTransform3DIdentity();
// The plane transform as a 3-D one (z left alone).
VXTransform3D VXTransform3DFromAffine(const vx::AffineTransform& transform);

class VXTransitionViewState {
 public:
  double cornerRadius() const { return cornerRadius_; }
  void setCornerRadius(double radius) { cornerRadius_ = radius; }
  // Empty: the view had no background colour.
  const std::optional<vx::Color>& backgroundColor() const { return backgroundColor_; }
  void setBackgroundColor(std::optional<vx::Color> color) { backgroundColor_ = std::move(color); }
  vx::Point position() const { return position_; }
  void setPosition(vx::Point position) { position_ = position; }
  vx::Size size() const { return size_; }
  void setSize(vx::Size size) { size_ = size; }
  const VXTransform3D& transform() const { return transform_; }
  void setTransform(const VXTransform3D& transform) { transform_ = transform; }

 private:
  double cornerRadius_ = 0;
  std::optional<vx::Color> backgroundColor_;
  vx::Point position_;
  vx::Size size_;
  VXTransform3D transform_ = VXTransform3DIdentity();
};

using VXTransitionViewStateRef = std::shared_ptr<VXTransitionViewState>;
