// Bound account change: the five-per-24-hours counters on a manual wall
// clock, the change call that counts and announces, the subscriptions.
#include "UsecaseTestSupport.h"
#include "VXKVStorageLibrary/VXKVStorage.h"
#include "VXLoginModuleBizKit/UseCase/VXBindAccountUsecase.h"
#include "vx/sys/Clock.h"
#include "vx/sys/NotificationCenter.h"

namespace vx_usecase_tests {
namespace {

using vx::testing::CloudAnswer;

constexpr double kBindTestNow = 1'700'000'000.25;

class BindAccountUsecaseTest : public UsecaseTest {
 protected:
  void useManualClock() {
    clock_ = std::make_shared<vx::ManualClock>(vx::Clock::TimePoint{}, vx::Date{kBindTestNow});
    vx::Clock::setShared(clock_);
  }
  void TearDown() override {
    if (clock_) vx::Clock::setShared(nullptr);
    UsecaseTest::TearDown();
  }
  void advance(double seconds) { clock_->advance(vx::durationFromSeconds(seconds)); }
  static std::int64_t stored(const std::string& key) {
    return VXKVStorage::integerValueForKey(key, vx::Value(std::int64_t{0})).asInt();
  }

  std::shared_ptr<vx::ManualClock> clock_;
  std::shared_ptr<VXBindAccountUsecase> bind_ = std::make_shared<VXBindAccountUsecase>();
};

TEST_F(BindAccountUsecaseTest, FiveChangesFillTheWindowWhichEndsOneDayAfterTheFirst) {
  useManualClock();
  user().setUid(std::string("u-1"));
  const std::int64_t now = 1'700'000'000;
  EXPECT_FALSE(bind_->isOverTimeOfEmailChangedIn24Hours());

  bind_->countEmailNumber();
  EXPECT_EQ(stored("login@changeEmailTimeru-1"), now + 86400) << "the fraction is dropped";
  EXPECT_EQ(stored("login@changeEmailCountu-1"), 1);
  for (int change = 2; change <= 5; ++change) {
    EXPECT_FALSE(bind_->isOverTimeOfEmailChangedIn24Hours()) << change;
    advance(3600);
    bind_->countEmailNumber();
  }
  EXPECT_EQ(stored("login@changeEmailCountu-1"), 5);
  EXPECT_EQ(stored("login@changeEmailTimeru-1"), now + 86400) << "later changes do not move the end";
  EXPECT_TRUE(bind_->isOverTimeOfEmailChangedIn24Hours());

  // At the very second of the end the window is still open.
  clock_->setWallTime(vx::Date{static_cast<double>(now + 86400) + 0.9});
  EXPECT_TRUE(bind_->isOverTimeOfEmailChangedIn24Hours());
  clock_->setWallTime(vx::Date{static_cast<double>(now + 86401)});
  EXPECT_FALSE(bind_->isOverTimeOfEmailChangedIn24Hours());
  bind_->countEmailNumber();
  EXPECT_EQ(stored("login@changeEmailCountu-1"), 1) << "a new window";
  EXPECT_EQ(stored("login@changeEmailTimeru-1"), now + 86401 + 86400);
}

TEST_F(BindAccountUsecaseTest, EmailMobileAndEachUserCountApart) {
  useManualClock();
  user().setUid(std::string("u-1"));
  for (int i = 0; i < 5; ++i) bind_->countEmailNumber();
  EXPECT_TRUE(bind_->isOverTimeOfEmailChangedIn24Hours());
  EXPECT_FALSE(bind_->isOverTimeOfMobileChangedIn24Hours());
  EXPECT_EQ(stored("login@changeMobileCountu-1"), 0);

  user().setUid(std::string("u-2"));
  EXPECT_FALSE(bind_->isOverTimeOfEmailChangedIn24Hours());
  for (int i = 0; i < 5; ++i) bind_->countPhoneNumber();
  EXPECT_TRUE(bind_->isOverTimeOfMobileChangedIn24Hours());
  EXPECT_FALSE(bind_->isOverTimeOfEmailChangedIn24Hours());
}

TEST_F(BindAccountUsecaseTest, ChangeCountsRefreshesAndAnnouncesOnlyWhenTheCloudMadeIt) {
  const auto account = addEmailAccount();
  signInWithEmail();
  int announced = 0;
  auto token = vx::NotificationCenter::defaultCenter().addObserver(
      kVXLoginChangeAccountSuccess, [&](const vx::Notification&) { ++announced; });
  const std::string countKey = std::string("login@changeEmailCount") + account.uid;

  cloud_.enqueueAnswer("kavo.m.user.username.change", CloudAnswer::error("1516", "wrong code"));
  Outcome refused;
  bind_->changeBindAccount("new@example.com", "000000", refused.success(), refused.failure());
  ASSERT_TRUE(finish(refused));
  EXPECT_EQ(refused.code(), "1516");
  EXPECT_EQ(stored(countKey), 0);
  EXPECT_EQ(announced, 0);

  cloud_.enqueueAnswer("kavo.m.user.username.change", CloudAnswer::success(vx::Value(true)));
  cloud_.enqueueAnswer("kavo.m.user.info.get", CloudAnswer::error("1500", "down"));
  Outcome unrefreshed;
  bind_->changeBindAccount("new@example.com", "123456", unrefreshed.success(), unrefreshed.failure());
  ASSERT_TRUE(finish(unrefreshed));
  EXPECT_EQ(unrefreshed.code(), "1500");
  EXPECT_EQ(stored(countKey), 1) << "made, so counted";
  EXPECT_EQ(announced, 0);

  cloud_.enqueueAnswer("kavo.m.user.username.change", CloudAnswer::success(vx::Value(true)));
  Outcome changed;
  bind_->changeBindAccount("new@example.com", "123456", changed.success(), changed.failure());
  ASSERT_TRUE(finish(changed));
  EXPECT_EQ(changed.successes, 1) << changed.describe();
  EXPECT_EQ(stored(countKey), 2);
  EXPECT_EQ(announced, 1);
  const auto call = cloud_.lastCall("kavo.m.user.username.change");
  ASSERT_TRUE(call);
  EXPECT_EQ(call->postData["username"].asString(), "new@example.com");
  EXPECT_EQ(call->postData["countryCode"].asString(), kCountry);
  EXPECT_EQ(call->postData["code"].asString(), "123456");
  token.remove();
}

TEST_F(BindAccountUsecaseTest, SubscriptionQuotasReadDefensively) {
  struct Case {
    const char* name;
    vx::Value result;
    std::int64_t sms;
    std::int64_t phone;
  };
  const Case cases[] = {
      {"both", vx::Value::dict({{"sms_notification", vx::Value::dict({{"remainingTimes", vx::Value(3)}})},
                                {"phone_notify_serve", vx::Value::dict({{"remainingTimes", vx::Value("-1")}})}}),
       3, -1},
      {"sms only", vx::Value::dict({{"sms_notification", vx::Value::dict({{"remainingTimes", vx::Value(2)}})}}), 2, 0},
      {"entries of the wrong kind", vx::Value::dict({{"sms_notification", vx::Value(5)},
                                                     {"phone_notify_serve", vx::Value::array({vx::Value(1)})}}),
       0, 0},
      {"no record", vx::Value("nothing"), 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    cloud_.enqueueAnswer("kavo.m.notification.subscribe.all.info", CloudAnswer::success(c.result));
    std::optional<std::pair<std::int64_t, std::int64_t>> quotas;
    Outcome outcome;
    bind_->checkPartyInfoSuccess(
        [&](std::int64_t sms, std::int64_t phone) {
          quotas = {sms, phone};
          ++outcome.successes;
        },
        outcome.failure());
    ASSERT_TRUE(finish(outcome));
    ASSERT_TRUE(quotas) << outcome.describe();
    EXPECT_EQ(quotas->first, c.sms);
    EXPECT_EQ(quotas->second, c.phone);
  }
}

TEST_F(BindAccountUsecaseTest, ChangeSwitchIsOnWithoutARemoteValue) { EXPECT_TRUE(bind_->switchOfChangedAccount()); }

}  // namespace
}  // namespace vx_usecase_tests
