#pragma once
// What the bar rendering reads of the appearance and the bar items, in one
// place: the appearance's bar-level defaults as one record, and the default
// items a screen answers.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "vx/ui/Color.h"
#include "vx/ui/Geometry.h"
#include "vx/ui/Image.h"

namespace vx {
class Layer;
}
class VXNaviBarAppearance;
class VXNaviBarItem;

namespace vx_navi_access {

struct BarDefaults {
  bool hidden = false;
  double alpha = 1;
  bool useAlphaInsteadHidden = true;
  double blurAlpha = 0;
  vx::AffineTransform transform = vx::AffineTransform::identity();
  double backgroundAlpha = 1;
  std::optional<vx::Color> backgroundColor = vx::Color::white();
  vx::ImageRef backgroundImage;
  std::shared_ptr<vx::Layer> backgroundLayer;
  std::optional<vx::Color> separatorColor = vx::Color::lightGray().withAlphaComponent(0.4);
  double separatorAlpha = 1;
  std::uint64_t popGestureType = 1;
  bool hitThrough = false;
};

BarDefaults barDefaults(const VXNaviBarAppearance& appearance);

// A title item that takes touches only when asked to.
std::shared_ptr<VXNaviBarItem> centerItem(const std::string& title, bool touchable);
std::shared_ptr<VXNaviBarItem> backItem();
std::shared_ptr<VXNaviBarItem> cancelItem();

}  // namespace vx_navi_access
