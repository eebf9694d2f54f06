#pragma once
// The navigation bar: a stack of navigation items of which the top one is
// shown (title or title view, left and right items, and a back button
// titled after the item below unless the top item hides it or its left
// items replace it). Also the plain toolbar a navigation controller can
// show at the bottom.
//
// Item views are made by the bar and kept for as long as their item is
// shown, so that a test can find and tap them; they follow changes made to
// the items.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "vx/ui/AttributedString.h"
#include "vx/ui/BarButtonItem.h"
#include "vx/ui/NavigationItem.h"
#include "vx/ui/View.h"

namespace vx {

// The view that shows one bar button item (or the back button). A tap on
// it (touch down and up inside) runs the item's action.
class BarButtonView : public View {
  VX_DECLARE_CLASS(BarButtonView, View)

 public:
  BarButtonView() = default;

  const BarButtonItemRef& item() const { return item_; }
  void setItem(BarButtonItemRef item);
  // The back button has no item; it shows a text and calls this.
  void setBackButton(std::string title, std::function<void()> onTap);
  bool isBackButton() const { return static_cast<bool>(backAction_); }
  bool isHighlighted() const { return highlighted_; }
  bool isEnabled() const;
  std::string title() const;
  void setTitleAttributes(TextAttributes attributes) { attributes_ = std::move(attributes); setNeedsDisplay(); }

  // What a tap does; false when the button is disabled.
  bool performTap();

  Size sizeThatFits(Size size) const override;
  void layoutSubviews() override;
  void drawContent(Canvas& canvas, const Rect& rect) const override;
  DumpDescription debugDescriptionForDump() const override;
  std::string visibleText() const override;
  void touchesBegan(const TouchList& touches, const Event* event) override;
  void touchesEnded(const TouchList& touches, const Event* event) override;
  void touchesCancelled(const TouchList& touches, const Event* event) override;

 private:
  Color contentColor() const;

  BarButtonItemRef item_;
  std::string backTitle_;
  std::function<void()> backAction_;
  TextAttributes attributes_;
  bool highlighted_ = false;
};

// The title shown in the middle of a bar (when the item has no title view).
class BarTitleView : public View {
  VX_DECLARE_CLASS(BarTitleView, View)

 public:
  BarTitleView() = default;
  const std::string& text() const { return text_; }
  void setText(std::string text);
  void setAttributes(TextAttributes attributes);
  Size sizeThatFits(Size size) const override;
  void drawContent(Canvas& canvas, const Rect& rect) const override;
  DumpDescription debugDescriptionForDump() const override;
  std::string visibleText() const override { return text_; }

 private:
  Font font() const;
  std::string text_;
  TextAttributes attributes_;
};

class NavigationBar : public View {
  VX_DECLARE_CLASS(NavigationBar, View)

 public:
  static constexpr double kDefaultHeight = 44;

  NavigationBar();
  ~NavigationBar() override;

  // ---- Items
  const std::vector<NavigationItemRef>& items() const { return items_; }
  void setItems(std::vector<NavigationItemRef> items, bool animated = false);
  void pushItem(NavigationItemRef item, bool animated = false);
  NavigationItemRef popItem(bool animated = false);
  NavigationItemRef topItem() const { return items_.empty() ? nullptr : items_.back(); }
  NavigationItemRef backItem() const { return items_.size() < 2 ? nullptr : items_[items_.size() - 2]; }
  // Runs when the back button is tapped (the navigation controller pops).
  void setBackButtonHandler(std::function<void()> handler) { backHandler_ = std::move(handler); }

  // ---- Look. Virtual so that a bar of the application's own can take
  // over how these reach the screen.
  bool isTranslucent() const { return translucent_; }
  virtual void setTranslucent(bool translucent);
  std::optional<Color> barTintColor() const { return barTint_; }
  virtual void setBarTintColor(std::optional<Color> color);
  const ImageRef& backgroundImage() const { return backgroundImage_; }
  virtual void setBackgroundImage(ImageRef image);
  const ImageRef& shadowImage() const { return shadowImage_; }
  virtual void setShadowImage(ImageRef image);
  const TextAttributes& titleTextAttributes() const { return titleAttributes_; }
  virtual void setTitleTextAttributes(TextAttributes attributes);
  bool prefersLargeTitles() const { return largeTitles_; }
  void setPrefersLargeTitles(bool value) { largeTitles_ = value; }

  // ---- The views shown now (after layout)
  std::shared_ptr<BarButtonView> backButtonView() const { return backView_; }
  std::shared_ptr<View> titleView() const;
  std::vector<std::shared_ptr<View>> leftItemViews() const;
  std::vector<std::shared_ptr<View>> rightItemViews() const;
  // The hairline along the bottom edge.
  const std::shared_ptr<View>& shadowView() const { return shadowView_; }
  // The background layer (bar tint or background image).
  const std::shared_ptr<View>& backgroundView() const { return backgroundView_; }

  Size sizeThatFits(Size size) const override;
  void layoutSubviews() override;
  void tintColorDidChange() override;
  DumpDescription debugDescriptionForDump() const override;
  std::string visibleText() const override;
  void drawContent(Canvas& canvas, const Rect& rect) const override;

 private:
  void itemsChanged();
  void rebuild();
  std::shared_ptr<View> viewForItem(const BarButtonItemRef& item);
  void listen(const NavigationItemRef& item);

  std::vector<NavigationItemRef> items_;
  std::function<void()> backHandler_;
  bool translucent_ = true;
  std::optional<Color> barTint_;
  ImageRef backgroundImage_;
  ImageRef shadowImage_;
  TextAttributes titleAttributes_;
  bool largeTitles_ = false;

  std::shared_ptr<View> backgroundView_;
  std::shared_ptr<View> shadowView_;
  std::shared_ptr<BarButtonView> backView_;
  std::shared_ptr<BarTitleView> titleLabel_;
  std::shared_ptr<View> customTitleView_;
  std::vector<std::pair<BarButtonItemRef, std::shared_ptr<View>>> left_, right_;
  bool rebuilding_ = false;
};

// A row of bar button items along the bottom of a navigation controller.
class Toolbar : public View {
  VX_DECLARE_CLASS(Toolbar, View)

 public:
  static constexpr double kDefaultHeight = 44;
  Toolbar() = default;
  const std::vector<BarButtonItemRef>& items() const { return items_; }
  void setItems(std::vector<BarButtonItemRef> items, bool animated = false);
  std::optional<Color> barTintColor() const { return barTint_; }
  void setBarTintColor(std::optional<Color> color);
  void layoutSubviews() override;
  DumpDescription debugDescriptionForDump() const override { return {"Toolbar", {}, {}}; }

 private:
  std::vector<BarButtonItemRef> items_;
  std::vector<std::shared_ptr<View>> views_;
  std::optional<Color> barTint_;
};

}  // namespace vx
