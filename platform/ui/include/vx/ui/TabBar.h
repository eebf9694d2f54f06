#pragma once
// The tab bar: one button per tab item along the bottom, the selected one
// drawn in the tint colour, badges over the buttons. A tap on a button
// reports the item to the bar's selection handler (the tab bar controller,
// which asks its delegate before switching).

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "vx/ui/TabBarItem.h"
#include "vx/ui/View.h"

namespace vx {

class TabBar;

// The button of one tab.
class TabBarButton : public View {
  VX_DECLARE_CLASS(TabBarButton, View)

 public:
  TabBarButton() = default;
  const TabBarItemRef& item() const { return item_; }
  void setItem(TabBarItemRef item);
  bool isSelected() const { return selected_; }
  void setSelected(bool selected);
  // The badge as shown (empty when none).
  std::optional<std::string> badgeText() const;

  void drawContent(Canvas& canvas, const Rect& rect) const override;
  DumpDescription debugDescriptionForDump() const override;
  std::string visibleText() const override;
  void touchesBegan(const TouchList& touches, const Event* event) override;
  void touchesEnded(const TouchList& touches, const Event* event) override;
  void touchesCancelled(const TouchList& touches, const Event* event) override {
    (void)touches, (void)event;
    pressed_ = false;
  }
  // A tap: tells the bar.
  bool performTap();

 private:
  friend class TabBar;
  TabBar* bar() const;
  Color contentColor() const;

  TabBarItemRef item_;
  bool selected_ = false;
  bool pressed_ = false;
};

class TabBar : public View {
  VX_DECLARE_CLASS(TabBar, View)

 public:
  static constexpr double kDefaultHeight = 49;

  TabBar();

  const std::vector<TabBarItemRef>& items() const { return items_; }
  void setItems(std::vector<TabBarItemRef> items, bool animated = false);
  TabBarItemRef selectedItem() const { return selected_; }
  void setSelectedItem(TabBarItemRef item);
  // Called when the person taps a button (not for setSelectedItem).
  void setItemTapHandler(std::function<void(TabBar&, const TabBarItemRef&)> handler) {
    tapHandler_ = std::move(handler);
  }

  // Look. The tint colours the selected item; unselectedItemTintColor the
  // others (grey when unset).
  std::optional<Color> unselectedItemTintColor() const { return unselectedTint_; }
  void setUnselectedItemTintColor(std::optional<Color> color);
  std::optional<Color> barTintColor() const { return barTint_; }
  virtual void setBarTintColor(std::optional<Color> color);
  const ImageRef& backgroundImage() const { return backgroundImage_; }
  virtual void setBackgroundImage(ImageRef image);
  const ImageRef& shadowImage() const { return shadowImage_; }
  virtual void setShadowImage(ImageRef image);
  bool isTranslucent() const { return translucent_; }
  virtual void setTranslucent(bool translucent) { translucent_ = translucent; }

  // Buttons, in item order (after layout).
  std::vector<std::shared_ptr<TabBarButton>> buttons() const;
  std::shared_ptr<TabBarButton> buttonForItem(const TabBarItem* item) const;

  void layoutSubviews() override;
  void tintColorDidChange() override;
  void drawContent(Canvas& canvas, const Rect& rect) const override;
  DumpDescription debugDescriptionForDump() const override { return {"TabBar", {}, {}}; }

 private:
  friend class TabBarButton;
  void buttonTapped(TabBarButton& button);
  void syncButtons();

  std::vector<TabBarItemRef> items_;
  TabBarItemRef selected_;
  std::vector<std::shared_ptr<TabBarButton>> buttons_;
  std::function<void(TabBar&, const TabBarItemRef&)> tapHandler_;
  std::optional<Color> unselectedTint_;
  std::optional<Color> barTint_;
  ImageRef backgroundImage_;
  ImageRef shadowImage_;
  bool translucent_ = true;
};

}  // namespace vx
