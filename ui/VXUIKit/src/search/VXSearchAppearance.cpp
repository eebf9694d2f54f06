#include "VXUIKit/VXSearchAppearance.h"

namespace {
std::shared_ptr<VXSearchAppearance>& sharedSearchAppearance() {
  static std::shared_ptr<VXSearchAppearance> shared;
  return shared;
}
}  // namespace

VXSearchAppearance::VXSearchAppearance()
    : searchTableBackgroundColor_(VXSearchBarAppearance::themeColors().appBackground) {}

std::shared_ptr<VXSearchAppearance> VXSearchAppearance::appearance() {
  auto& shared = sharedSearchAppearance();
  if (!shared) shared = std::make_shared<VXSearchAppearance>();
  return shared;
}

void VXSearchAppearance::resetForTesting() {
  sharedSearchAppearance().reset();
  VXSearchBarAppearance::resetForTesting();
}

std::shared_ptr<VXSearchBarAppearance> VXSearchAppearance::searchBarAppearance() {
  if (searchBarAppearance_) return searchBarAppearance_;
  const auto theme = VXSearchBarAppearance::themeColors();
  auto bar = std::make_shared<VXSearchBarAppearance>();
  searchBarBoundsInsets_ = {12, 0, 0, 0};
  bar->searchFieldInsets = {10, 2, -2, 2};
  bar->cancelButtonInsets = {6, -2, -6, 2};
  bar->separatorHeight = 0.5;
  bar->separatorColor = theme.textColor(theme.appBackground, 7);
  bar->searchFieldCorner = 14;
  bar->searchTextFont = vx::Font::systemFont(14);
  bar->searchTextColor = theme.textColor(theme.appBackground, 1);
  bar->cancelButtonFont = vx::Font::systemFont(16);
  bar->cancelButtonNormalColor = theme.textColor(theme.appBackground, 1);
  bar->cancelButtonDisableColor = bar->cancelButtonNormalColor->withAlphaComponent(0.4);
  searchBarAppearance_ = bar;
  return bar;
}

vx::Status VXUIKitRegisterClasses() {
  return vx::ClassRegistry::shared().registerClass<VXSearchListViewController>();
}
