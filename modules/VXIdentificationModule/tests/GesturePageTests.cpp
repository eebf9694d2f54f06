#include "IdentificationTestSupport.h"
#include "VXKVStorageLibrary/VXKVStorage.h"
#include "vx/sys/NotificationCenter.h"

namespace identification_test {
namespace {

using Service = VXGesturePasswordService;

class GesturePageTest : public GestureTest {
 protected:
  std::vector<std::string> alertTitles() const {
    std::vector<std::string> titles;
    for (const auto& alert : VXAlertView::shownAlerts()) titles.push_back(alert->title().value_or(""));
    return titles;
  }
};

TEST_F(GesturePageTest, SettingAPatternTakesTwoMatchingDrawingsOfFourNodesOrMore) {
  signIn();
  int added = 0;
  auto token = vx::NotificationCenter::defaultCenter().addObserver(kZDNotificationAddGesture,
                                                                   [&](const vx::Notification&) { ++added; });
  std::optional<bool> closed;
  auto page = pushPage(VXGesturePasswordTypeSet, [&](bool enabled) { closed = enabled; });
  ASSERT_TRUE(page);
  EXPECT_EQ(stack().size(), 2u);
  EXPECT_EQ(prompt(*page), "vx_creat_gesture_key");
  EXPECT_FALSE(driver_.findById(kVXGestureForgetId)) << "set mode offers no forgot link";

  // Three nodes are refused and not counted.
  draw(*page, {0, 1, 2});
  EXPECT_EQ(prompt(*page), "vx_gesture_last_count");
  EXPECT_FALSE(page->hasFirstPasscode());
  EXPECT_TRUE(page->lockView()->isErrorView());
  EXPECT_EQ(page->errorTimes(), 0);
  settle();

  draw(*page, kNew);
  EXPECT_EQ(prompt(*page), "vx_creat_gesture_again");
  EXPECT_TRUE(page->hasFirstPasscode());

  // Four mismatching confirmations keep the first drawing.
  for (int i = 1; i <= 4; ++i) {
    draw(*page, kWrong);
    EXPECT_EQ(prompt(*page), "vx_gesture_not_correct") << i;
    EXPECT_TRUE(page->hasFirstPasscode()) << i;
    settle();
  }
  // The fifth starts the drawing over; nothing is stored, nobody signed out.
  draw(*page, kWrong);
  EXPECT_EQ(prompt(*page), "vx_gesture_not_correct_times");
  EXPECT_FALSE(page->hasFirstPasscode());
  EXPECT_EQ(Service::getGesturePasswd(), "");
  EXPECT_EQ(ServiceCalls::shared().onlySignOut, 0);
  settle();

  draw(*page, kNew);
  draw(*page, kNew);
  EXPECT_TRUE(Service::verifyGesturePasswd("0,3,6,7"));
  EXPECT_TRUE(Service::enableGesturePasswd());
  EXPECT_EQ(added, 0) << "announced once the success message has gone";
  wait(3);
  EXPECT_EQ(added, 1);
  EXPECT_EQ(stack().size(), 1u);
  EXPECT_EQ(closed, std::optional<bool>(true));
}

TEST_F(GesturePageTest, FiveWrongUnlocksEraseThePatternAndEndTheSession) {
  signIn();
  storePattern("0,1,2,5,8");
  auto page = pushPage(VXGesturePasswordTypeVerify);
  ASSERT_TRUE(page);
  auto delegate = std::make_shared<Delegate>();
  page->setDelegate(delegate);

  for (const char* left : {"4 tries left", "3 tries left", "2 tries left", "1 tries left"}) {
    draw(*page, kWrong);
    EXPECT_EQ(prompt(*page), left);
    EXPECT_TRUE(page->lockView()->isErrorView());
    settle();
  }
  EXPECT_TRUE(alertTitles().empty());
  draw(*page, kWrong);
  drain();
  EXPECT_EQ(Service::getGesturePasswd(), "");
  EXPECT_EQ(VXKVStorage::stringValueForKey("kDefaultEnableGesturePasswd_u1").asString(), "0");
  EXPECT_EQ(ServiceCalls::shared().onlySignOut, 1);
  EXPECT_FALSE(KavoSmartUser::sharedInstance()->isLogin());
  EXPECT_EQ(alertTitles(), (std::vector<std::string>{"vx_gesture_pwd_out"}));
  EXPECT_FALSE(driver_.findById(kVXGestureCancelActionId)) << "only signing in again is offered";

  ASSERT_TRUE(driver_.tap(kVXGestureReloginActionId).ok());
  drain();
  EXPECT_EQ(ServiceCalls::shared().signOut, 1);
  EXPECT_EQ(delegate->loggedOut, 1);
  EXPECT_EQ(delegate->finished, 0);
}

TEST_F(GesturePageTest, WrongUnlocksAreRememberedAcrossPagesUntilTheRightPattern) {
  signIn();
  storePattern("0,1,2,5,8");
  auto page = pushPage(VXGesturePasswordTypeVerify);
  ASSERT_TRUE(page);
  draw(*page, kWrong);
  settle();
  draw(*page, kWrong);
  EXPECT_EQ(prompt(*page), "3 tries left");
  settle();

  // A new page (the next launch's lock) goes on counting.
  auto next = std::make_shared<VXGestureLockViewController>();
  next->setType(VXGesturePasswordTypeVerify);
  EXPECT_EQ(next->errorTimes(), 2);
  page = pushPage(VXGesturePasswordTypeClear);
  ASSERT_TRUE(page);
  draw(*page, kWrong);
  EXPECT_EQ(prompt(*page), "2 tries left");
  settle();

  // The right pattern forgives them.
  auto delegate = std::make_shared<Delegate>();
  page = pushPage(VXGesturePasswordTypeVerify);
  ASSERT_TRUE(page);
  page->setDelegate(delegate);
  draw(*page, kStored);
  EXPECT_EQ(delegate->finished, 1);
  EXPECT_EQ(Service::gesturePasswdErrorTimes(), 0);
  page = pushPage(VXGesturePasswordTypeVerify);
  ASSERT_TRUE(page);
  draw(*page, kWrong);
  EXPECT_EQ(prompt(*page), "4 tries left");
}

TEST_F(GesturePageTest, ChangingKeepsThePageCountIntoTheNewPattern) {
  signIn();
  storePattern("0,1,2,5,8");
  auto page = pushPage(VXGesturePasswordTypeChange);
  ASSERT_TRUE(page);
  EXPECT_EQ(prompt(*page), "vx_input_old_keyword");
  draw(*page, kWrong);
  settle();
  draw(*page, kWrong);
  settle();
  draw(*page, kStored);
  EXPECT_EQ(page->type(), VXGesturePasswordTypeSet);
  EXPECT_EQ(prompt(*page), "gesture_password_input_new");
  EXPECT_EQ(page->errorTimes(), 2);

  draw(*page, kNew);
  EXPECT_EQ(prompt(*page), "vx_creat_gesture_again");
  draw(*page, kWrong);
  settle();
  draw(*page, kWrong);
  EXPECT_TRUE(page->hasFirstPasscode());
  settle();
  // The third mismatch is the fifth wrong drawing of the page: start over,
  // but the old pattern stays and nobody is signed out.
  draw(*page, kWrong);
  EXPECT_EQ(prompt(*page), "vx_gesture_not_correct_times");
  EXPECT_FALSE(page->hasFirstPasscode());
  EXPECT_TRUE(Service::verifyGesturePasswd("0,1,2,5,8"));
  EXPECT_EQ(ServiceCalls::shared().onlySignOut, 0);
  settle();

  draw(*page, kNew);
  draw(*page, kNew);
  wait(3);
  EXPECT_TRUE(Service::verifyGesturePasswd("0,3,6,7"));
  EXPECT_FALSE(Service::verifyGesturePasswd("0,1,2,5,8"));
  EXPECT_EQ(stack().size(), 1u);
}

TEST_F(GesturePageTest, ClearingSwitchesTheLockOffAndKeepsTheRecord) {
  signIn();
  storePattern("0,1,2,5,8");
  const std::string record = Service::getGesturePasswd();
  std::vector<bool> closed;
  auto page = pushPage(VXGesturePasswordTypeClear, [&](bool enabled) { closed.push_back(enabled); });
  ASSERT_TRUE(page);
  auto delegate = std::make_shared<Delegate>();
  page->setDelegate(delegate);
  draw(*page, kWrong);
  EXPECT_EQ(prompt(*page), "4 tries left");
  settle();
  draw(*page, kStored);
  wait(1);
  EXPECT_EQ(delegate->finished, 1);
  EXPECT_EQ(VXKVStorage::stringValueForKey("kDefaultEnableGesturePasswd_u1").asString(), "0");
  EXPECT_EQ(Service::getGesturePasswd(), record);
  EXPECT_EQ(closed, std::vector<bool>{false}) << "told once, also when the page leaves";
  EXPECT_EQ(stack().size(), 1u);
}

TEST_F(GesturePageTest, AnUnknownModeIgnoresEveryDrawing) {
  signIn();
  storePattern("0,1,2,5,8");
  auto page = pushPage(static_cast<VXGesturePasswordType>(4));
  ASSERT_TRUE(page);
  const std::string before = prompt(*page);
  for (int i = 0; i < 6; ++i) draw(*page, kWrong);
  draw(*page, kStored);
  EXPECT_EQ(prompt(*page), before);
  EXPECT_EQ(page->errorTimes(), 0);
  EXPECT_TRUE(Service::enableGesturePasswd());
  EXPECT_TRUE(alertTitles().empty());
}

TEST_F(GesturePageTest, TheForgotLinkOffersToSignInAgain) {
  signIn();
  storePattern("0,1,2,5,8");
  auto page = pushPage(VXGesturePasswordTypeChange);
  ASSERT_TRUE(page);
  ASSERT_TRUE(driver_.tap(kVXGestureForgetId).ok());
  drain();
  EXPECT_EQ(alertTitles(), (std::vector<std::string>{"vx_gesture_forget_pwd"}));
  // Cancel changes nothing.
  ASSERT_TRUE(driver_.tap(kVXGestureCancelActionId).ok());
  wait(1);
  EXPECT_TRUE(alertTitles().empty());
  EXPECT_TRUE(Service::verifyGesturePasswd("0,1,2,5,8"));
  EXPECT_EQ(ServiceCalls::shared().signOut + ServiceCalls::shared().onlySignOut, 0);

  ASSERT_TRUE(driver_.tap(kVXGestureForgetId).ok());
  drain();
  ASSERT_TRUE(driver_.tap(kVXGestureReloginActionId).ok());
  wait(1);
  EXPECT_EQ(ServiceCalls::shared().signOut, 1);
  EXPECT_EQ(ServiceCalls::shared().onlySignOut, 0);
  EXPECT_FALSE(KavoSmartUser::sharedInstance()->isLogin());
  signIn();
  EXPECT_EQ(Service::getGesturePasswd(), "") << "the pattern went before the session";
  EXPECT_FALSE(Service::enableGesturePasswd());
}

TEST_F(GesturePageTest, AWrongDrawingShakesThePrompt) {
  signIn();
  storePattern("0,1,2,5,8");
  auto page = pushPage(VXGesturePasswordTypeVerify);
  ASSERT_TRUE(page);
  const vx::Point at = page->textLabel()->layer().position();
  vx::Animation::setImmediate(false);
  draw(*page, kWrong);
  const auto keys = page->textLabel()->layer().animationKeys();
  ASSERT_EQ(keys.size(), 1u);
  auto shake = page->textLabel()->layer().animationForKey(keys.front());
  ASSERT_TRUE(shake);
  EXPECT_EQ(shake->keyPath(), "position");
  EXPECT_DOUBLE_EQ(shake->fromValue().asArray().at(0).asDouble(), at.x + 3.5);
  EXPECT_DOUBLE_EQ(shake->toValue().asArray().at(0).asDouble(), at.x - 3.5);
  EXPECT_DOUBLE_EQ(shake->duration(), 0.1);
  EXPECT_DOUBLE_EQ(shake->repeatCount(), 3);
  EXPECT_TRUE(shake->autoreverses());
  EXPECT_EQ(VXHapticFeedback::shareInstance().currentGeneratorType(), 2);
}

}  // namespace
}  // namespace identification_test
