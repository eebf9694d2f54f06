#pragma once
// A card floated over a view: the popup covers its parent, optionally dims
// and blocks what lies beneath (the mask), and slides the card holding the
// caller's content in from below or above the parent to rest at the bottom,
// the centre or the top. Which touches dismiss it follows from three flags.
// A popup is used once: made, shown in one parent, dismissed. Main thread.
//
// Views, back to front: the popup (transparent), backgroundView (the mask),
// containerView (the card: colour, corner radius, shadow) and contentView
// inside the card. The card is placed by constraints; its height follows
// its content.

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "vx/ui/Color.h"
#include "vx/ui/Geometry.h"
#include "vx/ui/LayoutConstraint.h"
#include "vx/ui/View.h"

// Where the card rests and from which side it comes in (see `vertical`).
enum VXFloatViewVertical : std::uint64_t {
  VXFloatViewVerticalBottom = 0,       // rests at the bottom, enters from below
  VXFloatViewVerticalCenterFromBelow = 1,
  VXFloatViewVerticalCenterFromAbove = 2,
  VXFloatViewVerticalTop = 3,          // rests at the top, enters from above
};

struct VXFloatViewLayout {
  // A VXFloatViewVertical; any other value makes no constraint for the card.
  std::uint64_t vertical = 0;
  // Distance of the card from the parent's edges.
  vx::EdgeInsets containerMargin;
  // Inset of the content inside the card.
  vx::EdgeInsets contentPadding;
};

// maskType: 0 clear, touches beside the card reach the views beneath;
// 1 clear, touches beside the card are taken; 2 dimmed and taken.
enum VXFloatPopupMaskType : std::uint64_t {
  VXFloatPopupMaskTypeNone = 0,
  VXFloatPopupMaskTypeClear = 1,
  VXFloatPopupMaskTypeDimmed = 2,
};

class VXFloatPopupView : public vx::View {
  VX_DECLARE_CLASS(VXFloatPopupView, vx::View)

 public:
  using Block = std::function<void(VXFloatPopupView& popup)>;

  // The main screen's bounds as frame.
  VXFloatPopupView();
  explicit VXFloatPopupView(const vx::Rect& frame);
  ~VXFloatPopupView() override;

  // Slide in and out, no mask, resting at the bottom with margins 10 and
  // content padding 15.
  static std::shared_ptr<VXFloatPopupView> floatTextViewWithContentView(std::shared_ptr<vx::View> contentView);
  static std::shared_ptr<VXFloatPopupView> floatTextViewWithContentView(std::shared_ptr<vx::View> contentView,
                                                                        std::uint64_t showType,
                                                                        std::uint64_t dismissType,
                                                                        std::uint64_t maskType,
                                                                        const VXFloatViewLayout& layout);

  // Covers the parent and brings the card in (slides when showType is not
  // 0); didFinishShowingBlock runs when the card is in place. Ignored for
  // no parent, while shown, and after dismiss.
  void showInParentView(const std::shared_ptr<vx::View>& parent);
  // Takes the card out (slides when dismissType is not 0) and removes the
  // popup; does nothing after the first call.
  void dismiss();

  // ---- Pieces
  const std::shared_ptr<vx::View>& backgroundView() const { return backgroundView_; }
  const std::shared_ptr<vx::View>& containerView() const { return containerView_; }
  std::shared_ptr<vx::View> parentView() const { return parentView_.lock(); }
  bool isDismissed() const { return dismissed_; }
  const std::shared_ptr<vx::View>& contentView() const { return contentView_; }
  void setContentView(std::shared_ptr<vx::View> view) { contentView_ = std::move(view); }

  // ---- Settings, read when showing
  const VXFloatViewLayout& layout() const { return layout_; }
  void setLayout(const VXFloatViewLayout& layout);
  std::uint64_t maskType() const { return maskType_; }
  void setMaskType(std::uint64_t type) { maskType_ = type; }
  // Default: the theme's N8 tone over its B1 background.
  const vx::Color& maskDimmendColor() const { return maskDimmendColor_; }
  void setMaskDimmendColor(const vx::Color& color) { maskDimmendColor_ = color; }
  // Default: the theme's B4. A change also recolours the card.
  const vx::Color& containerBackgroundColor() const { return containerBackgroundColor_; }
  void setContainerBackgroundColor(const vx::Color& color);
  // Default: the theme's corner radius C2.
  double containerCornerRadius() const { return containerCornerRadius_; }
  void setContainerCornerRadius(double radius) { containerCornerRadius_ = radius; }
  // 0: at once; any other value: the slide (1 is the one used).
  std::uint64_t showType() const { return showType_; }
  void setShowType(std::uint64_t type) { showType_ = type; }
  double showInDuration() const { return showInDuration_; }
  void setShowInDuration(double seconds) { showInDuration_ = seconds; }
  std::uint64_t dismissType() const { return dismissType_; }
  void setDismissType(std::uint64_t type) { dismissType_ = type; }
  double dismissOutDuration() const { return dismissOutDuration_; }
  void setDismissOutDuration(double seconds) { dismissOutDuration_ = seconds; }

  void setWillStartShowingBlock(Block block) { willStartShowing_ = std::move(block); }
  void setDidFinishShowingBlock(Block block) { didFinishShowing_ = std::move(block); }
  void setWillStartDismissingBlock(Block block) { willStartDismissing_ = std::move(block); }
  void setDidFinishDismissingBlock(Block block) { didFinishDismissing_ = std::move(block); }

  // ---- Which touches dismiss (when the touch begins; it is still delivered)
  // A touch on the card's border around the content.
  bool shouldDismissOnContainerExceptContentTouch() const { return dismissOnBorder_; }
  void setShouldDismissOnContainerExceptContentTouch(bool value) { dismissOnBorder_ = value; }
  // A touch beside the card.
  bool shouldDismissOnBackgroundTouch() const { return dismissOnBackground_; }
  void setShouldDismissOnBackgroundTouch(bool value) { dismissOnBackground_ = value; }
  // A touch anywhere on the card, content included.
  bool shouldDismissOnContainer() const { return dismissOnContainer_; }
  void setShouldDismissOnContainer(bool value) { dismissOnContainer_ = value; }

  std::shared_ptr<vx::View> hitTest(vx::Point p, const vx::Event* event) override;

 private:
  class Card;
  enum class Place { hidden, resting };

  void placeCard(Place place);
  std::vector<vx::LayoutConstraintRef> cardConstraints(Place place);
  void relayout();
  void finishDismissing();

  std::shared_ptr<vx::View> backgroundView_;
  std::shared_ptr<vx::View> containerView_;
  std::weak_ptr<vx::View> parentView_;
  std::shared_ptr<vx::View> contentView_;
  std::vector<vx::LayoutConstraintRef> cardConstraints_;
  bool dismissed_ = false;

  VXFloatViewLayout layout_;
  std::uint64_t maskType_ = 0;
  vx::Color maskDimmendColor_;
  vx::Color containerBackgroundColor_;
  double containerCornerRadius_ = 0;
  std::uint64_t showType_ = 1;
  double showInDuration_ = 0.2;
  std::uint64_t dismissType_ = 1;
  double dismissOutDuration_ = 0.2;
  Block willStartShowing_, didFinishShowing_, willStartDismissing_, didFinishDismissing_;
  bool dismissOnBorder_ = false;
  bool dismissOnBackground_ = false;
  bool dismissOnContainer_ = false;
};
