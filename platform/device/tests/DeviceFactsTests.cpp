#include <gtest/gtest.h>

#include <vector>

#include "vx/device/LocationAuthorization.h"
#include "vx/device/Reachability.h"
#include "vx/device/SystemVersion.h"
#include "vx/device/Telephony.h"
#include "vx/sys/NotificationCenter.h"
#include "vx/sys/RunLoop.h"

namespace vx {
namespace {

class ReachabilityTest : public ::testing::Test {
 protected:
  void SetUp() override {
    token_ = NotificationCenter::defaultCenter().addObserver(
        Reachability::kReachabilityChangedNotification,
        [this](const Notification& n) { senders_.push_back(n.object.asObjectOf<Reachability>().get()); });
  }
  void TearDown() override {
    Reachability::resetForTesting();
    RunLoop::main().runUntilIdle();
  }

  ObserverToken token_;
  std::vector<const Reachability*> senders_;
};

TEST_F(ReachabilityTest, MonitorsReadTheRouteAndNotifiersPostChangesOnMain) {
  auto monitor = Reachability::reachabilityForInternetConnection();
  EXPECT_EQ(monitor->currentReachabilityStatus(), ReachabilityStatus::ViaWiFi);
  EXPECT_FALSE(monitor->isNotifying());

  // Without a running notifier nothing is posted.
  Reachability::setInternetRoute(ReachabilityStatus::NotReachable, 0);
  RunLoop::main().runUntilIdle();
  EXPECT_TRUE(senders_.empty());
  EXPECT_EQ(monitor->currentReachabilityStatus(), ReachabilityStatus::NotReachable);

  ASSERT_TRUE(monitor->startNotifier());
  ASSERT_TRUE(monitor->startNotifier());  // twice: still one notification per change
  Reachability::setInternetRoute(ReachabilityStatus::ViaWWAN, kReachabilityFlagReachable | kReachabilityFlagIsWWAN);
  EXPECT_TRUE(senders_.empty()) << "posted on the main queue, not on the setting thread";
  RunLoop::main().runUntilIdle();
  EXPECT_EQ(senders_, std::vector<const Reachability*>{monitor.get()});
  EXPECT_EQ(monitor->reachabilityFlags(), kReachabilityFlagReachable | kReachabilityFlagIsWWAN);

  // Stopped before the queued post runs: nothing arrives.
  senders_.clear();
  Reachability::setInternetRoute(ReachabilityStatus::ViaWiFi, kReachabilityFlagReachable);
  monitor->stopNotifier();
  RunLoop::main().runUntilIdle();
  EXPECT_TRUE(senders_.empty());

  // A monitor that is gone is never a sender.
  monitor->startNotifier();
  monitor.reset();
  Reachability::setInternetRoute(ReachabilityStatus::NotReachable, 0);
  RunLoop::main().runUntilIdle();
  EXPECT_TRUE(senders_.empty());

  // A monitor not owned by a shared pointer cannot notify.
  Reachability onStack;
  EXPECT_FALSE(onStack.startNotifier());
}

TEST(DeviceFacts, DefaultsAndSetters) {
  EXPECT_EQ(Telephony::currentRadioAccessTechnology(), std::nullopt);
  EXPECT_EQ(Telephony::carrierISOCountryCode(), "");
  EXPECT_EQ(Telephony::cellularDataRestrictedState(), CellularDataRestrictedState::Unknown);
  EXPECT_FALSE(LocationAuthorization::locationServicesEnabled());
  EXPECT_EQ(LocationAuthorization::authorizationStatus(), LocationAuthorizationStatus::NotDetermined);
  EXPECT_EQ(SystemVersion::majorVersion(), 16);

  Telephony::setCurrentRadioAccessTechnology(RadioAccessTechnology::LTE);
  Telephony::setCarrierISOCountryCode("cn");
  Telephony::setCellularDataRestrictedState(CellularDataRestrictedState::Restricted);
  LocationAuthorization::setLocationServicesEnabled(true);
  LocationAuthorization::setAuthorizationStatus(LocationAuthorizationStatus::Denied);
  SystemVersion::setMajorVersion(10);
  EXPECT_EQ(Telephony::currentRadioAccessTechnology(), RadioAccessTechnology::LTE);
  EXPECT_EQ(Telephony::carrierISOCountryCode(), "cn");
  EXPECT_EQ(Telephony::cellularDataRestrictedState(), CellularDataRestrictedState::Restricted);
  EXPECT_TRUE(LocationAuthorization::locationServicesEnabled());
  EXPECT_EQ(LocationAuthorization::authorizationStatus(), LocationAuthorizationStatus::Denied);
  EXPECT_EQ(SystemVersion::majorVersion(), 10);

  Telephony::resetForTesting();
  LocationAuthorization::resetForTesting();
  SystemVersion::resetForTesting();
  EXPECT_EQ(Telephony::currentRadioAccessTechnology(), std::nullopt);
  EXPECT_FALSE(LocationAuthorization::locationServicesEnabled());
  EXPECT_EQ(SystemVersion::majorVersion(), 16);
}

}  // namespace
}  // namespace vx
