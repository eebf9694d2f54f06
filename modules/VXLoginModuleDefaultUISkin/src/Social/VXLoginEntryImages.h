#pragma once
// Pictures of the application's main bundle by name ("login_icon",
// "VXLoginModule.bundle/login/vx_signup_qq" ...); null when there is none.
#include <string_view>

#include "vx/ui/Image.h"

vx::ImageRef vxLoginEntryImageNamed(std::string_view name);
