#include "VXLoginModuleDefaultUISkin/Anonymous/VXAnonymousTipItemView.h"

#include <algorithm>

#include "VXOEMConfig_iOS/VXTheme.h"
#include "VXOEMConfig_iOS/VXThemeHelpers.h"
#include "VXSmartBusinessLibrary/VXTextCategories.h"
#include "vx/ui/Font.h"
#include "vx/ui/LayoutConstraint.h"

VXAnonymousTipItemView::VXAnonymousTipItemView() {
  auto theme = VXTheme::theme();
  const vx::Color accent = theme->primary_button_bg_color();
  bigCircle_ = std::make_shared<vx::View>();
  bigCircle_->setBackgroundColor(vx_themeColorWithAlpha(accent, 0.2));
  bigCircle_->layer().setCornerRadius(5);
  bigCircle_->layer().setMasksToBounds(true);
  littleCircle_ = std::make_shared<vx::View>();
  littleCircle_->setBackgroundColor(accent);
  littleCircle_->layer().setCornerRadius(2);

  titleLabel_ = std::make_shared<VXSpacingLabel>();
  titleLabel_->setFont(vx::Font::systemFont(15, vx::FontWeight::semibold));
  titleLabel_->setTextColor(N1(theme->B6()));
  titleLabel_->setNumberOfLines(0);
  contentLabel_ = std::make_shared<VXSpacingLabel>();
  contentLabel_->setFont(vx::Font::systemFont(14, vx::FontWeight::regular));
  contentLabel_->setTextColor(N3(theme->B6()));
  contentLabel_->setNumberOfLines(0);
  contentLabel_->setVx_lineSpace(3);

  for (const auto& v : std::initializer_list<std::shared_ptr<vx::View>>{bigCircle_, titleLabel_, contentLabel_}) {
    v->setTranslatesAutoresizingMaskIntoConstraints(false);
    addSubview(v);
  }
  littleCircle_->setTranslatesAutoresizingMaskIntoConstraints(false);
  bigCircle_->addSubview(littleCircle_);

  vx::LayoutConstraint::activate({
      bigCircle_->leftAnchor().constraintEqualTo(leftAnchor()),
      bigCircle_->widthAnchor().constraintEqualToConstant(10),
      bigCircle_->heightAnchor().constraintEqualToConstant(10),
      bigCircle_->centerYAnchor().constraintEqualTo(titleLabel_->centerYAnchor()),
      littleCircle_->centerXAnchor().constraintEqualTo(bigCircle_->centerXAnchor()),
      littleCircle_->centerYAnchor().constraintEqualTo(bigCircle_->centerYAnchor()),
      littleCircle_->widthAnchor().constraintEqualToConstant(4),
      littleCircle_->heightAnchor().constraintEqualToConstant(4),
      titleLabel_->topAnchor().constraintEqualTo(topAnchor()),
      titleLabel_->rightAnchor().constraintEqualTo(rightAnchor()),
      titleLabel_->leftAnchor().constraintEqualTo(bigCircle_->rightAnchor(), 8),
      contentLabel_->topAnchor().constraintEqualTo(titleLabel_->bottomAnchor(), 6),
      contentLabel_->leftAnchor().constraintEqualTo(titleLabel_->leftAnchor()),
      contentLabel_->rightAnchor().constraintEqualTo(rightAnchor()),
      contentLabel_->bottomAnchor().constraintEqualTo(bottomAnchor()),
  });
}

double VXAnonymousTipItemView::preferredHeight(double width) const {
  // The labels start after the 10-point bullet and an 8-point gap.
  const vx::Size room{std::max(0.0, width - 18), 1e6};
  double height = titleLabel_->sizeThatFits(room).height;
  if (!contentLabel_->text().empty()) height += 6 + contentLabel_->sizeThatFits(room).height;
  return height;
}

std::vector<std::vector<std::string>> vxAnonymousTipGroups(const std::string& text) {
  auto groups = vx_getGroupedWithSplit(text, "<&&>", 2);
  if (!groups) return {};
  std::vector<std::vector<std::string>> out;
  for (auto& group : *groups) {
    if (group.empty()) continue;
    out.push_back(std::move(group));
  }
  return out;
}
