#include "VXPageMenuView/VXPageMenuStyle.h"

#include "vx/ui/LayoutConstraint.h"

namespace {

// The view's own "height == constant" constraint, if it has one.
vx::LayoutConstraintRef ownHeightConstraint(vx::View& view) {
  for (const auto& c : view.constraints()) {
    if (c->firstItem().view == &view && c->firstAttribute() == vx::LayoutAttribute::height &&
        c->secondItem().isNull()) {
      return c;
    }
  }
  return nullptr;
}

}  // namespace

// ---- Shadow

void VXPageMenuShadowStyle::setColor(std::optional<vx::Color> color) {
  color_ = std::move(color);
  if (auto view = progressView()) view->layer().setShadowColor(color_.value_or(vx::Color::clear()));
}

void VXPageMenuShadowStyle::setOffset(vx::Offset offset) {
  offset_ = offset;
  if (auto view = progressView()) view->layer().setShadowOffset(offset_);
}

void VXPageMenuShadowStyle::setRadius(double radius) {
  radius_ = radius;
  if (auto view = progressView()) view->layer().setShadowRadius(radius_);
}

void VXPageMenuShadowStyle::setOpacity(double opacity) {
  opacity_ = opacity;
  if (auto view = progressView()) view->layer().setShadowOpacity(static_cast<float>(opacity_));
}

void VXPageMenuShadowStyle::setPath(std::optional<vx::Path> path) {
  path_ = std::move(path);
  if (auto view = progressView()) view->layer().setShadowPath(path_);
}

void VXPageMenuShadowStyle::applyTo(vx::Layer& layer) const {
  layer.setShadowColor(color_.value_or(vx::Color::clear()));
  layer.setShadowOffset(offset_);
  layer.setShadowRadius(radius_);
  layer.setShadowOpacity(static_cast<float>(opacity_));
}

// ---- Progress style

VXPageMenuProgressStyle::VXPageMenuProgressStyle() = default;

namespace {
std::shared_ptr<VXPageMenuProgressView> indicatorOf(const VXPageMenuProgressStyle& style) {
  return std::dynamic_pointer_cast<VXPageMenuProgressView>(style.progressView());
}
}  // namespace

void VXPageMenuProgressStyle::setHeight(double height) {
  height_ = height;
  auto view = indicatorOf(*this);
  if (view && view->superview() != nullptr) view->setHeightConstant(height_);
}

void VXPageMenuProgressStyle::setBackgroundColor(const vx::Color& color) {
  backgroundColor_ = color;
  if (auto view = progressView()) view->setBackgroundColor(backgroundColor_);
}

void VXPageMenuProgressStyle::setCornerRadius(double radius) {
  cornerRadius_ = radius;
  if (auto view = progressView()) {
    view->layer().setCornerRadius(cornerRadius_);
    // The shadow's outline follows the corners at the next layout pass.
    view->setNeedsLayout();
  }
}

void VXPageMenuProgressStyle::setBottomSpace(double space) {
  bottomSpace_ = space;
  auto view = indicatorOf(*this);
  if (view && view->superview() != nullptr) view->setBottomSpaceConstant(bottomSpace_);
}

void VXPageMenuProgressStyle::setHidden(bool hidden) {
  hidden_ = hidden;
  if (auto view = progressView()) view->setHidden(hidden_);
}

// ---- Bottom line style

std::shared_ptr<VXPageMenuBottomLineStyle> VXPageMenuBottomLineStyle::initWithBottomLineView(
    const std::shared_ptr<vx::View>& view) {
  auto style = std::make_shared<VXPageMenuBottomLineStyle>();
  style->bottomLineView_ = view;
  if (view) {
    view->setHidden(style->hidden_);
    view->setBackgroundColor(style->backgroundColor_);
    if (auto existing = ownHeightConstraint(*view)) {
      existing->setConstant(style->height_);
    } else {
      view->heightAnchor().constraintEqualToConstant(style->height_)->setActive(true);
    }
  }
  return style;
}

void VXPageMenuBottomLineStyle::setHeight(double height) {
  height_ = height;
  auto view = bottomLineView();
  if (!view || view->superview() == nullptr) return;
  if (auto constraint = ownHeightConstraint(*view)) constraint->setConstant(height_);
}

void VXPageMenuBottomLineStyle::setBackgroundColor(const vx::Color& color) {
  backgroundColor_ = color;
  if (auto view = bottomLineView()) view->setBackgroundColor(backgroundColor_);
}

void VXPageMenuBottomLineStyle::setHidden(bool hidden) {
  hidden_ = hidden;
  if (auto view = bottomLineView()) view->setHidden(hidden_);
}

// ---- Indicator

std::shared_ptr<VXPageMenuProgressView> VXPageMenuProgressView::initWithStyle(
    std::shared_ptr<VXPageMenuProgressStyle> style) {
  auto view = std::make_shared<VXPageMenuProgressView>();
  if (!style) style = std::make_shared<VXPageMenuProgressStyle>();
  view->style_ = style;
  style->setProgressView(view);
  if (style->shadow()) {
    style->shadow()->setProgressView(view);
    style->shadow()->applyTo(view->layer());
  }
  view->setBackgroundColor(style->backgroundColor());
  view->layer().setCornerRadius(style->cornerRadius());
  view->setHidden(style->hidden());
  view->width_ = 0;
  view->height_ = style->height();
  return view;
}

void VXPageMenuProgressView::configLayout() {
  width_ = 0;
  height_ = style_ ? style_->height() : 0;
  centerX_ = 0;
  const unsigned position = style_ ? style_->position() : VXPageMenuProgressPositionBottom;
  if (position <= VXPageMenuProgressPositionBottom) {
    vertical_ = position;
  } else {
    vertical_.reset();
  }
  // A bottom space set before stays in force across reloads.
  bottomSpace_ = style_ ? style_->bottomSpace() : 0;
  placementChanged();
}

void VXPageMenuProgressView::setWidthConstant(double width) {
  width_ = width;
  placementChanged();
}

void VXPageMenuProgressView::setCenterXConstant(double centerX) {
  centerX_ = centerX;
  placementChanged();
}

void VXPageMenuProgressView::setHeightConstant(double height) {
  height_ = height;
  placementChanged();
}

void VXPageMenuProgressView::setBottomSpaceConstant(double space) {
  if (vertical_ != VXPageMenuProgressPositionBottom) return;
  bottomSpace_ = space;
  placementChanged();
}

void VXPageMenuProgressView::placementChanged() {
  if (auto* parent = superview()) parent->setNeedsLayout();
}

void VXPageMenuProgressView::placeInSuperview() {
  auto* parent = superview();
  if (parent == nullptr) return;
  const double rowHeight = parent->bounds().height();
  vx::Rect frame = this->frame();
  double y = frame.minY();
  if (vertical_ == VXPageMenuProgressPositionTop) {
    y = 0;
  } else if (vertical_ == VXPageMenuProgressPositionCenter) {
    y = rowHeight / 2 - height_ / 2;
  } else if (vertical_ == VXPageMenuProgressPositionBottom) {
    y = rowHeight - bottomSpace_ - height_;
  }
  const double width = width_ < 0 ? 0 : width_;
  setFrame({centerX_ - width / 2, y, width, height_ < 0 ? 0 : height_});
}

void VXPageMenuProgressView::layoutSubviews() {
  vx::View::layoutSubviews();
  if (style_ && style_->shadow()) {
    style_->shadow()->setPath(vx::Path::roundedRect(bounds(), style_->cornerRadius()));
  }
}
