#pragma once
// What a screen puts in the navigation bar while it is on top: a title or
// a title view, items on the left and on the right, the back item that the
// next screen shows to come back here, and a prompt.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "vx/runtime/Class.h"
#include "vx/runtime/Object.h"
#include "vx/ui/BarButtonItem.h"

namespace vx {

class View;

class NavigationItem : public Object {
  VX_DECLARE_CLASS(NavigationItem, Object)

 public:
  NavigationItem() = default;
  explicit NavigationItem(std::string title) : title_(std::move(title)) {}

  const std::string& title() const { return title_; }
  void setTitle(std::string title);
  // Shown in place of the title when set.
  const std::shared_ptr<View>& titleView() const { return titleView_; }
  void setTitleView(std::shared_ptr<View> view);
  const std::string& prompt() const { return prompt_; }
  void setPrompt(std::string prompt);

  // The item shown by the screen above this one to come back; null: a back
  // button titled after this item (backButtonTitle when set).
  const BarButtonItemRef& backBarButtonItem() const { return backItem_; }
  void setBackBarButtonItem(BarButtonItemRef item);
  const std::optional<std::string>& backButtonTitle() const { return backButtonTitle_; }
  void setBackButtonTitle(std::optional<std::string> title);
  bool hidesBackButton() const { return hidesBackButton_; }
  void setHidesBackButton(bool hides, bool animated = false);
  // Left items normally replace the back button; with this set both show.
  bool leftItemsSupplementBackButton() const { return leftSupplementsBack_; }
  void setLeftItemsSupplementBackButton(bool value);

  // Left items from the left edge inwards, right items from the right edge
  // inwards.
  const std::vector<BarButtonItemRef>& leftBarButtonItems() const { return leftItems_; }
  void setLeftBarButtonItems(std::vector<BarButtonItemRef> items, bool animated = false);
  BarButtonItemRef leftBarButtonItem() const { return leftItems_.empty() ? nullptr : leftItems_.front(); }
  void setLeftBarButtonItem(BarButtonItemRef item, bool animated = false);
  const std::vector<BarButtonItemRef>& rightBarButtonItems() const { return rightItems_; }
  void setRightBarButtonItems(std::vector<BarButtonItemRef> items, bool animated = false);
  BarButtonItemRef rightBarButtonItem() const { return rightItems_.empty() ? nullptr : rightItems_.front(); }
  void setRightBarButtonItem(BarButtonItemRef item, bool animated = false);

  // The bar showing this item listens here.
  void setChangeListener(std::function<void()> listener);

 private:
  void changed() const {
    if (listener_) listener_();
  }
  void listenToItems();

  std::string title_;
  std::shared_ptr<View> titleView_;
  std::string prompt_;
  BarButtonItemRef backItem_;
  std::optional<std::string> backButtonTitle_;
  bool hidesBackButton_ = false;
  bool leftSupplementsBack_ = false;
  std::vector<BarButtonItemRef> leftItems_;
  std::vector<BarButtonItemRef> rightItems_;
  std::function<void()> listener_;
};

using NavigationItemRef = std::shared_ptr<NavigationItem>;

}  // namespace vx
