#pragma once
// The phone system's major version, for the few behaviours that differ
// between system versions. A process-wide value; 16 unless set.

namespace vx {

class SystemVersion {
 public:
  static int majorVersion();
  static void setMajorVersion(int version);
  static void resetForTesting();
};

}  // namespace vx
