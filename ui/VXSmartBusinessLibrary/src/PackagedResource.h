#pragma once
// Where the library's packaged files are found: in the main bundle under
// the name the screens use, else in the library's own resource folder
// ("VXSmartBusinessLibrary/") of the main bundle.

#include <optional>
#include <string>
#include <string_view>

#include "vx/runtime/Result.h"
#include "vx/ui/Image.h"

namespace vx_business {

inline constexpr std::string_view kLibraryResourceFolder = "VXSmartBusinessLibrary";

// The path of "<name>.<type>"; empty when neither place has it.
std::string packagedResourcePath(std::string_view name, std::string_view type);
// The file's text (UTF-8 as stored); an error naming the file when it is
// missing or unreadable.
vx::Result<std::string> packagedResourceText(std::string_view name, std::string_view type);
// A picture addressed from the main bundle ("VXSmartBusinessLibraryRes.bundle/
// vx_grey_arrow"), found in the same two places; null when neither has it.
vx::ImageRef packagedImage(std::string_view name);

}  // namespace vx_business
