#include "VXOEMConfig_iOS/VXTheme.h"
#include "VXOEMConfig_iOS/VXThemeHelpers.h"
#include "VXSmartBusinessLibrary/ZDProgressUtils.h"
#include "vx/sys/Bundle.h"
#include "vx/ui/ActivityIndicatorView.h"
#include "vx/ui/Label.h"
#include "vx/ui/Screen.h"

namespace {

// The UI layer's own "Loading" text: its resource bundle's table when one
// is packaged, else the key itself, as an empty default gives.
std::string platformLoadingText() {
  if (auto bundle = vx::Bundle::bundleNamed("PlatformUI")) return bundle->localizedString("Loading");
  return "Loading";
}

}  // namespace

ZDLoadingView::ZDLoadingView(const vx::Rect& /*frame*/) {
  const double width = vx::Screen::main()->bounds().size.width;
  setFrame({0, 0, width, 20});
  setBackgroundColor(vx::Color::clear());
  const auto textColor = N3(VXTheme::theme()->B1());

  indicator_ = std::make_shared<vx::ActivityIndicatorView>();
  indicator_->setFrame({width / 2 - 40, 0, 20, 20});
  indicator_->setColor(textColor);
  indicator_->startAnimating();
  addSubview(indicator_);

  label_ = std::make_shared<vx::Label>(vx::Rect{indicator_->frame().origin.x + 20 + 8, 0, 300, 20});
  label_->setBackgroundColor(vx::Color::clear());
  label_->setFont(vx::Font::systemFont(11));
  label_->setTextColor(textColor);
  label_->setText(platformLoadingText());
  addSubview(label_);
}
