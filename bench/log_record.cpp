// The cost of one log record: the encrypted file record alone (JSON and
// AES), a debug record that the file logger does not take, and an info
// record from the log call to the line in the file.
#include <benchmark/benchmark.h>

#include "VXLogLibrary/VXLogFormatters.h"
#include "VXLogLibrary/VXLoggerImpl.h"
#include "VXLogMacro/VXLogMacro.h"
#include "vx/log/Log.h"
#include "vx/sys/Clock.h"
#include "vx/sys/Sandbox.h"

namespace {

vx::LogMessage typicalRecord() {
  vx::LogMessage m;
  m.message = "device 6c3f9a1b2d publish dps {\"1\":true,\"2\":35} mode 2 through the local network";
  m.flag = vx::kLogFlagInfo;
  m.file = "/src/modules/VXDeviceCore/src/KavoSmartDevice.cpp";
  m.function = "publishDps";
  m.line = 412;
  m.tag = vx::Value::dict({{"module", "VXDeviceCore"}, {"isSDK", false}, {"consoleLog", true}});
  m.timestamp = vx::Clock::shared()->wallTime();
  return m;
}

void BM_EncryptedRecord(benchmark::State& state) {
  VXEncryptedLogFormatter formatter;
  const auto record = typicalRecord();
  for (auto _ : state) benchmark::DoNotOptimize(formatter.formatLogMessage(record));
}
BENCHMARK(BM_EncryptedRecord);

// The library started in a sandbox of its own for the logging benchmarks.
struct StartedLog {
  StartedLog() {
    VXLoggerImpl::load();
    VXLoggerImpl::startLog();
  }
  ~StartedLog() { VXLoggerImpl::resetForTesting(); }
  vx::TemporarySandbox sandbox;
};

void BM_DebugRecordNotWritten(benchmark::State& state) {
  StartedLog log;
  for (auto _ : state) VXLogDebug("VXDeviceCore", "device %s online %d", "6c3f9a1b2d", 1);
}
BENCHMARK(BM_DebugRecordNotWritten);

void BM_InfoRecordToFile(benchmark::State& state) {
  StartedLog log;
  for (auto _ : state) {
    VXLogInfo("VXDeviceCore", "device %s publish dps mode %d", "6c3f9a1b2d", 2);
    vx::Log::shared().flush();
  }
}
BENCHMARK(BM_InfoRecordToFile);

}  // namespace
