#pragma once
// The language manager module: its own launch task, which drops the language
// packs when the application's build number changed, so that a new build
// starts again from the bucket of its configuration.
#include <string>
#include <string_view>

#include "vx/runtime/Class.h"
#include "vx/runtime/Object.h"
#include "vx/runtime/Result.h"

inline constexpr std::int64_t kVXLanguageManagerTaskPriority = 1000;

class VXLanguageManagerImpl : public vx::Object {
  VX_DECLARE_CLASS(VXLanguageManagerImpl, vx::Object)
 public:
  vx::Array registLaunchTasks() const;
  void start();

  // The bundle's build number ("CFBundleVersion"), else "1".
  static std::string buildNumber();
  // After a build change: forgets the stored build number and cleans the
  // cloud pack and the debug pack (each when its service is registered).
  void _checkCleanCache();
  void _setBuildId();

 private:
  static void defineClass(vx::ClassBuilder<VXLanguageManagerImpl>& c);
};

vx::Status vxRegisterLanguageManagerClasses();
