#pragma once
// Shared set-up of the configuration hub tests: a fresh sandbox and main
// bundle, a manual clock, every queue on the main loop, a cloud transport
// answering by API name, a recorder of analytics events, and a fresh hub.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "KavoSmartBaseKit/KavoSmartSDK.h"
#include "KavoSmartBaseKit/VXApiTestTransport.h"
#include "VXAPMLibrary/VXAPMServices.h"
#include "VXConfigHub/VXConfigHubCenter.h"
#include "VXConfigHub/VXConfigHubSettings.h"
#include "VXModuleManager/VXModuleCenter.h"
#include "vx/runtime/Json.h"
#include "vx/sys/Bundle.h"
#include "vx/sys/Clock.h"
#include "vx/sys/DispatchQueue.h"
#include "vx/sys/RunLoop.h"
#include "vx/sys/Sandbox.h"
#include "vx/sys/UserDefaults.h"

struct RecordedEvent {
  std::string eventId;
  vx::Dictionary attributes;
};

// Stands in for the analytics service.
class EventRecorder : public vx::Object, public VXAnalyticsEventProtocol {
  VX_DECLARE_CLASS(EventRecorder, vx::Object)
 public:
  static std::vector<RecordedEvent>& events() {
    static std::vector<RecordedEvent> recorded;
    return recorded;
  }
  void event(std::string_view eventId, const vx::Dictionary& attributes) override {
    events().push_back({std::string(eventId), attributes});
  }
  void forceUpload() override {}
};

inline constexpr const char* kPullApi = "kavo.m.pull.config.data.for.app";

// One element of the cloud's answer.
inline vx::Value patchElement(const std::string& groupAndName, bool isFull, const vx::Value& body,
                              std::int64_t version, const std::string& id = "id-1") {
  return vx::Value::dict({{"module", "kavoclient:" + groupAndName},
                          {"isFull", isFull},
                          {"data", vx::toJson(body)},
                          {"id", id},
                          {"version", version}});
}

inline vx::Value pullAnswer(vx::Array elements) { return vx::Value::dict({{"output", vx::Value(std::move(elements))}}); }

class ConfigHubTest : public ::testing::Test {
 protected:
  void SetUp() override {
    vx::DispatchQueue::setRunAllOnMainForTesting(true);
    clock_ = std::make_shared<vx::ManualClock>();
    vx::Clock::setShared(clock_);
    vx::UserDefaults::resetForTesting();
    KavoSmartSDK::sharedInstance()->resetForTesting();
    VXConfigHubSettings::setDataKeySalt("");
    writeBundle("3.2.1");
    VXModuleServiceRegistry::oneInstance()->resetForTesting();
    VXModuleCenter::registService(&EventRecorder::staticClass(), vx::protocolOf<VXAnalyticsEventProtocol>());
    EventRecorder::events().clear();
    VXConfigHubCenter::resetForTesting();
  }

  void TearDown() override {
    drain();
    VXConfigHubCenter::resetForTesting();
    drain();
    VXModuleServiceRegistry::oneInstance()->resetForTesting();
    vx::RunLoop::main().resetForTesting();
    vx::Bundle::setMainBundlePath("");
    vx::Bundle::resetForTesting();
    vx::Clock::setShared(nullptr);
    vx::DispatchQueue::setRunAllOnMainForTesting(false);
  }

  void writeBundle(const std::string& shortVersion) {
    const auto dir = sandbox_.root() / "bundle";
    std::filesystem::create_directories(dir);
    std::ofstream(dir / "Info.plist")
        << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>"
        << "<key>CFBundleIdentifier</key><string>com.example.home</string>"
        << "<key>CFBundleShortVersionString</key><string>" << shortVersion << "</string></dict></plist>\n";
    vx::Bundle::resetForTesting();
    vx::Bundle::setMainBundlePath(dir.string());
  }

  static void drain() { vx::RunLoop::main().runUntilIdle(); }
  void advance(double seconds) { vx::RunLoop::main().advance(vx::durationFromSeconds(seconds)); }

  // Starts the shared hub as the module does.
  static std::shared_ptr<VXConfigHubCenter> startHub() {
    VXConfigHub::start();
    return VXConfigHubCenter::sharedInstance();
  }

  struct PullOutcome {
    bool finished = false;
    std::optional<vx::Error> error;
    std::vector<VXConfigPatch> patches;
  };
  // Starts a pull; the outcome fills in as the loop runs.
  static std::shared_ptr<PullOutcome> pull(const std::shared_ptr<VXConfigHubCenter>& hub) {
    auto outcome = std::make_shared<PullOutcome>();
    hub->updateConfigsFromRemoteWithCompleteBlock(
        [outcome](const vx::Error* error, const std::vector<VXConfigPatch>& patches) {
          outcome->finished = true;
          if (error) outcome->error = *error;
          outcome->patches = patches;
        });
    return outcome;
  }

  // The "input" list of the n-th pull request.
  vx::Array pullInput(std::size_t index) const {
    auto calls = transport_.callsOf(kPullApi);
    if (index >= calls.size()) return {};
    auto it = calls[index].postData.find("input");
    return it == calls[index].postData.end() ? vx::Array{} : it->second.asArray();
  }

  static std::vector<RecordedEvent> eventsWithId(std::string_view id) {
    std::vector<RecordedEvent> out;
    for (const auto& e : EventRecorder::events())
      if (e.eventId == id) out.push_back(e);
    return out;
  }

  vx::TemporarySandbox sandbox_;
  std::shared_ptr<vx::ManualClock> clock_;
  VXApiTestTransport transport_;
};
