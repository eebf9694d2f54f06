#pragma once
// The look every navigation bar of the application takes: the bar's
// background, the separator along its bottom edge and the tints of the back,
// left and centre items. The application sets it once at launch from the
// theme; bars read it whenever they are drawn, so a later change reaches the
// bars shown afterwards.
#include <memory>
#include <mutex>
#include <optional>

#include "vx/ui/Color.h"

// Tints of one kind of bar item.
struct VXNaviBarItemAppearance {
  std::optional<vx::Color> normalTintColor;
  std::optional<vx::Color> disableTintColor;
  std::optional<vx::Color> selectTintColor;
  friend bool operator==(const VXNaviBarItemAppearance&, const VXNaviBarItemAppearance&) = default;
};

class VXNaviBarAppearance {
 public:
  static VXNaviBarAppearance& shareAppearance();
  // Back to the built-in look (between tests).
  void resetForTesting();

  std::optional<vx::Color> naviBarBackgroundColor() const;
  void setNaviBarBackgroundColor(std::optional<vx::Color> color);
  // 0 hides the separator; values are clamped to 0..1.
  double naviBarSeparatorAlpha() const;
  void setNaviBarSeparatorAlpha(double alpha);

  // Copies: change one and write it back with the setter.
  VXNaviBarItemAppearance naviBarBackItem() const;
  void setNaviBarBackItem(const VXNaviBarItemAppearance& item);
  VXNaviBarItemAppearance naviBarLeftItem() const;
  void setNaviBarLeftItem(const VXNaviBarItemAppearance& item);
  VXNaviBarItemAppearance naviBarCenterItem() const;
  void setNaviBarCenterItem(const VXNaviBarItemAppearance& item);

 private:
  mutable std::mutex mutex_;
  std::optional<vx::Color> background_;
  double separatorAlpha_ = 1;
  VXNaviBarItemAppearance back_, left_, center_;
};
