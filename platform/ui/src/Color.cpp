#include "vx/ui/Color.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>

namespace vx {

namespace {

// Providers answering with dynamic colours are followed this deep.
constexpr int kMaxResolveDepth = 8;

double clampUnit(double v) {
  if (std::isnan(v)) return 0;
  return std::clamp(v, 0.0, 1.0);
}

std::string componentText(double v) {
  std::array<char, 32> buf{};
  auto res = std::to_chars(buf.data(), buf.data() + buf.size(), v);
  return std::string(buf.data(), res.ptr);
}

}  // namespace

Color Color::rgba(double red, double green, double blue, double alpha) {
  Color c;
  c.c_ = {red, green, blue, clampUnit(alpha)};
  return c;
}

Color Color::fromRGB255(int red, int green, int blue, double alpha) {
  auto channel = [](int v) { return std::clamp(v, 0, 255) / 255.0; };
  return rgba(channel(red), channel(green), channel(blue), alpha);
}

Color Color::fromWhite(double white, double alpha) { return rgba(white, white, white, alpha); }

Color Color::fromHSB(double hue, double saturation, double brightness, double alpha) {
  const double h = clampUnit(hue) * 6;
  const double s = clampUnit(saturation);
  const double v = clampUnit(brightness);
  const int sector = std::min(static_cast<int>(std::floor(h)), 5);
  const double f = h - sector;
  const double p = v * (1 - s), q = v * (1 - s * f), t = v * (1 - s * (1 - f));
  switch (sector) {
    case 0: return rgba(v, t, p, alpha);
    case 1: return rgba(q, v, p, alpha);
    case 2: return rgba(p, v, t, alpha);
    case 3: return rgba(p, q, v, alpha);
    case 4: return rgba(t, p, v, alpha);
    default: return rgba(v, p, q, alpha);
  }
}

Color Color::dynamic(Provider provider) {
  Color c;
  c.provider_ = std::make_shared<const Provider>(std::move(provider));
  return c;
}

Color Color::resolvedColor(const TraitCollection& traits) const { return resolvedColor(traits, 0); }

Color Color::resolvedColor(const TraitCollection& traits, int depth) const {
  if (!provider_) return *this;
  if (depth >= kMaxResolveDepth || !*provider_) return clear();
  return (*provider_)(traits).resolvedColor(traits, depth + 1);
}

Color::Components Color::components() const { return resolvedColor().c_; }

Color::HSBA Color::hsba() const {
  const Components c = components();
  const double maxC = std::max({c.red, c.green, c.blue});
  const double minC = std::min({c.red, c.green, c.blue});
  const double delta = maxC - minC;
  HSBA out;
  out.alpha = c.alpha;
  out.brightness = maxC;
  out.saturation = maxC > 0 ? delta / maxC : 0;
  if (delta > 0) {
    double h;
    if (maxC == c.red) {
      h = (c.green - c.blue) / delta;
    } else if (maxC == c.green) {
      h = 2 + (c.blue - c.red) / delta;
    } else {
      h = 4 + (c.red - c.green) / delta;
    }
    h /= 6;
    out.hue = h < 0 ? h + 1 : h;
  }
  return out;
}

Color Color::withAlphaComponent(double alpha) const {
  if (!provider_) return rgba(c_.red, c_.green, c_.blue, alpha);
  Color base = *this;
  return dynamic([base, alpha](const TraitCollection& traits) {
    return base.resolvedColor(traits).withAlphaComponent(alpha);
  });
}

std::string Color::description() const {
  const Components c = components();
  std::string text = "rgba(" + componentText(c.red) + ", " + componentText(c.green) + ", " + componentText(c.blue) + ", " + componentText(c.alpha) + ")";
  return provider_ ? "dynamic(" + text + ")" : text;
}

bool operator==(const Color& a, const Color& b) {
  if (a.provider_ || b.provider_) return a.provider_ == b.provider_;
  return a.c_ == b.c_;
}

}  // namespace vx
