#include "VXNavigationController/VXNaviItemAssembly.h"

#include <algorithm>
#include <functional>

#include "VXNavigationController/VXNaviBarAppearance.h"
#include "VXNavigationController/VXNaviBarItem.h"
#include "VXNavigationController/VXNaviRefreshing.h"
#include "VXNavigationController/VXNaviRender.h"
#include "VXUIKit/VXViewGeometry.h"
#include "vx/ui/NavigationController.h"
#include "vx/ui/NavigationItem.h"
#include "vx/ui/Screen.h"
#include "vx/ui/ViewController.h"

namespace {

const char kNaviItemFromVXNaviKey = 0;
const char kVXNaviActionDelegateKey = 0;

enum class Slot { back, left, right, center };

// The handler stored on a navigation controller, boxed as an object.
class StoredActionHandler : public vx::Object {
 public:
  explicit StoredActionHandler(std::shared_ptr<VXNaviItemActions> handler) : handler(std::move(handler)) {}
  std::shared_ptr<VXNaviItemActions> handler;
};

std::weak_ptr<vx::Object> weakNav(vx::NavigationController& nav) { return nav.weak_from_this(); }

vx::NavigationController* navOf(const std::weak_ptr<vx::Object>& weak) {
  return dynamic_cast<vx::NavigationController*>(weak.lock().get());
}

using ButtonAction = void (*)(vx::NavigationController&, vx::Control&);

ButtonAction actionOf(Slot slot) {
  switch (slot) {
    case Slot::back: return &_vx_backBtnAction;
    case Slot::left: return &_vx_leftBtnAction;
    case Slot::right: return &_vx_rightBtnAction;
    case Slot::center: return &_vx_centerBtnAction;
  }
  return nullptr;
}

std::shared_ptr<VXNaviBarItemAppearance> slotAppearance(const VXNaviBarAppearance& appearance, Slot slot) {
  switch (slot) {
    case Slot::back: return appearance.naviBarBackItem();
    case Slot::left: return appearance.naviBarLeftItem();
    case Slot::right: return appearance.naviBarRightItem();
    case Slot::center: return appearance.naviBarCenterItem();
  }
  return nullptr;
}

// A copy of the item completed from the screen's tints and the slot's
// appearance (steps shared by every slot, and by the back item's tests).
std::shared_ptr<VXNaviBarItem> completedCopy(vx::NavigationController& nav, vx::ViewController& screen,
                                             const VXNaviBarItem& item, Slot slot) {
  auto copy = item.copy();
  if (!copy->disableTintColor()) copy->setDisableTintColor(vx_naviPresentItemsDisableTintColor(screen));
  if (!copy->selectTintColor()) copy->setSelectTintColor(vx_naviPresentItemsSelectTintColor(screen));
  if (!copy->normalTintColor()) copy->setNormalTintColor(vx_naviPresentItemsNormalTintColor(screen));
  if (auto appearance = slotAppearance(vx_naviApperance(nav), slot)) copy->_mergeWithAppearance(*appearance);
  return copy;
}

// Text attributes of the view: C's replace the view's only when C has one;
// a view without one takes C's.
void passText(const std::string& own, const std::string& viewValue, const std::function<void(std::string)>& set) {
  if (!viewValue.empty() && own.empty()) return;
  set(own);
}

// The view that shows the completed copy, with touch area and accessibility
// set; null when nothing can be shown.
std::shared_ptr<vx::View> viewFor(vx::NavigationController& nav, const std::shared_ptr<VXNaviBarItem>& copy, Slot slot) {
  std::shared_ptr<vx::View> view = copy->customView();
  if (view) {
    if (auto button = std::dynamic_pointer_cast<VXNavigationBarCustomButton>(view)) {
      if (copy->accessibilityTraits() != kVXAccessibilityTraitNone) button->setAccessibilityTraits(copy->accessibilityTraits());
    }
  } else {
    auto button = VXNavigationBarCustomButton::buttonWithBarItem(copy);
    if (!button) return nullptr;
    const auto action = actionOf(slot);
    auto weak = weakNav(nav);
    button->addTarget(
        weak,
        [weak, action](vx::Control& sender) {
          if (auto* navi = navOf(weak)) action(*navi, sender);
        },
        vx::ControlEvent::touchUpInside);
    if (slot == Slot::center && !copy->userInteractionEnabled() &&
        copy->accessibilityTraits() == kVXAccessibilityTraitNone) {
      button->setAccessibilityTraits(kVXAccessibilityTraitHeader);
    }
    view = button;
  }

  if (slot != Slot::center) {
    const auto& extend = copy->hitExtend();
    if (extend == vx::EdgeInsets::zero()) {
      const auto size = view->frame().size;
      const double vertical = std::max((44 - size.height) / 2, 0.0);
      const double horizontal = std::max((44 - size.width) / 2, 0.0);
      setVx_hitExtend(*view, {vertical, horizontal, vertical, horizontal});
    } else if (!vx_naviInsetsUnset(extend)) {
      setVx_hitExtend(*view, extend);
    }
  }

  const std::string& identifier = copy->accessibilityIdentifier();
  if (slot == Slot::back || slot == Slot::center) {
    if (view->accessibilityIdentifier().empty() || !identifier.empty()) {
      view->setAccessibilityIdentifier(!identifier.empty() ? identifier
                                                           : (slot == Slot::back ? "vx_back" : "vx_center"));
    }
  } else {
    passText(identifier, view->accessibilityIdentifier(), [&](std::string v) { view->setAccessibilityIdentifier(std::move(v)); });
  }
  passText(copy->accessibilityLabel(), view->accessibilityLabel(), [&](std::string v) { view->setAccessibilityLabel(std::move(v)); });
  passText(copy->accessibilityValue(), view->accessibilityValue(), [&](std::string v) { view->setAccessibilityValue(std::move(v)); });
  passText(copy->accessibilityHint(), view->accessibilityHint(), [&](std::string v) { view->setAccessibilityHint(std::move(v)); });

  copy->setBarItemView(view);
  return view;
}

std::shared_ptr<VXBarButtonItem> barButtonFor(const std::shared_ptr<vx::View>& view, const VXNaviBarItem& copy,
                                              Slot slot) {
  auto item = std::make_shared<VXBarButtonItem>(view);
  item->setVx_leftEdge(copy.leftEdge());
  item->setVx_rightEdge(copy.rightEdge());
  item->setVx_offset(copy.offset());
  item->setEnabled(copy.status() != VXNaviBarItem::kStatusDisable);
  if (slot == Slot::back || slot == Slot::left) setVx_naviItemFromVXNavi(*item);
  return item;
}

// One left or right item; `first`: no item of the group produced yet.
std::shared_ptr<VXBarButtonItem> sideItem(vx::NavigationController& nav, vx::ViewController& screen,
                                          const VXNaviBarItem& item, Slot slot, bool first, bool hasBackItem) {
  auto copy = completedCopy(nav, screen, item, slot);
  const auto& appearance = vx_naviApperance(nav);
  if (slot == Slot::left && first && !hasBackItem && item.leftEdge() == kVXNaviUnset &&
      appearance.leftEdgeForFirstLeftItem() >= 0) {
    copy->setLeftEdge(appearance.leftEdgeForFirstLeftItem());
  }
  if (slot == Slot::right && first && item.rightEdge() == kVXNaviUnset && appearance.rightEdgeForLastRightItem() >= 0) {
    copy->setRightEdge(appearance.rightEdgeForLastRightItem());
  }
  auto view = viewFor(nav, copy, slot);
  if (!view) return nullptr;
  return barButtonFor(view, *copy, slot);
}

std::vector<std::shared_ptr<VXBarButtonItem>> sideItems(vx::NavigationController& nav, Slot slot, bool hasBackItem) {
  std::vector<std::shared_ptr<VXBarButtonItem>> result;
  auto top = nav.topViewController();
  if (!top) return result;
  auto items = slot == Slot::left ? vx_naviPresentLeftItems(*top) : vx_naviPresentRightItems(*top);
  // Right items are produced from the outermost (the last) inwards.
  if (slot == Slot::right) std::reverse(items.begin(), items.end());
  for (const auto& item : items) {
    if (!item) continue;
    if (item->isEraserItem()) {
      item->setBarItemView(nullptr);
      continue;
    }
    if (auto made = sideItem(nav, *top, *item, slot, result.empty(), hasBackItem)) result.push_back(std::move(made));
  }
  if (result.size() == 1 && result.front()->customView()->accessibilityIdentifier().empty()) {
    result.front()->customView()->setAccessibilityIdentifier(slot == Slot::left ? "vx_left" : "vx_right");
  }
  if (slot == Slot::right) std::reverse(result.begin(), result.end());
  return result;
}

// The smaller side of the main screen: 375 points or less is a small screen.
bool smallScreen() {
  auto screen = vx::Screen::main();
  const auto size = screen ? screen->bounds().size : vx::Size{375, 667};
  return std::min(size.width, size.height) <= 375;
}

std::vector<vx::BarButtonItemRef> group(const std::vector<std::shared_ptr<VXBarButtonItem>>& elements,
                                        std::uint64_t alignment) {
  auto container = VXNaviBarItemContainer::containerWithItems(elements, alignment);
  auto wrapper = std::make_shared<VXBarButtonItem>(container);
  wrapper->setVx_leftEdge(elements.front()->vx_leftEdge());
  wrapper->setVx_rightEdge(elements.back()->vx_rightEdge());
  auto space = std::make_shared<VXBarButtonItem>(vx::BarButtonSystemItem::fixedSpace);
  const double e = smallScreen() ? 8 : 12;
  const bool left = alignment == VXNaviBarItemContainer::kAlignmentLeft;
  space->setWidth(std::max(left ? wrapper->vx_leftEdge() : wrapper->vx_rightEdge(), 0.0));
  container->setTranslatesAutoresizingMaskIntoConstraints(false);
  container->setVx_layoutAlignmentInsets(left ? vx::EdgeInsets{0, e, 0, -e} : vx::EdgeInsets{0, -e, 0, e});
  setVx_naviItemFromVXNavi(*space);
  setVx_naviItemFromVXNavi(*wrapper);
  return {space, wrapper};
}

bool contains(const VXNaviBarItemList& items, const VXNaviBarItem* item) {
  return std::any_of(items.begin(), items.end(), [&](const VXNaviBarItemRef& own) { return own.get() == item; });
}

}  // namespace

// ---- Mark

bool vx_naviItemFromVXNavi(const vx::Object& object) { return object.associated(&kNaviItemFromVXNaviKey).asBool(); }

void setVx_naviItemFromVXNavi(vx::Object& object) { object.setAssociated(&kNaviItemFromVXNaviKey, vx::Value(true)); }

// ---- Builders

std::shared_ptr<VXBarButtonItem> _vx_backItem(vx::NavigationController& nav) {
  auto top = nav.topViewController();
  if (!top) return nullptr;
  auto item = vx_naviPresentBackItem(*top);
  if (!item) return nullptr;
  auto copy = completedCopy(nav, *top, *item, Slot::back);
  if (!vx_naviPresentEnableBackItem(*top) || copy->isEraserItem()) {
    copy->setBarItemView(nullptr);
    return nullptr;
  }
  auto view = viewFor(nav, copy, Slot::back);
  if (!view) return nullptr;
  return barButtonFor(view, *copy, Slot::back);
}

std::vector<std::shared_ptr<VXBarButtonItem>> _vx_leftItems(vx::NavigationController& nav, bool hasBackItem) {
  return sideItems(nav, Slot::left, hasBackItem);
}

std::vector<std::shared_ptr<VXBarButtonItem>> _vx_rightItems(vx::NavigationController& nav) {
  return sideItems(nav, Slot::right, false);
}

std::vector<vx::BarButtonItemRef> vx_leftUIBarItems(vx::NavigationController& nav) {
  std::vector<std::shared_ptr<VXBarButtonItem>> elements;
  auto back = _vx_backItem(nav);
  if (back) elements.push_back(back);
  for (auto& item : _vx_leftItems(nav, back != nullptr)) elements.push_back(std::move(item));
  if (elements.empty()) {
    auto placeholder = std::make_shared<VXBarButtonItem>(std::make_shared<vx::View>());
    placeholder->setIsPlaceholder(true);
    setVx_naviItemFromVXNavi(*placeholder);
    return {placeholder};
  }
  return group(elements, VXNaviBarItemContainer::kAlignmentLeft);
}

std::vector<vx::BarButtonItemRef> vx_rightUIBarItems(vx::NavigationController& nav) {
  auto elements = _vx_rightItems(nav);
  if (elements.empty()) return {};
  return group(elements, VXNaviBarItemContainer::kAlignmentRight);
}

std::shared_ptr<vx::View> vx_centerTitleView(vx::NavigationController& nav) {
  auto top = nav.topViewController();
  if (!top) return nullptr;
  auto item = vx_naviPresentCenterItem(*top);
  if (!item) return nullptr;
  auto copy = completedCopy(nav, *top, *item, Slot::center);
  auto view = viewFor(nav, copy, Slot::center);
  if (view) setVx_naviItemFromVXNavi(*view);
  return view;
}

// ---- Applying the groups

void _vx_refreshBackAndLeftItems(vx::NavigationController& nav) {
  if (!vx_refreshEnable(nav)) return;
  auto top = nav.topViewController();
  if (!top) return;
  auto& navigationItem = top->navigationItem();
  const auto& present = navigationItem.leftBarButtonItems();
  // Items another part of the application placed stay.
  if (!present.empty() && !vx_naviItemFromVXNavi(*present.front())) return;
  navigationItem.setLeftBarButtonItems(vx_leftUIBarItems(nav));
}

void _vx_refreshRightItem(vx::NavigationController& nav) {
  if (!vx_refreshEnable(nav)) return;
  auto top = nav.topViewController();
  if (!top) return;
  auto& navigationItem = top->navigationItem();
  auto items = vx_rightUIBarItems(nav);
  if (!items.empty()) {
    navigationItem.setRightBarButtonItems(std::move(items));
    return;
  }
  const auto& present = navigationItem.rightBarButtonItems();
  if (!present.empty() && vx_naviItemFromVXNavi(*present.back())) navigationItem.setRightBarButtonItems({});
}

void _vx_refreshCenterItem(vx::NavigationController& nav) {
  // A title shown here must follow later title changes.
  vx_naviInstallHooks();
  if (!vx_refreshEnable(nav)) return;
  auto top = nav.topViewController();
  if (!top) return;
  auto& navigationItem = top->navigationItem();
  if (auto view = vx_centerTitleView(nav)) {
    navigationItem.setTitleView(std::move(view));
    return;
  }
  if (navigationItem.titleView() && vx_naviItemFromVXNavi(*navigationItem.titleView())) {
    navigationItem.setTitleView(nullptr);
  }
}

// ---- Taps

namespace {

void routeTap(vx::NavigationController& nav, vx::Control& sender,
              void (VXNaviItemActions::*message)(const std::shared_ptr<VXNaviBarItem>&)) {
  auto* button = dynamic_cast<VXNavigationBarCustomButton*>(&sender);
  if (!button) return;
  // Held here: the handler may replace the bar and with it the button.
  auto item = button->barItem();
  auto handler = vx_naviItemActionHandler(nav);
  ((*handler).*message)(item);
}

}  // namespace

void _vx_backBtnAction(vx::NavigationController& nav, vx::Control& sender) {
  routeTap(nav, sender, &VXNaviItemActions::vx_backItemAction);
}
void _vx_leftBtnAction(vx::NavigationController& nav, vx::Control& sender) {
  routeTap(nav, sender, &VXNaviItemActions::vx_leftItemAction);
}
void _vx_centerBtnAction(vx::NavigationController& nav, vx::Control& sender) {
  routeTap(nav, sender, &VXNaviItemActions::vx_centerItemAction);
}
void _vx_rightBtnAction(vx::NavigationController& nav, vx::Control& sender) {
  routeTap(nav, sender, &VXNaviItemActions::vx_rightItemAction);
}

std::shared_ptr<VXNaviItemActions> vx_naviItemActionHandler(vx::NavigationController& nav) {
  if (auto stored = nav.associatedObject<StoredActionHandler>(&kVXNaviActionDelegateKey)) {
    if (stored->handler) return stored->handler;
  }
  return std::make_shared<VXNaviItemActionHandler>(&nav);
}

void setVx_naviItemActionHandler(vx::NavigationController& nav, std::shared_ptr<VXNaviItemActions> handler) {
  if (!handler) {
    nav.setAssociated(&kVXNaviActionDelegateKey, vx::Value());
    return;
  }
  nav.setAssociated(&kVXNaviActionDelegateKey, vx::Value(std::make_shared<StoredActionHandler>(std::move(handler))));
}

VXNaviItemActionHandler::VXNaviItemActionHandler(vx::NavigationController* nav) {
  if (nav) navi_ = nav->weak_from_this();
}

vx::NavigationController* VXNaviItemActionHandler::vx_navi() const { return navOf(navi_); }

namespace {

std::shared_ptr<vx::ViewController> topOf(const VXNaviItemActionHandler& handler) {
  auto* nav = handler.vx_navi();
  return nav ? nav->topViewController() : nullptr;
}

// Left, right and center: for the screen's own item its action comes
// first, for any other (a tapped copy) the screen's hook.
void sideTap(vx::ViewController& screen, const std::shared_ptr<VXNaviBarItem>& item, bool own, VXNaviScreenHook hook,
             void (VXNaviRenderScreen::*screenHook)(const std::shared_ptr<VXNaviBarItem>&)) {
  auto* answerer = vx_naviRespondsTo(screen, hook) ? vx_naviRenderScreen(screen) : nullptr;
  if (own && item->respondsToAction()) {
    item->performAction();
  } else if (answerer) {
    (answerer->*screenHook)(item);
  } else if (!own) {
    item->performAction();
  }
}

}  // namespace

void VXNaviItemActionHandler::vx_backItemAction(const std::shared_ptr<VXNaviBarItem>& item) {
  auto top = topOf(*this);
  if (!top) return;
  if (item && item->respondsToAction()) {
    item->performAction();
    return;
  }
  vx_naviBackItemAction(*top, item);
}

void VXNaviItemActionHandler::vx_leftItemAction(const std::shared_ptr<VXNaviBarItem>& item) {
  auto top = topOf(*this);
  if (!top || !item) return;
  const bool own = contains(vx_topBarLeftItems(*top), item.get()) || contains(vx_naviBarLeftItems(*top), item.get());
  sideTap(*top, item, own, VXNaviScreenHook::leftItemAction, &VXNaviRenderScreen::vx_naviLeftItemAction);
}

void VXNaviItemActionHandler::vx_rightItemAction(const std::shared_ptr<VXNaviBarItem>& item) {
  auto top = topOf(*this);
  if (!top || !item) return;
  const bool own = contains(vx_topBarRightItems(*top), item.get()) || contains(vx_naviBarRightItems(*top), item.get());
  sideTap(*top, item, own, VXNaviScreenHook::rightItemAction, &VXNaviRenderScreen::vx_naviRightItemAction);
}

void VXNaviItemActionHandler::vx_centerItemAction(const std::shared_ptr<VXNaviBarItem>& item) {
  auto top = topOf(*this);
  if (!top || !item) return;
  const bool own = vx_topBarCenterItem(*top).get() == item.get() || vx_naviBarCenterItem(*top).get() == item.get();
  sideTap(*top, item, own, VXNaviScreenHook::centerItemAction, &VXNaviRenderScreen::vx_naviCenterItemAction);
}
