#include "VXLoginModuleDefaultUISkin/Social/VXSocialLoginButton.h"

#include "vx/ui/LayoutConstraint.h"

VXSocialLoginButton::VXSocialLoginButton() : VXSocialLoginButton(nullptr) {}

VXSocialLoginButton::VXSocialLoginButton(vx::ImageRef image) : image_(std::move(image)) {
  imageView_ = std::make_shared<vx::ImageView>(image_);
  imageView_->setContentMode(vx::ContentMode::Center);
  imageView_->setUserInteractionEnabled(true);
  imageView_->setTranslatesAutoresizingMaskIntoConstraints(false);
  addSubview(imageView_);
  relayout();
}

std::shared_ptr<VXSocialLoginButton> VXSocialLoginButton::initWithImage(vx::ImageRef image) {
  return std::make_shared<VXSocialLoginButton>(std::move(image));
}

void VXSocialLoginButton::setLeftRightSpace(double space) {
  leftRightSpace_ = space;
  relayout();
}

vx::Size VXSocialLoginButton::intrinsicContentSize() const {
  return {kImageSide + 2 * leftRightSpace_, kImageSide};
}

void VXSocialLoginButton::relayout() {
  vx::LayoutConstraint::deactivate(layout_);
  layout_ = {
      imageView_->topAnchor().constraintEqualTo(topAnchor()),
      imageView_->bottomAnchor().constraintEqualTo(bottomAnchor()),
      imageView_->leftAnchor().constraintEqualTo(leftAnchor(), leftRightSpace_),
      imageView_->rightAnchor().constraintEqualTo(rightAnchor(), -leftRightSpace_),
      imageView_->widthAnchor().constraintEqualToConstant(kImageSide),
      imageView_->heightAnchor().constraintEqualToConstant(kImageSide),
      heightAnchor().constraintEqualToConstant(kImageSide),
  };
  vx::LayoutConstraint::activate(layout_);
  invalidateIntrinsicContentSize();
  setNeedsLayout();
}

void VXSocialLoginButton::addTarget(std::function<void(VXSocialLoginButton& button)> action) {
  std::weak_ptr<VXSocialLoginButton> weak = std::static_pointer_cast<VXSocialLoginButton>(shared_from_this());
  auto tap = std::make_shared<vx::TapGestureRecognizer>([weak, action](vx::GestureRecognizer&) {
    if (auto self = weak.lock(); self && action) action(*self);
  });
  addGestureRecognizer(tap);
}
