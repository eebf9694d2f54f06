#pragma once
// Small additions to platform classes that the business screens share:
// images from the library's resource bundle and their composite on a tinted
// disc, themed add/delete/check/uncheck icons, picker appearance keys that
// only some platform versions have, a ready-made pull-to-refresh header,
// the error end of a refresh, and the time-zone entry of time-zone lists.
// Main thread only.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "vx/runtime/Value.h"
#include "vx/ui/Color.h"
#include "vx/ui/Geometry.h"
#include "vx/ui/Image.h"
#include "vx/ui/RefreshControl.h"

namespace vx {
class Button;
class DatePicker;
class ImageView;
class ScrollView;
}  // namespace vx

// ---- Images of the library bundle "VXSmartBusinessLibraryRes.bundle"

inline constexpr const char* kVXSmartBusinessBundleName = "VXSmartBusinessLibraryRes";

// The bundle's path, looked up once in the main bundle (empty when it is
// not packaged).
const std::string& vx_smart_business_bundlePath();
// Forgets the looked-up path (tests that change the main bundle).
void vx_smart_business_resetBundlePathForTesting();

// The named image of the library bundle; the main bundle's when the library
// bundle is missing; null when not found.
vx::ImageRef vx_smart_business_imageNamed(std::string_view name);
// The named image composited on a disc of its own size (icon type 0) or
// plain (any other type); null when missing.
vx::ImageRef vx_smart_business_imageNamed(std::string_view name, std::int64_t iconType, const vx::Color& tintColor);
vx::ImageRef vx_smart_business_image(const vx::ImageRef& image, std::int64_t iconType, const vx::Color& tintColor,
                                     vx::Size compositeIconSize);
// The image drawn with `imageAlpha` over a tinted ellipse of the disc size
// centred in it (icon type 0), at the image's size and scale.
vx::ImageRef vx_smart_business_image(const vx::ImageRef& image, double imageAlpha, std::int64_t iconType,
                                     const vx::Color& tintColor, vx::Size compositeIconSize);

// ---- Themed icons (template images tinted with the theme)

void vx_smart_business_addActionTheme(vx::ImageView& view);
void vx_smart_business_deleteActionTheme(vx::ImageView& view);
void vx_smart_business_checkActionTheme(vx::ImageView& view);
void vx_smart_business_unCheckActionTheme(vx::ImageView& view);
void vx_smart_business_addActionButtonTheme(vx::Button& button);

// ---- Picker properties

// The properties the picker's own class declares (not its superclasses').
std::vector<std::string> vx_propertyNames(const vx::DatePicker& picker);
bool isPropertyExisted(const vx::DatePicker& picker, std::string_view name);
// Sets the value by key only when the picker's class declares the key, so
// a key missing on this platform version changes nothing.
void vx_changeValue(vx::DatePicker& picker, const vx::Value& value, std::string_view key);

// ---- Pull to refresh

// The standard header of the business lists: titles per state from the
// localized texts, alpha following the pull, no last-updated time.
class VXPullRefreshHeader : public vx::RefreshControl {
  VX_DECLARE_CLASS(VXPullRefreshHeader, vx::RefreshControl)

 public:
  static constexpr double kActionDelay = 0.3;
  VXPullRefreshHeader();

  bool isAutomaticallyChangeAlpha() const { return automaticallyChangeAlpha_; }
  void setAutomaticallyChangeAlpha(bool value);
  bool isLastUpdatedTimeLabelHidden() const { return lastUpdatedTimeLabelHidden_; }
  void setLastUpdatedTimeLabelHidden(bool value) { lastUpdatedTimeLabelHidden_ = value; }

  void setState(vx::RefreshState state) override;
  // A list with too few rows to scroll can still be pulled.
  void didMoveToSuperview() override;
  void scrollViewContentOffsetDidChange(vx::ScrollView& scrollView, vx::Point offset) override;

 private:
  void followPull();
  bool automaticallyChangeAlpha_ = false;
  bool lastUpdatedTimeLabelHidden_ = false;
};

// Installs the standard header on the list. A refresh runs `action` 0.3 s
// later on the main queue, and only while `target` is alive; ending the
// refresh is the target's business.
std::shared_ptr<VXPullRefreshHeader> vx_addPullRefreshWithTarget(vx::ScrollView& list, std::weak_ptr<void> target,
                                                                 std::function<void()> action);
template <class T>
std::shared_ptr<VXPullRefreshHeader> vx_addPullRefreshWithTarget(vx::ScrollView& list, const std::shared_ptr<T>& target,
                                                                 void (T::*action)()) {
  std::weak_ptr<T> weak = target;
  return vx_addPullRefreshWithTarget(list, std::weak_ptr<void>(target), [weak, action] {
    if (auto self = weak.lock()) ((*self).*action)();
  });
}

// ---- Error end of a refresh (any header or footer)

bool isError(const vx::RefreshControl& control);
void setIsError(vx::RefreshControl& control, bool error);
// Marks the control as failed at once, then goes idle on the main queue;
// callable from any thread.
void endRefreshingWithError(const std::shared_ptr<vx::RefreshControl>& control);

// ---- Time-zone entries

struct VXTimeZoneModel {
  std::string display;
  std::string timezoneId;

  // Entries from a JSON array of {"display", "timezoneId"} objects; other
  // elements are skipped, missing keys stay empty.
  static std::vector<VXTimeZoneModel> modelsFromArray(const vx::Value& array);
  friend bool operator==(const VXTimeZoneModel&, const VXTimeZoneModel&) = default;
};
