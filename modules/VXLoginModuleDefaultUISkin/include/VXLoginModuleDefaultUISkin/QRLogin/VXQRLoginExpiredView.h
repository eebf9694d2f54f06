#pragma once
// What covers the QR login confirmation page when a cloud platform code has
// expired: a clock picture in a circle and the "expired" text. It has no
// buttons; the user leaves by the top bar's back item.
#include <memory>

#include "vx/ui/ImageView.h"
#include "vx/ui/Label.h"
#include "vx/ui/View.h"

class VXQRLoginExpiredView : public vx::View {
  VX_DECLARE_CLASS(VXQRLoginExpiredView, vx::View)

 public:
  VXQRLoginExpiredView();

  const std::shared_ptr<vx::View>& circleView() const { return circleView_; }
  const std::shared_ptr<vx::ImageView>& imageView() const { return imageView_; }
  const std::shared_ptr<vx::Label>& textLabel() const { return textLabel_; }

 private:
  std::shared_ptr<vx::View> circleView_;
  std::shared_ptr<vx::ImageView> imageView_;
  std::shared_ptr<vx::Label> textLabel_;
};
