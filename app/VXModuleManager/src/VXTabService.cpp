#include "VXModuleManager/VXTabService.h"

#include <cstdio>
#include <map>

#include "VXModuleManager/VXModuleConfig.h"
#include "VXModuleManager/VXModuleMixBridge.h"
#include "vx/sys/Bundle.h"
#include "vx/ui/NavigationController.h"
#include "vx/ui/TabBarController.h"
#include "vx/ui/TabBarItem.h"
#include "vx/ui/ViewController.h"

namespace {

constexpr const char* kTabBarConfigKeyPath = "tabBar";
constexpr const char* kDefaultTabBarControllerClass = "VXTabBarController";
constexpr const char* kNoTabControllerReason =
    "no tab controller conforms to VXTabBarControllerProtocol; name one in config_modules.json under the key "
    "\"tabBar\"\nif you want to disable this exception, add 'VXModuleManager_Enable_Exception = NO' to your "
    "info.plist";

// A core service as its class, also when a hook proxy stands in for it.
template <class I>
std::shared_ptr<I> unwrappedService() {
  vx::ObjectRef service = VXModuleCenter::serviceOf<I>();
  if (auto proxy = std::dynamic_pointer_cast<VXServiceHookProxy>(service)) service = proxy->nativeImpl();
  return std::dynamic_pointer_cast<I>(service);
}

bool runsInApplicationExtension() {
  auto bundle = vx::Bundle::main();
  if (!bundle) return false;
  const vx::Value extension = bundle->objectForInfoDictionaryKey("NSExtension");
  return extension.isDictionary() && !extension["NSExtensionPointIdentifier"].isNull();
}

std::string tabIdentifier(std::size_t module, std::size_t tab) {
  char text[64];
  if (tab == 0) {
    std::snprintf(text, sizeof text, "vx_tab_%zu", module);
  } else {
    std::snprintf(text, sizeof text, "vx_tab_%zu_%zu", module, tab);
  }
  return text;
}

std::map<std::uint32_t, vx::TextAttributes>& appearanceTable() {
  static std::map<std::uint32_t, vx::TextAttributes> table;
  return table;
}

}  // namespace

// ---- Shared helpers

bool vxTabModuleMatches(const vx::ClassInfo* candidate, const vx::ClassInfo* module) {
  if (!candidate || !module) return false;
  return candidate == module || candidate->name() == module->name();
}

void vxSetTabBarItemBadgeValue(vx::TabBarItem& item, std::optional<std::string> badge) {
  if (auto* checking = dynamic_cast<VXTabBarItemBadgeChecking*>(&item)) {
    checking->setCheckedBadgeValue(std::move(badge));
  } else {
    item.setBadgeValue(std::move(badge));
  }
}

namespace {
// Address-keyed, as associations are.
constexpr char kVXViewControllerRouteName[] = "kVXViewControllerRouteName";
}  // namespace

std::optional<std::string> routeName(const vx::ViewController& controller) {
  vx::Value value = controller.associated(kVXViewControllerRouteName);
  if (!value.isString()) return std::nullopt;
  return value.asString();
}

void setRouteName(vx::ViewController& controller, std::optional<std::string> name) {
  controller.setAssociated(kVXViewControllerRouteName, name ? vx::Value(std::move(*name)) : vx::Value());
}

std::optional<vx::TextAttributes> VXTabBarItemAppearance::titleTextAttributes(vx::ControlState state) {
  auto& table = appearanceTable();
  auto it = table.find(static_cast<std::uint32_t>(state));
  if (it == table.end()) return std::nullopt;
  return it->second;
}

void VXTabBarItemAppearance::setTitleTextAttributes(vx::ControlState state,
                                                    std::optional<vx::TextAttributes> attributes) {
  auto& table = appearanceTable();
  if (attributes) {
    table[static_cast<std::uint32_t>(state)] = std::move(*attributes);
  } else {
    table.erase(static_cast<std::uint32_t>(state));
  }
}

void VXTabBarItemAppearance::resetForTesting() { appearanceTable().clear(); }

// ---- VXTabService

void VXTabService::defineClass(vx::ClassBuilder<VXTabService>& c) {
  c.adopts<VXTabServiceProtocol>().adopts<VXTabBarControllerDataSource>().adopts<VXTabBarControllerDelegate>();
}

std::shared_ptr<VXTabBarStyleProtocol> VXTabService::tabStyleImpl() {
  if (!tabStyleImpl_) tabStyleImpl_ = unwrappedService<VXTabBarStyleProtocol>();
  return tabStyleImpl_;
}

std::shared_ptr<vx::TabBarController> VXTabService::tabBarController() {
  if (tabBarController_) return tabBarController_;
  const vx::ClassInfo* cls = nullptr;
  if (auto config = unwrappedService<VXModuleConfigProtocol>()) cls = config->validClassOfConfigKeyPath(kTabBarConfigKeyPath);
  if (!cls) cls = vx::ClassRegistry::shared().classNamed(kDefaultTabBarControllerClass);
  std::shared_ptr<vx::TabBarController> created;
  if (cls) {
    created = std::dynamic_pointer_cast<vx::TabBarController>(cls->createInstance());
    // A class that cannot serve as the tab bar counts as none.
    if (!dynamic_cast<VXTabBarControllerProtocol*>(created.get())) created = nullptr;
  }
  if (!created) {
    if (runsInApplicationExtension()) return nullptr;
    if (VXModuleManagerExceptionsEnabled()) throw VXModuleConfigError(kNoTabControllerReason);
    std::fprintf(stderr, "%s: %s\n", VXModuleConfigError::kName, kNoTabControllerReason);
    return nullptr;
  }
  tabBarController_ = created;
  auto* protocol = dynamic_cast<VXTabBarControllerProtocol*>(created.get());
  if (auto self = std::dynamic_pointer_cast<VXTabService>(weak_from_this().lock())) {
    protocol->setVx_delegate(std::static_pointer_cast<VXTabBarControllerDelegate>(self));
    protocol->setVx_dataSource(std::static_pointer_cast<VXTabBarControllerDataSource>(self));
  }
  return tabBarController_;
}

VXTabBarControllerProtocol* VXTabService::controllerProtocol() const {
  return dynamic_cast<VXTabBarControllerProtocol*>(tabBarController_.get());
}

std::shared_ptr<vx::TabBar> VXTabService::tabBar() const {
  return tabBarController_ ? tabBarController_->tabBarRef() : nullptr;
}

std::size_t VXTabService::indexOfModule(const vx::ClassInfo* module, const std::optional<std::string>& tag) const {
  if (!module || !tabItemAttributes_) return kVXTabIndexNotFound;
  std::size_t found = kVXTabIndexNotFound;
  const auto& list = *tabItemAttributes_;
  for (std::size_t i = 0; i < list.size(); ++i) {
    const auto& attribute = list[i];
    if (!attribute || !vxTabModuleMatches(attribute->moduleClass(), module)) continue;
    if (tag) {
      if (attribute->tag() == tag) return i;
      continue;
    }
    // The module's first tab, unless a later one is marked as its default.
    if (found == kVXTabIndexNotFound || attribute->defaultSelected()) found = i;
  }
  return found;
}

std::shared_ptr<vx::ViewController> VXTabService::viewControllerOfModule(const vx::ClassInfo* module) const {
  if (!module || !tabItemAttributes_) return nullptr;
  for (const auto& attribute : *tabItemAttributes_) {
    if (attribute && vxTabModuleMatches(attribute->moduleClass(), module)) return attribute->viewController();
  }
  return nullptr;
}

void VXTabService::setTabItemAttributes(std::optional<VXTabItemAttributeList> attributes) {
  if (attributes && attributes->empty()) attributes.reset();
  tabItemAttributes_ = std::move(attributes);
}

VXTabItemAttributeList VXTabService::loadItemAttributeForImplClass(const vx::ClassInfo* module) {
  if (!module) return {};
  vx::ObjectRef impl = VXModuleCenter::moduleImplOfClass(module);
  const vx::ClassInfo* owner = module;
  std::optional<VXTabItemAttributeList> items;
  if (auto tabs = std::dynamic_pointer_cast<VXModuleTabProtocol>(impl)) items = tabs->registModuleTabItems();
  if (!items) {
    // The mix partner of the module may carry its tabs.
    auto config = unwrappedService<VXModuleConfigProtocol>();
    const std::string name = impl ? std::string(impl->className()) : module->name();
    if (config) {
      auto mapping = config->mixMapping();
      auto it = mapping.find(name);
      if (it != mapping.end() && it->second) {
        vx::ObjectRef mixImpl = VXModuleCenter::moduleImplOfClass(it->second);
        if (auto tabs = std::dynamic_pointer_cast<VXModuleTabProtocol>(mixImpl)) {
          items = tabs->registModuleTabItems();
          owner = &mixImpl->classInfo();
        }
      }
    }
  }
  VXTabItemAttributeList result;
  if (!items) return result;
  for (auto& attribute : *items) {
    if (!attribute) continue;
    attribute->setI_moduleImplCls(owner);
    result.push_back(attribute);
  }
  return result;
}

void VXTabService::loadTabItemAttributes() {
  VXTabItemAttributeList result;
  std::size_t defaultPosition = 0;
  auto style = tabStyleImpl();
  auto config = unwrappedService<VXModuleConfigProtocol>();
  const vx::ClassInfo* defaultModule = style ? style->tabBarModuleForDefaultSelected() : nullptr;
  if (!defaultModule && config) defaultModule = config->tabSelectedModule();

  const VXClassList modules = config ? config->moduleOnTabBar() : VXClassList();
  for (std::size_t m = 0; m < modules.size(); ++m) {
    const vx::ClassInfo* module = modules[m];
    VXTabItemAttributeList attributes = loadItemAttributeForImplClass(module);
    if (style) {
      style->tabBarWillLoadModule(module, attributes);
      std::erase(attributes, nullptr);
    }
    const bool isDefault = vxTabModuleMatches(module, defaultModule);
    std::optional<std::size_t> marked;
    for (std::size_t k = 0; k < attributes.size(); ++k) {
      auto& attribute = attributes[k];
      if (isDefault && !marked && attribute->defaultSelected()) marked = k;
      if (attribute->accessibilityIdentifier().empty()) attribute->setAccessibilityIdentifier(tabIdentifier(m, k));
    }
    if (isDefault) defaultPosition = result.size() + marked.value_or(0);
    result.insert(result.end(), attributes.begin(), attributes.end());
  }

  // A default module without tabs of its own points past its place; past the
  // end of the list that means no default module, and the bar falls back to
  // its first selectable tab.
  defaultSelectModule_ = defaultPosition < result.size() ? result[defaultPosition]->moduleClass() : nullptr;
  setTabItemAttributes(std::move(result));
}

void VXTabService::clearTabs() {
  tabItemAttributes_.reset();
  tabBarController();
  if (auto* controller = controllerProtocol()) controller->reloadData();
}

void VXTabService::reloadTabItemAttributesIfNil() {
  if (!tabItemAttributes_) loadTabItemAttributes();
}

void VXTabService::dropAndReload() {
  tabItemAttributes_.reset();
  loadTabItemAttributes();
  tabBarController();
  if (auto* controller = controllerProtocol()) controller->reloadData();
}

void VXTabService::reloadTabs() { reloadTabsWithSelectModule(nullptr); }

void VXTabService::reloadTabsWithSelectIndex(std::size_t index) {
  dropAndReload();
  if (tabBarController_) tabBarController_->setSelectedIndex(index);
}

void VXTabService::reloadTabsWithSelectModule(const vx::ClassInfo* module) {
  reloadTabsWithSelectModule(module, std::nullopt);
}

void VXTabService::reloadTabsWithSelectModule(const vx::ClassInfo* module, const std::optional<std::string>& tag) {
  dropAndReload();
  if (!module || !tabBarController_) return;
  std::size_t index = indexOfModule(module, tag);
  if (index != kVXTabIndexNotFound) tabBarController_->setSelectedIndex(index);
}

void VXTabService::showTabWithIndex(std::size_t index) {
  auto controller = tabBarController();
  if (!controller || index >= controller->viewControllers().size()) return;
  auto previous = controller->selectedViewController();
  controller->setSelectedIndex(index);
  if (!previous) return;
  // The tab that was left goes back to its first screen.
  if (previous->presentedViewController()) {
    previous->dismiss(false);
  } else if (auto* navigation = dynamic_cast<vx::NavigationController*>(previous.get())) {
    navigation->popToRootViewController(false);
  }
}

void VXTabService::showTabWithModule(const vx::ClassInfo* module) { showTabWithModule(module, std::nullopt); }

void VXTabService::showTabWithModule(const vx::ClassInfo* module, const std::optional<std::string>& tag) {
  if (!module) return;
  showTabWithIndex(indexOfModule(module, tag));
}

void VXTabService::setBadgeForIndex(std::size_t index, const std::optional<std::string>& badge) {
  if (auto controller = tabBarController()) {
    const auto& children = controller->viewControllers();
    if (index < children.size()) vxSetTabBarItemBadgeValue(children[index]->tabBarItem(), badge);
  }
  if (tabItemAttributes_ && index < tabItemAttributes_->size() && (*tabItemAttributes_)[index]) {
    (*tabItemAttributes_)[index]->setBadgeValue(badge);
  }
}

void VXTabService::setBadgeForModule(const vx::ClassInfo* module, const std::optional<std::string>& badge) {
  setBadgeForIndex(indexOfModule(module, std::nullopt), badge);
}

void VXTabService::setBadgeForModule(const vx::ClassInfo* module, const std::optional<std::string>& tag,
                                     const std::optional<std::string>& badge) {
  setBadgeForIndex(indexOfModule(module, tag), badge);
}

void VXTabService::cleanAllBadge() {
  auto controller = tabBarController();
  if (!controller) return;
  // A copy: a badge hook may change the children.
  auto children = controller->viewControllers();
  for (const auto& child : children) vxSetTabBarItemBadgeValue(child->tabBarItem(), std::nullopt);
}

void VXTabService::setTabSeparatorImage(vx::ImageRef image) {
  tabBarController();
  if (auto* controller = controllerProtocol()) controller->setTabSeparatorImage(std::move(image));
}

void VXTabService::setTabBackgroundColor(std::optional<vx::Color> color) {
  tabBarController();
  if (auto* controller = controllerProtocol()) controller->setTabBackgroundColor(std::move(color));
}

void VXTabService::setTabBackgroundImage(vx::ImageRef image) {
  tabBarController();
  if (auto* controller = controllerProtocol()) controller->setTabBackgroundImage(std::move(image));
}

std::shared_ptr<vx::View> VXTabService::systemTabButtonForIndex(std::size_t index) {
  if (index == kVXTabIndexNotFound) return nullptr;
  tabBarController();
  auto* controller = controllerProtocol();
  return controller ? controller->systemTabButtonAtIndex(index) : nullptr;
}

std::shared_ptr<VXTabButton> VXTabService::customTabButtonForIndex(std::size_t index) {
  if (index == kVXTabIndexNotFound) return nullptr;
  tabBarController();
  auto* controller = controllerProtocol();
  return controller ? controller->customTabButtonAtIndex(index) : nullptr;
}

std::shared_ptr<vx::View> VXTabService::systemTabButtonForModule(const vx::ClassInfo* module) {
  return systemTabButtonForModule(module, std::nullopt);
}

std::shared_ptr<vx::View> VXTabService::systemTabButtonForModule(const vx::ClassInfo* module,
                                                                 const std::optional<std::string>& tag) {
  return systemTabButtonForIndex(indexOfModule(module, tag));
}

std::shared_ptr<VXTabButton> VXTabService::customTabButtonForModule(const vx::ClassInfo* module) {
  return customTabButtonForModule(module, std::nullopt);
}

std::shared_ptr<VXTabButton> VXTabService::customTabButtonForModule(const vx::ClassInfo* module,
                                                                    const std::optional<std::string>& tag) {
  return customTabButtonForIndex(indexOfModule(module, tag));
}

// ---- Data source and delegate

VXTabItemAttributeList VXTabService::vx_tabItemAttributes() {
  return tabItemAttributes_ ? *tabItemAttributes_ : VXTabItemAttributeList();
}

std::optional<std::size_t> VXTabService::vx_defaultTabIndex() {
  std::size_t index = indexOfModule(defaultSelectModule_, std::nullopt);
  return index == kVXTabIndexNotFound ? 0 : index;
}

std::optional<vx::TextAttributes> VXTabService::vx_tabItemTitleTextAttributesForState(vx::ControlState state) {
  vx::TextAttributes attributes = VXTabBarItemAppearance::titleTextAttributes(state).value_or(vx::TextAttributes());
  if (state == vx::ControlState::normal && titleColorForNormal_) attributes.foregroundColor = titleColorForNormal_;
  if (state == vx::ControlState::selected && titleColorForSelect_) attributes.foregroundColor = titleColorForSelect_;
  std::optional<vx::TextAttributes> result;
  if (!(attributes == vx::TextAttributes())) result = attributes;
  if (auto style = tabStyleImpl()) return style->tabBarItemTitleAttributesForState(state, result);
  return result;
}

std::shared_ptr<VXModuleTabProtocol> VXTabService::moduleOf(const VXTabItemAttributeRef& attribute) const {
  if (!attribute || !attribute->moduleClass()) return nullptr;
  return std::dynamic_pointer_cast<VXModuleTabProtocol>(VXModuleCenter::moduleImplOfClass(attribute->moduleClass()));
}

void VXTabService::vx_tabBarWillAdd(vx::TabBarController&, const std::shared_ptr<vx::ViewController>& controller,
                                    const VXTabItemAttributeRef& attribute) {
  if (!attribute) return;
  if (auto style = tabStyleImpl(); style && !style->tabBarWillAdd(controller, attribute)) return;
  if (auto module = moduleOf(attribute)) module->tabBarWillAdd(controller, attribute);
}

std::optional<bool> VXTabService::vx_tabBarChildControllerCanBeSelected(
    vx::TabBarController&, const std::shared_ptr<vx::ViewController>& controller,
    const VXTabItemAttributeRef& attribute) {
  if (!attribute) return false;
  std::optional<bool> native;
  if (auto module = moduleOf(attribute)) native = module->tabBarCanSelect(controller, attribute);
  const bool nativeResult = native.value_or(attribute->viewController() != nullptr);
  auto style = tabStyleImpl();
  std::optional<bool> decided =
      style ? style->tabBarCanSelect(attribute->viewController(), attribute, nativeResult) : std::nullopt;
  return decided.value_or(nativeResult);
}

std::optional<bool> VXTabService::vx_tabBarShouldShow(vx::TabBarController&,
                                                      const std::shared_ptr<vx::ViewController>& controller,
                                                      const VXTabItemAttributeRef& attribute) {
  if (!attribute) return false;
  std::optional<bool> native;
  if (auto module = moduleOf(attribute)) native = module->tabBarShouldShow(controller, attribute);
  const bool nativeResult = native.value_or(attribute->viewController() != nullptr);
  auto style = tabStyleImpl();
  std::optional<bool> decided =
      style ? style->tabBarShouldShow(attribute->viewController(), attribute, nativeResult) : std::nullopt;
  // Opening a tab nobody has an opinion on clears its badge.
  if (!native && !decided && controller) vxSetTabBarItemBadgeValue(controller->tabBarItem(), std::nullopt);
  return decided.value_or(nativeResult);
}

void VXTabService::vx_tabBarDidSelect(vx::TabBarController&, const std::shared_ptr<vx::ViewController>& controller,
                                      const VXTabItemAttributeRef& attribute) {
  if (!attribute) return;
  if (auto style = tabStyleImpl(); style && !style->tabBarDidSelect(controller, attribute)) return;
  if (auto module = moduleOf(attribute)) module->tabBarDidSelect(controller, attribute);
}

void VXTabService::vx_tabBarDidUnselect(vx::TabBarController&, const std::shared_ptr<vx::ViewController>& controller,
                                        const VXTabItemAttributeRef& attribute) {
  if (!attribute) return;
  if (auto style = tabStyleImpl(); style && !style->tabBarDidUnselect(controller, attribute)) return;
  if (auto module = moduleOf(attribute)) module->tabBarDidUnselect(controller, attribute);
}

std::optional<bool> VXTabService::vx_tabBarShouldSetBadge(vx::TabBarController&,
                                                          const std::optional<std::string>& badge,
                                                          const std::shared_ptr<vx::ViewController>&,
                                                          const VXTabItemAttributeRef& attribute) {
  if (!attribute) return false;
  std::optional<bool> native;
  if (auto module = moduleOf(attribute)) native = module->tabBarShouldSetBadge(badge, attribute);
  const bool nativeResult = native.value_or(true);
  auto style = tabStyleImpl();
  std::optional<bool> decided = style ? style->tabBarShouldSetBadge(badge, attribute, nativeResult) : std::nullopt;
  return decided.value_or(nativeResult);
}
