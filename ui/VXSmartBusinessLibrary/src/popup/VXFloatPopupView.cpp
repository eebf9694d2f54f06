#include "VXSmartBusinessLibrary/VXFloatPopupView.h"

#include "VXOEMConfig_iOS/VXTheme.h"
#include "VXOEMConfig_iOS/VXThemeHelpers.h"
#include "vx/ui/Animation.h"
#include "vx/ui/Screen.h"

// The card: as high as its content with the padding around it, for the
// width its left and right margins leave. The constraint solver sizes a view
// whose height it leaves open by the view's sizeThatFits for that width, so
// that is where the card measures its content.
class VXFloatPopupView::Card : public vx::View {
 public:
  vx::Size intrinsicContentSize() const override {
    const auto* popup = dynamic_cast<const VXFloatPopupView*>(superview());
    if (!popup || subviews().empty()) return {kNoIntrinsicMetric, kNoIntrinsicMetric};
    const auto& margin = popup->layout().containerMargin;
    const double width = std::max(0.0, popup->bounds().width() - margin.left - margin.right);
    return {kNoIntrinsicMetric, sizeThatFits({width, 0}).height};
  }
  vx::Size sizeThatFits(vx::Size size) const override {
    // Measuring falls back to this call when the content is not pinned to
    // the card; the guard ends that loop at the current height.
    if (subviews().empty() || measuring_) return {size.width, measuring_ ? frame().height() : 0};
    measuring_ = true;
    const double height = systemLayoutSizeFitting({size.width, 0}).height;
    measuring_ = false;
    return {size.width, height};
  }

 private:
  mutable bool measuring_ = false;
};

VXFloatPopupView::VXFloatPopupView() : VXFloatPopupView(vx::Screen::main()->bounds()) {}

VXFloatPopupView::VXFloatPopupView(const vx::Rect& frame) : vx::View(frame) {
  setUserInteractionEnabled(true);
  setBackgroundColor(vx::Color::clear());
  setAutoresizesSubviews(false);
  const auto theme = VXTheme::theme();
  maskDimmendColor_ = N8(theme->B1());
  containerBackgroundColor_ = theme->B4();
  containerCornerRadius_ = theme->C2();

  backgroundView_ = std::make_shared<vx::View>(bounds());
  backgroundView_->setBackgroundColor(vx::Color::clear());
  backgroundView_->setUserInteractionEnabled(false);
  backgroundView_->setAutoresizingMask(vx::kAutoresizingFlexibleWidth | vx::kAutoresizingFlexibleHeight);
  containerView_ = std::make_shared<Card>();
  containerView_->setUserInteractionEnabled(true);
  containerView_->setAutoresizesSubviews(false);
  containerView_->setBackgroundColor(containerBackgroundColor_);
  addSubview(backgroundView_);
  addSubview(containerView_);
}

VXFloatPopupView::~VXFloatPopupView() = default;

std::shared_ptr<VXFloatPopupView> VXFloatPopupView::floatTextViewWithContentView(
    std::shared_ptr<vx::View> contentView) {
  VXFloatViewLayout layout;
  layout.vertical = VXFloatViewVerticalBottom;
  layout.containerMargin = {10, 10, 10, 10};
  layout.contentPadding = {15, 15, 15, 15};
  return floatTextViewWithContentView(std::move(contentView), 1, 1, VXFloatPopupMaskTypeNone, layout);
}

std::shared_ptr<VXFloatPopupView> VXFloatPopupView::floatTextViewWithContentView(
    std::shared_ptr<vx::View> contentView, std::uint64_t showType, std::uint64_t dismissType,
    std::uint64_t maskType, const VXFloatViewLayout& layout) {
  auto popup = std::make_shared<VXFloatPopupView>();
  popup->setLayout(layout);
  popup->setShowType(showType);
  popup->setDismissType(dismissType);
  popup->setMaskType(maskType);
  popup->setContentView(std::move(contentView));
  return popup;
}

void VXFloatPopupView::setLayout(const VXFloatViewLayout& layout) {
  layout_ = layout;
  containerView_->invalidateIntrinsicContentSize();
}

void VXFloatPopupView::setContainerBackgroundColor(const vx::Color& color) {
  containerBackgroundColor_ = color;
  // Applied to the card too: a colour set after creation would otherwise be
  // kept and never seen.
  containerView_->setBackgroundColor(color);
}

void VXFloatPopupView::showInParentView(const std::shared_ptr<vx::View>& parent) {
  // Shown once: a second show would stack a second set of constraints, and
  // one after dismissal would leave a popup that nothing can take away
  // (dismiss does nothing once it has run).
  if (!parent || !shared() || dismissed_ || superview()) return;
  parentView_ = parent;
  if (willStartShowing_) willStartShowing_(*this);
  const bool animated = showType_ != 0;

  parent->addSubview(shared());
  vx::pinEdges(*this, *parent);
  backgroundView_->setBackgroundColor(maskType_ == VXFloatPopupMaskTypeDimmed ? maskDimmendColor_
                                                                               : vx::Color::clear());
  vx::pinEdges(*backgroundView_, *this);
  auto& cardLayer = containerView_->layer();
  cardLayer.setShadowColor(vx::Color::black());
  cardLayer.setShadowOpacity(0.16);
  cardLayer.setShadowOffset({0, 4});
  cardLayer.setShadowRadius(containerCornerRadius_ - 1);
  cardLayer.setCornerRadius(containerCornerRadius_);
  placeCard(animated ? Place::hidden : Place::resting);
  if (contentView_) {
    containerView_->addSubview(contentView_);
    vx::pinEdges(*contentView_, *containerView_, layout_.contentPadding);
    containerView_->invalidateIntrinsicContentSize();
  }

  if (!animated) {
    if (didFinishShowing_) didFinishShowing_(*this);
    return;
  }
  relayout();
  auto self = std::static_pointer_cast<VXFloatPopupView>(shared());
  vx::View::animate(
      showInDuration_, 0, vx::AnimationOptions::curveEaseOut,
      [self] {
        self->placeCard(Place::resting);
        self->relayout();
      },
      [self](bool) {
        if (self->didFinishShowing_) self->didFinishShowing_(*self);
      });
}

void VXFloatPopupView::dismiss() {
  if (dismissed_) return;
  dismissed_ = true;
  if (willStartDismissing_) willStartDismissing_(*this);
  if (dismissType_ == 0) {
    finishDismissing();
    return;
  }
  auto self = std::static_pointer_cast<VXFloatPopupView>(shared());
  if (!self) return;  // never shown through a shared owner: nothing on screen
  vx::View::animate(
      dismissOutDuration_, 0, vx::AnimationOptions::curveEaseOut,
      [self] {
        self->placeCard(Place::hidden);
        self->relayout();
      },
      [self](bool) { self->finishDismissing(); });
}

void VXFloatPopupView::finishDismissing() {
  // Held for the rest of the call: the parent may hold the last reference.
  auto keep = shared();
  if (didFinishDismissing_) didFinishDismissing_(*this);
  removeFromSuperview();
}

void VXFloatPopupView::relayout() {
  setNeedsLayout();
  layoutIfNeeded();
}

void VXFloatPopupView::placeCard(Place place) {
  vx::LayoutConstraint::deactivate(cardConstraints_);
  cardConstraints_ = cardConstraints(place);
  vx::LayoutConstraint::activate(cardConstraints_);
}

std::vector<vx::LayoutConstraintRef> VXFloatPopupView::cardConstraints(Place place) {
  auto& card = *containerView_;
  const auto& margin = layout_.containerMargin;
  const auto vertical = layout_.vertical;
  if (vertical > VXFloatViewVerticalTop) return {};
  card.setTranslatesAutoresizingMaskIntoConstraints(false);
  std::vector<vx::LayoutConstraintRef> list{
      card.leftAnchor().constraintEqualTo(leftAnchor(), margin.left),
      card.rightAnchor().constraintEqualTo(rightAnchor(), -margin.right),
  };
  const bool fromBelow = vertical == VXFloatViewVerticalBottom || vertical == VXFloatViewVerticalCenterFromBelow;
  if (place == Place::hidden) {
    list.push_back(fromBelow ? card.topAnchor().constraintEqualTo(bottomAnchor())
                             : card.bottomAnchor().constraintEqualTo(topAnchor()));
  } else if (vertical == VXFloatViewVerticalBottom) {
    list.push_back(card.bottomAnchor().constraintEqualTo(bottomAnchor(), -margin.bottom));
  } else if (vertical == VXFloatViewVerticalTop) {
    list.push_back(card.topAnchor().constraintEqualTo(topAnchor(), margin.top));
  } else {
    list.push_back(card.centerYAnchor().constraintEqualTo(centerYAnchor()));
  }
  return list;
}

std::shared_ptr<vx::View> VXFloatPopupView::hitTest(vx::Point p, const vx::Event* event) {
  auto found = vx::View::hitTest(p, event);
  if (!found) return nullptr;
  // Keep this view alive through a dismissal that removes it.
  auto keep = shared();
  if (found.get() == this) {
    // Beside the card: the background view takes no touches.
    if (dismissOnBackground_) dismiss();
    return maskType_ != VXFloatPopupMaskTypeNone ? found : nullptr;
  }
  if (found == containerView_ && dismissOnBorder_) {
    dismiss();
    return found;
  }
  if (dismissOnContainer_ && (found == containerView_ || found->isDescendantOf(containerView_.get()))) dismiss();
  return found;
}
