#pragma once
// Pictures of the login pages, named as the pages name them
// ("VXLoginModule.bundle/images/vx_text_clean"): looked up under the main
// bundle's folder. Null when the picture is missing; the pages lay out the
// same without it.
#include <string_view>

#include "vx/ui/Image.h"

vx::ImageRef vxlogin_imageNamed(std::string_view name);
// The same, drawn as a template (tinted by the view that shows it).
vx::ImageRef vxlogin_templateImageNamed(std::string_view name);
