#include "VXModuleTabbarStyle/VXModuleTabbarStyleImpl.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <iterator>

#include "VXLogMacro/VXLogMacro.h"
#include "VXModuleManager/VXModuleConfig.h"
#include "VXModuleManager/VXModuleMixBridge.h"
#include "VXModuleManager/VXTabService.h"
#include "VXUIKit/VXColorHelpers.h"
#include "vx/runtime/Json.h"
#include "vx/sys/Bundle.h"

namespace {

constexpr const char* kLogModule = "VXModuleTabbarStyle";
constexpr const char* kErrorDomain = "VXModuleTabbarStyle";
enum : int { kErrorUnreadable = 1, kErrorMalformed = 2 };

std::optional<std::string> nonEmptyString(const vx::Value& value) {
  if (!value.isString() || value.asString().empty()) return std::nullopt;
  return value.asString();
}

std::optional<std::string> stringValue(const vx::Value& value) {
  if (!value.isString()) return std::nullopt;
  return value.asString();
}

std::optional<vx::Color> colorOf(const vx::Value& value) {
  if (!nonEmptyString(value)) return std::nullopt;
  return vx_colorWithHexString(value);
}

std::string lowercase(std::string_view text) {
  std::string out(text);
  std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return out;
}

vx::ImageRef imageNamed(const std::string& name) {
  auto bundle = vx::Bundle::main();
  if (!bundle || name.empty()) return nullptr;
  return vx::Image::imageNamed(name, bundle->bundlePath());
}

vx::ImageRef withTint(vx::ImageRef image, int tint) {
  if (!image || tint == VXTabStyleItem::kTintUnset) return image;
  return image->withRenderingMode(tint == 1 ? vx::ImageRenderingMode::AlwaysTemplate
                                            : vx::ImageRenderingMode::AlwaysOriginal);
}

std::shared_ptr<VXModuleConfigProtocol> configService() {
  vx::ObjectRef service = VXModuleCenter::configService();
  if (auto proxy = std::dynamic_pointer_cast<VXServiceHookProxy>(service)) service = proxy->nativeImpl();
  return std::dynamic_pointer_cast<VXModuleConfigProtocol>(service);
}

}  // namespace

// ---- Reading

VXTabStyleItem VXTabStyleItem::fromValue(const vx::Value& value) {
  VXTabStyleItem item;
  item.setPageTitle(stringValue(value["pageTitle"]));
  item.setItemTitle(stringValue(value["itemTitle"]));
  item.setNormalImage(stringValue(value["normalImage"]));
  item.setSelectImage(stringValue(value["selectImage"]));
  // Present keys only: an absent key keeps the image's own rendering mode.
  if (value.isDictionary()) {
    const auto& entries = value.asDictionary();
    if (auto it = entries.find("enableSelectTint"); it != entries.end()) {
      item.setEnableSelectTint(it->second.asBool(false) ? 1 : 0);
    }
    if (auto it = entries.find("enableNormalTint"); it != entries.end()) {
      item.setEnableNormalTint(it->second.asBool(false) ? 1 : 0);
    }
  }
  return item;
}

vx::Result<VXTabStyleConfig> VXParseTabStyleConfig(std::string_view json) {
  auto parsed = vx::parseJson(json);
  if (!parsed.ok()) {
    return vx::Error(kErrorDomain, kErrorMalformed,
                     std::string(kVXTabStyleFileName) + " is not valid JSON: " + parsed.error().localizedDescription());
  }
  const vx::Value& root = parsed.value();
  VXTabStyleConfig config;
  if (!root.isDictionary()) return config;
  config.titleColorSelect = colorOf(root["titleColorSelect"]);
  config.titleColorNormal = colorOf(root["titleColorNormal"]);
  config.separatorColor = colorOf(root["separatorColor"]);
  config.backgroundColor = colorOf(root["backgroundColor"]);
  config.backgroundImage = nonEmptyString(root["backgroundImage"]);
  const vx::Value& tabs = root["customTabs"];
  if (tabs.isDictionary()) {
    for (const auto& [key, value] : tabs.asDictionary()) {
      if (!value.isDictionary()) continue;
      config.customTabs.emplace_back(key, VXTabStyleItem::fromValue(value));
    }
  }
  return config;
}

// ---- The module

VXModuleTabbarStyleImpl::VXModuleTabbarStyleImpl() {
  (void)loadConfig();
  applyToTabService();
}

void VXModuleTabbarStyleImpl::defineClass(vx::ClassBuilder<VXModuleTabbarStyleImpl>& c) {
  c.adopts<VXTabBarStyleProtocol>();
  c.adopts("VXModuleServicesProtocol");
  c.method("registModuleServices", &VXModuleTabbarStyleImpl::registModuleServices);
}

vx::Status VXModuleTabbarStyleRegisterClasses() {
  return vx::ClassRegistry::shared().registerClass<VXModuleTabbarStyleImpl>();
}

vx::Array VXModuleTabbarStyleImpl::registModuleServices() const {
  return {vx::Value(vxServiceInfo<VXTabBarStyleProtocol, VXModuleTabbarStyleImpl>())};
}

void VXModuleTabbarStyleImpl::applyToTabService() {
  auto tabs = std::dynamic_pointer_cast<VXTabServiceProtocol>(VXModuleCenter::tabService());
  if (!tabs) return;
  if (tabSeparatorColor_) tabs->setTabSeparatorImage(vx_imageWithColor(*tabSeparatorColor_));
  if (tabBackgroundColor_) tabs->setTabBackgroundColor(tabBackgroundColor_);
  if (tabBackgroundImage_) tabs->setTabBackgroundImage(tabBackgroundImage_);
}

vx::Status VXModuleTabbarStyleImpl::loadConfig() {
  configDic_.clear();
  auto bundle = vx::Bundle::main();
  const std::string path = bundle ? bundle->pathForResource("config_tab_style", "json") : std::string();
  if (path.empty()) return vx::okStatus();  // no file: the bar keeps its own look
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    VXLogError(kLogModule, "%s could not be read; the tab bar keeps its own look", kVXTabStyleFileName);
    return vx::Error(kErrorDomain, kErrorUnreadable, std::string(kVXTabStyleFileName) + " could not be read");
  }
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  auto parsed = VXParseTabStyleConfig(text);
  if (!parsed.ok()) {
    VXLogError(kLogModule, "%s; the tab bar keeps its own look", parsed.error().localizedDescription().c_str());
    return parsed.error();
  }
  const VXTabStyleConfig& config = parsed.value();
  if (config.titleColorSelect) titleSelectColor_ = config.titleColorSelect;
  if (config.titleColorNormal) titleNormalColor_ = config.titleColorNormal;
  if (config.separatorColor) tabSeparatorColor_ = config.separatorColor;
  if (config.backgroundColor) tabBackgroundColor_ = config.backgroundColor;
  if (config.backgroundImage) {
    if (auto image = imageNamed(*config.backgroundImage)) tabBackgroundImage_ = image;
  }
  for (const auto& [key, item] : config.customTabs) {
    const vx::ClassInfo* module = moduleTabClassOfKey(key);
    if (!module) {
      VXLogWarn(kLogModule, "%s: no tab module matches \"%s\"", kVXTabStyleFileName, key.c_str());
      continue;
    }
    configDic_.insert_or_assign(module->name(), item);
  }
  return vx::okStatus();
}

const vx::ClassInfo* VXModuleTabbarStyleImpl::moduleTabClassOfKey(std::string_view key) const {
  static const std::pair<std::string_view, std::string_view> kAliases[] = {
      {"VXSmartHouse", "house"},
      {"VXMallModule", "mall"},
      {"VXSmartSceneModule", "scene"},
      {"VXUserCenterModule", "userCenter"},
  };
  if (key.empty()) return nullptr;
  std::string_view fragment = key;
  for (const auto& [alias, aliasFragment] : kAliases) {
    if (key == alias) fragment = aliasFragment;
  }
  const std::string wanted = lowercase(fragment);
  auto config = configService();
  if (!config) return nullptr;
  for (const vx::ClassInfo* module : config->moduleOnTabBar()) {
    if (module && lowercase(module->name()).find(wanted) != std::string::npos) return module;
  }
  return nullptr;
}

void VXModuleTabbarStyleImpl::tabBarWillLoadModule(const vx::ClassInfo*, VXTabItemAttributeList& attributes) {
  for (auto& attribute : attributes) {
    if (!attribute || !attribute->moduleClass()) continue;
    auto it = configDic_.find(attribute->moduleClass()->name());
    if (it == configDic_.end()) continue;
    const VXTabStyleItem& item = it->second;
    if (item.itemTitle()) attribute->setItemTitle(*item.itemTitle());
    vx::ImageRef normal = item.normalImage() ? imageNamed(*item.normalImage()) : nullptr;
    if (!normal) normal = attribute->normalImage();
    vx::ImageRef selected = item.selectImage() ? imageNamed(*item.selectImage()) : nullptr;
    if (!selected) selected = attribute->selectedImage();
    attribute->setNormalImage(withTint(std::move(normal), item.enableNormalTint()));
    attribute->setSelectedImage(withTint(std::move(selected), item.enableSelectTint()));
  }
}

std::optional<vx::TextAttributes> VXModuleTabbarStyleImpl::tabBarItemTitleAttributesForState(
    vx::ControlState state, const std::optional<vx::TextAttributes>& nativeResult) {
  const std::optional<vx::Color>* colour = nullptr;
  if (state == vx::ControlState::selected && titleSelectColor_) colour = &titleSelectColor_;
  if (state == vx::ControlState::normal && titleNormalColor_) colour = &titleNormalColor_;
  if (!colour) return nativeResult;
  vx::TextAttributes result = nativeResult.value_or(vx::TextAttributes());
  result.foregroundColor = *colour;
  return result;
}
