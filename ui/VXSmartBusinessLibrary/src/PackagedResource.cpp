#include "PackagedResource.h"

#include <fstream>
#include <sstream>

#include "vx/sys/Bundle.h"

namespace vx_business {

std::string packagedResourcePath(std::string_view name, std::string_view type) {
  const auto bundle = vx::Bundle::main();
  if (!bundle) return {};
  auto path = bundle->pathForResource(name, type);
  if (path.empty()) path = bundle->pathForResource(name, type, kLibraryResourceFolder);
  return path;
}

vx::ImageRef packagedImage(std::string_view name) {
  const auto bundle = vx::Bundle::main();
  if (!bundle || name.empty()) return nullptr;
  if (auto image = vx::Image::imageNamed(name, bundle->bundlePath())) return image;
  return vx::Image::imageNamed(name, bundle->bundlePath() + "/" + std::string(kLibraryResourceFolder));
}

vx::Result<std::string> packagedResourceText(std::string_view name, std::string_view type) {
  const std::string file = std::string(name) + (type.empty() ? "" : "." + std::string(type));
  const auto path = packagedResourcePath(name, type);
  if (path.empty()) return vx::Error("VXSmartBusinessLibraryResource", 1, "packaged file missing: " + file);
  std::ifstream in(path, std::ios::binary);
  if (!in.is_open()) return vx::Error("VXSmartBusinessLibraryResource", 2, "packaged file unreadable: " + file);
  std::ostringstream text;
  text << in.rdbuf();
  if (in.bad()) return vx::Error("VXSmartBusinessLibraryResource", 2, "packaged file unreadable: " + file);
  return text.str();
}

}  // namespace vx_business
