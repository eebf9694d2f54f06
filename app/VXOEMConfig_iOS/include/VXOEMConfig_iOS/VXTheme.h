#pragma once
// The theme every screen takes its colours, text alpha levels, corner radii
// and fonts from, and the manager of the theme pattern (light, dark, or
// follow the system). Colour slots are dynamic colours that work out their
// value from the colour set current when they are resolved, so a theme
// change needs no rebuilding of screens; non-colour values are set through
// theme actions (VXThemeHelpers.h) that the manager re-runs after a change.
// Main thread.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "vx/runtime/Class.h"
#include "vx/runtime/Object.h"
#include "vx/runtime/Value.h"
#include "vx/sys/NotificationCenter.h"
#include "vx/ui/Color.h"
#include "vx/ui/View.h"
#include "vx/ui/ViewController.h"
#include "vx/ui/Window.h"

// Posted on the default centre after every theme change; the object is a
// number holding currentUserInterfaceStyle.
inline constexpr const char* kVXThemeChangedNotification = "kVXThemeChangedNotification";
// Standard user-defaults key of the theme pattern (a number; absent means 0).
inline constexpr const char* kVXThemePatternKey = "VXThemePattern";
// Posted by the UI layer with the window as object when a window becomes
// visible; the manager gives new windows the style in force.
inline constexpr const char* kVXWindowDidBecomeVisibleNotification = "VXWindowDidBecomeVisibleNotification";

// Theme patterns.
enum : std::uint64_t { VXThemePatternLight = 0, VXThemePatternDark = 1, VXThemePatternSystem = 2 };

class VXTheme : public vx::Object {
  VX_DECLARE_CLASS(VXTheme, vx::Object)

 public:
  VXTheme() = default;

  // The shared theme, created and filled on first call.
  static std::shared_ptr<VXTheme> theme();
  static void setUp() { (void)theme(); }
  // Recomputes the alpha levels and every colour slot from the current set.
  static void reloadColorTheme();
  // The configuration's theme data, read on first call and then kept.
  static const vx::Dictionary& readThemeData();
  // Drops the theme, the manager, the colour sets and the kept theme data (tests).
  static void resetForTesting();

  // ---- Colour slots
#define VX_THEME_COLOR_SLOTS(X)                                                                              \
  X(status_bg_color) X(status_font_color) X(status_disable_color) X(status_select_color) X(navbar_font_color)  \
  X(tab_selected_color) X(tab_no_selected_color) X(tab_bg_color) X(app_bg_color) X(list_line_color)           \
  X(list_bg_color) X(list_sub_color) X(list_secondary_color) X(list_primary_color) X(list_cell_bg_color)      \
  X(card_bg_color) X(alert_bg_color) X(primary_button_bg_color) X(primary_button_font_color)                  \
  X(primary_button_select_color) X(secondary_button_font_color) X(secondary_button_bg_color)                  \
  X(secondary_button_select_color) X(B1) X(B2) X(B3) X(B4) X(B5) X(B6) X(B1_2) X(B2_2) X(B3_2) X(B4_2)       \
  X(B5_2) X(B6_2) X(M1) X(M2) X(M3) X(M4) X(M5) X(M1_1) X(M2_1) X(M3_1) X(M4_1) X(M1_2) X(M2_2) X(M3_2)      \
  X(M4_2)
#define VX_THEME_COLOR_GETTER(name) \
  const vx::Color& name() const { return name##_; }
  VX_THEME_COLOR_SLOTS(VX_THEME_COLOR_GETTER)
#undef VX_THEME_COLOR_GETTER

  // Text alpha levels, 1..8 (N(0) and N(9) are 0).
  double N(int k) const { return k >= 1 && k <= 8 ? n_[k - 1] : 0; }
  double N1() const { return n_[0]; }
  double N2() const { return n_[1]; }
  double N3() const { return n_[2]; }
  double N4() const { return n_[3]; }
  double N5() const { return n_[4]; }
  double N6() const { return n_[5]; }
  double N7() const { return n_[6]; }
  double N8() const { return n_[7]; }

  // Corner radii in points.
  double C1_1() const { return c1_[0]; }
  double C1_2() const { return c1_[1]; }
  double C1_3() const { return c1_[2]; }
  double C2() const { return c2_; }
  double C3_1() const { return c3_[0]; }
  double C3_2() const { return c3_[1]; }
  double C3_3() const { return c3_[2]; }
  double C3_4() const { return c3_[3]; }

  // PostScript names of the product's fonts; empty: the system font.
  const std::string& appFont() const { return appFont_; }
  const std::string& appBoldFont() const { return appBoldFont_; }

  bool isDarkMode() const;
  bool isLightMode() const { return !isDarkMode(); }
  // Dark content for dark status text, light content otherwise.
  vx::StatusBarStyle preferredStatusBarStyle() const;

 private:
  void fillFromThemeData(const vx::Dictionary& data);
  void rebuildColors();

#define VX_THEME_COLOR_MEMBER(name) vx::Color name##_;
  VX_THEME_COLOR_SLOTS(VX_THEME_COLOR_MEMBER)
#undef VX_THEME_COLOR_MEMBER
  double n_[8] = {};
  double c1_[3] = {24, 20, 15};
  double c2_ = 16;
  double c3_[4] = {16, 12, 8, 4};
  std::string appFont_;
  std::string appBoldFont_;
};

// An invisible window that follows the system appearance and tells the
// manager when it changes while the pattern follows the system.
class VXThemeWindow : public vx::Window {
  VX_DECLARE_CLASS(VXThemeWindow, vx::Window)

 public:
  VXThemeWindow();
  void traitCollectionDidChange(const vx::TraitCollection& previous) override;
};

class VXThemeManager : public vx::Object {
  VX_DECLARE_CLASS(VXThemeManager, vx::Object)

 public:
  VXThemeManager() = default;
  ~VXThemeManager() override;

  // The manager, created once; creating it reads the pattern, sets the
  // windows' style and chooses the current colour set.
  static std::shared_ptr<VXThemeManager> shareInstance();
  static void setUp() { (void)shareInstance(); }
  // The stored pattern (0 when absent), read on every call; when stored it
  // also becomes the manager's pattern.
  static std::uint64_t themPattern();
  // The class operations changeThemePattern, currentUserInterfaceStyle and
  // cacheView are the instance operations of shareInstance().

  std::uint64_t pattern() const { return pattern_; }
  // 1 light or 2 dark (under follow-system: the system's style).
  std::int64_t currentUserInterfaceStyle() const { return currentUserInterfaceStyle_; }
  const std::shared_ptr<VXThemeWindow>& styleObserveWindow() const { return styleObserveWindow_; }

  void changeThemePattern(std::uint64_t pattern);
  void configCurrentThemeWithSytle(std::int64_t style);
  void changeAllWindowUserInterfaceStyle(std::int64_t style);
  // Adds the view (held weakly) unless it is there already.
  void cacheView(const std::shared_ptr<vx::View>& view);
  // Runs every action of every registered view that is still alive.
  void reloadComplexViewTheme();
  void updateNewWindowStyle(const vx::Notification& notification);
  // Views still registered (alive).
  std::vector<std::shared_ptr<vx::View>> cacheViews() const;

  // Start-up steps, in the order creation runs them.
  void initThemePattern();
  void initCurrentUserInterfaceStyle();
  void initThemeData();
  void initStyleObserveWindow();
  void addWindowUpdateObserve();

 private:
  friend class VXThemeWindow;
  void systemStyleDidChange(std::int64_t style);

  std::vector<std::weak_ptr<vx::View>> cacheViews_;
  std::uint64_t pattern_ = 0;
  std::shared_ptr<VXThemeWindow> styleObserveWindow_;
  std::int64_t currentUserInterfaceStyle_ = 0;
  vx::ObserverToken windowObserver_;
};
