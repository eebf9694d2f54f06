#pragma once
// One call for the small vibrations of the application: style 0-2 an
// impact (light, medium, heavy), 3 a selection change, 4-6 a notification
// (success, warning, error); any other style plays nothing. The generator
// is made and readied on demand and kept while the same kind is asked for.

#include <cstdint>

class VXHapticFeedback {
 public:
  static void impactWithStyle(std::int64_t style);
  // Drops the kept generator (between tests).
  static void resetForTesting();
};
