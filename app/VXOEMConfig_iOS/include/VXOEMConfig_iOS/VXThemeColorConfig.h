#pragma once
// The product's brand colours: five background colours (B1-B5), five main
// colours (M1-M5) as hex texts and eight text alpha levels (N1-N8), once for
// the light and once for the dark appearance. Values the product leaves out
// come from the built-in sets, key by key. Main thread.

#include <array>
#include <memory>
#include <string>

#include "vx/runtime/Value.h"

class VXThemeColorSet {
 public:
  VXThemeColorSet() = default;

  // B1..B5 and M1..M5: colour texts (any form the hex colour reading takes);
  // index 1..5. N1..N8: alpha levels 0..1; index 1..8. Indexes out of range
  // read as empty / 0 and are ignored when set.
  const std::string& B(int k) const;
  void setB(int k, std::string hex);
  const std::string& M(int k) const;
  void setM(int k, std::string hex);
  double N(int k) const;
  void setN(int k, double alpha);

  // A new set with the same values.
  std::shared_ptr<VXThemeColorSet> copy() const { return std::make_shared<VXThemeColorSet>(*this); }

  friend bool operator==(const VXThemeColorSet&, const VXThemeColorSet&) = default;

 private:
  std::array<std::string, 5> b_;
  std::array<std::string, 5> m_;
  std::array<double, 8> n_{};
};

using VXThemeColorSetRef = std::shared_ptr<VXThemeColorSet>;

class VXThemeColorConfig {
 public:
  VXThemeColorConfig() = delete;

  // Fills configNormal from the theme data's "colors" and "color_alpha",
  // and configBlack from "black_theme" (or makes it a copy of defaultBlack
  // when the data has none). Values that are not objects count as empty.
  static void configWithJson(const vx::Dictionary& themeData);

  static VXThemeColorSetRef defaultNormal();
  static VXThemeColorSetRef defaultBlack();
  static VXThemeColorSetRef configNormal();
  static VXThemeColorSetRef configBlack();
  static void setConfigBlack(VXThemeColorSetRef set);
  // The set in force; configNormal until the theme manager chooses.
  static VXThemeColorSetRef currentColorTheme();
  static void setCurrentColorTheme(VXThemeColorSetRef set);

  // Back to new, empty product sets (tests).
  static void resetForTesting();
};
