#include "VXUIKit/VXEmptyView.h"

#include <algorithm>
#include <limits>

#include "vx/ui/ImageView.h"
#include "vx/ui/Label.h"

bool VXEmptyViewBase::vx_emptyViewShowAnimation(std::function<void()> completion) {
  setAlpha(0);
  setHidden(false);
  std::weak_ptr<vx::View> weak = std::static_pointer_cast<vx::View>(shared_from_this());
  vx::View::animate(
      kFadeDuration,
      [weak] {
        if (auto self = weak.lock()) self->setAlpha(1);
      },
      [weak, completion = std::move(completion)](bool) {
        if (auto self = weak.lock()) self->setHidden(false);
        if (completion) completion();
      });
  return true;
}

bool VXEmptyViewBase::vx_emptyViewHideAnimation(std::function<void()> completion) {
  setAlpha(1);
  std::weak_ptr<vx::View> weak = std::static_pointer_cast<vx::View>(shared_from_this());
  vx::View::animate(
      kFadeDuration,
      [weak] {
        if (auto self = weak.lock()) self->setAlpha(0);
      },
      [weak, completion = std::move(completion)](bool) {
        if (auto self = weak.lock()) self->setHidden(true);
        if (completion) completion();
      });
  return true;
}

VXEmptyView::VXEmptyView() { setDefaults(); }

VXEmptyView::VXEmptyView(const vx::Rect& frame) : VXEmptyViewBase(frame) { setDefaults(); }

void VXEmptyView::setDefaults() {
  titleColor_ = vx::Color::fromRGB255(163, 163, 170);
  titleFont_ = vx::Font::systemFont(13);
  // The picture view exists from the start (callers read it) but joins the
  // hierarchy only while there is a picture.
  imageView_ = std::make_shared<vx::ImageView>();
  imageView_->setHidden(true);
}

void VXEmptyView::setImage(vx::ImageRef image) {
  image_ = std::move(image);
  if (!image_) imageView_->setHidden(true);
  setNeedsLayout();
}

void VXEmptyView::setTitle(std::optional<std::string> title) {
  title_ = std::move(title);
  setNeedsLayout();
}

void VXEmptyView::setSubtitle(std::optional<std::string> subtitle) {
  subtitle_ = std::move(subtitle);
  setNeedsLayout();
}

void VXEmptyView::setActionArr(std::optional<std::vector<std::shared_ptr<vx::View>>> actions) {
  actionArr_ = std::move(actions);
  setNeedsLayout();
}

std::shared_ptr<vx::Label> VXEmptyView::placeLabel(std::shared_ptr<vx::Label>& label,
                                                   const std::optional<std::string>& text,
                                                   const std::optional<vx::Font>& font,
                                                   const std::optional<vx::Color>& color, vx::Point offset,
                                                   double hostWidth, double& bottom) {
  if (!text || text->empty()) {
    if (label) label->removeFromSuperview();
    return label;
  }
  if (!label) {
    label = std::make_shared<vx::Label>();
    if (font) label->setFont(*font);
    if (color) label->setTextColor(*color);
    label->setNumberOfLines(0);
  }
  if (label->superview() != this) addSubview(label);
  label->setText(*text);
  const auto size = label->sizeThatFits({hostWidth - 20, std::numeric_limits<double>::max()});
  label->setFrame({hostWidth / 2 + offset.x - size.width / 2, bottom + offset.y, size.width, size.height});
  bottom = label->frame().origin.y + size.height;
  return label;
}

void VXEmptyView::vx_emptyViewShouldLayout() {
  auto* host = superview();
  const double hostWidth = host ? host->bounds().size.width : bounds().size.width;
  const double hostHeight = host ? host->bounds().size.height : bounds().size.height;
  laying_ = true;
  auto frame = this->frame();
  frame.size.width = hostWidth;
  setFrame(frame);

  double bottom = 0;
  if (image_) {
    if (imageView_->superview() != this) addSubview(imageView_);
    imageView_->setHidden(false);
    imageView_->setImage(image_);
    const auto size = imageViewSize_ == vx::Size{0, 0} ? image_->size() : imageViewSize_;
    imageView_->setFrame({hostWidth / 2 + imageOffset_.x - size.width / 2, imageOffset_.y, size.width, size.height});
    bottom = imageView_->frame().origin.y + size.height;
  } else {
    imageView_->removeFromSuperview();
    imageView_->setHidden(true);
  }
  placeLabel(titleLabel_, title_, titleFont_, titleColor_, titleOffset_, hostWidth, bottom);
  placeLabel(subtitleLabel_, subtitle_, subtitleFont_, subtitleColor_, subtitleOffset_, hostWidth, bottom);

  if (actionArr_) {
    if (!actionContainer_) actionContainer_ = std::make_shared<vx::View>();
    if (actionContainer_->superview() != this) {
      // A container coming back holds nothing of an earlier row.
      while (!actionContainer_->subviews().empty()) actionContainer_->subviews().back()->removeFromSuperview();
      addSubview(actionContainer_);
    }
    double tallest = 0;
    for (const auto& button : *actionArr_) {
      if (button) tallest = std::max(tallest, button->frame().size.height);
    }
    double x = 0;
    bool first = true;
    for (const auto& button : *actionArr_) {
      if (!button) continue;
      if (!first) x += actionButtonSpace_;
      first = false;
      if (button->superview() != actionContainer_.get()) actionContainer_->addSubview(button);
      const auto size = button->frame().size;
      button->setFrame({x, (tallest - size.height) / 2, size.width, size.height});
      x += size.width;
    }
    const double top = bottom + actionButtonOffset_.y;
    actionContainer_->setFrame({hostWidth / 2 - x / 2, top, x, tallest});
    bottom = top + tallest;
  } else if (actionContainer_) {
    actionContainer_->removeFromSuperview();
    actionContainer_.reset();
  }

  frame = this->frame();
  frame.size.height = bottom;
  setFrame(frame);
  setCenter({hostWidth * centerLocation_.x, hostHeight * centerLocation_.y});
  laying_ = false;
}

void VXEmptyView::layoutSubviews() {
  VXEmptyViewBase::layoutSubviews();
  if (!laying_ && superview()) vx_emptyViewShouldLayout();
}
