#include "VXTabBarController/VXTabBarController.h"

#include "vx/runtime/Class.h"
#include "vx/sys/DispatchQueue.h"
#include "vx/ui/AlertController.h"
#include "vx/ui/Window.h"

namespace {

bool isZero(vx::Point p) { return p.x == 0 && p.y == 0; }
bool isZero(const vx::EdgeInsets& i) { return i.top == 0 && i.left == 0 && i.bottom == 0 && i.right == 0; }

double keyWindowBottomInset() {
  auto window = vx::Window::keyWindow();
  return window ? window->windowSafeAreaInsets().bottom : 0;
}

}  // namespace

// ---- VXTabBarItem

void VXTabBarItem::setBadgeValue(std::optional<std::string> badge) {
  if (auto delegate = vx_delegate(); delegate && !delegate->vx_tabBarItemShouldSetBadge(*this, badge)) return;
  auto attribute = this->attribute();
  VXTabBadgeViewProtocol* badgeView = attribute ? attribute->customBadgeViewProtocol() : nullptr;
  if (badgeView) {
    badgeView->vx_setBadgeValue(badge, attribute);
  } else {
    vx::TabBarItem::setBadgeValue(badge);
  }
  if (attribute) attribute->setBadgeValue(std::move(badge));
}

// ---- VXTabBarController

VXTabBarController::VXTabBarController() : vx::TabBarController(std::make_shared<VXTabBar>()) {
  customTabbar_ = std::static_pointer_cast<VXTabBar>(tabBarRef());
  tabBarHeight_ = vx::TabBar::kDefaultHeight + keyWindowBottomInset();
}

void VXTabBarController::defineClass(vx::ClassBuilder<VXTabBarController>& c) {
  c.adopts<VXTabBarControllerProtocol>();
}

vx::Status VXTabBarControllerRegisterClasses() {
  auto& registry = vx::ClassRegistry::shared();
  for (const vx::ClassInfo* cls : {&VXTabBarController::staticClass(), &VXTabBar::staticClass(),
                                   &VXTabBarItem::staticClass(), &VXTabButton::staticClass()}) {
    if (auto status = registry.registerClass(*cls); !status.ok()) return status;
  }
  return vx::okStatus();
}

void VXTabBarController::viewDidLoad() {
  vx::TabBarController::viewDidLoad();
  view()->setBackgroundColor(vx::Color::white());
  setDelegate({});
  setAutomaticallyAdjustsScrollViewInsets(false);
}

void VXTabBarController::setDelegate(std::weak_ptr<vx::TabBarControllerDelegate> delegate) {
  auto self = std::dynamic_pointer_cast<vx::TabBarControllerDelegate>(weak_from_this().lock());
  auto wanted = delegate.lock();
  if (wanted && wanted != self) return;
  vx::TabBarController::setDelegate(self);
}

void VXTabBarController::setTabBarHeight(double height) {
  tabBarHeight_ = height;
  if (auto view = viewIfLoaded()) view->setNeedsLayout();
}

void VXTabBarController::layoutChildViews() {
  vx::TabBarController::layoutChildViews();
  auto view = viewIfLoaded();
  if (!view || tabBarHeight_ <= 0) return;
  vx::Rect frame = customTabbar_->frame();
  frame.size.height = tabBarHeight_;
  frame.origin.y = view->bounds().height() - tabBarHeight_;
  customTabbar_->setFrame(frame);
}

void VXTabBarController::viewWillAppear(bool animated) {
  vx::TabBarController::viewWillAppear(animated);
  if (tabBarDidSetup_) return;
  setupTabItems();
  tabBarSetupFinish();
  setupDefaultSelect();
}

void VXTabBarController::reloadData() {
  if (!tabBarDidSetup_) return;
  setupTabItems();
  tabBarSetupFinish();
}

VXTabItemAttributeRef VXTabBarController::itemAttributeAtIndex(std::size_t index) const {
  return index < itemAttributes_.size() ? itemAttributes_[index] : nullptr;
}

VXTabItemAttributeRef VXTabBarController::itemAttributeOfViewController(const vx::ViewController* controller) const {
  const auto& children = viewControllers();
  for (std::size_t i = 0; i < children.size(); ++i) {
    if (children[i].get() == controller) return itemAttributeAtIndex(i);
  }
  return nullptr;
}

std::shared_ptr<vx::ViewController> VXTabBarController::childViewControllerAtIndex(std::size_t index) const {
  const auto& children = viewControllers();
  return index < children.size() ? children[index] : nullptr;
}

std::shared_ptr<VXTabButton> VXTabBarController::customTabButtonAtIndex(std::size_t index) const {
  return customTabbar_->customTabButtonAtTabIndex(index);
}

std::shared_ptr<vx::View> VXTabBarController::systemTabButtonAtIndex(std::size_t index) const {
  return customTabbar_->systemTabButtonAtTabIndex(index);
}

void VXTabBarController::setupTabItems() {
  customTabbar_->removeAllCustomButton();
  customTabbar_->removeAllCustomBageView();
  auto dataSource = vx_dataSource();
  if (!dataSource) return;
  itemAttributes_ = dataSource->vx_tabItemAttributes();
  std::erase(itemAttributes_, nullptr);
  std::vector<std::shared_ptr<vx::ViewController>> children;
  for (std::size_t i = 0; i < itemAttributes_.size(); ++i) {
    itemAttributes_[i]->setI_index(i);
    children.push_back(childViewControllerFromItemAttribute(itemAttributes_[i]));
  }
  const std::size_t remembered = selectedIndex();
  if (children.empty()) {
    // One empty placeholder tab rather than a bar without tabs.
    auto placeholder = std::make_shared<vx::ViewController>();
    placeholder->setTabBarItem(std::make_shared<VXTabBarItem>());
    children.push_back(std::move(placeholder));
  }
  setViewControllers(std::move(children));
  setSelectedIndex(remembered);
}

std::shared_ptr<vx::ViewController> VXTabBarController::childViewControllerFromItemAttribute(
    const VXTabItemAttributeRef& attribute) {
  std::shared_ptr<vx::ViewController> child =
      attribute->viewController() ? attribute->viewController() : std::make_shared<vx::ViewController>();
  if (auto delegate = vx_delegate()) delegate->vx_tabBarWillAdd(*this, child, attribute);

  auto item = std::make_shared<VXTabBarItem>();
  item->setAttribute(attribute);
  item->setVx_delegate(std::dynamic_pointer_cast<VXTabBarItemDelegate>(weak_from_this().lock()));
  item->setTabIndex(attribute->tabIndex());
  item->setAccessibilityIdentifier(attribute->accessibilityIdentifier());
  item->setTitle(attribute->itemTitle());
  item->setTitlePositionAdjustment(isZero(attribute->titleOffset()) ? itemTitleOffset_ : attribute->titleOffset());

  if (const auto& button = attribute->customButton()) {
    // The bar places the button; the item shows no images and no badge.
    if (button->accessibilityIdentifier().empty()) button->setAccessibilityIdentifier(attribute->accessibilityIdentifier());
  } else {
    item->setSelectedImage(attribute->selectedImage());
    item->setImage(attribute->normalImage());
    // Once the item is in place, so that the badge passes its checks.
    std::weak_ptr<VXTabBarItem> weakItem = item;
    std::weak_ptr<VXTabItemAttribute> weakAttribute = attribute;
    vx::DispatchQueue::main()->async([weakItem, weakAttribute] {
      auto target = weakItem.lock();
      auto source = weakAttribute.lock();
      if (target && source) target->setBadgeValue(source->badgeValue());
    });
    if (attribute->badgeColor()) item->setBadgeColor(attribute->badgeColor());
    item->setImageInsets(isZero(attribute->imageInsets()) ? itemImageInsets_ : attribute->imageInsets());
  }
  child->setTabBarItem(item);
  return child;
}

void VXTabBarController::applyTitleAttributes(vx::ControlState state, const vx::TextAttributes& attributes) {
  customTabbar_->setTitleTextAttributes(state, attributes);
}

void VXTabBarController::tabBarSetupFinish() {
  tabBarDidSetup_ = true;
  auto delegate = vx_delegate();
  if (!delegate) return;
  if (auto normal = delegate->vx_tabItemTitleTextAttributesForState(vx::ControlState::normal)) {
    applyTitleAttributes(vx::ControlState::normal, *normal);
  }
  auto selected = delegate->vx_tabItemTitleTextAttributesForState(vx::ControlState::selected);
  if (!selected || *selected == vx::TextAttributes()) {
    selected = vx::TextAttributes();
    selected->foregroundColor = vx::Color::red();
  }
  applyTitleAttributes(vx::ControlState::selected, *selected);
}

bool VXTabBarController::itemCanBeSelect(const VXTabItemAttributeRef& attribute) {
  if (!attribute) return false;
  if (auto delegate = vx_delegate()) {
    if (auto answer = delegate->vx_tabBarChildControllerCanBeSelected(*this, attribute->viewController(), attribute)) {
      return *answer;
    }
  }
  return attribute->viewController() != nullptr;
}

void VXTabBarController::setupDefaultSelect() {
  if (itemAttributes_.empty()) return;
  const std::size_t count = viewControllers().size();
  std::size_t index = 0;
  if (auto delegate = vx_delegate()) {
    if (auto wanted = delegate->vx_defaultTabIndex(); wanted && *wanted < count) index = *wanted;
  }
  if (!itemCanBeSelect(itemAttributeAtIndex(index))) {
    for (std::size_t i = 0; i < count; ++i) {
      if (i != index && itemCanBeSelect(itemAttributeAtIndex(i))) {
        index = i;
        break;
      }
    }
  }
  setSelectedIndex(index);
}

bool VXTabBarController::shouldSelectViewController(vx::TabBarController&, vx::ViewController& controller) {
  auto attribute = itemAttributeOfViewController(&controller);
  if (auto delegate = vx_delegate()) {
    if (auto answer = delegate->vx_tabBarShouldShow(*this, attribute ? attribute->viewController() : nullptr,
                                                    attribute)) {
      return *answer;
    }
  }
  vxSetTabBarItemBadgeValue(controller.tabBarItem(), std::nullopt);
  return attribute && attribute->viewController();
}

void VXTabBarController::didSelectViewController(vx::TabBarController&, vx::ViewController& controller) {
  customTabbar_->refreshCustomBtnState();
  if (auto delegate = vx_delegate()) {
    delegate->vx_tabBarDidSelect(*this, controller.sharedController(), itemAttributeOfViewController(&controller));
  }
}

bool VXTabBarController::vx_tabBarItemShouldSetBadge(VXTabBarItem& item, const std::optional<std::string>& badge) {
  auto attribute = item.attribute();
  if (auto delegate = vx_delegate()) {
    if (auto answer = delegate->vx_tabBarShouldSetBadge(*this, badge, attribute ? attribute->viewController() : nullptr,
                                                        attribute)) {
      return *answer;
    }
  }
  // A tab with its own button shows no system badge unless someone agrees.
  return !(attribute && attribute->customButton());
}

vx::ViewController* VXTabBarController::vx_childVCForStatusBar() const { return selectedViewController().get(); }

const vx::ViewController* VXTabBarController::orientationSource() const {
  auto presented = presentedViewController();
  if (presented && !dynamic_cast<vx::AlertController*>(presented.get()) && !presented->isBeingDismissed()) {
    return presented.get();
  }
  return selectedViewController().get();
}

bool VXTabBarController::shouldAutorotate() const {
  const auto* source = orientationSource();
  return source ? source->shouldAutorotate() : vx::TabBarController::shouldAutorotate();
}

unsigned VXTabBarController::supportedInterfaceOrientations() const {
  const auto* source = orientationSource();
  return source ? source->supportedInterfaceOrientations() : vx::TabBarController::supportedInterfaceOrientations();
}

vx::InterfaceOrientation VXTabBarController::preferredInterfaceOrientationForPresentation() const {
  const auto* source = orientationSource();
  return source ? source->preferredInterfaceOrientationForPresentation()
                : vx::TabBarController::preferredInterfaceOrientationForPresentation();
}
