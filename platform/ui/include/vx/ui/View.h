#pragma once
// Views: rectangles in a tree. A superview owns its subviews; a subview
// keeps a plain pointer back, cleared when it is removed or the superview
// goes away. A view belongs to a window when one of its ancestors is a
// window. Geometry and look live on the view's layer (Layer.h); the view adds
// the tree, layout, hit testing, traits, safe areas and animation.
//
// Layout: setNeedsLayout() marks a view; the marked views are laid out in a
// pass that runs once at the end of the current run-loop turn, and that
// layoutIfNeeded(), the screen dump, the renderer and hit testing force. A
// pass applies the view's constraints to its subviews (LayoutConstraint.h),
// then calls layoutSubviews(), then goes down into marked subviews.
//
// Everything here runs on the main thread.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "vx/runtime/Class.h"
#include "vx/ui/Animation.h"
#include "vx/ui/Color.h"
#include "vx/ui/Geometry.h"
#include "vx/ui/Image.h"
#include "vx/ui/Layer.h"
#include "vx/ui/LayoutConstraint.h"
#include "vx/ui/Responder.h"
#include "vx/ui/TraitCollection.h"

namespace vx {

class Canvas;
class GestureRecognizer;
class LayoutConstraint;
class LayoutGuide;
class LayoutXAxisAnchor;
class LayoutYAxisAnchor;
class LayoutDimension;
class Window;

// How a view resizes itself when its superview's bounds change size (bit
// set; flexible parts share the change).
enum AutoresizingMask : unsigned {
  kAutoresizingNone = 0,
  kAutoresizingFlexibleLeftMargin = 1,
  kAutoresizingFlexibleWidth = 2,
  kAutoresizingFlexibleRightMargin = 4,
  kAutoresizingFlexibleTopMargin = 8,
  kAutoresizingFlexibleHeight = 16,
  kAutoresizingFlexibleBottomMargin = 32,
};

enum class ViewTintAdjustmentMode { automatic, normal, dimmed };
enum class LayoutAxis { horizontal, vertical };

// What the screen dump prints for a view: its kind ("Label", "Button"),
// the text it shows, and its state ("selected", "off", ...). Empty parts
// are left out.
struct DumpDescription {
  std::string kind;
  std::string text;
  std::string state;
};

// What a controller hears from the view it owns (View::setOwningController).
class ViewOwnerHooks {
 public:
  virtual void ownedViewWillLayoutSubviews() {}
  virtual void ownedViewDidLayoutSubviews() {}
  virtual void ownedViewDidMoveToWindow(Window* /*window*/) {}
  virtual void ownedViewSafeAreaInsetsDidChange() {}
  virtual void ownedViewTraitCollectionDidChange(const TraitCollection& /*previous*/) {}
  // The window the view is in was shown (visible) or hidden; told to the
  // owners of every view in that window, top down.
  virtual void ownedViewWindowVisibilityDidChange(bool /*visible*/) {}

 protected:
  ~ViewOwnerHooks() = default;
};

class View : public Responder {
  VX_DECLARE_CLASS(View, Responder)

 public:
  // No intrinsic size along an axis.
  static constexpr double kNoIntrinsicMetric = -1;

  View();
  explicit View(const Rect& frame);
  ~View() override;
  View(const View&) = delete;
  View& operator=(const View&) = delete;

  // This view as a shared pointer; null for a view no shared_ptr owns.
  std::shared_ptr<View> shared() { return std::static_pointer_cast<View>(weak_from_this().lock()); }

  // ---- Geometry (the layer's; animatable)
  Rect frame() const;
  void setFrame(const Rect& frame);
  Rect bounds() const;
  void setBounds(const Rect& bounds);
  Point center() const;
  void setCenter(Point center);
  AffineTransform transform() const;
  void setTransform(const AffineTransform& transform);

  // ---- Look (the layer's except where noted)
  double alpha() const;
  void setAlpha(double alpha);
  bool isHidden() const;
  void setHidden(bool hidden);
  bool clipsToBounds() const;
  void setClipsToBounds(bool clips);
  // Clear by default.
  Color backgroundColor() const;
  void setBackgroundColor(const Color& color);
  bool isOpaque() const;
  void setOpaque(bool opaque);
  ContentMode contentMode() const { return contentMode_; }
  void setContentMode(ContentMode mode);
  // The view's own tint, or its superview's, or the default blue.
  Color tintColor() const;
  void setTintColor(std::optional<Color> color);
  bool hasOwnTintColor() const { return tintColor_.has_value(); }
  ViewTintAdjustmentMode tintAdjustmentMode() const { return tintAdjustmentMode_; }
  void setTintAdjustmentMode(ViewTintAdjustmentMode mode) { tintAdjustmentMode_ = mode; }

  Layer& layer() const { return *layer_; }
  const std::shared_ptr<Layer>& layerRef() const { return layer_; }

  // ---- Identity and accessibility
  int tag() const { return tag_; }
  void setTag(int tag) { tag_ = tag; }
  // The stored identifier, or what the installed resolver answers for it.
  const std::string& accessibilityIdentifier() const;
  // Consulted on every read of a view's identifier with the view and its
  // stored identifier; answers the identifier to return. Lets a test
  // harness name views that the application left unnamed. Process-wide;
  // answers the resolver installed before, so it can be put back.
  using AccessibilityIdentifierResolver = std::function<std::string(View& view, const std::string& stored)>;
  static AccessibilityIdentifierResolver setAccessibilityIdentifierResolver(AccessibilityIdentifierResolver resolver);
  void setAccessibilityIdentifier(std::string id) { accessibilityIdentifier_ = std::move(id); }
  const std::string& accessibilityLabel() const { return accessibilityLabel_; }
  void setAccessibilityLabel(std::string label) { accessibilityLabel_ = std::move(label); }
  const std::string& accessibilityHint() const { return accessibilityHint_; }
  void setAccessibilityHint(std::string hint) { accessibilityHint_ = std::move(hint); }
  const std::string& accessibilityValue() const { return accessibilityValue_; }
  void setAccessibilityValue(std::string value) { accessibilityValue_ = std::move(value); }
  bool isAccessibilityElement() const { return accessibilityElement_; }
  void setIsAccessibilityElement(bool value) { accessibilityElement_ = value; }

  // ---- Interaction
  bool isUserInteractionEnabled() const { return userInteractionEnabled_; }
  void setUserInteractionEnabled(bool enabled) { userInteractionEnabled_ = enabled; }
  bool isMultipleTouchEnabled() const { return multipleTouchEnabled_; }
  void setMultipleTouchEnabled(bool enabled) { multipleTouchEnabled_ = enabled; }
  bool isExclusiveTouch() const { return exclusiveTouch_; }
  void setExclusiveTouch(bool exclusive) { exclusiveTouch_ = exclusive; }

  // ---- Tree
  View* superview() const { return superview_; }
  std::shared_ptr<View> superviewRef() const;
  const std::vector<std::shared_ptr<View>>& subviews() const { return subviews_; }
  // Found through the superview chain; null when not in a window.
  Window* window() const;
  // Moves the view from its current superview (if any) to the end of the
  // subviews. Adding a view to itself or to one of its descendants is
  // refused (ignored).
  void addSubview(const std::shared_ptr<View>& view);
  // Index clamped to the subviews.
  void insertSubview(const std::shared_ptr<View>& view, std::size_t index);
  // A sibling that is not a subview appends / puts at the back.
  void insertSubviewAbove(const std::shared_ptr<View>& view, const View* sibling);
  void insertSubviewBelow(const std::shared_ptr<View>& view, const View* sibling);
  void bringSubviewToFront(const View* view);
  void sendSubviewToBack(const View* view);
  void exchangeSubviews(std::size_t index1, std::size_t index2);
  void removeFromSuperview();
  bool isDescendantOf(const View* ancestor) const;
  // Depth-first, this view first.
  std::shared_ptr<View> viewWithTag(int tag);
  std::shared_ptr<View> viewWithAccessibilityIdentifier(const std::string& id);
  // Index in the superview's subviews; npos when none.
  std::size_t indexInSuperview() const;

  // ---- Tree hooks for subclasses
  virtual void willMoveToSuperview(View* newSuperview) { (void)newSuperview; }
  virtual void didMoveToSuperview() {}
  virtual void willMoveToWindow(Window* newWindow) { (void)newWindow; }
  virtual void didMoveToWindow() {}
  virtual void didAddSubview(View* subview) { (void)subview; }
  virtual void willRemoveSubview(View* subview) { (void)subview; }
  // Called, for every view, after a subview was added to a new superview
  // (after didAddSubview). Process-wide; answers the observer installed
  // before, so it can be put back.
  using SubviewAddedObserver = std::function<void(View& superview, View& subview)>;
  static SubviewAddedObserver setSubviewAddedObserver(SubviewAddedObserver observer);

  // ---- Layout
  void setNeedsLayout();
  bool needsLayout() const { return needsLayout_; }
  // Lays out this view and its subtree now where marked.
  void layoutIfNeeded();
  // Subclasses place their subviews here. The base does nothing (the
  // constraints are applied before it is called).
  virtual void layoutSubviews() {}
  // The size the view would like within `size`; the base answers the
  // current size.
  virtual Size sizeThatFits(Size size) const;
  // Resizes the view to sizeThatFits(its size), keeping the origin.
  void sizeToFit();
  virtual Size intrinsicContentSize() const { return {kNoIntrinsicMetric, kNoIntrinsicMetric}; }
  // Tells the superview's layout that the intrinsic size changed.
  void invalidateIntrinsicContentSize();
  // The size the constraints of the subviews give this view with the width
  // of `target` (auto-sized cells); falls back to sizeThatFits.
  Size systemLayoutSizeFitting(Size target) const;
  unsigned autoresizingMask() const { return autoresizingMask_; }
  void setAutoresizingMask(unsigned mask) { autoresizingMask_ = mask; }
  bool autoresizesSubviews() const { return autoresizesSubviews_; }
  void setAutoresizesSubviews(bool value) { autoresizesSubviews_ = value; }

  // Runs the pending layout of every view marked for layout (what the run
  // loop does at the end of a turn). Returns the number of views laid out.
  static std::size_t layoutPendingViews();

  // ---- Constraints (LayoutConstraint.h)
  bool translatesAutoresizingMaskIntoConstraints() const { return translatesAutoresizingMask_; }
  void setTranslatesAutoresizingMaskIntoConstraints(bool value) { translatesAutoresizingMask_ = value; }
  LayoutXAxisAnchor leftAnchor();
  LayoutXAxisAnchor rightAnchor();
  LayoutXAxisAnchor leadingAnchor();
  LayoutXAxisAnchor trailingAnchor();
  LayoutXAxisAnchor centerXAnchor();
  LayoutYAxisAnchor topAnchor();
  LayoutYAxisAnchor bottomAnchor();
  LayoutYAxisAnchor centerYAnchor();
  LayoutDimension widthAnchor();
  LayoutDimension heightAnchor();
  // Guides of this view: bounds inset by the safe area / by the margins.
  const std::shared_ptr<LayoutGuide>& safeAreaLayoutGuide();
  const std::shared_ptr<LayoutGuide>& layoutMarginsGuide();
  // Active constraints this view takes part in (as either item).
  std::vector<std::shared_ptr<LayoutConstraint>> constraints() const;
  void addConstraint(const std::shared_ptr<LayoutConstraint>& constraint);
  void removeConstraint(const std::shared_ptr<LayoutConstraint>& constraint);
  float contentHuggingPriority(LayoutAxis axis) const;
  void setContentHuggingPriority(float priority, LayoutAxis axis);
  float contentCompressionResistancePriority(LayoutAxis axis) const;
  void setContentCompressionResistancePriority(float priority, LayoutAxis axis);

  // ---- Safe area and margins
  // The part of the view that bars and the screen's cut-outs leave free:
  // the window's safe area (the screen's for a full-screen window) where it
  // overlaps this view, plus the additional insets of this view and its
  // ancestors.
  EdgeInsets safeAreaInsets() const;
  // Set by controllers (their additional safe-area insets).
  EdgeInsets additionalSafeAreaInsets() const { return additionalSafeAreaInsets_; }
  void setAdditionalSafeAreaInsets(const EdgeInsets& insets);
  virtual void safeAreaInsetsDidChange() {}
  EdgeInsets layoutMargins() const { return layoutMargins_; }
  void setLayoutMargins(const EdgeInsets& margins);
  bool insetsLayoutMarginsFromSafeArea() const { return insetsMarginsFromSafeArea_; }
  void setInsetsLayoutMarginsFromSafeArea(bool value) { insetsMarginsFromSafeArea_ = value; }
  bool preservesSuperviewLayoutMargins() const { return preservesSuperviewMargins_; }
  void setPreservesSuperviewLayoutMargins(bool value) { preservesSuperviewMargins_ = value; }
  virtual void layoutMarginsDidChange() {}

  // ---- Traits
  // Inherited from the window (the process's current collection), with
  // this view's or an ancestor's style override.
  TraitCollection traitCollection() const;
  UserInterfaceStyle overrideUserInterfaceStyle() const { return overrideStyle_; }
  void setOverrideUserInterfaceStyle(UserInterfaceStyle style);
  virtual void traitCollectionDidChange(const TraitCollection& previous) { (void)previous; }
  virtual void tintColorDidChange() {}
  // Recomputes the traits of this subtree and tells the views whose traits
  // changed (after the application changed the current collection).
  void updateTraitsIfNeeded();

  // ---- Coordinates. A null view means the window's coordinates (screen
  // coordinates for a view without a window).
  Point convertPointTo(Point p, const View* view) const;
  Point convertPointFrom(Point p, const View* view) const;
  Rect convertRectTo(const Rect& r, const View* view) const;
  Rect convertRectFrom(const Rect& r, const View* view) const;
  // This view's coordinates to those of the top of its tree (the window),
  // which is stored in `root` when given.
  AffineTransform transformToRoot(const View** root = nullptr) const;

  // ---- Hit testing. The deepest visible, interactive view that contains
  // the point (in this view's coordinates); views that are hidden, nearly
  // transparent (alpha < 0.01) or not interactive are skipped with their
  // subviews.
  virtual std::shared_ptr<View> hitTest(Point p, const Event* event);
  // The bounds, widened by the hit-test extension.
  virtual bool pointInside(Point p, const Event* event) const;
  // Positive insets widen the touch area beyond the bounds on that side.
  EdgeInsets hitTestExtension() const { return hitTestExtension_; }
  void setHitTestExtension(const EdgeInsets& insets) { hitTestExtension_ = insets; }

  // ---- Responder
  Responder* nextResponder() const override;
  // The controller whose root view this is: the view's next responder, and
  // told about the view's layout, window and trait changes when it
  // implements ViewOwnerHooks.
  void setOwningController(const std::shared_ptr<Responder>& controller);
  std::shared_ptr<Responder> owningController() const { return owner_.lock(); }
  // Asks the view (or the one of its descendants that has the focus) to
  // give the keyboard focus up; `force` skips the asking. True when none of
  // them has it afterwards.
  bool endEditing(bool force);

  // ---- Gestures (GestureRecognizer.h)
  void addGestureRecognizer(const std::shared_ptr<GestureRecognizer>& recognizer);
  void removeGestureRecognizer(const GestureRecognizer* recognizer);
  const std::vector<std::shared_ptr<GestureRecognizer>>& gestureRecognizers() const { return gestures_; }
  // Set by the gesture module so that a recognizer learns the view it was
  // attached to (null when detached).
  using GestureAttachHook = std::function<void(GestureRecognizer& recognizer, View* view)>;
  static void setGestureAttachHook(GestureAttachHook hook);

  // ---- Drawing
  // Content of the view itself (text, image, custom drawing), in bounds
  // coordinates, after the layer's background and before the subviews.
  // `rect` is the part being drawn (the bounds when drawing everything).
  virtual void drawContent(Canvas& canvas, const Rect& rect) const { (void)canvas; (void)rect; }
  void setNeedsDisplay() { layer_->setNeedsDisplay(); }
  // A picture of the view and its subviews through the renderer hook;
  // null when no renderer is installed.
  ImageRef snapshotImage();
  using SnapshotRenderer = std::function<ImageRef(View& view)>;
  static void setSnapshotRenderer(SnapshotRenderer renderer);

  // ---- For the screen dump and the test driver
  virtual DumpDescription debugDescriptionForDump() const;
  // The text a person reads on this view itself (not its subviews).
  virtual std::string visibleText() const { return {}; }
  // Visible with its ancestors: not hidden, alpha >= 0.01, in a window.
  bool isVisibleOnScreen() const;

  // ---- Animation (Animation.h)
  static void animate(double duration, double delay, AnimationOptions options, const std::function<void()>& animations,
                      AnimationCompletion completion = nullptr);
  static void animate(double duration, const std::function<void()>& animations,
                      AnimationCompletion completion = nullptr);
  static void animateWithSpring(double duration, double delay, double damping, double initialVelocity,
                                AnimationOptions options, const std::function<void()>& animations,
                                AnimationCompletion completion = nullptr);
  // Key frames: `animations` adds relative key frames with addKeyframe.
  static void animateKeyframes(double duration, double delay, AnimationOptions options,
                               const std::function<void()>& animations, AnimationCompletion completion = nullptr);
  static void addKeyframe(double relativeStart, double relativeDuration, const std::function<void()>& animations);
  static void transition(View& view, double duration, AnimationOptions options,
                         const std::function<void()>& animations, AnimationCompletion completion = nullptr);
  // Replaces `from` with `to` in from's superview.
  static void transition(const std::shared_ptr<View>& from, const std::shared_ptr<View>& to, double duration,
                         AnimationOptions options, AnimationCompletion completion = nullptr);
  static void performWithoutAnimation(const std::function<void()>& body);
  static bool areAnimationsEnabled();
  static void setAnimationsEnabled(bool enabled);

  std::string description() const override;

 protected:
  // For views drawn by a layer of their own kind (a gradient view over a
  // GradientLayer, a shape view over a ShapeLayer).
  View(std::shared_ptr<Layer> layer, const Rect& frame);

  // Called by the layer when the geometry changed (frame, bounds, centre,
  // transform), with the old bounds.
  virtual void geometryDidChange(const Rect& oldBounds);

 private:
  friend class Layer;
  friend class Window;
  friend class LayoutConstraint;
  friend class LayoutGuide;
  friend class ConstraintSolver;

  void insertSubviewAt(const std::shared_ptr<View>& view, std::size_t index);
  void detachSubview(View* view, Window* newWindow);
  void notifyWillMoveToWindow(Window* newWindow);
  void notifyDidMoveToWindow();
  void notifyWindowVisibility(bool visible);
  void markDescendantNeedsLayout();
  void layoutSubtree();
  void runLayoutOnce();
  void autoresizeSubviews(Size oldSize);
  void applyConstraints();
  AffineTransform transformToSuperview() const;
  ViewOwnerHooks* ownerHooks() const;
  void propagateTraits(const TraitCollection& parentTraits);
  TraitCollection traitsGiven(const TraitCollection& parentTraits) const;
  Rect safeRectInRoot(const View** root) const;
  void checkSafeAreaChange();
  void propagateTintChange();
  void layoutGuideDidChange();

  std::shared_ptr<Layer> layer_;
  View* superview_ = nullptr;
  std::vector<std::shared_ptr<View>> subviews_;
  std::weak_ptr<Responder> owner_;
  std::vector<std::shared_ptr<GestureRecognizer>> gestures_;
  std::vector<std::shared_ptr<LayoutConstraint>> constraints_;
  std::shared_ptr<LayoutGuide> safeAreaGuide_;
  std::shared_ptr<LayoutGuide> marginsGuide_;

  ContentMode contentMode_ = ContentMode::ScaleToFill;
  std::optional<Color> tintColor_;
  ViewTintAdjustmentMode tintAdjustmentMode_ = ViewTintAdjustmentMode::automatic;
  int tag_ = 0;
  std::string accessibilityIdentifier_;
  // The resolver's last answer, so that reads can return a reference.
  mutable std::string resolvedAccessibilityIdentifier_;
  std::string accessibilityLabel_;
  std::string accessibilityHint_;
  std::string accessibilityValue_;
  bool accessibilityElement_ = false;
  bool userInteractionEnabled_ = true;
  bool multipleTouchEnabled_ = false;
  bool exclusiveTouch_ = false;

  bool needsLayout_ = false;
  bool descendantNeedsLayout_ = false;
  bool inLayout_ = false;
  bool queuedForLayout_ = false;
  unsigned autoresizingMask_ = kAutoresizingNone;
  bool autoresizesSubviews_ = true;
  bool translatesAutoresizingMask_ = true;
  float hugging_[2] = {250, 250};
  float compression_[2] = {750, 750};
  EdgeInsets additionalSafeAreaInsets_;
  EdgeInsets layoutMargins_{8, 8, 8, 8};
  bool insetsMarginsFromSafeArea_ = true;
  bool preservesSuperviewMargins_ = false;
  EdgeInsets lastSafeAreaInsets_;
  UserInterfaceStyle overrideStyle_ = UserInterfaceStyle::unspecified;
  std::optional<TraitCollection> lastTraits_;
  EdgeInsets hitTestExtension_;
};

using ViewRef = std::shared_ptr<View>;

}  // namespace vx
