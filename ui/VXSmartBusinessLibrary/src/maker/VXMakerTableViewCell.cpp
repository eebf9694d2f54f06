#include "VXSmartBusinessLibrary/VXMakerTableViewCell.h"

#include <string_view>

#include "VXOEMConfig_iOS/VXTheme.h"
#include "VXOEMConfig_iOS/VXThemeHelpers.h"
#include "VXSmartBusinessLibrary/VXTableViewManager.h"
#include "vx/ui/Font.h"
#include "vx/ui/ImageView.h"
#include "vx/ui/LayoutConstraint.h"

VXMakerTableViewCell::VXMakerTableViewCell() { applyBaseLook(); }

VXMakerTableViewCell::VXMakerTableViewCell(vx::TableViewCellStyle style, std::string reuseIdentifier)
    : vx::TableViewCell(style, std::move(reuseIdentifier)) {
  applyBaseLook();
}

void VXMakerTableViewCell::applyBaseLook() {
  auto theme = VXTheme::theme();
  contentView()->setBackgroundColor(vx::Color::clear());
  setBackgroundColor(theme->list_cell_bg_color());
  auto selected = std::make_shared<vx::View>();
  selected->setBackgroundColor(vx_highlyColor(theme->list_cell_bg_color()));
  setSelectedBackgroundView(selected);
}

void VXMakerTableViewCell::prepareMakerCell() {
  if (prepared_) return;
  prepared_ = true;
  initView();
}

void VXMakerTableViewCell::cellWillAppear() {
  // The platform's editing controls, where it builds them as subviews of
  // the cell, get stable names for tests and the theme's grip colour.
  for (const auto& subview : subviews()) {
    std::string_view name = subview->className();
    if (name.find("Edit") != std::string_view::npos) {
      subview->setAccessibilityIdentifier("vx_edit");
      continue;
    }
    if (name.find("Reorder") == std::string_view::npos) continue;
    subview->setAccessibilityIdentifier("vx_reorder");
    subview->setIsAccessibilityElement(true);
    for (const auto& part : subview->subviews()) {
      auto imageView = std::dynamic_pointer_cast<vx::ImageView>(part);
      if (!imageView) continue;
      imageView->setTintColor(N6(VXTheme::theme()->B6()));
      if (auto image = imageView->image()) {
        imageView->setImage(image->withRenderingMode(vx::ImageRenderingMode::AlwaysTemplate));
      }
      break;
    }
  }
}

void VXMakerTableViewCell::sendActionWithName(const std::string& name, const vx::Value& param) {
  if (auto manager = manager_.lock()) manager->invokeActionWithName(name, param);
}

namespace {

std::shared_ptr<vx::Label> makerSectionLabel(vx::View& owner, bool footer) {
  auto label = std::make_shared<vx::Label>();
  label->setFont(vx::Font::systemFont(13));
  label->setTextColor(N2(VXTheme::theme()->B1()));
  owner.addSubview(label);
  label->setTranslatesAutoresizingMaskIntoConstraints(false);
  std::vector<vx::LayoutConstraintRef> constraints{
      label->leadingAnchor().constraintEqualTo(owner.leadingAnchor(), 16),
      label->trailingAnchor().constraintLessThanOrEqualTo(owner.trailingAnchor(), -16),
      footer ? label->topAnchor().constraintEqualTo(owner.topAnchor(), 8)
             : label->bottomAnchor().constraintEqualTo(owner.bottomAnchor(), -8),
  };
  vx::LayoutConstraint::activate(constraints);
  return label;
}

}  // namespace

VXMakerTextHeaderView::VXMakerTextHeaderView() { textLabel_ = makerSectionLabel(*this, false); }

const std::shared_ptr<vx::Label>& VXMakerTextHeaderView::textLabel() { return textLabel_; }

void VXMakerTextHeaderView::willAppear() {
  if (!sectionItem()) return;
  setBackgroundColor(sectionItem()->headerBackgroundColor());
  textLabel_->setText(sectionItem()->headerTitle());
}

VXMakerTextFooterView::VXMakerTextFooterView() { textLabel_ = makerSectionLabel(*this, true); }

const std::shared_ptr<vx::Label>& VXMakerTextFooterView::textLabel() { return textLabel_; }

void VXMakerTextFooterView::willAppear() {
  if (!sectionItem()) return;
  setBackgroundColor(sectionItem()->footerBackgroundColor());
  textLabel_->setText(sectionItem()->footerTitle());
}
