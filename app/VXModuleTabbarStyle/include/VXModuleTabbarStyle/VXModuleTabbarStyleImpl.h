#pragma once
// Restyling of the main tab bar without code: "config_tab_style.json" in the
// main bundle gives the title colours, the separator, the background and
// per-tab titles and images. The module registers itself as the tab bar
// style service, so the tab service asks it while loading the tabs.
//
// The file is one JSON object; every key is optional and a missing key, a
// value of the wrong type or an empty text leaves that setting alone:
//   "titleColorSelect", "titleColorNormal", "separatorColor",
//   "backgroundColor": colour texts ("#RRGGBB" or "#AARRGGBB", alpha 00
//   meaning opaque); "backgroundImage": an image name; "customTabs": tab
//   module name fragment -> tab style object ("pageTitle", "itemTitle",
//   "normalImage", "selectImage", "enableSelectTint", "enableNormalTint").
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "VXModuleManager/VXTabProtocols.h"
#include "vx/runtime/Object.h"
#include "vx/runtime/Result.h"

inline constexpr const char* kVXTabStyleFileName = "config_tab_style.json";

// The style of one tab module's tabs.
class VXTabStyleItem {
 public:
  // No tint choice: the image's rendering mode stays as the module set it.
  static constexpr int kTintUnset = -1;

  const std::optional<std::string>& pageTitle() const { return pageTitle_; }
  void setPageTitle(std::optional<std::string> value) { pageTitle_ = std::move(value); }
  const std::optional<std::string>& itemTitle() const { return itemTitle_; }
  void setItemTitle(std::optional<std::string> value) { itemTitle_ = std::move(value); }
  const std::optional<std::string>& normalImage() const { return normalImage_; }
  void setNormalImage(std::optional<std::string> value) { normalImage_ = std::move(value); }
  const std::optional<std::string>& selectImage() const { return selectImage_; }
  void setSelectImage(std::optional<std::string> value) { selectImage_ = std::move(value); }
  // -1 unset, 0 drawn in its own colours, 1 drawn as a template.
  int enableSelectTint() const { return enableSelectTint_; }
  void setEnableSelectTint(int value) { enableSelectTint_ = value; }
  int enableNormalTint() const { return enableNormalTint_; }
  void setEnableNormalTint(int value) { enableNormalTint_ = value; }

  // From a tab style object; values of the wrong type count as absent.
  static VXTabStyleItem fromValue(const vx::Value& value);

 private:
  std::optional<std::string> pageTitle_;
  std::optional<std::string> itemTitle_;
  std::optional<std::string> normalImage_;
  std::optional<std::string> selectImage_;
  int enableSelectTint_ = kTintUnset;
  int enableNormalTint_ = kTintUnset;
};

// What the file says, before it is matched to modules and images.
struct VXTabStyleConfig {
  std::optional<vx::Color> titleColorSelect;
  std::optional<vx::Color> titleColorNormal;
  std::optional<vx::Color> separatorColor;
  std::optional<vx::Color> backgroundColor;
  std::optional<std::string> backgroundImage;
  // "customTabs" key -> its style, in key order.
  std::vector<std::pair<std::string, VXTabStyleItem>> customTabs;
};

// Reads the file's text. Text that is not JSON is an error; a root that is
// not an object, and values of the wrong type, are ignored.
vx::Result<VXTabStyleConfig> VXParseTabStyleConfig(std::string_view json);

class VXModuleTabbarStyleImpl : public vx::Object, public VXTabBarStyleProtocol {
  VX_DECLARE_CLASS(VXModuleTabbarStyleImpl, vx::Object)
 public:
  // Loads the file, then hands separator, background colour and background
  // image to the tab service.
  VXModuleTabbarStyleImpl();
  static void defineClass(vx::ClassBuilder<VXModuleTabbarStyleImpl>& c);

  // Reads the file again; a missing or malformed file leaves nothing styled
  // (the error is logged and answered).
  vx::Status loadConfig();
  vx::Array registModuleServices() const;
  // The tab module a "customTabs" key names: the first module on the tab
  // bar whose class name contains the key's fragment, ignoring case.
  const vx::ClassInfo* moduleTabClassOfKey(std::string_view key) const;

  // ---- VXTabBarStyleProtocol
  void tabBarWillLoadModule(const vx::ClassInfo* module, VXTabItemAttributeList& attributes) override;
  std::optional<vx::TextAttributes> tabBarItemTitleAttributesForState(
      vx::ControlState state, const std::optional<vx::TextAttributes>& nativeResult) override;

  const std::optional<vx::Color>& titleNormalColor() const { return titleNormalColor_; }
  void setTitleNormalColor(std::optional<vx::Color> color) { titleNormalColor_ = std::move(color); }
  const std::optional<vx::Color>& titleSelectColor() const { return titleSelectColor_; }
  void setTitleSelectColor(std::optional<vx::Color> color) { titleSelectColor_ = std::move(color); }
  const std::optional<vx::Color>& tabSeparatorColor() const { return tabSeparatorColor_; }
  void setTabSeparatorColor(std::optional<vx::Color> color) { tabSeparatorColor_ = std::move(color); }
  const std::optional<vx::Color>& tabBackgroundColor() const { return tabBackgroundColor_; }
  void setTabBackgroundColor(std::optional<vx::Color> color) { tabBackgroundColor_ = std::move(color); }
  const vx::ImageRef& tabBackgroundImage() const { return tabBackgroundImage_; }
  void setTabBackgroundImage(vx::ImageRef image) { tabBackgroundImage_ = std::move(image); }
  // Tab module class name -> its style.
  const std::map<std::string, VXTabStyleItem, std::less<>>& configDic() const { return configDic_; }

 private:
  void applyToTabService();

  std::optional<vx::Color> titleNormalColor_;
  std::optional<vx::Color> titleSelectColor_;
  std::optional<vx::Color> tabSeparatorColor_;
  std::optional<vx::Color> tabBackgroundColor_;
  vx::ImageRef tabBackgroundImage_;
  std::map<std::string, VXTabStyleItem, std::less<>> configDic_;
};

// Registers the module class for lookup by name (the module list names it
// under "tabStyle").
vx::Status VXModuleTabbarStyleRegisterClasses();
