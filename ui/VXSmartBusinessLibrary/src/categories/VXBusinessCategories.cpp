#include <algorithm>
#include <mutex>

#include "PackagedResource.h"
#include "VXFoundationKit_iOS/VXLocalizedBundleManager.h"
#include "VXOEMConfig_iOS/VXTheme.h"
#include "VXOEMConfig_iOS/VXThemeHelpers.h"
#include "VXSmartBusinessLibrary/UIView+VXBusinessCategories.h"
#include "vx/sys/Bundle.h"
#include "vx/sys/DispatchQueue.h"
#include "vx/ui/Button.h"
#include "vx/ui/Canvas.h"
#include "vx/ui/DatePicker.h"
#include "vx/ui/ImageView.h"
#include "vx/ui/ScrollView.h"

// ---- Images

namespace {

struct BundlePathCache {
  std::once_flag once;
  std::string path;
};

std::unique_ptr<BundlePathCache>& bundlePathCache() {
  static auto cache = std::make_unique<BundlePathCache>();
  return cache;
}

}  // namespace

const std::string& vx_smart_business_bundlePath() {
  auto& cache = *bundlePathCache();
  // The application keeps the library's bundle in the library's own resource
  // folder; a bundle at the top of the main bundle is found first.
  std::call_once(cache.once,
                 [&cache] { cache.path = vx_business::packagedResourcePath(kVXSmartBusinessBundleName, "bundle"); });
  return cache.path;
}

void vx_smart_business_resetBundlePathForTesting() { bundlePathCache() = std::make_unique<BundlePathCache>(); }

vx::ImageRef vx_smart_business_imageNamed(std::string_view name) {
  if (name.empty()) return nullptr;
  const std::string& path = vx_smart_business_bundlePath();
  if (!path.empty()) {
    if (auto bundle = vx::Bundle::bundleWithPath(path)) return vx::Image::imageNamed(name, bundle->bundlePath());
  }
  auto main = vx::Bundle::main();
  return main ? vx::Image::imageNamed(name, main->bundlePath()) : nullptr;
}

vx::ImageRef vx_smart_business_imageNamed(std::string_view name, std::int64_t iconType, const vx::Color& tintColor) {
  auto image = vx_smart_business_imageNamed(name);
  if (!image) return nullptr;
  return vx_smart_business_image(image, iconType, tintColor, image->size());
}

vx::ImageRef vx_smart_business_image(const vx::ImageRef& image, std::int64_t iconType, const vx::Color& tintColor,
                                     vx::Size compositeIconSize) {
  return vx_smart_business_image(image, 1, iconType, tintColor, compositeIconSize);
}

vx::ImageRef vx_smart_business_image(const vx::ImageRef& image, double imageAlpha, std::int64_t iconType,
                                     const vx::Color& tintColor, vx::Size compositeIconSize) {
  if (!image) return nullptr;
  const vx::Size size = image->size();
  vx::Canvas canvas(size, image->scale(), false);
  if (iconType == 0) {
    canvas.fillEllipse({(size.width - compositeIconSize.width) / 2, (size.height - compositeIconSize.height) / 2,
                        compositeIconSize.width, compositeIconSize.height},
                       tintColor);
  }
  canvas.setBlendMode(vx::BlendMode::Normal);
  canvas.setAlpha(imageAlpha);
  canvas.drawImage(*image, vx::Rect{{0, 0}, size});
  return canvas.makeImage();
}

// ---- Themed icons

namespace {

vx::ImageRef templateImage(std::string_view name) {
  auto image = vx_smart_business_imageNamed(name);
  return image ? image->withRenderingMode(vx::ImageRenderingMode::AlwaysTemplate) : nullptr;
}

void themeIcon(vx::ImageView& view, std::string_view name, const vx::Color& tint, const vx::Color& background) {
  view.setImage(templateImage(name));
  view.setTintColor(tint);
  view.setBackgroundColor(background);
}

}  // namespace

void vx_smart_business_addActionTheme(vx::ImageView& view) {
  const auto m1 = VXTheme::theme()->M1();
  themeIcon(view, "vx_common_add_action", N1(m1), m1);
}

void vx_smart_business_deleteActionTheme(vx::ImageView& view) {
  const auto m2 = VXTheme::theme()->M2();
  themeIcon(view, "vx_common_delete_action", N1(m2), m2);
}

void vx_smart_business_checkActionTheme(vx::ImageView& view) {
  const auto m1 = VXTheme::theme()->M1();
  themeIcon(view, "vx_scene_logo_selected", N1(m1), m1);
}

void vx_smart_business_unCheckActionTheme(vx::ImageView& view) {
  themeIcon(view, "vx_camera_alarm_unchecked", N7(VXTheme::theme()->B6()), vx::Color::clear());
}

void vx_smart_business_addActionButtonTheme(vx::Button& button) {
  const auto m1 = VXTheme::theme()->M1();
  button.setImage(templateImage("vx_common_add_action"), vx::ControlState::normal);
  button.setTintColor(N1(m1));
  button.setBackgroundColor(m1);
}

// ---- Picker properties

std::vector<std::string> vx_propertyNames(const vx::DatePicker& picker) { return picker.classInfo().propertyNames(); }

bool isPropertyExisted(const vx::DatePicker& picker, std::string_view name) {
  const auto names = vx_propertyNames(picker);
  return std::find(names.begin(), names.end(), name) != names.end();
}

void vx_changeValue(vx::DatePicker& picker, const vx::Value& value, std::string_view key) {
  if (isPropertyExisted(picker, key)) picker.setValueForKey(key, value);
}

// ---- Pull to refresh

VXPullRefreshHeader::VXPullRefreshHeader() : vx::RefreshControl(vx::RefreshControlKind::header) {}

void VXPullRefreshHeader::setAutomaticallyChangeAlpha(bool value) {
  automaticallyChangeAlpha_ = value;
  followPull();
}

void VXPullRefreshHeader::followPull() {
  if (!automaticallyChangeAlpha_) return;
  // Fully shown while refreshing; otherwise as far as it has been pulled.
  setAlpha(isRefreshing() ? 1.0 : std::clamp(pullingPercent(), 0.0, 1.0));
}

void VXPullRefreshHeader::setState(vx::RefreshState state) {
  vx::RefreshControl::setState(state);
  followPull();
}

void VXPullRefreshHeader::didMoveToSuperview() {
  vx::RefreshControl::didMoveToSuperview();
  if (auto* list = scrollView()) list->setAlwaysBounceVertical(true);
}

void VXPullRefreshHeader::scrollViewContentOffsetDidChange(vx::ScrollView& scrollView, vx::Point offset) {
  vx::RefreshControl::scrollViewContentOffsetDidChange(scrollView, offset);
  followPull();
}

std::shared_ptr<VXPullRefreshHeader> vx_addPullRefreshWithTarget(vx::ScrollView& list, std::weak_ptr<void> target,
                                                                 std::function<void()> action) {
  auto header = std::make_shared<VXPullRefreshHeader>();
  header->setAutomaticallyChangeAlpha(true);
  header->setLastUpdatedTimeLabelHidden(true);
  header->setTitle(vx_localized("vx_home_tip_refresh_release"), vx::RefreshState::idle);
  header->setTitle(vx_localized("vx_home_tip_refresh_start"), vx::RefreshState::pulling);
  header->setTitle(vx_localized("vx_home_tip_refreshing"), vx::RefreshState::refreshing);
  header->setRefreshingAction([target = std::move(target), action = std::move(action)] {
    vx::DispatchQueue::main()->after(vx::durationFromSeconds(VXPullRefreshHeader::kActionDelay), [target, action] {
      // The target may have gone while the header waited.
      if (target.lock() && action) action();
    });
  });
  list.setRefreshControl(header);
  return header;
}

// ---- Error end of a refresh

namespace {
// The address is the key of the associated flag.
const char kIsErrorKey = 0;
}  // namespace

bool isError(const vx::RefreshControl& control) { return control.associated(&kIsErrorKey).asBool(); }

void setIsError(vx::RefreshControl& control, bool error) { control.setAssociated(&kIsErrorKey, vx::Value(error)); }

void endRefreshingWithError(const std::shared_ptr<vx::RefreshControl>& control) {
  if (!control) return;
  setIsError(*control, true);
  vx::DispatchQueue::main()->async([control] { control->setState(vx::RefreshState::idle); });
}

// ---- Time zones

std::vector<VXTimeZoneModel> VXTimeZoneModel::modelsFromArray(const vx::Value& array) {
  std::vector<VXTimeZoneModel> models;
  if (!array.isArray()) return models;
  for (const auto& element : array.asArray()) {
    if (!element.isDictionary()) continue;
    const auto& entry = element.asDictionary();
    VXTimeZoneModel model;
    if (auto it = entry.find("display"); it != entry.end() && it->second.isString()) model.display = it->second.asString();
    if (auto it = entry.find("timezoneId"); it != entry.end() && it->second.isString()) {
      model.timezoneId = it->second.asString();
    }
    models.push_back(std::move(model));
  }
  return models;
}
