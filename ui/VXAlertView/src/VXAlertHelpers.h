#pragma once
// Small helpers the alert's source files share, defined once here (the files
// may be compiled together in one batch, where two file-local copies clash).
#include <string>

#include "vx/sys/Bundle.h"
#include "vx/ui/Image.h"
#include "vx/ui/Label.h"
#include "vx/ui/Screen.h"

namespace alert_helpers {

// Drawn for a 375-point screen, measured for the screen there is.
inline double scaled(double x) { return x * vx::Screen::main()->bounds().size.width / 375; }

// A picture of the main bundle ("VXAlertView.bundle/..."); null when absent.
inline vx::ImageRef bundleImage(const std::string& name) {
  auto bundle = vx::Bundle::main();
  return bundle ? vx::Image::imageNamed(name, bundle->resourcePath()) : nullptr;
}

// The height the label needs at that width.
inline double fittedHeight(const vx::Label& label, double width) { return label.sizeThatFits({width, 1e7}).height; }

}  // namespace alert_helpers
