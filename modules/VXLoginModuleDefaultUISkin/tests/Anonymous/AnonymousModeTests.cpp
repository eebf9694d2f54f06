#include <gtest/gtest.h>

#include "Guide/EntryTestSupport.h"
#include "KavoSmartBaseKit/KavoSmartUser.h"
#include "VXAlertView/VXAlertView.h"
#include "VXLoginModuleDefaultUISkin/Anonymous/VXAnonymousExitViewController.h"
#include "VXLoginModuleDefaultUISkin/Anonymous/VXAnonymousLoginPopupView.h"
#include "VXLoginModuleDefaultUISkin/Anonymous/VXAnonymousLoginViewController.h"
#include "VXLoginModuleDefaultUISkin/Anonymous/VXAnonymousTipItemView.h"
#include "VXLoginModuleDefaultUISkin/Base/VXLoadingButton.h"
#include "VXLoginModuleDefaultUISkin/Region/VXCountrySelectView.h"
#include "VXLoginModuleDefaultUISkin/Register/VXRegisterTabViewController.h"
#include "VXModuleManager/VXNotifyService.h"
#include "vx/testing/CloudStandIn.h"

namespace anonymous_mode_tests {

using entry_test::EntryPrivacyService;
using entry_test::EntryRouteRecorder;
using entry_test::NotificationLog;

ZDCountryModel germany() {
  ZDCountryModel model;
  model.countryCode = "49";
  model.countryAbb = "DE";
  model.countryName = "Germany";
  model.firstLetter = "G";
  return model;
}

class AnonymousModeTest : public entry_test::EntryUITest {
 protected:
  // A page with a view of its own to put the sheet over.
  std::shared_ptr<vx::ViewController> showHost() {
    auto host = std::make_shared<vx::ViewController>();
    showRoot(host);
    return host;
  }
  std::shared_ptr<VXAnonymousLoginPopupView> showPopup() {
    auto host = showHost();
    auto popup = VXAnonymousLoginPopupView::showInView(host->view());
    popup->selectCountryItem()->setCountryModel(germany());
    wait(0.5);  // the sheet slides in
    return popup;
  }
  // Signs in as a guest through the guest-mode page, against the stand-in.
  void becomeGuest() {
    auto page = VXAnonymousLoginViewController::initWithType(0);
    showRoot(page);
    page->selectCountryItem()->setCountryModel(germany());
    tap("anonymous_continue");
    ASSERT_TRUE(waitUntil([&] { return showsTabBar(); }));
    ASSERT_EQ(KavoSmartUser::sharedInstance()->userType(), 8);
  }
};

TEST_F(AnonymousModeTest, TipTextsGroupIntoTitledItems) {
  using Groups = std::vector<std::vector<std::string>>;
  EXPECT_EQ(vxAnonymousTipGroups("A<&&>a<&&>B<&&>b<&&>C"), (Groups{{"A", "a"}, {"B", "b"}, {"C"}}));
  EXPECT_EQ(vxAnonymousTipGroups("Only a title"), (Groups{{"Only a title"}}));
  EXPECT_EQ(vxAnonymousTipGroups(""), Groups{});
}

TEST_F(AnonymousModeTest, GuestSignInFromTheSheetReplacesTheLoginPagesWithTheTabBar) {
  NotificationLog log({kVXUserDidRegisterSuccessNotification, kVXUserDidLoginSuccessNotification});
  auto popup = showPopup();
  EXPECT_EQ(EntryPrivacyService::presented(), 0);
  tap("anonymous_continue");
  ASSERT_TRUE(waitUntil([&] { return showsTabBar(); }));
  EXPECT_TRUE(isSignedIn());
  EXPECT_EQ(KavoSmartUser::sharedInstance()->userType(), 8);
  EXPECT_EQ(log.posted(), (std::vector<std::string>{kVXUserDidRegisterSuccessNotification,
                                                    kVXUserDidLoginSuccessNotification}));
  const auto call = cloud_.lastCall("kavo.m.user.guest.register");
  ASSERT_TRUE(call.has_value());
  EXPECT_EQ(call->postData["countryCode"].asString(), "49") << "the country shown at the time of the tap";
  EXPECT_FALSE(popup->continueButton()->isLoading());
  EXPECT_FALSE(popup->isLoading());
}

TEST_F(AnonymousModeTest, RefusedGuestSignInShowsTheErrorAndTheSheetStaysUntilClosed) {
  cloud_.enqueueAnswer("kavo.m.user.guest.register",
                       vx::testing::CloudAnswer::error("GUEST_LIMIT", "Too many guests").after(std::chrono::milliseconds(200)));
  auto popup = showPopup();
  tap("anonymous_continue");
  EXPECT_TRUE(popup->isLoading());
  // A tap above the sheet while the registration runs does nothing.
  tap("anonymous_popup_background");
  EXPECT_EQ(VXAnonymousLoginPopupView::currentPopup(), popup);
  ASSERT_TRUE(waitUntil([&] { return alertShown(); }));
  EXPECT_FALSE(popup->isLoading());
  EXPECT_FALSE(popup->continueButton()->isLoading());
  EXPECT_FALSE(isSignedIn());
  EXPECT_FALSE(showsTabBar());
  bool saysWhy = false;
  for (const auto& text : alertTexts()) saysWhy = saysWhy || text.find("Too many guests") != std::string::npos;
  EXPECT_TRUE(saysWhy);
  VXAlertView::dismissAllForTesting();
  drain();
  // Now the same tap closes the sheet.
  tap("anonymous_popup_background");
  wait(0.5);
  EXPECT_EQ(VXAnonymousLoginPopupView::currentPopup(), nullptr);
  EXPECT_EQ(popup->superview(), nullptr);
}

TEST_F(AnonymousModeTest, GuestModePageSignsInWithoutConsentAndRegistersAfterConsent) {
  usePrivacyService();
  EntryRouteRecorder::install({"registernew"});
  auto page = VXAnonymousLoginViewController::initWithType(0);
  showRoot(page);
  EXPECT_FALSE(page->pageType());
  ASSERT_NE(page->registerButton(), nullptr);
  page->selectCountryItem()->setCountryModel(germany());

  tap("anonymous_register");
  ASSERT_TRUE(consentShown());
  tapAlertButton("privacy_agree");
  ASSERT_EQ(EntryRouteRecorder::opened().size(), 1u);
  EXPECT_EQ(EntryRouteRecorder::opened()[0].route, "registernew");
  EXPECT_EQ(vx::Value(EntryRouteRecorder::opened()[0].params)["countryAbb"].asString(), "DE");

  const int consents = EntryPrivacyService::presented();
  tap("anonymous_continue");
  EXPECT_EQ(EntryPrivacyService::presented(), consents) << "the guest sign-in asks no consent";
  ASSERT_TRUE(waitUntil([&] { return showsTabBar(); }));
}

TEST_F(AnonymousModeTest, CompleteAccountPageAsksConsentThenOpensTheRegisterPagesForTheGuest) {
  usePrivacyService();
  for (int type : {1, 2}) {
    auto page = VXAnonymousLoginViewController::initWithType(type);
    EXPECT_TRUE(page->pageType()) << type;
  }
  auto page = VXAnonymousLoginViewController::initWithType(1);
  showRoot(page);
  EXPECT_EQ(page->registerButton(), nullptr);
  tap("anonymous_continue");
  ASSERT_TRUE(consentShown());
  tapAlertButton("privacy_disagree");
  EXPECT_EQ(topPage(), page);
  tap("anonymous_continue");
  tapAlertButton("privacy_agree");
  drain();
  auto registerPage = topPageAs<VXRegisterTabViewController>();
  ASSERT_NE(registerPage, nullptr);
  EXPECT_EQ(registerPage->pageType(), VXRegisterPageTypeCompleteInfo);
}

TEST_F(AnonymousModeTest, LeavingDeletesTheGuestAccountAndShowsTheLoginPagesAgain) {
  becomeGuest();
  auto exitPage = std::make_shared<VXAnonymousExitViewController>();
  showRoot(exitPage);
  NotificationLog log({kVXUserDidLogOutNotification});
  tap("anonymous_exit_leave");
  ASSERT_TRUE(waitUntil([&] { return !isSignedIn() && !showsTabBar() && topPage() != exitPage; }));
  EXPECT_EQ(log.posted(), std::vector<std::string>{kVXUserDidLogOutNotification});
  const auto call = cloud_.lastCall("kavo.m.user.apply.logout");
  ASSERT_TRUE(call.has_value());
  EXPECT_EQ(call->postData["immediately"].asString(), "guest_only");
}

TEST_F(AnonymousModeTest, AFailedDeletionKeepsTheGuestOnTheExitPageWithTheError) {
  becomeGuest();
  auto exitPage = std::make_shared<VXAnonymousExitViewController>();
  showRoot(exitPage);
  cloud_.enqueueAnswer("kavo.m.user.apply.logout", vx::testing::CloudAnswer::error("DELETE_LATER", "Try later"));
  tap("anonymous_exit_leave");
  ASSERT_TRUE(waitUntil([&] { return alertShown(); }));
  EXPECT_TRUE(isSignedIn());
  EXPECT_EQ(KavoSmartUser::sharedInstance()->userType(), 8);
  EXPECT_EQ(topPage(), exitPage);
}

}  // namespace anonymous_mode_tests

namespace anonymous_mode_tests {

TEST_F(AnonymousModeTest, KeepingTheAccountFromTheExitPageOpensTheCompleteAccountPage) {
  becomeGuest();
  auto exitPage = std::make_shared<VXAnonymousExitViewController>();
  showRoot(exitPage);
  tap("anonymous_exit_complete");
  auto page = topPageAs<VXAnonymousLoginViewController>();
  ASSERT_NE(page, nullptr);
  EXPECT_TRUE(page->pageType());
  EXPECT_TRUE(isSignedIn()) << "nothing is deleted on the way";
}

}  // namespace anonymous_mode_tests

namespace anonymous_mode_tests {

TEST_F(AnonymousModeTest, ClosingAnOlderSheetLeavesTheNewerOneShown) {
  auto host = showHost();
  auto older = VXAnonymousLoginPopupView::showInView(host->view());
  older->hide();  // slides out while a new sheet is asked for
  auto newer = VXAnonymousLoginPopupView::showInView(host->view());
  wait(1.0);
  EXPECT_EQ(older->superview(), nullptr);
  EXPECT_EQ(newer->superview(), host->view().get());
  EXPECT_EQ(VXAnonymousLoginPopupView::currentPopup(), newer);
}

}  // namespace anonymous_mode_tests
