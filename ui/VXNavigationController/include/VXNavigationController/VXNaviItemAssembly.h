#pragma once
// How a navigation controller turns its top screen's effective bar items
// into the platform navigation item: the left group (back item and left
// items in one container), the right group and the title view; how it puts
// them there without disturbing items other code placed; and where a tap on
// a rendered item goes.
//
// Every item is rendered from a copy, completed from the screen's tints and
// the slot's appearance, shown as its custom view or as a generated button,
// given a touch area of at least 44 by 44 points and accessibility
// attributes. When these run is decided by the refresh hooks
// (VXNaviRefreshing.h), which call the _vx_refresh* operations. Main thread
// only.
#include <memory>
#include <vector>

#include "VXNavigationController/VXNaviItemButton.h"

namespace vx {
class Control;
class NavigationController;
class Object;
class View;
}  // namespace vx
class VXNaviBarItem;

// ---- The renderer's mark ("kNaviItemFromVXNaviKey"): on every bar button
// item and title view the renderer places. Of what it finds in a navigation
// item it replaces or clears only what carries it.
bool vx_naviItemFromVXNavi(const vx::Object& object);
void setVx_naviItemFromVXNavi(vx::Object& object);

// ---- Builders, for the top screen of `nav`
// [fixed space, item holding a container of the back and left items], or
// one placeholder item.
std::vector<vx::BarButtonItemRef> vx_leftUIBarItems(vx::NavigationController& nav);
std::shared_ptr<VXBarButtonItem> _vx_backItem(vx::NavigationController& nav);
// The left items; `hasBackItem`: a back item precedes them. Empty: none.
std::vector<std::shared_ptr<VXBarButtonItem>> _vx_leftItems(vx::NavigationController& nav, bool hasBackItem);
// [fixed space, item holding a container of the right items], or empty.
std::vector<vx::BarButtonItemRef> vx_rightUIBarItems(vx::NavigationController& nav);
// The right items in the screen's order; empty: none.
std::vector<std::shared_ptr<VXBarButtonItem>> _vx_rightItems(vx::NavigationController& nav);
// The title view of the center item, or null.
std::shared_ptr<vx::View> vx_centerTitleView(vx::NavigationController& nav);

// ---- Taps of the rendered buttons (their touch-up-inside actions). Only a
// VXNavigationBarCustomButton sender counts; its item (the rendered copy)
// goes to the navigation controller's action handler.
void _vx_backBtnAction(vx::NavigationController& nav, vx::Control& sender);
void _vx_leftBtnAction(vx::NavigationController& nav, vx::Control& sender);
void _vx_centerBtnAction(vx::NavigationController& nav, vx::Control& sender);
void _vx_rightBtnAction(vx::NavigationController& nav, vx::Control& sender);

// What a tap on a rendered item does.
class VXNaviItemActions {
 public:
  virtual ~VXNaviItemActions() = default;
  virtual void vx_backItemAction(const std::shared_ptr<VXNaviBarItem>& item) = 0;
  virtual void vx_leftItemAction(const std::shared_ptr<VXNaviBarItem>& item) = 0;
  virtual void vx_rightItemAction(const std::shared_ptr<VXNaviBarItem>& item) = 0;
  virtual void vx_centerItemAction(const std::shared_ptr<VXNaviBarItem>& item) = 0;
};

// The default handler: the item's own action or the top screen's hook.
// For the back item the action wins; for the others the screen's hook wins
// unless the item is the screen's own object (a tapped button shows a copy,
// so on a tap the hook, when the screen has one, decides).
class VXNaviItemActionHandler : public VXNaviItemActions {
 public:
  explicit VXNaviItemActionHandler(vx::NavigationController* nav);
  vx::NavigationController* vx_navi() const;

  void vx_backItemAction(const std::shared_ptr<VXNaviBarItem>& item) override;
  void vx_leftItemAction(const std::shared_ptr<VXNaviBarItem>& item) override;
  void vx_rightItemAction(const std::shared_ptr<VXNaviBarItem>& item) override;
  void vx_centerItemAction(const std::shared_ptr<VXNaviBarItem>& item) override;

 private:
  std::weak_ptr<vx::Object> navi_;
};

// The handler stored on the navigation controller ("kVXNaviActionDelegateKey"),
// else a new default handler for this one message.
std::shared_ptr<VXNaviItemActions> vx_naviItemActionHandler(vx::NavigationController& nav);
void setVx_naviItemActionHandler(vx::NavigationController& nav, std::shared_ptr<VXNaviItemActions> handler);
