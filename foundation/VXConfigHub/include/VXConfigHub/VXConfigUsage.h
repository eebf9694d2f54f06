#pragma once
// The configurations a build reads, declared where they are read, so that
// the hub asks the cloud for them before any store has them. Each entry is a
// text "group:name"; texts that do not split at ":" into exactly two parts
// are ignored, and duplicates count once.
//
// Declare an entry at namespace scope of a source file that the module uses
// anyway (a static library drops object files nobody refers to):
//   VX_CONFIG_USAGE("sdk", "mqtt");

#include <string>
#include <string_view>
#include <vector>

class VXConfigUsageRegistry {
 public:
  // Safe during static initialisation; answers true so it can initialise a
  // static.
  static bool registerUsage(std::string_view entry);
  // Every registered text, in registration order (duplicates included).
  static std::vector<std::string> entries();
};

#define VX_CONFIG_USAGE_CONCAT_(a, b) a##b
#define VX_CONFIG_USAGE_NAME_(line) VX_CONFIG_USAGE_CONCAT_(vxConfigUsageEntry_, line)
#define VX_CONFIG_USAGE(group, name)                                      \
  [[maybe_unused]] static const bool VX_CONFIG_USAGE_NAME_(__COUNTER__) = \
      ::VXConfigUsageRegistry::registerUsage(group ":" name)
// An entry given as one text, as it is stored ("group:name").
#define VX_CONFIG_USAGE_TEXT(text)                                        \
  [[maybe_unused]] static const bool VX_CONFIG_USAGE_NAME_(__COUNTER__) = \
      ::VXConfigUsageRegistry::registerUsage(text)
