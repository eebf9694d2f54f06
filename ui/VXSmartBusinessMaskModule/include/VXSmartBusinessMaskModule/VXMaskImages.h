#pragma once
// Pictures of the guides' own resource bundle ("VXSmartBusinessMask.bundle"
// in the main bundle).

#include <string_view>

#include "vx/ui/Image.h"

// The file "<name>@<scale>x.png" of the guide bundle for the main screen's
// whole-number scale; null when that file is missing (no other scale is
// tried) or the bundle is absent.
vx::ImageRef vxmask_imageNamed(std::string_view name);
