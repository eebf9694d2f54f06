#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "KavoSmartBaseKit/VXApiTestTransport.h"
#include "VXAlertView/VXAlertView.h"
#include "VXKVStorageLibrary/VXKVInstance.h"
#include "VXKVStorageLibrary/VXKVStorage.h"
#include "VXTestFlight/VXTestFlightImpl.h"
#include "vx/runtime/Message.h"
#include "vx/sys/Bundle.h"
#include "vx/sys/Clock.h"
#include "vx/sys/DispatchQueue.h"
#include "vx/sys/FileUtil.h"
#include "vx/sys/RunLoop.h"
#include "vx/sys/Sandbox.h"
#include "vx/sys/UserDefaults.h"
#include "vx/ui/Application.h"
#include "vx/ui/TestDriver.h"
#include "vx/ui/Window.h"

namespace {

constexpr double kDay = 86400;
// Noon, so that hours added within a test stay on the same day in any zone
// the test machine uses.
constexpr double kNoon = 1'700'006'400;

class TestFlightTest : public ::testing::Test {
 protected:
  void SetUp() override {
    vx::DispatchQueue::setRunAllOnMainForTesting(true);
    clock_ = std::make_shared<vx::ManualClock>(vx::Clock::TimePoint{}, vx::Date{kNoon});
    vx::Clock::setShared(clock_);
    VXKVInstance::resetForTesting();
    vx::UserDefaults::resetForTesting();
    const auto dir = sandbox_.root() / "bundle";
    std::filesystem::create_directories(dir);
    ASSERT_TRUE(vx::writeFileAtomically(dir / "Info.plist",
                                        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>"
                                        "<key>CFBundleShortVersionString</key><string>3.2.1</string>"
                                        "</dict></plist>\n")
                    .ok());
    vx::Bundle::setMainBundlePath(dir.string());
    service_ = std::make_shared<VXTestFlightImpl>();
  }
  void TearDown() override {
    for (const auto& alert : VXAlertView::shownAlerts()) alert->dismiss();
    vx::RunLoop::main().runUntilIdle();
    service_.reset();
    vx::Window::resetForTesting();
    vx::Application::resetForTesting();
    VXKVInstance::resetForTesting();
    vx::UserDefaults::resetForTesting();
    vx::Bundle::setMainBundlePath("");
    vx::Bundle::resetForTesting();
    vx::RunLoop::main().resetForTesting();
    vx::Clock::setShared(nullptr);
    vx::DispatchQueue::setRunAllOnMainForTesting(false);
  }

  void answer(bool isFlight, std::optional<std::string> url = std::string("https://beta.example/join")) {
    vx::Dictionary result{{"isFlight", vx::Value(isFlight)}};
    if (url) result["flightUrl"] = vx::Value(*url);
    transport_.answer(kVXTestFlightApiName, vx::Value(result));
  }
  // One home-page set-up; answers whether an invitation showed.
  bool check() {
    service_->checkIfShowTestFlightDialog();
    vx::RunLoop::main().runUntilIdle();
    const bool shown = !VXAlertView::shownAlerts().empty();
    for (const auto& alert : VXAlertView::shownAlerts()) alert->dismiss();
    return shown;
  }
  void advance(double seconds) { clock_->setWallTime(vx::Date{clock_->wallTime().secondsSince1970 + seconds}); }

  vx::TemporarySandbox sandbox_;
  std::shared_ptr<vx::ManualClock> clock_;
  VXApiTestTransport transport_;
  std::shared_ptr<VXTestFlightImpl> service_;
};

TEST_F(TestFlightTest, RegistersItselfAsTheService) {
  const auto services = service_->registModuleServices();
  ASSERT_EQ(services.size(), 1u);
  auto info = services[0].asObjectOf<VXModuleServiceInfo>();
  ASSERT_TRUE(info);
  EXPECT_EQ(info->protocol(), vx::protocolOf<VXTestFlightProtocol>());
  EXPECT_EQ(info->implClass(), &VXTestFlightImpl::staticClass());
}

TEST_F(TestFlightTest, OnlyTheThirdCheckOfADayInvites) {
  answer(true);
  EXPECT_EQ((std::vector<bool>{check(), check(), check(), check()}), (std::vector<bool>{false, false, true, false}));
  const auto calls = transport_.callsOf(kVXTestFlightApiName);
  ASSERT_EQ(calls.size(), 4u);
  EXPECT_EQ(calls[0].version, "1.1");
  EXPECT_EQ(calls[0].postData, (vx::Dictionary{{"version", vx::Value("3.2.1")}}));
  EXPECT_TRUE(service_->cacheCanShowTestFlight());
}

TEST_F(TestFlightTest, ANewDayRestartsTheCount) {
  answer(true);
  check();
  check();
  advance(kDay);
  EXPECT_FALSE(check());
  EXPECT_EQ(VXKVStorage::integerValueForKey(kVXTestflightKey).asInt(), 1);
  EXPECT_FALSE(check());
  EXPECT_TRUE(check());
}

TEST_F(TestFlightTest, NoBetaOrNoAddressNeverInvites) {
  struct Case {
    const char* name;
    bool isFlight;
    std::optional<std::string> url;
    bool cached;
  };
  const std::vector<Case> cases = {
      {"not in beta", false, std::string("https://beta.example/join"), false},
      {"no address", true, std::nullopt, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    VXKVStorage::removeValueForKeys({kVXTestflightKey, kVXTestflightTimeKey});
    service_ = std::make_shared<VXTestFlightImpl>();
    answer(c.isFlight, c.url);
    EXPECT_EQ((std::vector<bool>{check(), check(), check()}), (std::vector<bool>{false, false, false}));
    EXPECT_EQ(service_->cacheCanShowTestFlight(), c.cached);
    service_->showTestFlightDialog();  // the settings entry
    EXPECT_EQ(!VXAlertView::shownAlerts().empty(), c.url.has_value());
    for (const auto& alert : VXAlertView::shownAlerts()) alert->dismiss();
  }
}

TEST_F(TestFlightTest, AFailedCallShowsNothingButCounts) {
  transport_.fail(kVXTestFlightApiName, vx::Error("test", 7, "offline"));
  check();
  check();
  EXPECT_FALSE(check());
  EXPECT_EQ(VXKVStorage::integerValueForKey(kVXTestflightKey).asInt(), 3);
  vx::Error seen;
  service_->requestNeedShowTestFlightWithCallback(nullptr, [&](const vx::Error& e) { seen = e; });
  vx::RunLoop::main().runUntilIdle();
  EXPECT_EQ(seen.code(), 7);
}

TEST_F(TestFlightTest, JoinOpensTheAddressAndCancelPausesForMoreThanFourDays) {
  answer(true);
  check();
  check();
  service_->checkIfShowTestFlightDialog();
  vx::RunLoop::main().runUntilIdle();
  ASSERT_EQ(VXAlertView::shownAlerts().size(), 1u);
  auto alert = VXAlertView::shownAlerts()[0];
  EXPECT_EQ(alert->buttonTitles().size(), 1u);
  ASSERT_TRUE(vx::TestDriver().tap(alert->buttonTitles()[0]).ok());
  vx::RunLoop::main().runUntilIdle();
  ASSERT_EQ(vx::Application::shared()->openedURLs().size(), 1u);
  EXPECT_EQ(vx::Application::shared()->openedURLs()[0].url, "https://beta.example/join");

  service_->showTestFlightDialog();
  vx::RunLoop::main().runUntilIdle();
  alert = VXAlertView::shownAlerts().at(0);
  ASSERT_TRUE(vx::TestDriver().tap(*alert->cancelButtonTitle()).ok());
  vx::RunLoop::main().runUntilIdle();
  EXPECT_TRUE(VXKVStorage::boolValueForKey(kVXTestflightCancel).asBool());

  // Within four days of the last counted check: neither counted nor shown.
  advance(kDay);
  EXPECT_FALSE(check());
  advance(2 * kDay);
  EXPECT_FALSE(check());
  EXPECT_EQ(VXKVStorage::integerValueForKey(kVXTestflightKey).asInt(), 3);
  // Later than four days after it: the decline goes and the count restarts.
  advance(kDay + 60);
  EXPECT_FALSE(check());
  EXPECT_FALSE(VXKVStorage::boolValueForKey(kVXTestflightCancel, vx::Value(false)).asBool());
  EXPECT_EQ(VXKVStorage::integerValueForKey(kVXTestflightKey).asInt(), 1);
}

TEST_F(TestFlightTest, DateChecks) {
  EXPECT_TRUE(VXTestFlightImpl::isTodayWithDate(vx::Date{kNoon + 3600}));
  EXPECT_FALSE(VXTestFlightImpl::isTodayWithDate(vx::Date{kNoon - kDay}));
  EXPECT_TRUE(VXTestFlightImpl::isTenDayWithDate(std::nullopt));
  EXPECT_FALSE(VXTestFlightImpl::isTenDayWithDate(vx::Date{kNoon - 345600}));
  EXPECT_TRUE(VXTestFlightImpl::isTenDayWithDate(vx::Date{kNoon - 345601}));
  EXPECT_TRUE(VXTestFlightImpl::isTenDayWithDate(vx::Date{kNoon + 345601}));
}

}  // namespace
