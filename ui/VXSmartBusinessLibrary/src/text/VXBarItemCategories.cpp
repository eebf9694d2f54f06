#include "VXSmartBusinessLibrary/VXBarItemCategories.h"

#include "VXOEMConfig_iOS/VXTheme.h"
#include "vx/sys/Bundle.h"

namespace {

std::string platformSaveTitle() {
  if (auto bundle = vx::Bundle::bundleNamed(kVXPlatformStringsBundleName)) {
    return bundle->localizedString("Save", "Save", "");
  }
  return "Save";
}

}  // namespace

std::shared_ptr<VXNaviBarItem> saveItem(std::optional<std::string> title) {
  const std::string shown = title ? std::move(*title) : platformSaveTitle();
  const auto tint = VXTheme::theme()->primary_button_bg_color();
  return VXNaviBarItem::itemWithMaker([&](VXNaviBarItemMaker& make) { make.normalTitle(shown).normalTintColor(tint); });
}
