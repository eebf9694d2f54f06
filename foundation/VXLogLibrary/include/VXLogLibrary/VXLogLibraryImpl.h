#pragma once
// The log library as a module: its launch task starts the file logger, and
// its service serves the settings screens.

#include "VXLogLibrary/VXLogLibraryProtocol.h"
#include "vx/runtime/Class.h"

// Module implementation: "registLaunchTasks" answers VXLogLibraryTask,
// "registModuleServices" the service VXLogLibraryProtocol.
class VXLogLibraryImpl : public vx::Object {
  VX_DECLARE_CLASS(VXLogLibraryImpl, vx::Object)
 public:
  static void defineClass(vx::ClassBuilder<VXLogLibraryImpl>& c);
};

// Runs first of the serial main-thread launch tasks (run mode 666, priority
// 1001), so modules' records are written from then on.
class VXLogLibraryTask : public vx::Object {
  VX_DECLARE_CLASS(VXLogLibraryTask, vx::Object)
 public:
  static void defineClass(vx::ClassBuilder<VXLogLibraryTask>& c);
  void start();
};

class VXLogLibraryProtocolImpl : public vx::Object, public VXLogLibraryProtocol {
  VX_DECLARE_CLASS(VXLogLibraryProtocolImpl, vx::Object)
 public:
  static void defineClass(vx::ClassBuilder<VXLogLibraryProtocolImpl>& c);

  std::string getAlertContent() override;
  void uploadLogFileWithSuccess(VXLogUploadSuccess success, VXLogUploadFailure failure) override;
  void changeAndSaveConsoleLogLevel(std::int64_t level) override;
  std::string getAllLogString() override;
  std::optional<std::vector<std::string>> getDebugLogPaths() override;
};
