#include "vx/ui/LayoutConstraint.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <optional>

#include "vx/ui/View.h"

namespace vx {

// ---- Items

View* LayoutItem::owningView() const {
  if (view != nullptr) return view;
  return guide != nullptr ? guide->owningView() : nullptr;
}

Rect LayoutItem::frame() const {
  if (view != nullptr) return view->frame();
  if (guide != nullptr) return guide->layoutFrame();
  return {};
}

// ---- Anchors

LayoutConstraintRef LayoutAnchorBase::relate(LayoutRelation relation, const LayoutAnchorBase& other, double multiplier,
                                             double constant) const {
  return LayoutConstraint::make(item_, attribute_, relation, other.item_, other.attribute_, multiplier, constant);
}

LayoutConstraintRef LayoutXAxisAnchor::constraintEqualTo(const LayoutXAxisAnchor& other, double constant) const {
  return relate(LayoutRelation::equal, other, 1, constant);
}
LayoutConstraintRef LayoutXAxisAnchor::constraintGreaterThanOrEqualTo(const LayoutXAxisAnchor& other,
                                                                      double constant) const {
  return relate(LayoutRelation::greaterThanOrEqual, other, 1, constant);
}
LayoutConstraintRef LayoutXAxisAnchor::constraintLessThanOrEqualTo(const LayoutXAxisAnchor& other,
                                                                   double constant) const {
  return relate(LayoutRelation::lessThanOrEqual, other, 1, constant);
}

LayoutConstraintRef LayoutYAxisAnchor::constraintEqualTo(const LayoutYAxisAnchor& other, double constant) const {
  return relate(LayoutRelation::equal, other, 1, constant);
}
LayoutConstraintRef LayoutYAxisAnchor::constraintGreaterThanOrEqualTo(const LayoutYAxisAnchor& other,
                                                                      double constant) const {
  return relate(LayoutRelation::greaterThanOrEqual, other, 1, constant);
}
LayoutConstraintRef LayoutYAxisAnchor::constraintLessThanOrEqualTo(const LayoutYAxisAnchor& other,
                                                                   double constant) const {
  return relate(LayoutRelation::lessThanOrEqual, other, 1, constant);
}

LayoutConstraintRef LayoutDimension::constraintEqualToConstant(double constant) const {
  return LayoutConstraint::make(item_, attribute_, LayoutRelation::equal, {}, LayoutAttribute::notAnAttribute, 1,
                                constant);
}
LayoutConstraintRef LayoutDimension::constraintGreaterThanOrEqualToConstant(double constant) const {
  return LayoutConstraint::make(item_, attribute_, LayoutRelation::greaterThanOrEqual, {},
                                LayoutAttribute::notAnAttribute, 1, constant);
}
LayoutConstraintRef LayoutDimension::constraintLessThanOrEqualToConstant(double constant) const {
  return LayoutConstraint::make(item_, attribute_, LayoutRelation::lessThanOrEqual, {},
                                LayoutAttribute::notAnAttribute, 1, constant);
}
LayoutConstraintRef LayoutDimension::constraintEqualTo(const LayoutDimension& other, double multiplier,
                                                       double constant) const {
  return relate(LayoutRelation::equal, other, multiplier, constant);
}
LayoutConstraintRef LayoutDimension::constraintGreaterThanOrEqualTo(const LayoutDimension& other, double multiplier,
                                                                    double constant) const {
  return relate(LayoutRelation::greaterThanOrEqual, other, multiplier, constant);
}
LayoutConstraintRef LayoutDimension::constraintLessThanOrEqualTo(const LayoutDimension& other, double multiplier,
                                                                 double constant) const {
  return relate(LayoutRelation::lessThanOrEqual, other, multiplier, constant);
}

// ---- View anchors

LayoutXAxisAnchor View::leftAnchor() { return {{this, nullptr}, LayoutAttribute::left}; }
LayoutXAxisAnchor View::rightAnchor() { return {{this, nullptr}, LayoutAttribute::right}; }
LayoutXAxisAnchor View::leadingAnchor() { return {{this, nullptr}, LayoutAttribute::leading}; }
LayoutXAxisAnchor View::trailingAnchor() { return {{this, nullptr}, LayoutAttribute::trailing}; }
LayoutXAxisAnchor View::centerXAnchor() { return {{this, nullptr}, LayoutAttribute::centerX}; }
LayoutYAxisAnchor View::topAnchor() { return {{this, nullptr}, LayoutAttribute::top}; }
LayoutYAxisAnchor View::bottomAnchor() { return {{this, nullptr}, LayoutAttribute::bottom}; }
LayoutYAxisAnchor View::centerYAnchor() { return {{this, nullptr}, LayoutAttribute::centerY}; }
LayoutDimension View::widthAnchor() { return {{this, nullptr}, LayoutAttribute::width}; }
LayoutDimension View::heightAnchor() { return {{this, nullptr}, LayoutAttribute::height}; }

const std::shared_ptr<LayoutGuide>& View::safeAreaLayoutGuide() {
  if (!safeAreaGuide_) safeAreaGuide_ = std::make_shared<LayoutGuide>(this, LayoutGuide::Kind::safeArea);
  return safeAreaGuide_;
}

const std::shared_ptr<LayoutGuide>& View::layoutMarginsGuide() {
  if (!marginsGuide_) marginsGuide_ = std::make_shared<LayoutGuide>(this, LayoutGuide::Kind::margins);
  return marginsGuide_;
}

std::vector<std::shared_ptr<LayoutConstraint>> View::constraints() const { return constraints_; }

void View::addConstraint(const std::shared_ptr<LayoutConstraint>& constraint) {
  if (constraint) constraint->setActive(true);
}

void View::removeConstraint(const std::shared_ptr<LayoutConstraint>& constraint) {
  if (constraint) constraint->setActive(false);
}

float View::contentHuggingPriority(LayoutAxis axis) const { return hugging_[axis == LayoutAxis::horizontal ? 0 : 1]; }

void View::setContentHuggingPriority(float priority, LayoutAxis axis) {
  hugging_[axis == LayoutAxis::horizontal ? 0 : 1] = priority;
  invalidateIntrinsicContentSize();
}

float View::contentCompressionResistancePriority(LayoutAxis axis) const {
  return compression_[axis == LayoutAxis::horizontal ? 0 : 1];
}

void View::setContentCompressionResistancePriority(float priority, LayoutAxis axis) {
  compression_[axis == LayoutAxis::horizontal ? 0 : 1] = priority;
  invalidateIntrinsicContentSize();
}

// ---- Guides

LayoutGuide::~LayoutGuide() { ownerWillGoAway(); }

Rect LayoutGuide::layoutFrame() const {
  if (owner_ == nullptr) return {};
  Rect b = owner_->bounds();
  auto insetBy = [&b](const EdgeInsets& e) {
    double w = std::max(0.0, b.width() - e.left - e.right);
    double h = std::max(0.0, b.height() - e.top - e.bottom);
    return Rect{b.minX() + e.left, b.minY() + e.top, w, h};
  };
  switch (kind_) {
    case Kind::safeArea:
      return insetBy(owner_->safeAreaInsets());
    case Kind::margins: {
      EdgeInsets m = owner_->layoutMargins();
      if (owner_->insetsLayoutMarginsFromSafeArea()) {
        EdgeInsets s = owner_->safeAreaInsets();
        m = {m.top + s.top, m.left + s.left, m.bottom + s.bottom, m.right + s.right};
      }
      return insetBy(m);
    }
    case Kind::free:
      return freeFrame_;
  }
  return {};
}

void LayoutGuide::ownerWillGoAway() {
  for (auto& c : std::vector<LayoutConstraintRef>(constraints_)) c->itemWillGoAway();
  constraints_.clear();
  owner_ = nullptr;
}

// ---- Constraints

std::vector<LayoutConstraintRef>* LayoutConstraint::listOf(const LayoutItem& item) {
  if (item.view != nullptr) return &item.view->constraints_;
  if (item.guide != nullptr) return &item.guide->constraints_;
  return nullptr;
}

LayoutConstraint::~LayoutConstraint() = default;

LayoutConstraintRef LayoutConstraint::make(LayoutItem first, LayoutAttribute firstAttribute, LayoutRelation relation,
                                           LayoutItem second, LayoutAttribute secondAttribute, double multiplier,
                                           double constant) {
  auto c = std::make_shared<LayoutConstraint>();
  c->first_ = first;
  c->firstAttribute_ = firstAttribute;
  c->relation_ = relation;
  c->second_ = secondAttribute == LayoutAttribute::notAnAttribute ? LayoutItem{} : second;
  c->secondAttribute_ = c->second_.isNull() ? LayoutAttribute::notAnAttribute : secondAttribute;
  c->multiplier_ = std::isfinite(multiplier) ? multiplier : 1;
  c->constant_ = std::isfinite(constant) ? constant : 0;
  return c;
}

void LayoutConstraint::setConstant(double constant) {
  if (!std::isfinite(constant) || constant == constant_) return;
  constant_ = constant;
  markLayout();
}

void LayoutConstraint::setPriority(float priority) {
  priority_ = std::clamp(priority, 1.0f, LayoutPriority::required);
  markLayout();
}

void LayoutConstraint::markLayout() const {
  if (!active_) return;
  // The pass of the superview of the constrained views places them.
  for (const LayoutItem* item : {&first_, &second_}) {
    View* v = item->owningView();
    if (v == nullptr) continue;
    v->setNeedsLayout();
    if (item->view != nullptr && v->superview() != nullptr) v->superview()->setNeedsLayout();
  }
}

void LayoutConstraint::setActive(bool active) {
  if (active == active_) return;
  auto self = std::static_pointer_cast<LayoutConstraint>(weak_from_this().lock());
  if (!self) return;  // only constraints held by a shared_ptr can be registered
  auto* firstList = listOf(first_);
  auto* secondList = listOf(second_);
  if (active) {
    if (firstList == nullptr || (first_.guide != nullptr && first_.guide->owningView() == nullptr)) return;
    firstList->push_back(self);
    if (secondList != nullptr && secondList != firstList) secondList->push_back(self);
    if (first_.view != nullptr) first_.view->setTranslatesAutoresizingMaskIntoConstraints(false);
    active_ = true;
    markLayout();
  } else {
    markLayout();
    active_ = false;
    if (firstList != nullptr) std::erase(*firstList, self);
    if (secondList != nullptr) std::erase(*secondList, self);
  }
}

void LayoutConstraint::activate(const std::vector<LayoutConstraintRef>& constraints) {
  for (const auto& c : constraints) {
    if (c) c->setActive(true);
  }
}

void LayoutConstraint::deactivate(const std::vector<LayoutConstraintRef>& constraints) {
  for (const auto& c : constraints) {
    if (c) c->setActive(false);
  }
}

void LayoutConstraint::itemWillGoAway() {
  auto self = std::static_pointer_cast<LayoutConstraint>(weak_from_this().lock());
  if (active_) {
    active_ = false;
    if (auto* list = listOf(first_)) std::erase(*list, self);
    if (auto* list = listOf(second_)) std::erase(*list, self);
  }
  first_ = {};
  second_ = {};
}

namespace {
const char* attributeName(LayoutAttribute a) {
  switch (a) {
    case LayoutAttribute::notAnAttribute: return "none";
    case LayoutAttribute::left: return "left";
    case LayoutAttribute::right: return "right";
    case LayoutAttribute::top: return "top";
    case LayoutAttribute::bottom: return "bottom";
    case LayoutAttribute::leading: return "leading";
    case LayoutAttribute::trailing: return "trailing";
    case LayoutAttribute::width: return "width";
    case LayoutAttribute::height: return "height";
    case LayoutAttribute::centerX: return "centerX";
    case LayoutAttribute::centerY: return "centerY";
  }
  return "?";
}

std::string itemName(const LayoutItem& item) {
  if (item.view != nullptr) return std::string(item.view->className());
  if (item.guide != nullptr) return "guide";
  return "nothing";
}
}  // namespace

std::string LayoutConstraint::description() const {
  const char* rel = relation_ == LayoutRelation::equal ? " == " : (relation_ == LayoutRelation::lessThanOrEqual ? " <= " : " >= ");
  std::string text = itemName(first_) + "." + attributeName(firstAttribute_) + rel;
  if (!second_.isNull()) {
    text += itemName(second_) + "." + attributeName(secondAttribute_);
    if (multiplier_ != 1) text += " * " + std::to_string(multiplier_);
    text += " + ";
  }
  text += std::to_string(constant_);
  if (!identifier_.empty()) text = identifier_ + ": " + text;
  return text;
}

// ---- Solver

// Places the constrained subviews of one view. Each constraint is read as
// "target.attribute (relation) value", where the target is a subview and the
// value comes from the container, a guide, a sibling or a constant.
class ConstraintSolver {
 public:
  // `fitting`: measure the container's height for its width instead of
  // placing (constraints on the container's bottom then give the height).
  ConstraintSolver(View& container, Rect containerBounds, bool fitting)
      : container_(container), bounds_(containerBounds), fitting_(fitting) {}

  void solve();
  void apply();
  double fittedHeight() const { return fittedHeight_; }
  bool hasFittingHeight() const { return hasFittingHeight_; }

 private:
  struct Rule {
    View* target = nullptr;
    LayoutAttribute attribute = LayoutAttribute::notAnAttribute;
    LayoutRelation relation = LayoutRelation::equal;
    LayoutItem reference;  // null: constant
    LayoutAttribute referenceAttribute = LayoutAttribute::notAnAttribute;
    double multiplier = 1;
    double constant = 0;
    float priority = LayoutPriority::required;
  };

  void collect();
  bool isChild(const View* v) const { return v != nullptr && v->superview() == &container_; }
  std::optional<Rect> referenceRect(const LayoutItem& item) const;
  static double attributeValue(const Rect& r, LayoutAttribute a);
  Rect frameOf(View* v) const {
    auto it = frames_.find(v);
    return it != frames_.end() ? it->second : v->frame();
  }
  bool placeTarget(View* target);
  bool touchesContainerBottom(const Rule& rule) const;

  View& container_;
  Rect bounds_;
  bool fitting_;
  std::vector<Rule> rules_;
  std::vector<View*> targets_;
  std::map<View*, Rect> frames_;
  std::vector<Rule> fittingRules_;
  double fittedHeight_ = 0;
  bool hasFittingHeight_ = false;
};

void ConstraintSolver::collect() {
  std::vector<LayoutConstraint*> seen;
  auto consider = [&](const LayoutConstraintRef& c) {
    if (!c->isActive() || std::find(seen.begin(), seen.end(), c.get()) != seen.end()) return;
    seen.push_back(c.get());
    Rule rule;
    rule.priority = c->priority();
    LayoutItem first = c->firstItem();
    LayoutItem second = c->secondItem();
    if (first.view != nullptr && isChild(first.view)) {
      rule.target = first.view;
      rule.attribute = c->firstAttribute();
      rule.relation = c->relation();
      rule.reference = second;
      rule.referenceAttribute = c->secondAttribute();
      rule.multiplier = c->multiplier();
      rule.constant = c->constant();
    } else if (second.view != nullptr && isChild(second.view) && c->multiplier() != 0) {
      // first = m * target + k  =>  target = first / m - k / m
      rule.target = second.view;
      rule.attribute = c->secondAttribute();
      rule.reference = first;
      rule.referenceAttribute = c->firstAttribute();
      rule.multiplier = 1 / c->multiplier();
      rule.constant = -c->constant() / c->multiplier();
      LayoutRelation r = c->relation();
      bool flip = c->multiplier() > 0;
      if (r == LayoutRelation::equal || !flip) {
        rule.relation = r;
      } else {
        rule.relation = r == LayoutRelation::lessThanOrEqual ? LayoutRelation::greaterThanOrEqual
                                                              : LayoutRelation::lessThanOrEqual;
      }
    } else {
      return;
    }
    // A constraint between a view and something inside it (its own content
    // or guides) is solved in that view's own pass, not in its superview's.
    if (View* owner = rule.reference.owningView();
        owner != nullptr && rule.reference.view != rule.target && owner->isDescendantOf(rule.target)) {
      return;
    }
    if (fitting_ && touchesContainerBottom(rule)) {
      fittingRules_.push_back(rule);
      return;
    }
    rules_.push_back(rule);
    if (std::find(targets_.begin(), targets_.end(), rule.target) == targets_.end()) targets_.push_back(rule.target);
  };
  for (auto& child : container_.subviews()) {
    for (auto& c : child->constraints_) consider(c);
  }
  for (auto& c : container_.constraints_) consider(c);
  for (auto* guide : {container_.safeAreaGuide_.get(), container_.marginsGuide_.get()}) {
    if (guide == nullptr) continue;
    for (auto& c : guide->constraints_) consider(c);
  }
  // Required rules first, so that they win over weaker ones.
  std::stable_sort(rules_.begin(), rules_.end(), [](const Rule& a, const Rule& b) { return a.priority > b.priority; });
  // Targets in the order of the subviews, so that siblings placed against
  // earlier siblings settle in one round in the common case.
  std::vector<View*> ordered;
  for (auto& child : container_.subviews()) {
    if (std::find(targets_.begin(), targets_.end(), child.get()) != targets_.end()) ordered.push_back(child.get());
  }
  targets_ = std::move(ordered);
}

bool ConstraintSolver::touchesContainerBottom(const Rule& rule) const {
  const LayoutItem& ref = rule.reference;
  bool isContainer = ref.view == &container_ || (ref.guide != nullptr && ref.guide->owningView() == &container_);
  if (!isContainer) return false;
  return rule.referenceAttribute == LayoutAttribute::bottom || rule.referenceAttribute == LayoutAttribute::height ||
         rule.referenceAttribute == LayoutAttribute::centerY;
}

std::optional<Rect> ConstraintSolver::referenceRect(const LayoutItem& item) const {
  if (item.isNull()) return std::nullopt;
  if (item.view == &container_) return bounds_;
  if (item.view != nullptr) {
    if (isChild(item.view)) return frameOf(item.view);
    return item.view->convertRectTo(item.view->bounds(), &container_);
  }
  LayoutGuide* guide = item.guide;
  View* owner = guide->owningView();
  if (owner == nullptr) return std::nullopt;
  Rect frame = guide->layoutFrame();
  if (owner == &container_) {
    // Guides follow the bounds the solver works with.
    Rect actual = container_.bounds();
    return Rect{frame.minX() - actual.minX() + bounds_.minX(), frame.minY() - actual.minY() + bounds_.minY(),
                frame.width() + bounds_.width() - actual.width(), frame.height() + bounds_.height() - actual.height()};
  }
  if (isChild(owner)) {
    Rect ownerFrame = frameOf(owner);
    Rect ownerBounds = owner->bounds();
    return frame.offsetBy(ownerFrame.minX() - ownerBounds.minX(), ownerFrame.minY() - ownerBounds.minY());
  }
  return owner->convertRectTo(frame, &container_);
}

double ConstraintSolver::attributeValue(const Rect& r, LayoutAttribute a) {
  switch (a) {
    case LayoutAttribute::left:
    case LayoutAttribute::leading: return r.minX();
    case LayoutAttribute::right:
    case LayoutAttribute::trailing: return r.maxX();
    case LayoutAttribute::top: return r.minY();
    case LayoutAttribute::bottom: return r.maxY();
    case LayoutAttribute::width: return r.width();
    case LayoutAttribute::height: return r.height();
    case LayoutAttribute::centerX: return r.midX();
    case LayoutAttribute::centerY: return r.midY();
    case LayoutAttribute::notAnAttribute: return 0;
  }
  return 0;
}

namespace {

enum Slot { kStart, kEnd, kCenter, kSize, kSlotCount };

int axisOf(LayoutAttribute a) {
  switch (a) {
    case LayoutAttribute::left:
    case LayoutAttribute::right:
    case LayoutAttribute::leading:
    case LayoutAttribute::trailing:
    case LayoutAttribute::centerX:
    case LayoutAttribute::width: return 0;
    case LayoutAttribute::top:
    case LayoutAttribute::bottom:
    case LayoutAttribute::centerY:
    case LayoutAttribute::height: return 1;
    case LayoutAttribute::notAnAttribute: return -1;
  }
  return -1;
}

Slot slotOf(LayoutAttribute a) {
  switch (a) {
    case LayoutAttribute::left:
    case LayoutAttribute::leading:
    case LayoutAttribute::top: return kStart;
    case LayoutAttribute::right:
    case LayoutAttribute::trailing:
    case LayoutAttribute::bottom: return kEnd;
    case LayoutAttribute::centerX:
    case LayoutAttribute::centerY: return kCenter;
    default: return kSize;
  }
}

// What the rules say about one axis of one view.
struct AxisFacts {
  std::optional<double> equal[kSlotCount];
  std::optional<double> atLeast[kSlotCount];
  std::optional<double> atMost[kSlotCount];
};

// Start and length along one axis from the facts, the natural length and
// the current frame.
std::pair<double, double> resolveAxis(const AxisFacts& f, double natural, double currentStart, double currentLength) {
  const auto& e = f.equal;
  std::optional<double> length = e[kSize];
  if (!length) {
    if (e[kStart] && e[kEnd]) {
      length = *e[kEnd] - *e[kStart];
    } else if (e[kStart] && e[kCenter]) {
      length = 2 * (*e[kCenter] - *e[kStart]);
    } else if (e[kEnd] && e[kCenter]) {
      length = 2 * (*e[kEnd] - *e[kCenter]);
    } else if (natural >= 0) {
      length = natural;
    } else {
      length = currentLength;
    }
  }
  double len = *length;
  if (f.atLeast[kSize]) len = std::max(len, *f.atLeast[kSize]);
  if (f.atMost[kSize]) len = std::min(len, *f.atMost[kSize]);
  bool sizeFixed = e[kSize].has_value();

  double start;
  if (e[kStart]) {
    start = *e[kStart];
  } else if (e[kEnd]) {
    start = *e[kEnd] - len;
  } else if (e[kCenter]) {
    start = *e[kCenter] - len / 2;
  } else {
    start = currentStart;
  }
  // Inequalities on the edges: a free edge moves the other way by resizing
  // when the start is pinned and the size is free, else the view moves.
  if (f.atLeast[kStart] && start < *f.atLeast[kStart]) {
    if (e[kEnd] && !sizeFixed) len -= *f.atLeast[kStart] - start;
    start = *f.atLeast[kStart];
  }
  if (f.atMost[kStart] && start > *f.atMost[kStart]) start = *f.atMost[kStart];
  if (f.atMost[kEnd] && start + len > *f.atMost[kEnd]) {
    if (e[kStart] && !sizeFixed) {
      len = *f.atMost[kEnd] - start;
    } else {
      start = *f.atMost[kEnd] - len;
    }
  }
  if (f.atLeast[kEnd] && start + len < *f.atLeast[kEnd]) {
    if (e[kStart] && !sizeFixed) {
      len = *f.atLeast[kEnd] - start;
    } else {
      start = *f.atLeast[kEnd] - len;
    }
  }
  return {start, std::max(0.0, len)};
}

}  // namespace

bool ConstraintSolver::placeTarget(View* target) {
  AxisFacts facts[2];
  // Sizes of other views are read from their current frames; a size
  // given by a rule on the same view (aspect ratios) needs the other axis
  // first, so rules on a view's own size are applied in a second step.
  std::vector<const Rule*> selfRules;
  for (const Rule& rule : rules_) {
    if (rule.target != target) continue;
    int axis = axisOf(rule.attribute);
    if (axis < 0) continue;
    if (rule.reference.view == target) {
      selfRules.push_back(&rule);
      continue;
    }
    double value = rule.constant;
    if (!rule.reference.isNull()) {
      auto rect = referenceRect(rule.reference);
      if (!rect) continue;
      value += attributeValue(*rect, rule.referenceAttribute) * rule.multiplier;
    }
    Slot slot = slotOf(rule.attribute);
    auto& f = facts[axis];
    switch (rule.relation) {
      case LayoutRelation::equal:
        if (!f.equal[slot]) f.equal[slot] = value;  // the stronger rule came first
        break;
      case LayoutRelation::greaterThanOrEqual:
        f.atLeast[slot] = f.atLeast[slot] ? std::max(*f.atLeast[slot], value) : value;
        break;
      case LayoutRelation::lessThanOrEqual:
        f.atMost[slot] = f.atMost[slot] ? std::min(*f.atMost[slot], value) : value;
        break;
    }
  }

  Rect current = frameOf(target);
  Size intrinsic = target->intrinsicContentSize();
  auto [x, w] = resolveAxis(facts[0], intrinsic.width, current.minX(), current.width());
  double naturalHeight = intrinsic.height;
  if (naturalHeight >= 0 && (facts[0].equal[kSize] || (facts[0].equal[kStart] && facts[0].equal[kEnd]))) {
    // Content that wraps (multi-line text) is as tall as the width allows.
    naturalHeight = target->sizeThatFits({w, 1e7}).height;
  }
  auto [y, h] = resolveAxis(facts[1], naturalHeight, current.minY(), current.height());

  for (const Rule* rule : selfRules) {
    if (rule->relation != LayoutRelation::equal) continue;
    double source = rule->referenceAttribute == LayoutAttribute::width ? w : h;
    double value = source * rule->multiplier + rule->constant;
    int axis = axisOf(rule->attribute);
    if (slotOf(rule->attribute) != kSize) continue;
    if (axis == 0 && !facts[0].equal[kSize]) {
      facts[0].equal[kSize] = value;
      std::tie(x, w) = resolveAxis(facts[0], intrinsic.width, current.minX(), current.width());
    } else if (axis == 1 && !facts[1].equal[kSize]) {
      facts[1].equal[kSize] = value;
      std::tie(y, h) = resolveAxis(facts[1], naturalHeight, current.minY(), current.height());
    }
  }

  Rect result{x, y, w, h};
  bool changed = !approxEqual(result, current, 1e-9);
  frames_[target] = result;
  return changed;
}

void ConstraintSolver::solve() {
  collect();
  if (targets_.empty() && fittingRules_.empty()) return;
  // Siblings placed against siblings settle in a few rounds.
  for (std::size_t round = 0; round <= targets_.size() + 1; ++round) {
    bool changed = false;
    for (View* target : targets_) changed |= placeTarget(target);
    if (!changed && round > 0) break;
  }
  if (fitting_) {
    for (const Rule& rule : fittingRules_) {
      // container.attr = target.attr' ... inverted back: the rule says
      // target.attr (rel) container.refAttr * m + k.
      if (rule.relation != LayoutRelation::equal || rule.multiplier == 0) continue;
      Rect frame = frameOf(rule.target);
      double targetValue = attributeValue(frame, rule.attribute);
      double containerValue = (targetValue - rule.constant) / rule.multiplier;
      double height = 0;
      switch (rule.referenceAttribute) {
        case LayoutAttribute::bottom: height = containerValue - bounds_.minY(); break;
        case LayoutAttribute::height: height = containerValue; break;
        case LayoutAttribute::centerY: height = 2 * (containerValue - bounds_.minY()); break;
        default: continue;
      }
      if (rule.reference.guide != nullptr) {
        // The guide's bottom sits above the container's by its insets.
        Rect guide = rule.reference.guide->layoutFrame();
        Rect actual = container_.bounds();
        height += actual.maxY() - guide.maxY();
      }
      fittedHeight_ = hasFittingHeight_ ? std::max(fittedHeight_, height) : height;
      hasFittingHeight_ = true;
    }
  }
}

void ConstraintSolver::apply() {
  for (auto& [view, frame] : frames_) {
    Rect bounds = view->bounds();
    if (bounds.size != frame.size) view->setBounds({bounds.origin, frame.size});
    Point anchor = view->layer().anchorPoint();
    view->setCenter({frame.minX() + anchor.x * frame.width(), frame.minY() + anchor.y * frame.height()});
  }
}

void View::applyConstraints() {
  ConstraintSolver solver(*this, bounds(), false);
  solver.solve();
  solver.apply();
}

Size View::systemLayoutSizeFitting(Size target) const {
  auto* self = const_cast<View*>(this);
  ConstraintSolver solver(*self, Rect{bounds().origin, {target.width, std::max(target.height, 0.0)}}, true);
  solver.solve();
  if (solver.hasFittingHeight()) return {target.width, std::max(0.0, solver.fittedHeight())};
  return sizeThatFits(target);
}

// ---- Builders

std::vector<LayoutConstraintRef> pinEdges(View& view, View& to, const EdgeInsets& insets) {
  std::vector<LayoutConstraintRef> list{
      view.topAnchor().constraintEqualTo(to.topAnchor(), insets.top),
      view.leftAnchor().constraintEqualTo(to.leftAnchor(), insets.left),
      view.bottomAnchor().constraintEqualTo(to.bottomAnchor(), -insets.bottom),
      view.rightAnchor().constraintEqualTo(to.rightAnchor(), -insets.right),
  };
  LayoutConstraint::activate(list);
  return list;
}

std::vector<LayoutConstraintRef> pinEdges(View& view, LayoutGuide& to, const EdgeInsets& insets) {
  std::vector<LayoutConstraintRef> list{
      view.topAnchor().constraintEqualTo(to.topAnchor(), insets.top),
      view.leftAnchor().constraintEqualTo(to.leftAnchor(), insets.left),
      view.bottomAnchor().constraintEqualTo(to.bottomAnchor(), -insets.bottom),
      view.rightAnchor().constraintEqualTo(to.rightAnchor(), -insets.right),
  };
  LayoutConstraint::activate(list);
  return list;
}

std::vector<LayoutConstraintRef> pinEdgesToSuperview(View& view, const EdgeInsets& insets) {
  if (view.superview() == nullptr) return {};
  return pinEdges(view, *view.superview(), insets);
}

std::vector<LayoutConstraintRef> centerIn(View& view, View& to, Offset offset) {
  std::vector<LayoutConstraintRef> list{
      view.centerXAnchor().constraintEqualTo(to.centerXAnchor(), offset.horizontal),
      view.centerYAnchor().constraintEqualTo(to.centerYAnchor(), offset.vertical),
  };
  LayoutConstraint::activate(list);
  return list;
}

std::vector<LayoutConstraintRef> setSize(View& view, Size size) {
  std::vector<LayoutConstraintRef> list{
      view.widthAnchor().constraintEqualToConstant(size.width),
      view.heightAnchor().constraintEqualToConstant(size.height),
  };
  LayoutConstraint::activate(list);
  return list;
}

}  // namespace vx
