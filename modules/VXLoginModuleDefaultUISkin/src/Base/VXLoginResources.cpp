#include "VXLoginModuleDefaultUISkin/Base/VXLoginResources.h"

#include <string>

#include "vx/sys/Bundle.h"

vx::ImageRef vxlogin_imageNamed(std::string_view name) {
  // Names come from code, but one that climbs out of the bundle is refused.
  if (name.empty() || name.find("..") != std::string_view::npos || name.front() == '/') return nullptr;
  auto bundle = vx::Bundle::main();
  if (!bundle) return nullptr;
  return vx::Image::imageNamed(name, bundle->bundlePath());
}

vx::ImageRef vxlogin_templateImageNamed(std::string_view name) {
  auto image = vxlogin_imageNamed(name);
  return image ? image->withRenderingMode(vx::ImageRenderingMode::AlwaysTemplate) : nullptr;
}
