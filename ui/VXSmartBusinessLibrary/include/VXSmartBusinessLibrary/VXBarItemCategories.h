#pragma once
// Ready-made navigation bar items of the business screens.

#include <memory>
#include <optional>
#include <string>

#include "VXNavigationController/VXNaviBarItem.h"

// The resource bundle (inside the main bundle) that holds the platform
// layer's own localized texts, such as its "Save".
inline constexpr const char* kVXPlatformStringsBundleName = "PlatformUI";

// A "Save" item: the title, or when there is none the platform's own
// localized "Save" (the plain "Save" when the platform's texts are not
// packaged), tinted with the theme's primary button colour.
std::shared_ptr<VXNaviBarItem> saveItem(std::optional<std::string> title);
