#pragma once
// Theme helpers on colours, fonts, buttons, images and views: readable text
// colours for a background, highlighted and disabled variants, the
// product's fonts in place of the system font, and theme actions that run
// again after each theme change. Colours answered here are dynamic: they
// are worked out again whenever they are resolved. Main thread.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "vx/runtime/Value.h"
#include "vx/ui/Button.h"
#include "vx/ui/Color.h"
#include "vx/ui/Font.h"
#include "vx/ui/Image.h"
#include "vx/ui/View.h"

// ---- Colour operations ("receiver" is the first argument)

// Text colour of alpha level k (1..8) on the receiver as background: on a
// dark receiver that is one of the theme's button colours (M1-M5), white;
// on another dark receiver white at the theme's Nk (black at N8 for k = 8);
// on a light receiver black at the theme's Nk.
vx::Color vx_textColorOfLevel(const vx::Color& background, int level);
inline vx::Color N1(const vx::Color& c) { return vx_textColorOfLevel(c, 1); }
inline vx::Color N2(const vx::Color& c) { return vx_textColorOfLevel(c, 2); }
inline vx::Color N3(const vx::Color& c) { return vx_textColorOfLevel(c, 3); }
inline vx::Color N4(const vx::Color& c) { return vx_textColorOfLevel(c, 4); }
inline vx::Color N5(const vx::Color& c) { return vx_textColorOfLevel(c, 5); }
inline vx::Color N6(const vx::Color& c) { return vx_textColorOfLevel(c, 6); }
inline vx::Color N7(const vx::Color& c) { return vx_textColorOfLevel(c, 7); }
inline vx::Color N8(const vx::Color& c) { return vx_textColorOfLevel(c, 8); }

// White at alpha 0.1 over a dark receiver, black at 0.1 over a light one.
vx::Color vx_highlyColor(const vx::Color& receiver);
// `over` laid on the receiver (source-over). Two fully transparent colours
// give clear.
vx::Color vx_colorWithForwordColor(const vx::Color& receiver, const vx::Color& over);
// False only for saturation 0..0.4 with brightness 0.6..1.
bool vx_isDarkcolor(const vx::Color& receiver);
double vx_ThemeRed(const vx::Color& receiver);
double vx_ThemeGreen(const vx::Color& receiver);
double vx_ThemeBlue(const vx::Color& receiver);
double vx_ThemeAlpha(const vx::Color& receiver);
// The receiver's red, green and blue at alpha 0.2 / at the given alpha.
vx::Color vx_DisableColor(const vx::Color& receiver);
vx::Color vx_themeColorWithAlpha(const vx::Color& receiver, double alpha);
// One pixel filled with the receiver.
vx::ImageRef vx_convertToImage(const vx::Color& receiver);
// The very same colour object as the theme's M1..M5.
bool vx_isBtnThemeColor(const vx::Color& receiver);

// ---- Colour class operations
vx::Color vx_colorWithDynamicProvider(vx::Color::Provider provider);
// The shared hex reading (AARRGGBB, alpha byte 0 = opaque).
vx::Color vx_themeColorWithHex(std::uint32_t hex);
vx::Color vx_themeColorWithHex(std::uint32_t hex, double alpha);
std::optional<vx::Color> vx_themeColorWithHexString(std::string_view text);
std::optional<vx::Color> vx_themeColorWithHexString(const vx::Value& text);
inline std::optional<vx::Color> vx_themeColorWithHexString(const std::string& text) {
  return vx_themeColorWithHexString(std::string_view(text));
}
inline std::optional<vx::Color> vx_themeColorWithHexString(const char* text) {
  return text ? vx_themeColorWithHexString(std::string_view(text)) : std::nullopt;
}
std::optional<vx::Color> vx_themeColorWithHexString(std::string_view text, double alpha);
// from + (to - from) * p, p limited to 0..1.
double interpolationFrom(double from, double to, double percent);
// Red, green and blue interpolated; alpha 1.
vx::Color interpolationColorFrom(const vx::Color& from, const vx::Color& to, double percent);

// ---- Fonts: the product's fonts in place of the system font. Bold, heavy
// and black weights take the theme's appBoldFont, others its appFont; a name
// that names no font gives the system font of that size and weight.
vx::Font vx_themeSystemFontOfSize(double size);
vx::Font vx_themeBoldSystemFontOfSize(double size);
vx::Font vx_themeSystemFontOfSize(double size, double weight);
// Makes every system-font request of the process answer as the three calls
// above (once, at start-up, before screens are built). The theme's own
// lookups that fall back to the system font reach the platform's font.
void vx_installThemeFonts();
// The PostScript name of a font file packaged in the main bundle (".ttf"
// added when the name has none), registered so it can be found by name;
// empty when missing or unreadable.
std::string vx_appFontNameFromFileName(std::string_view fileName);

// ---- Buttons
// Background per state (normal, selected, disabled at alpha 0.2), corner
// radius C1_1 scaled to the screen width, title colour.
void vx_setPrimaryButtonTheme(vx::Button& button);
void vx_setSecondaryButtonTheme(vx::Button& button);
// Theme actions keyed "BackgroundImage_<state>" (the first two share it)
// and "Image_<state>"; each rebuilds its image after a theme change and
// does nothing once the button is gone.
void vx_setBackgroundColor(vx::Button& button, const vx::Color& color, vx::ControlState state);
void vx_setBackgroundImage(vx::Button& button, const vx::ImageRef& image, const vx::Color& color,
                           vx::ControlState state);
void vx_setImage(vx::Button& button, const vx::ImageRef& image, const vx::Color& color, vx::ControlState state);

// ---- Images: the image's shape and shading in the colour; null for null.
vx::ImageRef vx_imageChangeColor(const vx::ImageRef& image, const vx::Color& color);

// ---- Theme actions on views
using VXThemeUIAction = std::function<void()>;
// Stores the action under the key (replacing one there), registers the view
// with the theme manager and runs the action once now. An empty action is
// ignored.
void addThemeUIAction(vx::View& view, VXThemeUIAction action, const std::string& key);
void removeThemeUIActionForKey(vx::View& view, const std::string& key);
// The view's actions by key (empty when it has none).
std::map<std::string, VXThemeUIAction> themeUIActionMap(const vx::View& view);
