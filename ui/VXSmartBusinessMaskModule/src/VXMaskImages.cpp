#include "VXSmartBusinessMaskModule/VXMaskImages.h"

#include <cmath>
#include <filesystem>
#include <string>

#include "vx/sys/Bundle.h"
#include "vx/ui/Screen.h"

vx::ImageRef vxmask_imageNamed(std::string_view name) {
  // Looked up each time: tests and language switches replace the main
  // bundle, and a lookup is a map find once the bundle is known.
  const auto bundle = vx::Bundle::bundleNamed("VXSmartBusinessMask");
  if (!bundle || name.empty()) return nullptr;
  const auto scale = static_cast<long>(std::lround(vx::Screen::main()->scale()));
  const std::string file = std::string(name) + "@" + std::to_string(scale) + "x.png";
  // The name comes from code, but a name with a folder part must not reach
  // outside the bundle.
  if (file.find('/') != std::string::npos || file.find("..") != std::string::npos) return nullptr;
  const auto path = bundle->bundlePath() + "/" + file;
  if (!std::filesystem::is_regular_file(path)) return nullptr;
  auto image = vx::Image::fromFile(path);
  return image ? image.value() : nullptr;
}
