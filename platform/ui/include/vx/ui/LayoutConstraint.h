#pragma once
// A small constraint system: anchors of views and layout guides, and
// constraints between them of the form
//   first.attribute  (=, <=, >=)  second.attribute * multiplier + constant
// (or a constant alone for sizes). Constraints are resolved in the layout
// pass of the superview of the constrained view, in order, by a direct
// solver: a view's position and size along an axis follow from the
// attributes the constraints fix (two edges, an edge and a size, a centre
// and a size ...); what they leave open comes from the intrinsic content
// size, else stays as the frame had it. Inequalities hold the value inside
// their bound; priorities below required apply when they do not contradict
// a required constraint of the same attribute.
//
// A constraint keeps plain pointers to its items; every item deactivates
// its constraints when it goes away, so a constraint never points at a dead
// view.

#include <memory>
#include <string>
#include <vector>

#include "vx/runtime/Class.h"
#include "vx/runtime/Object.h"
#include "vx/ui/Geometry.h"

namespace vx {

class View;
class LayoutGuide;
class LayoutConstraint;
using LayoutConstraintRef = std::shared_ptr<LayoutConstraint>;

enum class LayoutAttribute { notAnAttribute, left, right, top, bottom, leading, trailing, width, height, centerX, centerY };
enum class LayoutRelation { lessThanOrEqual = -1, equal = 0, greaterThanOrEqual = 1 };

namespace LayoutPriority {
inline constexpr float required = 1000;
inline constexpr float defaultHigh = 750;
inline constexpr float defaultLow = 250;
inline constexpr float fittingSizeLevel = 50;
}  // namespace LayoutPriority

// A view or a guide (exactly one is set, or none for "no item").
struct LayoutItem {
  View* view = nullptr;
  LayoutGuide* guide = nullptr;

  bool isNull() const { return view == nullptr && guide == nullptr; }
  // The view whose layout places this item (the view itself, or the
  // guide's owner).
  View* owningView() const;
  // In the coordinates of the owning view's superview for a view; of the
  // owner for a guide.
  Rect frame() const;
  friend bool operator==(const LayoutItem&, const LayoutItem&) = default;
};

class LayoutAnchorBase {
 public:
  LayoutItem item() const { return item_; }
  LayoutAttribute attribute() const { return attribute_; }

 protected:
  LayoutAnchorBase(LayoutItem item, LayoutAttribute attribute) : item_(item), attribute_(attribute) {}
  LayoutConstraintRef relate(LayoutRelation relation, const LayoutAnchorBase& other, double multiplier,
                             double constant) const;

  LayoutItem item_;
  LayoutAttribute attribute_;
};

class LayoutXAxisAnchor : public LayoutAnchorBase {
 public:
  LayoutXAxisAnchor(LayoutItem item, LayoutAttribute attribute) : LayoutAnchorBase(item, attribute) {}
  LayoutConstraintRef constraintEqualTo(const LayoutXAxisAnchor& other, double constant = 0) const;
  LayoutConstraintRef constraintGreaterThanOrEqualTo(const LayoutXAxisAnchor& other, double constant = 0) const;
  LayoutConstraintRef constraintLessThanOrEqualTo(const LayoutXAxisAnchor& other, double constant = 0) const;
};

class LayoutYAxisAnchor : public LayoutAnchorBase {
 public:
  LayoutYAxisAnchor(LayoutItem item, LayoutAttribute attribute) : LayoutAnchorBase(item, attribute) {}
  LayoutConstraintRef constraintEqualTo(const LayoutYAxisAnchor& other, double constant = 0) const;
  LayoutConstraintRef constraintGreaterThanOrEqualTo(const LayoutYAxisAnchor& other, double constant = 0) const;
  LayoutConstraintRef constraintLessThanOrEqualTo(const LayoutYAxisAnchor& other, double constant = 0) const;
};

class LayoutDimension : public LayoutAnchorBase {
 public:
  LayoutDimension(LayoutItem item, LayoutAttribute attribute) : LayoutAnchorBase(item, attribute) {}
  LayoutConstraintRef constraintEqualToConstant(double constant) const;
  LayoutConstraintRef constraintGreaterThanOrEqualToConstant(double constant) const;
  LayoutConstraintRef constraintLessThanOrEqualToConstant(double constant) const;
  LayoutConstraintRef constraintEqualTo(const LayoutDimension& other, double multiplier = 1,
                                        double constant = 0) const;
  LayoutConstraintRef constraintGreaterThanOrEqualTo(const LayoutDimension& other, double multiplier = 1,
                                                     double constant = 0) const;
  LayoutConstraintRef constraintLessThanOrEqualTo(const LayoutDimension& other, double multiplier = 1,
                                                  double constant = 0) const;
};

class LayoutConstraint : public Object {
  VX_DECLARE_CLASS(LayoutConstraint, Object)

 public:
  LayoutConstraint() = default;
  ~LayoutConstraint() override;

  // A second attribute of notAnAttribute (and a null second item) makes a
  // constant constraint. Made inactive.
  static LayoutConstraintRef make(LayoutItem first, LayoutAttribute firstAttribute, LayoutRelation relation,
                                  LayoutItem second, LayoutAttribute secondAttribute, double multiplier,
                                  double constant);

  LayoutItem firstItem() const { return first_; }
  LayoutAttribute firstAttribute() const { return firstAttribute_; }
  LayoutRelation relation() const { return relation_; }
  LayoutItem secondItem() const { return second_; }
  LayoutAttribute secondAttribute() const { return secondAttribute_; }
  double multiplier() const { return multiplier_; }

  double constant() const { return constant_; }
  // Marks the affected layout as needing a pass.
  void setConstant(double constant);
  float priority() const { return priority_; }
  void setPriority(float priority);
  const std::string& identifier() const { return identifier_; }
  void setIdentifier(std::string id) { identifier_ = std::move(id); }

  bool isActive() const { return active_; }
  // Activating registers the constraint with both items; it fails (stays
  // inactive) when an item has gone.
  void setActive(bool active);
  static void activate(const std::vector<LayoutConstraintRef>& constraints);
  static void deactivate(const std::vector<LayoutConstraintRef>& constraints);

  std::string description() const override;

 private:
  friend class View;
  friend class LayoutGuide;
  friend class ConstraintSolver;
  void itemWillGoAway();
  void markLayout() const;
  static std::vector<LayoutConstraintRef>* listOf(const LayoutItem& item);

  LayoutItem first_;
  LayoutAttribute firstAttribute_ = LayoutAttribute::notAnAttribute;
  LayoutRelation relation_ = LayoutRelation::equal;
  LayoutItem second_;
  LayoutAttribute secondAttribute_ = LayoutAttribute::notAnAttribute;
  double multiplier_ = 1;
  double constant_ = 0;
  float priority_ = LayoutPriority::required;
  std::string identifier_;
  bool active_ = false;
};

// A rectangle of a view that constraints can refer to: its safe area, its
// margins, or a free guide whose frame is set by the code that owns it.
class LayoutGuide : public Object {
  VX_DECLARE_CLASS(LayoutGuide, Object)

 public:
  enum class Kind { safeArea, margins, free };

  LayoutGuide() = default;
  LayoutGuide(View* owner, Kind kind) : owner_(owner), kind_(kind) {}
  ~LayoutGuide() override;

  View* owningView() const { return owner_; }
  Kind kind() const { return kind_; }
  // In the owning view's coordinates.
  Rect layoutFrame() const;
  void setFreeFrame(const Rect& frame) { freeFrame_ = frame; }

  LayoutXAxisAnchor leftAnchor() { return {{nullptr, this}, LayoutAttribute::left}; }
  LayoutXAxisAnchor rightAnchor() { return {{nullptr, this}, LayoutAttribute::right}; }
  LayoutXAxisAnchor leadingAnchor() { return {{nullptr, this}, LayoutAttribute::leading}; }
  LayoutXAxisAnchor trailingAnchor() { return {{nullptr, this}, LayoutAttribute::trailing}; }
  LayoutXAxisAnchor centerXAnchor() { return {{nullptr, this}, LayoutAttribute::centerX}; }
  LayoutYAxisAnchor topAnchor() { return {{nullptr, this}, LayoutAttribute::top}; }
  LayoutYAxisAnchor bottomAnchor() { return {{nullptr, this}, LayoutAttribute::bottom}; }
  LayoutYAxisAnchor centerYAnchor() { return {{nullptr, this}, LayoutAttribute::centerY}; }
  LayoutDimension widthAnchor() { return {{nullptr, this}, LayoutAttribute::width}; }
  LayoutDimension heightAnchor() { return {{nullptr, this}, LayoutAttribute::height}; }

 private:
  friend class View;
  friend class LayoutConstraint;
  friend class ConstraintSolver;
  void ownerWillGoAway();

  View* owner_ = nullptr;
  Kind kind_ = Kind::free;
  Rect freeFrame_;
  std::vector<LayoutConstraintRef> constraints_;
};

// ---- Builders for the common cases. Each turns off the view's
// autoresizing translation, activates what it makes and returns it.

// The view's edges at `to`'s edges, inset by `insets` (for the superview
// or a sibling; a guide by the second form).
std::vector<LayoutConstraintRef> pinEdges(View& view, View& to, const EdgeInsets& insets = {});
std::vector<LayoutConstraintRef> pinEdges(View& view, LayoutGuide& to, const EdgeInsets& insets = {});
// Pins to the superview; nothing when there is none.
std::vector<LayoutConstraintRef> pinEdgesToSuperview(View& view, const EdgeInsets& insets = {});
std::vector<LayoutConstraintRef> centerIn(View& view, View& to, Offset offset = {});
std::vector<LayoutConstraintRef> setSize(View& view, Size size);

}  // namespace vx
