#pragma once
// Colours: sRGB red, green, blue and alpha, or dynamic colours whose value is
// worked out from a trait collection each time they are resolved (light and
// dark appearance).

#include <functional>
#include <memory>
#include <string>

#include "vx/ui/TraitCollection.h"

namespace vx {

class Color {
 public:
  using Provider = std::function<Color(const TraitCollection&)>;

  struct Components {
    double red = 0, green = 0, blue = 0, alpha = 0;
    friend bool operator==(const Components&, const Components&) = default;
  };
  // Hue, saturation and brightness model; hue in 0..1 (0 for greys).
  struct HSBA {
    double hue = 0, saturation = 0, brightness = 0, alpha = 0;
  };

  // Fully transparent black, the same as clear().
  Color() = default;

  // Red, green and blue are kept as given (values outside 0..1 are
  // extended-range colours); alpha is limited to 0..1.
  static Color rgba(double red, double green, double blue, double alpha = 1);
  // Channels from 0-255 integers, each limited to 0..255.
  static Color fromRGB255(int red, int green, int blue, double alpha = 1);
  // A grey of the given white level.
  static Color fromWhite(double white, double alpha = 1);
  // Hue, saturation and brightness in 0..1.
  static Color fromHSB(double hue, double saturation, double brightness, double alpha = 1);
  // A colour whose value `provider` gives each time it is resolved. An empty
  // provider resolves to clear.
  static Color dynamic(Provider provider);

  static Color clear() { return {}; }
  static Color black() { return rgba(0, 0, 0); }
  static Color white() { return rgba(1, 1, 1); }
  static Color darkGray() { return fromWhite(1.0 / 3); }
  static Color gray() { return fromWhite(0.5); }
  static Color lightGray() { return fromWhite(2.0 / 3); }
  static Color red() { return rgba(1, 0, 0); }
  static Color green() { return rgba(0, 1, 0); }
  static Color blue() { return rgba(0, 0, 1); }
  static Color cyan() { return rgba(0, 1, 1); }
  static Color yellow() { return rgba(1, 1, 0); }
  static Color magenta() { return rgba(1, 0, 1); }
  static Color orange() { return rgba(1, 0.5, 0); }
  static Color purple() { return rgba(0.5, 0, 0.5); }
  static Color brown() { return rgba(0.6, 0.4, 0.2); }

  bool isDynamic() const { return provider_ != nullptr; }

  // A plain colour resolves to itself. A dynamic colour asks its provider;
  // when that answers with another dynamic colour, that one is resolved
  // too (up to a small depth, so a provider that keeps answering dynamic
  // colours ends in clear instead of recursing without end).
  Color resolvedColor(const TraitCollection& traits) const;
  // Resolved against TraitCollection::current().
  Color resolvedColor() const { return resolvedColor(TraitCollection::current()); }

  // Components of the colour resolved against the current traits.
  Components components() const;
  HSBA hsba() const;

  // Same red, green and blue with another alpha. For a dynamic colour the
  // result is dynamic too: the alpha is applied to whatever it resolves to.
  Color withAlphaComponent(double alpha) const;

  // "rgba(1, 0.5, 0, 1)" or "dynamic(rgba(...))" resolved against the
  // current traits, for logs and the screen dump.
  std::string description() const;

  // Plain colours compare by components; dynamic colours are equal only
  // when they share the same provider (copies of one dynamic colour), the
  // way two colour objects are the same object.
  friend bool operator==(const Color& a, const Color& b);

 private:
  Color resolvedColor(const TraitCollection& traits, int depth) const;

  Components c_;
  std::shared_ptr<const Provider> provider_;
};

}  // namespace vx
