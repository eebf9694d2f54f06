#include "Social/VXLoginEntryImages.h"

#include "vx/sys/Bundle.h"

vx::ImageRef vxLoginEntryImageNamed(std::string_view name) {
  auto bundle = vx::Bundle::main();
  if (!bundle || name.empty()) return nullptr;
  return vx::Image::imageNamed(name, bundle->resourcePath());
}
