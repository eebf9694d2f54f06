#pragma once
// Layers: the visual properties of a rectangle on screen and the tree the
// renderer draws. Every view has a layer that holds its geometry (the view's
// frame, bounds and centre are its layer's) and its look (background,
// corner radius, border, shadow, opacity, clipping); free layers can be added
// as sublayers for shapes and gradients. A view's layer is also a sublayer
// of its superview's layer, so one walk of the layer tree meets everything
// in drawing order.
//
// There is no display: properties take their new values at once, and the
// renderer reads them.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "vx/runtime/Class.h"
#include "vx/runtime/Object.h"
#include "vx/runtime/Value.h"
#include "vx/ui/Canvas.h"
#include "vx/ui/Color.h"
#include "vx/ui/Geometry.h"
#include "vx/ui/Image.h"

namespace vx {

class View;
class LayerAnimation;

// Corners a rounded layer rounds (the other corners stay square).
enum CornerMask : unsigned {
  kCornerMinXMinY = 1,  // top left
  kCornerMaxXMinY = 2,  // top right
  kCornerMinXMaxY = 4,  // bottom left
  kCornerMaxXMaxY = 8,  // bottom right
  kCornerAll = 15,
};

// How a layer's contents image is placed in its bounds.
enum class ContentsGravity {
  resize, resizeAspect, resizeAspectFill, center, top, bottom, left, right,
  topLeft, topRight, bottomLeft, bottomRight
};

class Layer : public Object {
  VX_DECLARE_CLASS(Layer, Object)

 public:
  Layer() = default;
  ~Layer() override;
  Layer(const Layer&) = delete;
  Layer& operator=(const Layer&) = delete;

  // ---- Geometry. The frame is derived: the bounds placed so that the
  // anchor point sits at the position, then transformed about the anchor.
  Rect bounds() const { return bounds_; }
  void setBounds(const Rect& bounds);
  Point position() const { return position_; }
  void setPosition(Point position);
  // In unit coordinates of the bounds; (0.5, 0.5) is the centre.
  Point anchorPoint() const { return anchorPoint_; }
  void setAnchorPoint(Point anchor);
  AffineTransform affineTransform() const { return transform_; }
  void setAffineTransform(const AffineTransform& transform);
  Rect frame() const;
  // Moves the position and sets the size of the bounds; under a transform
  // other than the identity only the position follows the frame's centre.
  void setFrame(const Rect& frame);
  double zPosition() const { return zPosition_; }
  void setZPosition(double z) { zPosition_ = z; }

  // ---- Look
  Color backgroundColor() const { return backgroundColor_; }
  void setBackgroundColor(const Color& color) { backgroundColor_ = color; }
  double opacity() const { return opacity_; }
  void setOpacity(double opacity);
  bool isHidden() const { return hidden_; }
  void setHidden(bool hidden);
  bool masksToBounds() const { return masksToBounds_; }
  void setMasksToBounds(bool masks) { masksToBounds_ = masks; }
  double cornerRadius() const { return cornerRadius_; }
  void setCornerRadius(double radius) { cornerRadius_ = radius < 0 ? 0 : radius; }
  unsigned maskedCorners() const { return maskedCorners_; }
  void setMaskedCorners(unsigned corners) { maskedCorners_ = corners & kCornerAll; }
  // The radii the corner radius gives the masked corners, limited to half
  // the shorter side.
  CornerRadii effectiveCornerRadii() const;
  double borderWidth() const { return borderWidth_; }
  void setBorderWidth(double width) { borderWidth_ = width < 0 ? 0 : width; }
  Color borderColor() const { return borderColor_; }
  void setBorderColor(const Color& color) { borderColor_ = color; }

  Color shadowColor() const { return shadowColor_; }
  void setShadowColor(const Color& color) { shadowColor_ = color; }
  double shadowOpacity() const { return shadowOpacity_; }
  void setShadowOpacity(double opacity);
  Offset shadowOffset() const { return shadowOffset_; }
  void setShadowOffset(Offset offset) { shadowOffset_ = offset; }
  double shadowRadius() const { return shadowRadius_; }
  void setShadowRadius(double radius) { shadowRadius_ = radius < 0 ? 0 : radius; }
  // The shadow's outline; without one the shadow follows the layer's shape.
  const std::optional<Path>& shadowPath() const { return shadowPath_; }
  void setShadowPath(std::optional<Path> path) { shadowPath_ = std::move(path); }
  bool hasVisibleShadow() const;

  // An image drawn to fill the bounds (as the gravity says).
  const ImageRef& contents() const { return contents_; }
  void setContents(ImageRef image) { contents_ = std::move(image); }
  ContentsGravity contentsGravity() const { return contentsGravity_; }
  void setContentsGravity(ContentsGravity gravity) { contentsGravity_ = gravity; }
  double contentsScale() const { return contentsScale_; }
  void setContentsScale(double scale) { contentsScale_ = scale; }
  bool isOpaque() const { return opaque_; }
  void setOpaque(bool opaque) { opaque_ = opaque; }
  bool shouldRasterize() const { return shouldRasterize_; }
  void setShouldRasterize(bool rasterize) { shouldRasterize_ = rasterize; }
  std::string name() const { return name_; }
  void setName(std::string name) { name_ = std::move(name); }

  // A layer whose coverage (alpha) clips this layer and everything under it.
  const std::shared_ptr<Layer>& mask() const { return mask_; }
  void setMask(std::shared_ptr<Layer> mask);

  // ---- Tree
  Layer* superlayer() const { return superlayer_; }
  const std::vector<std::shared_ptr<Layer>>& sublayers() const { return sublayers_; }
  void addSublayer(std::shared_ptr<Layer> layer);
  // Clamped to the list.
  void insertSublayer(std::shared_ptr<Layer> layer, std::size_t index);
  // Appends / inserts at the front when the sibling is not a sublayer.
  void insertSublayerAbove(std::shared_ptr<Layer> layer, const Layer* sibling);
  void insertSublayerBelow(std::shared_ptr<Layer> layer, const Layer* sibling);
  void replaceSublayer(const Layer* old, std::shared_ptr<Layer> replacement);
  void removeFromSuperlayer();
  bool isDescendantOf(const Layer* ancestor) const;

  // The view this layer belongs to; null for a free layer.
  View* delegateView() const { return view_; }

  // ---- Coordinates
  // Maps this layer's coordinates into its superlayer's.
  AffineTransform transformToSuperlayer() const;
  Point convertPointToSuperlayer(Point p) const;
  Point convertPointFromSuperlayer(Point p) const;
  // Either layer may be null only when the other is in the same tree; the
  // conversion goes through the common root.
  Point convertPoint(Point p, const Layer* to) const;
  Rect convertRect(const Rect& r, const Layer* to) const;
  bool containsPoint(Point p) const { return bounds_.contains(p); }

  // ---- Drawing. The renderer draws the common properties (background,
  // border, corners, shadow, contents, mask); a subclass draws its own
  // content here, in bounds coordinates, after the background and before
  // the sublayers.
  virtual void drawContent(Canvas& canvas) const;
  void setNeedsDisplay() { ++displayRequests_; }
  std::uint64_t displayRequestCount() const { return displayRequests_; }

  // ---- Explicit animations (see Animation.h). The model value is set by
  // the caller; these record what runs so that tests can look and finish.
  void addAnimation(std::shared_ptr<LayerAnimation> animation, const std::string& key);
  std::shared_ptr<LayerAnimation> animationForKey(const std::string& key) const;
  std::vector<std::string> animationKeys() const;
  void removeAnimation(const std::string& key);
  void removeAllAnimations();

 protected:
  // Geometry changes, for the owning view.
  virtual void geometryDidChange(const Rect& oldBounds, Point oldPosition);

 private:
  friend class View;
  friend class LayerAnimation;
  void detachFromSuperlayer();

  View* view_ = nullptr;
  Layer* superlayer_ = nullptr;
  std::vector<std::shared_ptr<Layer>> sublayers_;
  std::shared_ptr<Layer> mask_;

  Rect bounds_;
  Point position_;
  Point anchorPoint_{0.5, 0.5};
  AffineTransform transform_;
  double zPosition_ = 0;

  Color backgroundColor_;
  double opacity_ = 1;
  bool hidden_ = false;
  bool masksToBounds_ = false;
  double cornerRadius_ = 0;
  unsigned maskedCorners_ = kCornerAll;
  double borderWidth_ = 0;
  Color borderColor_ = Color::black();
  Color shadowColor_ = Color::black();
  double shadowOpacity_ = 0;
  Offset shadowOffset_{0, -3};
  double shadowRadius_ = 3;
  std::optional<Path> shadowPath_;
  ImageRef contents_;
  ContentsGravity contentsGravity_ = ContentsGravity::resize;
  double contentsScale_ = 1;
  bool opaque_ = false;
  bool shouldRasterize_ = false;
  std::string name_;
  std::uint64_t displayRequests_ = 0;
  std::vector<std::pair<std::string, std::shared_ptr<LayerAnimation>>> animations_;
};

using LayerRef = std::shared_ptr<Layer>;

enum class ShapeFillRule { nonZero, evenOdd };
enum class ShapeLineCap { butt, round, square };
enum class ShapeLineJoin { miter, round, bevel };

// A path drawn in the layer's bounds coordinates: filled, then stroked, the
// stroke trimmed to [strokeStart, strokeEnd] of the path's length (progress
// rings and check marks animate strokeEnd).
class ShapeLayer : public Layer {
  VX_DECLARE_CLASS(ShapeLayer, Layer)

 public:
  ShapeLayer() = default;

  const std::optional<Path>& path() const { return path_; }
  void setPath(std::optional<Path> path) { path_ = std::move(path); }
  // Clear fill or stroke colours draw nothing. Fill defaults to black, as
  // on the phone; stroke to none.
  std::optional<Color> fillColor() const { return fillColor_; }
  void setFillColor(std::optional<Color> color) { fillColor_ = std::move(color); }
  std::optional<Color> strokeColor() const { return strokeColor_; }
  void setStrokeColor(std::optional<Color> color) { strokeColor_ = std::move(color); }
  double lineWidth() const { return lineWidth_; }
  void setLineWidth(double width) { lineWidth_ = width < 0 ? 0 : width; }
  // Clamped to 0..1.
  double strokeStart() const { return strokeStart_; }
  void setStrokeStart(double value);
  double strokeEnd() const { return strokeEnd_; }
  void setStrokeEnd(double value);
  ShapeFillRule fillRule() const { return fillRule_; }
  void setFillRule(ShapeFillRule rule) { fillRule_ = rule; }
  ShapeLineCap lineCap() const { return lineCap_; }
  void setLineCap(ShapeLineCap cap) { lineCap_ = cap; }
  ShapeLineJoin lineJoin() const { return lineJoin_; }
  void setLineJoin(ShapeLineJoin join) { lineJoin_ = join; }
  const std::vector<double>& lineDashPattern() const { return dash_; }
  void setLineDashPattern(std::vector<double> pattern) { dash_ = std::move(pattern); }
  double lineDashPhase() const { return dashPhase_; }
  void setLineDashPhase(double phase) { dashPhase_ = phase; }

  void drawContent(Canvas& canvas) const override;
  // Whether a point (bounds coordinates) is inside the filled path.
  bool pathContains(Point p) const;

 private:
  std::optional<Path> path_;
  std::optional<Color> fillColor_ = Color::black();
  std::optional<Color> strokeColor_;
  double lineWidth_ = 1;
  double strokeStart_ = 0;
  double strokeEnd_ = 1;
  ShapeFillRule fillRule_ = ShapeFillRule::nonZero;
  ShapeLineCap lineCap_ = ShapeLineCap::butt;
  ShapeLineJoin lineJoin_ = ShapeLineJoin::miter;
  std::vector<double> dash_;
  double dashPhase_ = 0;
};

enum class GradientType { axial, radial };

// A gradient filling the bounds. Points are in unit coordinates of the
// bounds ((0,0) top left, (1,1) bottom right); without locations the colours
// are spread evenly.
class GradientLayer : public Layer {
  VX_DECLARE_CLASS(GradientLayer, Layer)

 public:
  GradientLayer() = default;

  const std::vector<Color>& colors() const { return colors_; }
  void setColors(std::vector<Color> colors) { colors_ = std::move(colors); }
  const std::vector<double>& locations() const { return locations_; }
  void setLocations(std::vector<double> locations) { locations_ = std::move(locations); }
  Point startPoint() const { return startPoint_; }
  void setStartPoint(Point p) { startPoint_ = p; }
  Point endPoint() const { return endPoint_; }
  void setEndPoint(Point p) { endPoint_ = p; }
  GradientType type() const { return type_; }
  void setType(GradientType type) { type_ = type; }

  // The stops drawn: locations used only when there is one per colour.
  std::vector<GradientStop> stops() const;
  void drawContent(Canvas& canvas) const override;

 private:
  std::vector<Color> colors_;
  std::vector<double> locations_;
  Point startPoint_{0.5, 0};
  Point endPoint_{0.5, 1};
  GradientType type_ = GradientType::axial;
};

}  // namespace vx
