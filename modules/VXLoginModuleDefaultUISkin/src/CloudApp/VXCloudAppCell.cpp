#include "VXLoginModuleDefaultUISkin/CloudApp/VXCloudAppCell.h"

#include "VXFoundationKit_iOS/VXLocalizedBundleManager.h"
#include "VXOEMConfig_iOS/VXTheme.h"
#include "VXOEMConfig_iOS/VXThemeHelpers.h"
#include "VXSmartBusinessLibrary/UIView+VXBusinessCategories.h"
#include "vx/ui/LayoutConstraint.h"

VXCloudAppCell::VXCloudAppCell() : VXCloudAppCell(vx::TableViewCellStyle::defaultStyle, "VXCloudAppCell") {}

VXCloudAppCell::VXCloudAppCell(vx::TableViewCellStyle style, std::string reuseIdentifier)
    : vx::TableViewCell(style, std::move(reuseIdentifier)) {
  build();
}

void VXCloudAppCell::build() {
  const auto background = VXTheme::theme()->B6();
  contentView()->setBackgroundColor(background);
  setSelectionStyle(vx::TableViewCellSelectionStyle::none);

  titleLabel_ = std::make_shared<vx::Label>();
  titleLabel_->setFont(vx::Font::systemFont(16));
  titleLabel_->setTextColor(N1(background));
  titleLabel_->setNumberOfLines(0);
  contentView()->addSubview(titleLabel_);

  rightLabel_ = std::make_shared<vx::Label>();
  rightLabel_->setFont(vx::Font::systemFont(14));
  rightLabel_->setTextColor(N3(background));
  rightLabel_->setText(vx_localized("vx_account_bind"));
  contentView()->addSubview(rightLabel_);

  auto arrow = vx_smart_business_imageNamed("cell_view_arrow");
  if (arrow) arrow = arrow->withRenderingMode(vx::ImageRenderingMode::AlwaysTemplate);
  arrowImageView_ = std::make_shared<vx::ImageView>(arrow);
  arrowImageView_->setImageName("cell_view_arrow");
  arrowImageView_->setTintColor(N6(background));
  contentView()->addSubview(arrowImageView_);

  auto& content = *contentView();
  for (auto* view : {static_cast<vx::View*>(titleLabel_.get()), static_cast<vx::View*>(rightLabel_.get()),
                     static_cast<vx::View*>(arrowImageView_.get())}) {
    view->setTranslatesAutoresizingMaskIntoConstraints(false);
  }
  vx::LayoutConstraint::activate({
      arrowImageView_->widthAnchor().constraintEqualToConstant(8),
      arrowImageView_->heightAnchor().constraintEqualToConstant(14),
      arrowImageView_->centerYAnchor().constraintEqualTo(content.centerYAnchor()),
      arrowImageView_->rightAnchor().constraintEqualTo(content.rightAnchor(), -16),
      rightLabel_->widthAnchor().constraintEqualToConstant(44),
      rightLabel_->centerYAnchor().constraintEqualTo(content.centerYAnchor()),
      rightLabel_->rightAnchor().constraintEqualTo(arrowImageView_->leftAnchor(), -8),
      titleLabel_->leftAnchor().constraintEqualTo(content.leftAnchor(), 16),
      titleLabel_->topAnchor().constraintEqualTo(content.topAnchor(), 16),
      titleLabel_->bottomAnchor().constraintEqualTo(content.bottomAnchor(), -16),
      titleLabel_->rightAnchor().constraintEqualTo(rightLabel_->leftAnchor(), -6),
  });
}

void VXCloudAppCell::setModel(const VXCloudAppModel& model) {
  model_ = model;
  titleLabel_->setText(model.name);
}
