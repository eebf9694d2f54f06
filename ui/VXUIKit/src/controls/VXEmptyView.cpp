#include "VXUIKit/VXEmptyView.h"

#include <algorithm>

#include "vx/ui/Font.h"
#include "vx/ui/ImageView.h"
#include "vx/ui/Label.h"

VXEmptyView::VXEmptyView() { build(); }

VXEmptyView::VXEmptyView(const vx::Rect& frame) : vx::View(frame) { build(); }

void VXEmptyView::build() {
  imageView_ = std::make_shared<vx::ImageView>();
  imageView_->setContentMode(vx::ContentMode::ScaleAspectFit);
  imageView_->setHidden(true);
  addSubview(imageView_);
  titleLabel_ = std::make_shared<vx::Label>();
  titleLabel_->setFont(vx::Font::systemFont(14));
  titleLabel_->setTextColor(vx::Color::rgba(0, 0, 0, 0.5));
  titleLabel_->setTextAlignment(vx::TextAlignment::center);
  titleLabel_->setNumberOfLines(0);
  titleLabel_->setHidden(true);
  titleLabel_->setAccessibilityIdentifier("vx_empty_title");
  addSubview(titleLabel_);
}

std::optional<std::string> VXEmptyView::title() const {
  if (titleLabel_->isHidden()) return std::nullopt;
  return titleLabel_->text();
}

void VXEmptyView::setTitle(std::optional<std::string> title) {
  const bool shown = title && !title->empty();
  titleLabel_->setText(shown ? std::move(*title) : std::string());
  titleLabel_->setHidden(!shown);
  setNeedsLayout();
}

vx::ImageRef VXEmptyView::image() const { return imageView_->image(); }

void VXEmptyView::setImage(vx::ImageRef image) {
  imageView_->setHidden(image == nullptr);
  imageView_->setImage(std::move(image));
  setNeedsLayout();
}

void VXEmptyView::setTitleColor(const vx::Color& color) { titleLabel_->setTextColor(color); }

void VXEmptyView::layoutSubviews() {
  // Picture and text are stacked and the stack centred in the bounds.
  const auto b = bounds();
  vx::Size imageSize = imageView_->isHidden() || !imageView_->image() ? vx::Size{0, 0} : imageView_->image()->size();
  imageSize.width = std::min(imageSize.width, b.size.width);
  const double textWidth = std::max(0.0, b.size.width - 32);
  const vx::Size textSize = titleLabel_->isHidden() ? vx::Size{0, 0} : titleLabel_->sizeThatFits({textWidth, 0});
  const double spacing = imageSize.height > 0 && textSize.height > 0 ? kImageTextSpacing : 0;
  double y = b.origin.y + std::max(0.0, (b.size.height - imageSize.height - spacing - textSize.height) / 2);
  imageView_->setFrame({b.origin.x + (b.size.width - imageSize.width) / 2, y, imageSize.width, imageSize.height});
  y += imageSize.height + spacing;
  const double width = std::min(textWidth, textSize.width);
  titleLabel_->setFrame({b.origin.x + (b.size.width - width) / 2, y, width, textSize.height});
}
