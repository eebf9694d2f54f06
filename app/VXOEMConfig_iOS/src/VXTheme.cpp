#include "VXOEMConfig_iOS/VXTheme.h"

#include <mutex>
#include <optional>

#include "VXOEMConfig_iOS/VXCustomConfig.h"
#include "VXOEMConfig_iOS/VXThemeColorConfig.h"
#include "VXOEMConfig_iOS/VXThemeHelpers.h"
#include "vx/sys/DispatchQueue.h"
#include "vx/sys/UserDefaults.h"
#include "vx/ui/Application.h"

namespace {

struct ThemeState {
  std::shared_ptr<VXTheme> theme;
  std::optional<vx::Dictionary> themeData;
  std::shared_ptr<VXThemeManager> manager;
  std::unique_ptr<std::once_flag> managerOnce = std::make_unique<std::once_flag>();
};

ThemeState& themeState() {
  static ThemeState s;
  return s;
}

vx::UserInterfaceStyle toStyle(std::int64_t style) {
  switch (style) {
    case 1: return vx::UserInterfaceStyle::light;
    case 2: return vx::UserInterfaceStyle::dark;
    default: return vx::UserInterfaceStyle::unspecified;
  }
}

std::int64_t systemStyle() { return static_cast<std::int64_t>(vx::TraitCollection::current().userInterfaceStyle); }

// A colour of the current set's hex text; clear when the text cannot be
// read (a slot must resolve to something).
vx::Color currentSetColor(bool main, int k, std::optional<double> alpha = std::nullopt) {
  const auto set = VXThemeColorConfig::currentColorTheme();
  const std::string& hex = main ? set->M(k) : set->B(k);
  auto color = alpha ? vx_themeColorWithHexString(std::string_view(hex), *alpha) : vx_themeColorWithHexString(hex);
  return color.value_or(vx::Color::clear());
}

}  // namespace

// ---- VXTheme

std::shared_ptr<VXTheme> VXTheme::theme() {
  auto& s = themeState();
  if (s.theme) return s.theme;
  // Shared at once, so a call made while it is being filled gets this object.
  s.theme = std::make_shared<VXTheme>();
  auto theme = s.theme;
  const vx::Dictionary& data = readThemeData();
  VXThemeColorConfig::configWithJson(data);
  theme->fillFromThemeData(data);
  VXThemeManager::setUp();
  reloadColorTheme();
  return theme;
}

const vx::Dictionary& VXTheme::readThemeData() {
  auto& s = themeState();
  if (!s.themeData) s.themeData = VXCustomConfig::sharedInstance()->themeConfigurationDic();
  return *s.themeData;
}

void VXTheme::resetForTesting() {
  auto& s = themeState();
  if (s.manager && s.manager->styleObserveWindow()) s.manager->styleObserveWindow()->setHidden(true);
  s = ThemeState{};
  VXThemeColorConfig::resetForTesting();
}

void VXTheme::fillFromThemeData(const vx::Dictionary& dict) {
  const vx::Value data(dict);
  const vx::Value& corner = data["corner"];
  auto straight = [&](const char* key) { return corner[key].asString() == "straight"; };
  const bool buttons = straight("button_corner_type");
  c1_[0] = buttons ? 4 : 24;
  c1_[1] = buttons ? 4 : 20;
  c1_[2] = buttons ? 4 : 15;
  c2_ = straight("alert_corner_type") ? 4 : 16;
  const bool cards = straight("card_corner_type");
  c3_[0] = cards ? 4 : 16;
  c3_[1] = cards ? 4 : 12;
  c3_[2] = cards ? 4 : 8;
  c3_[3] = 4;

  const vx::Value& font = data["font"];
  const std::string& regular = font["app_font"].asString();
  const std::string& bold = font["app_bold_font"].asString();
  appFont_ = regular.empty() ? std::string() : vx_appFontNameFromFileName(regular);
  appBoldFont_ = bold.empty() ? std::string() : vx_appFontNameFromFileName(bold);
  if (appBoldFont_.empty()) appBoldFont_ = appFont_;
}

void VXTheme::reloadColorTheme() {
  // Works on the shared theme; creating it ends with this call too.
  auto& s = themeState();
  if (!s.theme) {
    (void)theme();
    return;
  }
  s.theme->rebuildColors();
}

void VXTheme::rebuildColors() {
  const auto set = VXThemeColorConfig::currentColorTheme();
  for (int k = 1; k <= 8; ++k) n_[k - 1] = static_cast<float>(set->N(k));

  vx::Color* backgrounds[5] = {&B1_, &B2_, &B3_, &B4_, &B5_};
  for (int k = 1; k <= 5; ++k) {
    *backgrounds[k - 1] = vx_colorWithDynamicProvider([k](const vx::TraitCollection&) { return currentSetColor(false, k); });
  }
  const vx::Color b1 = B1_;
  B6_ = vx_colorWithDynamicProvider([b1](const vx::TraitCollection& traits) {
    if (vx_isDarkcolor(b1.resolvedColor(traits))) {
      return vx_colorWithForwordColor(b1, vx::Color::fromWhite(1, 0.1)).resolvedColor(traits);
    }
    return vx::Color::white();
  });
  vx::Color* mains[5] = {&M1_, &M2_, &M3_, &M4_, &M5_};
  for (int k = 1; k <= 5; ++k) {
    *mains[k - 1] = vx_colorWithDynamicProvider([k](const vx::TraitCollection&) { return currentSetColor(true, k); });
  }
  vx::Color* lightMains[4] = {&M1_1_, &M2_1_, &M3_1_, &M4_1_};
  for (int k = 1; k <= 4; ++k) {
    *lightMains[k - 1] =
        vx_colorWithDynamicProvider([k](const vx::TraitCollection&) { return currentSetColor(true, k, 0.2); });
  }

  B1_2_ = vx_highlyColor(B1_);
  B2_2_ = vx_highlyColor(B2_);
  B3_2_ = vx_highlyColor(B3_);
  B4_2_ = vx_highlyColor(B4_);
  B5_2_ = vx_highlyColor(B5_);
  B6_2_ = vx_highlyColor(B6_);
  M1_2_ = vx_highlyColor(M1_);
  M2_2_ = vx_highlyColor(M2_);
  M3_2_ = vx_highlyColor(M3_);
  M4_2_ = vx_highlyColor(M4_);

  app_bg_color_ = B1_;
  status_bg_color_ = B2_;
  status_font_color_ = ::N5(B2_);
  status_select_color_ = vx_highlyColor(status_font_color_);
  status_disable_color_ = vx_colorWithDynamicProvider([](const vx::TraitCollection& traits) {
    return vx_themeColorWithAlpha(VXTheme::theme()->status_font_color(), 0.2).resolvedColor(traits);
  });
  navbar_font_color_ = ::N5(B2_);
  card_bg_color_ = B3_;
  alert_bg_color_ = B4_;
  tab_no_selected_color_ = ::N2(B5_);
  tab_bg_color_ = B5_;
  tab_selected_color_ = M5_;
  list_bg_color_ = B1_;
  list_cell_bg_color_ = B6_;
  list_sub_color_ = ::N2(B6_);
  list_secondary_color_ = ::N1(B6_2_);
  list_primary_color_ = ::N1(B6_);
  list_line_color_ = ::N7(B6_);
  primary_button_bg_color_ = M1_;
  primary_button_font_color_ = ::N1(M1_);
  primary_button_select_color_ = M1_2_;
  secondary_button_bg_color_ = vx::Color::clear();
  secondary_button_font_color_ = M1_;
  secondary_button_select_color_ = vx_highlyColor(B1_);
}

bool VXTheme::isDarkMode() const {
  switch (VXThemeManager::shareInstance()->pattern()) {
    case VXThemePatternLight: return false;
    case VXThemePatternDark: return true;
    case VXThemePatternSystem: {
      auto delegate = vx::Application::shared()->delegate();
      auto window = delegate ? delegate->window() : nullptr;
      return window && window->traitCollection().userInterfaceStyle == vx::UserInterfaceStyle::dark;
    }
    default: return false;
  }
}

vx::StatusBarStyle VXTheme::preferredStatusBarStyle() const {
  const auto c = status_font_color_.components();
  const double brightness = 0.3 * c.red + 0.59 * c.green + 0.11 * c.blue;
  return brightness < 0.5 ? vx::StatusBarStyle::darkContent : vx::StatusBarStyle::lightContent;
}

// ---- VXThemeWindow

VXThemeWindow::VXThemeWindow() : vx::Window(vx::Rect{0, 0, 0, 0}) {}

void VXThemeWindow::traitCollectionDidChange(const vx::TraitCollection& previous) {
  vx::Window::traitCollectionDidChange(previous);
  if (VXThemeManager::themPattern() != VXThemePatternSystem) return;
  VXThemeManager::shareInstance()->systemStyleDidChange(static_cast<std::int64_t>(traitCollection().userInterfaceStyle));
}

// ---- VXThemeManager

VXThemeManager::~VXThemeManager() = default;

std::shared_ptr<VXThemeManager> VXThemeManager::shareInstance() {
  auto& s = themeState();
  std::call_once(*s.managerOnce, [&s] {
    auto manager = std::make_shared<VXThemeManager>();
    s.manager = manager;
    manager->initThemePattern();
    manager->initCurrentUserInterfaceStyle();
    manager->initThemeData();
    manager->addWindowUpdateObserve();
  });
  return s.manager;
}

std::uint64_t VXThemeManager::themPattern() {
  auto defaults = vx::UserDefaults::standard();
  const vx::Value stored = defaults->objectForKey(kVXThemePatternKey);
  if (stored.isNull()) return 0;
  const auto pattern = static_cast<std::uint64_t>(defaults->integerForKey(kVXThemePatternKey));
  if (auto& manager = themeState().manager) manager->pattern_ = pattern;
  return pattern;
}

void VXThemeManager::initThemePattern() {
  pattern_ = themPattern();
  if (!VXCustomConfig::sharedInstance()->is_darkMode_support() && pattern_ != VXThemePatternLight) {
    auto defaults = vx::UserDefaults::standard();
    defaults->setInteger(VXThemePatternLight, kVXThemePatternKey);
    defaults->synchronize();
    pattern_ = VXThemePatternLight;
  }
}

void VXThemeManager::initCurrentUserInterfaceStyle() {
  if (pattern_ == VXThemePatternLight || pattern_ == VXThemePatternDark) {
    currentUserInterfaceStyle_ = pattern_ == VXThemePatternLight ? 1 : 2;
    if (vx::DispatchQueue::main()->isCurrent()) {
      changeAllWindowUserInterfaceStyle(currentUserInterfaceStyle_);
    } else {
      const auto pattern = pattern_;
      vx::DispatchQueue::main()->async([pattern] { VXThemeManager::shareInstance()->changeThemePattern(pattern); });
    }
  } else if (pattern_ == VXThemePatternSystem) {
    currentUserInterfaceStyle_ = systemStyle();
  }
}

void VXThemeManager::initThemeData() {
  const bool dark = pattern_ == VXThemePatternDark || (pattern_ == VXThemePatternSystem && currentUserInterfaceStyle_ != 1);
  VXThemeColorConfig::setCurrentColorTheme(dark ? VXThemeColorConfig::configBlack() : VXThemeColorConfig::configNormal());
}

void VXThemeManager::addWindowUpdateObserve() {
  std::weak_ptr<VXThemeManager> weak = std::static_pointer_cast<VXThemeManager>(shared_from_this());
  windowObserver_ = vx::NotificationCenter::defaultCenter().addObserver(
      kVXWindowDidBecomeVisibleNotification, [weak](const vx::Notification& note) {
        if (auto self = weak.lock()) self->updateNewWindowStyle(note);
      });
}

void VXThemeManager::initStyleObserveWindow() {
  if (styleObserveWindow_) styleObserveWindow_->setHidden(true);
  styleObserveWindow_ = std::make_shared<VXThemeWindow>();
  styleObserveWindow_->setWindowLevel(vx::WindowLevel::normal + 1);
  styleObserveWindow_->setOverrideUserInterfaceStyle(vx::UserInterfaceStyle::unspecified);
  // Shown (with an empty frame it covers nothing) so that it hears the
  // system's appearance changes.
  styleObserveWindow_->setHidden(false);
}

void VXThemeManager::changeThemePattern(std::uint64_t pattern) {
  if (pattern <= VXThemePatternSystem) {
    if (pattern == VXThemePatternSystem) {
      changeAllWindowUserInterfaceStyle(0);
      currentUserInterfaceStyle_ = systemStyle();
      configCurrentThemeWithSytle(currentUserInterfaceStyle_);
    } else {
      const std::int64_t style = pattern == VXThemePatternLight ? 1 : 2;
      changeAllWindowUserInterfaceStyle(style);
      VXThemeColorConfig::setCurrentColorTheme(style == 1 ? VXThemeColorConfig::configNormal()
                                                          : VXThemeColorConfig::configBlack());
      currentUserInterfaceStyle_ = style;
    }
    VXTheme::reloadColorTheme();
    reloadComplexViewTheme();
  }
  vx::NotificationCenter::defaultCenter().post(kVXThemeChangedNotification, vx::Value(currentUserInterfaceStyle_));
  pattern_ = pattern;
  vx::UserDefaults::standard()->setInteger(static_cast<std::int64_t>(pattern), kVXThemePatternKey);
}

void VXThemeManager::configCurrentThemeWithSytle(std::int64_t style) {
  VXThemeColorConfig::setCurrentColorTheme(style == 2 ? VXThemeColorConfig::configBlack()
                                                      : VXThemeColorConfig::configNormal());
}

void VXThemeManager::changeAllWindowUserInterfaceStyle(std::int64_t style) {
  for (const auto& window : vx::Window::windows()) {
    if (window == styleObserveWindow_) continue;
    window->setOverrideUserInterfaceStyle(toStyle(style));
  }
}

void VXThemeManager::cacheView(const std::shared_ptr<vx::View>& view) {
  if (!view) return;
  for (auto it = cacheViews_.begin(); it != cacheViews_.end();) {
    auto alive = it->lock();
    if (!alive) {
      it = cacheViews_.erase(it);  // released views leave by themselves
      continue;
    }
    if (alive == view) return;
    ++it;
  }
  cacheViews_.push_back(view);
}

std::vector<std::shared_ptr<vx::View>> VXThemeManager::cacheViews() const {
  std::vector<std::shared_ptr<vx::View>> alive;
  for (const auto& weak : cacheViews_) {
    if (auto view = weak.lock()) alive.push_back(std::move(view));
  }
  return alive;
}

void VXThemeManager::reloadComplexViewTheme() {
  // A snapshot: an action may register or release views.
  for (const auto& view : cacheViews()) {
    for (const auto& [key, action] : themeUIActionMap(*view)) {
      if (action) action();
    }
  }
}

void VXThemeManager::updateNewWindowStyle(const vx::Notification& notification) {
  auto window = notification.object.asObjectOf<vx::Window>();
  if (!window || window == styleObserveWindow_) return;
  if (static_cast<std::int64_t>(window->overrideUserInterfaceStyle()) != currentUserInterfaceStyle_) {
    window->setOverrideUserInterfaceStyle(toStyle(currentUserInterfaceStyle_));
  }
  auto delegate = vx::Application::shared()->delegate();
  if (delegate && delegate->window() == window) initStyleObserveWindow();
}

void VXThemeManager::systemStyleDidChange(std::int64_t style) {
  if (style == currentUserInterfaceStyle_) return;
  currentUserInterfaceStyle_ = style;
  configCurrentThemeWithSytle(style);
  VXTheme::reloadColorTheme();
  reloadComplexViewTheme();
  vx::NotificationCenter::defaultCenter().post(kVXThemeChangedNotification, vx::Value(style));
}
