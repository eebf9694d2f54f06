#pragma once
// The item of one tab: title, images for the normal and selected looks, and
// a badge.

#include <optional>
#include <string>

#include "vx/ui/BarButtonItem.h"

namespace vx {

class TabBarItem : public BarItem {
  VX_DECLARE_CLASS(TabBarItem, BarItem)

 public:
  TabBarItem() = default;
  TabBarItem(std::string title, ImageRef image, ImageRef selectedImage = nullptr);

  // The image when selected; the plain image when unset.
  const ImageRef& selectedImage() const { return selectedImage_; }
  void setSelectedImage(ImageRef image);
  // No badge when unset; an empty text shows a dot.
  const std::optional<std::string>& badgeValue() const { return badge_; }
  void setBadgeValue(std::optional<std::string> value);
  // Red when unset.
  std::optional<Color> badgeColor() const { return badgeColor_; }
  void setBadgeColor(std::optional<Color> color);
  Point titlePositionAdjustment() const { return titleOffset_; }
  void setTitlePositionAdjustment(Point offset);

 private:
  ImageRef selectedImage_;
  std::optional<std::string> badge_;
  std::optional<Color> badgeColor_;
  Point titleOffset_;
};

using TabBarItemRef = std::shared_ptr<TabBarItem>;

}  // namespace vx
