#include "VXOEMConfig_iOS/VXThemeColorConfig.h"

#include <string>

#include "vx/runtime/ValueCodec.h"

namespace {

const std::string& emptyText() {
  static const std::string empty;
  return empty;
}

VXThemeColorSetRef makeSet(const char* b1, const char* b2to5, double n1, double n8) {
  auto set = std::make_shared<VXThemeColorSet>();
  set->setB(1, b1);
  for (int k = 2; k <= 5; ++k) set->setB(k, b2to5);
  const char* mains[5] = {"#FF5A28", "#FF4444", "#00CC99", "#1989FA", "#FF5A28"};
  for (int k = 1; k <= 5; ++k) set->setM(k, mains[k - 1]);
  const double alphas[8] = {n1, 0.7, 0.5, 0.3, 0.7, 0.2, 0.1, n8};
  for (int k = 1; k <= 8; ++k) set->setN(k, alphas[k - 1]);
  return set;
}

struct State {
  VXThemeColorSetRef configNormal = std::make_shared<VXThemeColorSet>();
  VXThemeColorSetRef configBlack = std::make_shared<VXThemeColorSet>();
  VXThemeColorSetRef current;
};

State& state() {
  static State s;
  return s;
}

const vx::Value& objectOrEmpty(const vx::Value& v) {
  static const vx::Value empty{vx::Dictionary{}};
  return v.isDictionary() ? v : empty;
}

// One set from a "colors" / "color_alpha" pair, falling back key by key.
void fill(VXThemeColorSet& target, const vx::Value& data, const VXThemeColorSet& fallback) {
  const vx::Value& colors = objectOrEmpty(data["colors"]);
  const vx::Value& alphas = objectOrEmpty(data["color_alpha"]);
  for (int k = 1; k <= 5; ++k) {
    const vx::Value* b = colors.find("B" + std::to_string(k));
    target.setB(k, b ? b->asString() : fallback.B(k));
  }
  for (int k = 1; k <= 5; ++k) {
    const vx::Value* m = colors.find("M" + std::to_string(k));
    target.setM(k, m ? m->asString() : fallback.M(k));
  }
  for (int k = 1; k <= 8; ++k) {
    const vx::Value* n = alphas.find("N" + std::to_string(k));
    double alpha = 0;
    // A value that answers no number reads as 0, as a text without digits does.
    if (n) (void)vx::readValue(*n, alpha);
    target.setN(k, n ? alpha : fallback.N(k));
  }
}

}  // namespace

const std::string& VXThemeColorSet::B(int k) const { return k >= 1 && k <= 5 ? b_[k - 1] : emptyText(); }
void VXThemeColorSet::setB(int k, std::string hex) {
  if (k >= 1 && k <= 5) b_[k - 1] = std::move(hex);
}
const std::string& VXThemeColorSet::M(int k) const { return k >= 1 && k <= 5 ? m_[k - 1] : emptyText(); }
void VXThemeColorSet::setM(int k, std::string hex) {
  if (k >= 1 && k <= 5) m_[k - 1] = std::move(hex);
}
double VXThemeColorSet::N(int k) const { return k >= 1 && k <= 8 ? n_[k - 1] : 0; }
void VXThemeColorSet::setN(int k, double alpha) {
  if (k >= 1 && k <= 8) n_[k - 1] = alpha;
}

VXThemeColorSetRef VXThemeColorConfig::defaultNormal() {
  static const VXThemeColorSetRef set = makeSet("#F8F8F8", "#FFFFFF", 0.9, 0.4);
  return set;
}

VXThemeColorSetRef VXThemeColorConfig::defaultBlack() {
  static const VXThemeColorSetRef set = makeSet("#000000", "#1A1A1A", 1, 0.7);
  return set;
}

VXThemeColorSetRef VXThemeColorConfig::configNormal() { return state().configNormal; }
VXThemeColorSetRef VXThemeColorConfig::configBlack() { return state().configBlack; }
void VXThemeColorConfig::setConfigBlack(VXThemeColorSetRef set) {
  if (set) state().configBlack = std::move(set);
}

VXThemeColorSetRef VXThemeColorConfig::currentColorTheme() {
  auto& s = state();
  return s.current ? s.current : s.configNormal;
}

void VXThemeColorConfig::setCurrentColorTheme(VXThemeColorSetRef set) { state().current = std::move(set); }

void VXThemeColorConfig::configWithJson(const vx::Dictionary& themeData) {
  const vx::Value data(themeData);
  fill(*configNormal(), data, *defaultNormal());
  if (const vx::Value* black = data.find("black_theme")) {
    fill(*configBlack(), objectOrEmpty(*black), *defaultBlack());
  } else {
    setConfigBlack(defaultBlack()->copy());
  }
}

void VXThemeColorConfig::resetForTesting() { state() = State{}; }
