#include "VXSmartBusinessLibrary/VXThemeColors.h"

#include "VXOEMConfig_iOS/VXTheme.h"
#include "VXOEMConfig_iOS/VXThemeHelpers.h"
#include "VXUIKit/VXColorHelpers.h"

const std::shared_ptr<VXThemeColors>& VXThemeColors::sharedInstance() {
  static const auto instance = std::make_shared<VXThemeColors>();
  return instance;
}

VXThemeColors::VXThemeColors() {
  const auto theme = VXTheme::theme();
  statusColor_ = theme->status_bg_color();
  buttonHighlightColor_ = theme->primary_button_select_color();
  buttonNormalColor_ = theme->primary_button_bg_color();
  cellBgColor_ = theme->list_cell_bg_color();
  cellTitleColor_ = N1(theme->list_cell_bg_color());
  cellSubTitleColor_ = N2(theme->list_cell_bg_color());
  listBgColor_ = theme->list_bg_color();
  secondaryButtonBgColor_ = theme->secondary_button_bg_color();
  secondaryButtonFontColor_ = theme->secondary_button_font_color();
  secondaryButtonSelectColor_ = theme->secondary_button_select_color();
  buttonHighlightColorStr_ = vx_ARGBHexString(buttonHighlightColor_);
  buttonNormalColorStr_ = vx_ARGBHexString(buttonNormalColor_);
}
