#include "VXOEMConfig_iOS/VXThemeHelpers.h"

#include <algorithm>
#include <cstdio>

#include "VXOEMConfig_iOS/VXTheme.h"
#include "VXUIKit/VXColorHelpers.h"
#include "vx/runtime/Object.h"
#include "vx/sys/Bundle.h"
#include "vx/ui/Canvas.h"
#include "vx/ui/Layer.h"
#include "vx/ui/Screen.h"

// ---- Colour operations

bool vx_isDarkcolor(const vx::Color& receiver) {
  const auto hsb = receiver.hsba();
  const bool lightEnough = hsb.saturation >= 0 && hsb.saturation <= 0.4 && hsb.brightness >= 0.6 && hsb.brightness <= 1;
  return !lightEnough;
}

bool vx_isBtnThemeColor(const vx::Color& receiver) {
  if (!receiver.isDynamic()) return false;  // the theme's main colours are dynamic objects
  const auto theme = VXTheme::theme();
  return receiver == theme->M1() || receiver == theme->M2() || receiver == theme->M3() || receiver == theme->M4() ||
         receiver == theme->M5();
}

vx::Color vx_textColorOfLevel(const vx::Color& background, int level) {
  return vx::Color::dynamic([background, level](const vx::TraitCollection& traits) {
    const double alpha = VXTheme::theme()->N(level);
    if (vx_isDarkcolor(background.resolvedColor(traits))) {
      if (vx_isBtnThemeColor(background)) return vx::Color::white();
      return level == 8 ? vx::Color::fromWhite(0, alpha) : vx::Color::fromWhite(1, alpha);
    }
    return vx::Color::fromWhite(0, alpha);
  });
}

namespace {
vx::Color::Components composite(const vx::Color::Components& f, const vx::Color::Components& b) {
  const double a = 1 - (1 - f.alpha) * (1 - b.alpha);
  // Both fully transparent: nothing to lay over anything.
  if (a <= 0) return {0, 0, 0, 0};
  auto mix = [&](double fc, double bc) { return (fc * f.alpha + (1 - f.alpha) * bc * b.alpha) / a; };
  return {mix(f.red, b.red), mix(f.green, b.green), mix(f.blue, b.blue), a};
}
}  // namespace

vx::Color vx_colorWithForwordColor(const vx::Color& receiver, const vx::Color& over) {
  return vx::Color::dynamic([receiver, over](const vx::TraitCollection& traits) {
    const auto c = composite(over.resolvedColor(traits).components(), receiver.resolvedColor(traits).components());
    return vx::Color::rgba(c.red, c.green, c.blue, c.alpha);
  });
}

vx::Color vx_highlyColor(const vx::Color& receiver) {
  return vx::Color::dynamic([receiver](const vx::TraitCollection& traits) {
    const vx::Color base = receiver.resolvedColor(traits);
    const vx::Color veil = vx_isDarkcolor(base) ? vx::Color::fromWhite(1, 0.1) : vx::Color::fromWhite(0, 0.1);
    const auto c = composite(veil.components(), base.components());
    return vx::Color::rgba(c.red, c.green, c.blue, c.alpha);
  });
}

double vx_ThemeRed(const vx::Color& receiver) { return receiver.components().red; }
double vx_ThemeGreen(const vx::Color& receiver) { return receiver.components().green; }
double vx_ThemeBlue(const vx::Color& receiver) { return receiver.components().blue; }
double vx_ThemeAlpha(const vx::Color& receiver) { return receiver.components().alpha; }

vx::Color vx_themeColorWithAlpha(const vx::Color& receiver, double alpha) {
  return vx::Color::dynamic([receiver, alpha](const vx::TraitCollection& traits) {
    const auto c = receiver.resolvedColor(traits).components();
    return vx::Color::rgba(c.red, c.green, c.blue, alpha);
  });
}

vx::Color vx_DisableColor(const vx::Color& receiver) { return vx_themeColorWithAlpha(receiver, 0.2); }

vx::ImageRef vx_convertToImage(const vx::Color& receiver) { return vx::Image::withColor(receiver, {1, 1}, 1); }

// ---- Colour class operations

vx::Color vx_colorWithDynamicProvider(vx::Color::Provider provider) { return vx::Color::dynamic(std::move(provider)); }

vx::Color vx_themeColorWithHex(std::uint32_t hex) { return vx_colorWithHex(hex); }
vx::Color vx_themeColorWithHex(std::uint32_t hex, double alpha) { return vx_colorWithHex(hex, alpha); }
std::optional<vx::Color> vx_themeColorWithHexString(std::string_view text) { return vx_colorWithHexString(text); }
std::optional<vx::Color> vx_themeColorWithHexString(const vx::Value& text) { return vx_colorWithHexString(text); }
std::optional<vx::Color> vx_themeColorWithHexString(std::string_view text, double alpha) {
  // The theme's alpha form takes every length the plain form takes (theme
  // data may carry eight-digit texts); the reading itself is VXUIKit's.
  auto hex = vx_hexValueOfColorString(text);
  if (!hex) return std::nullopt;
  return vx_colorWithHex(*hex, alpha);
}

double interpolationFrom(double from, double to, double percent) {
  const double p = std::clamp(percent, 0.0, 1.0);
  return from + (to - from) * p;
}

vx::Color interpolationColorFrom(const vx::Color& from, const vx::Color& to, double percent) {
  const auto a = from.components();
  const auto b = to.components();
  return vx::Color::rgba(interpolationFrom(a.red, b.red, percent), interpolationFrom(a.green, b.green, percent),
                         interpolationFrom(a.blue, b.blue, percent), 1);
}

// ---- Fonts

namespace {
bool isBoldWeight(double weight) {
  return weight == vx::FontWeight::bold || weight == vx::FontWeight::heavy || weight == vx::FontWeight::black;
}

std::optional<vx::Font> themeFont(double size, double weight) {
  const auto theme = VXTheme::theme();
  const std::string& name = isBoldWeight(weight) ? theme->appBoldFont() : theme->appFont();
  if (name.empty()) return std::nullopt;
  return vx::Font::fontWithName(name, size);
}
}  // namespace

vx::Font vx_themeSystemFontOfSize(double size, double weight) {
  if (auto font = themeFont(size, weight)) return *font;
  return vx::Font::systemFont(size, weight);
}

vx::Font vx_themeSystemFontOfSize(double size) {
  if (auto font = themeFont(size, vx::FontWeight::regular)) return *font;
  return vx::Font::systemFont(size);
}

void vx_installThemeFonts() {
  vx::Font::setSystemFontResolver(
      [](double size, double weight, bool italic) -> std::optional<vx::Font> {
        if (italic) return std::nullopt;
        return themeFont(size, weight);
      });
}

vx::Font vx_themeBoldSystemFontOfSize(double size) {
  if (auto font = themeFont(size, vx::FontWeight::bold)) return *font;
  return vx::Font::boldSystemFont(size);
}

std::string vx_appFontNameFromFileName(std::string_view fileName) {
  std::string name(fileName);
  if (name.find(".ttf") == std::string::npos) name += ".ttf";
  const std::string path = vx::Bundle::main()->bundlePath() + "/" + name;
  auto postScript = vx::Font::postScriptNameOfFontFile(path);
  if (!postScript) return {};
  // The theme only names the font; registering it makes the name findable.
  if (!vx::Font::registerFontFile(path)) return {};
  return postScript.value();
}

// ---- Theme actions

namespace {

// The per-view map of theme actions, attached to the view on first use.
class VXThemeActionMap : public vx::Object {
  VX_DECLARE_CLASS(VXThemeActionMap, vx::Object)

 public:
  std::map<std::string, VXThemeUIAction> actions;
};

const char kThemeActionMapKey = 0;

std::shared_ptr<VXThemeActionMap> actionMap(const vx::View& view, bool create) {
  auto map = view.associatedObject<VXThemeActionMap>(&kThemeActionMapKey);
  if (!map && create) {
    map = std::make_shared<VXThemeActionMap>();
    const_cast<vx::View&>(view).setAssociated(&kThemeActionMapKey, vx::Value(map));
  }
  return map;
}

}  // namespace

void addThemeUIAction(vx::View& view, VXThemeUIAction action, const std::string& key) {
  if (!action) return;
  actionMap(view, true)->actions[key] = action;
  VXThemeManager::shareInstance()->cacheView(view.shared());
  action();
}

void removeThemeUIActionForKey(vx::View& view, const std::string& key) {
  if (auto map = actionMap(view, false)) map->actions.erase(key);
}

std::map<std::string, VXThemeUIAction> themeUIActionMap(const vx::View& view) {
  auto map = actionMap(view, false);
  return map ? map->actions : std::map<std::string, VXThemeUIAction>{};
}

// ---- Images

vx::ImageRef vx_imageChangeColor(const vx::ImageRef& image, const vx::Color& color) {
  if (!image) return nullptr;
  const vx::Size size = image->size();
  vx::Canvas canvas(size, vx::Screen::main()->scale(), false);
  const vx::Rect rect{{0, 0}, size};
  canvas.fill(rect, color);
  canvas.setAlpha(1);
  canvas.setBlendMode(vx::BlendMode::Overlay);
  canvas.drawImage(*image, rect);
  canvas.setBlendMode(vx::BlendMode::DestinationIn);
  canvas.drawImage(*image, rect);
  return canvas.makeImage();
}

// ---- Buttons

namespace {

std::string stateKey(const char* prefix, vx::ControlState state) {
  return std::string(prefix) + "_" + std::to_string(static_cast<long>(state));
}

std::weak_ptr<vx::Button> weakButton(vx::Button& button) {
  return std::static_pointer_cast<vx::Button>(button.shared());
}

void applyButtonTheme(vx::Button& button, const vx::Color& background, const vx::Color& selected,
                      const vx::Color& font) {
  vx_setBackgroundColor(button, background, vx::ControlState::normal);
  vx_setBackgroundColor(button, selected, vx::ControlState::selected);
  vx_setBackgroundColor(button, vx_themeColorWithAlpha(background, 0.2), vx::ControlState::disabled);
  button.layer().setCornerRadius(VXTheme::theme()->C1_1() * vx::Screen::main()->bounds().size.width / 375);
  button.layer().setMasksToBounds(true);
  button.setTitleColor(font, vx::ControlState::normal);
}

}  // namespace

void vx_setPrimaryButtonTheme(vx::Button& button) {
  const auto theme = VXTheme::theme();
  applyButtonTheme(button, theme->primary_button_bg_color(), theme->primary_button_select_color(),
                   theme->primary_button_font_color());
}

void vx_setSecondaryButtonTheme(vx::Button& button) {
  const auto theme = VXTheme::theme();
  applyButtonTheme(button, theme->secondary_button_bg_color(), theme->secondary_button_select_color(),
                   theme->secondary_button_font_color());
}

void vx_setBackgroundColor(vx::Button& button, const vx::Color& color, vx::ControlState state) {
  auto weak = weakButton(button);
  addThemeUIAction(
      button,
      [weak, color, state] {
        if (auto b = weak.lock()) b->setBackgroundImage(vx_convertToImage(color), state);
      },
      stateKey("BackgroundImage", state));
}

void vx_setBackgroundImage(vx::Button& button, const vx::ImageRef& image, const vx::Color& color,
                           vx::ControlState state) {
  auto weak = weakButton(button);
  addThemeUIAction(
      button,
      [weak, image, color, state] {
        if (auto b = weak.lock()) b->setBackgroundImage(vx_imageChangeColor(image, color), state);
      },
      stateKey("BackgroundImage", state));
}

void vx_setImage(vx::Button& button, const vx::ImageRef& image, const vx::Color& color, vx::ControlState state) {
  auto weak = weakButton(button);
  addThemeUIAction(
      button,
      [weak, image, color, state] {
        if (auto b = weak.lock()) b->setImage(vx_imageChangeColor(image, color), state);
      },
      stateKey("Image", state));
}
