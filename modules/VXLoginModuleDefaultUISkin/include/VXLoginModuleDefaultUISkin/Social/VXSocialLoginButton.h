#pragma once
// One round button of the social sign-in row: the platform's picture,
// 45 x 45 points, with `leftRightSpace` on either side.
#include <memory>

#include "vx/ui/Image.h"
#include "vx/ui/ImageView.h"
#include "vx/ui/TapGestureRecognizer.h"
#include "vx/ui/View.h"

class VXSocialLoginButton : public vx::View {
  VX_DECLARE_CLASS(VXSocialLoginButton, vx::View)

 public:
  static constexpr double kImageSide = 45;

  VXSocialLoginButton();
  explicit VXSocialLoginButton(vx::ImageRef image);
  static std::shared_ptr<VXSocialLoginButton> initWithImage(vx::ImageRef image);

  const vx::ImageRef& image() const { return image_; }
  const std::shared_ptr<vx::ImageView>& imageView() const { return imageView_; }
  int type() const { return type_; }
  void setType(int type) { type_ = type; }
  double leftRightSpace() const { return leftRightSpace_; }
  // Lays the picture out again with the new spacing.
  void setLeftRightSpace(double space);
  // 45 + 2 x leftRightSpace wide, 45 high.
  vx::Size intrinsicContentSize() const override;

  // A tap on the button calls `action` with the button.
  void addTarget(std::function<void(VXSocialLoginButton& button)> action);

 private:
  void relayout();

  vx::ImageRef image_;
  std::shared_ptr<vx::ImageView> imageView_;
  int type_ = 0;
  double leftRightSpace_ = 0;
  std::vector<vx::LayoutConstraintRef> layout_;
};
