#include "VXLoginModuleDefaultUISkin/QRLogin/VXQRLoginExpiredView.h"

#include "VXFoundationKit_iOS/VXLocalizedBundleManager.h"
#include "VXLoginModuleDefaultUISkin/Base/VXLoginResources.h"
#include "VXOEMConfig_iOS/VXTheme.h"
#include "VXOEMConfig_iOS/VXThemeHelpers.h"
#include "VXUIKit/VXScreenMetrics.h"
#include "vx/ui/LayoutConstraint.h"

VXQRLoginExpiredView::VXQRLoginExpiredView() {
  const auto background = VXTheme::theme()->B6();
  setBackgroundColor(background);

  circleView_ = std::make_shared<vx::View>();
  circleView_->setBackgroundColor(N4(background));
  circleView_->layer().setCornerRadius(40);
  circleView_->setClipsToBounds(true);
  addSubview(circleView_);

  imageView_ = std::make_shared<vx::ImageView>(vxlogin_imageNamed("VXLoginModule.bundle/images/vx_login_outtime"));
  imageView_->setImageName("VXLoginModule.bundle/images/vx_login_outtime");
  circleView_->addSubview(imageView_);

  textLabel_ = std::make_shared<vx::Label>();
  textLabel_->setText(vx_localized("vx_qrlogin_outoftime"));
  textLabel_->setFont(vx::Font::boldSystemFont(18));
  textLabel_->setTextColor(N1(background));
  textLabel_->setTextAlignment(vx::TextAlignment::center);
  textLabel_->setNumberOfLines(0);
  textLabel_->setLineBreakMode(vx::LineBreakMode::byWordWrapping);
  addSubview(textLabel_);

  for (auto* view : {circleView_.get(), static_cast<vx::View*>(imageView_.get()),
                     static_cast<vx::View*>(textLabel_.get())}) {
    view->setTranslatesAutoresizingMaskIntoConstraints(false);
  }
  vx::LayoutConstraint::activate({
      circleView_->widthAnchor().constraintEqualToConstant(80),
      circleView_->heightAnchor().constraintEqualToConstant(80),
      circleView_->topAnchor().constraintEqualTo(topAnchor(), vxStatusAndNaviBarHeight() + 70),
      circleView_->centerXAnchor().constraintEqualTo(centerXAnchor()),
      imageView_->widthAnchor().constraintEqualToConstant(48),
      imageView_->heightAnchor().constraintEqualToConstant(48),
      imageView_->centerXAnchor().constraintEqualTo(circleView_->centerXAnchor()),
      imageView_->centerYAnchor().constraintEqualTo(circleView_->centerYAnchor()),
      textLabel_->topAnchor().constraintEqualTo(circleView_->bottomAnchor(), 46),
      textLabel_->leftAnchor().constraintEqualTo(leftAnchor(), 70),
      textLabel_->rightAnchor().constraintEqualTo(rightAnchor(), -70),
  });
}
