#pragma once
// An item of a rendered navigation bar: title, image, tints and the action
// run on a tap. Built directly or with a maker whose setters chain:
//
//   auto item = VXNaviBarItem::itemWithMaker([](VXNaviBarItemMaker& make) {
//     make.normalTitle("Save").normalTintColor(vx::Color::white());
//   });
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "vx/runtime/Class.h"
#include "vx/runtime/Object.h"
#include "vx/ui/Color.h"
#include "vx/ui/Font.h"
#include "vx/ui/Image.h"

namespace vx {
class BarButtonItem;
}

class VXNaviBarItem : public vx::Object {
  VX_DECLARE_CLASS(VXNaviBarItem, vx::Object)

 public:
  using Action = std::function<void(VXNaviBarItem& item)>;
  // status: 0 normal, 1 selected, 2 disabled.
  enum : std::int64_t { kStatusNormal = 0, kStatusSelect = 1, kStatusDisable = 2 };

  static std::shared_ptr<VXNaviBarItem> itemWithTitle(std::optional<std::string> title);
  // Null for a null block.
  static std::shared_ptr<VXNaviBarItem> itemWithMaker(const std::function<void(class VXNaviBarItemMaker&)>& block);

  std::optional<std::string> normalTitle;
  std::optional<vx::Color> normalTintColor;
  std::optional<vx::Color> disableTintColor;
  std::optional<vx::Font> titleFont;
  vx::ImageRef normalImage;
  std::int64_t status = kStatusNormal;
  bool userInteractionEnabled = true;
  std::int64_t tag = 0;
  std::string accessibilityIdentifier;
  Action action;

  // The stored select tint; else the normal tint at alpha 0.6; else none.
  std::optional<vx::Color> selectTintColor() const;
  void setSelectTintColor(std::optional<vx::Color> color) { selectTintColor_ = std::move(color); }

  // Runs the action as a tap would (nothing while disabled or not
  // interactive).
  void tap();
  // A platform bar button showing the item, whose tap runs tap().
  std::shared_ptr<vx::BarButtonItem> barButtonItem();

 private:
  std::optional<vx::Color> selectTintColor_;
};

class VXNaviBarItemMaker {
 public:
  VXNaviBarItemMaker() : item_(std::make_shared<VXNaviBarItem>()) {}
  const std::shared_ptr<VXNaviBarItem>& item() const { return item_; }
  void setItem(std::shared_ptr<VXNaviBarItem> item) { item_ = std::move(item); }

  VXNaviBarItemMaker& normalTitle(std::optional<std::string> title);
  VXNaviBarItemMaker& normalTintColor(std::optional<vx::Color> color);
  VXNaviBarItemMaker& selectTintColor(std::optional<vx::Color> color);
  VXNaviBarItemMaker& disableTintColor(std::optional<vx::Color> color);
  VXNaviBarItemMaker& titleFont(std::optional<vx::Font> font);
  VXNaviBarItemMaker& normalImage(vx::ImageRef image);
  VXNaviBarItemMaker& status(std::int64_t status);
  VXNaviBarItemMaker& userInteractionEnabled(bool enabled);
  VXNaviBarItemMaker& tag(std::int64_t tag);
  VXNaviBarItemMaker& accessibilityIdentifier(std::string identifier);
  VXNaviBarItemMaker& action(VXNaviBarItem::Action action);

 private:
  std::shared_ptr<VXNaviBarItem> item_;
};
