#pragma once
// Ready-named theme colours for list and button screens, so a screen asks
// for "the cell title colour" instead of naming a theme slot and a tone.
// Read from the theme once, when the shared object is made; any screen may
// overwrite a colour, and every screen then sees the change. Main thread
// for the setters; sharedInstance from any thread.

#include <memory>
#include <string>

#include "vx/ui/Color.h"

class VXThemeColors {
 public:
  // Made on first call from the current theme.
  static const std::shared_ptr<VXThemeColors>& sharedInstance();
  VXThemeColors();

#define VX_THEME_COLORS_PROPERTY(Type, name, Setter) \
  const Type& name() const { return name##_; }      \
  void Setter(Type value) { name##_ = std::move(value); }
  VX_THEME_COLORS_PROPERTY(vx::Color, statusColor, setStatusColor)
  VX_THEME_COLORS_PROPERTY(vx::Color, buttonHighlightColor, setButtonHighlightColor)
  VX_THEME_COLORS_PROPERTY(vx::Color, buttonNormalColor, setButtonNormalColor)
  VX_THEME_COLORS_PROPERTY(vx::Color, cellTitleColor, setCellTitleColor)
  VX_THEME_COLORS_PROPERTY(vx::Color, cellSubTitleColor, setCellSubTitleColor)
  VX_THEME_COLORS_PROPERTY(vx::Color, cellBgColor, setCellBgColor)
  VX_THEME_COLORS_PROPERTY(vx::Color, listBgColor, setListBgColor)
  VX_THEME_COLORS_PROPERTY(vx::Color, secondaryButtonFontColor, setSecondaryButtonFontColor)
  VX_THEME_COLORS_PROPERTY(vx::Color, secondaryButtonBgColor, setSecondaryButtonBgColor)
  VX_THEME_COLORS_PROPERTY(vx::Color, secondaryButtonSelectColor, setSecondaryButtonSelectColor)
  // "#aarrggbb" of the two button colours as they were when made.
  VX_THEME_COLORS_PROPERTY(std::string, buttonHighlightColorStr, setButtonHighlightColorStr)
  VX_THEME_COLORS_PROPERTY(std::string, buttonNormalColorStr, setButtonNormalColorStr)
#undef VX_THEME_COLORS_PROPERTY

 private:
  vx::Color statusColor_;
  vx::Color buttonHighlightColor_;
  vx::Color buttonNormalColor_;
  vx::Color cellTitleColor_;
  vx::Color cellSubTitleColor_;
  vx::Color cellBgColor_;
  vx::Color listBgColor_;
  vx::Color secondaryButtonFontColor_;
  vx::Color secondaryButtonBgColor_;
  vx::Color secondaryButtonSelectColor_;
  std::string buttonHighlightColorStr_;
  std::string buttonNormalColorStr_;
};
