// The login service as other modules use it: binding pages and the pending
// callback, going back after a binding, the region of the account and its
// change, the social unbinding guard and the switches.
#include <gtest/gtest.h>

#include "../LoginTestSupport.h"
#include "KavoSmartBaseKit/KavoSmartUser.h"
#include "KavoSmartUtil/VXSDKUtil.h"
#include "VXAlertView/VXAlertView.h"
#include "VXKVStorageLibrary/VXKVStorage.h"
#include "VXLoginModuleBizKit/VXLoginModuleBiz.h"
#include "VXLoginModuleDefaultUISkin/AuthCode/VXAuthCodeRequestViewController.h"
#include "VXLoginModuleDefaultUISkin/BindAccount/VXChangeBindAccountViewController.h"
#include "VXLoginModuleDefaultUISkin/CloudApp/VXCloudAppListViewController.h"
#include "VXLoginModuleDefaultUISkin/Region/VXRegionSelectViewController.h"
#include "VXLoginModuleDefaultUISkin/Service/VXLoginProtocolImpl.h"
#include "VXModuleManager/VXModuleCenter.h"
#include "vx/sys/NotificationCenter.h"
#include "vx/ui/Animation.h"

// Pages of other modules the service returns to, by class name.
class VXSmartUserAccountSecurityViewController : public vx::ViewController {
  VX_DECLARE_CLASS(VXSmartUserAccountSecurityViewController, vx::ViewController)
};
class VXSettingMoreServiceViewController : public vx::ViewController {
  VX_DECLARE_CLASS(VXSettingMoreServiceViewController, vx::ViewController)
};

namespace {

using login_test::LoginUITest;

class ServiceTestPage : public vx::ViewController {
  VX_DECLARE_CLASS(ServiceTestPage, vx::ViewController)
 public:
  explicit ServiceTestPage(std::string name) { setTitle(std::move(name)); }
};

class LoginServiceTest : public LoginUITest {
 protected:
  void SetUp() override {
    LoginUITest::SetUp();
    ASSERT_TRUE(vx::ClassRegistry::shared().registerClass<VXSmartUserAccountSecurityViewController>().ok());
    ASSERT_TRUE(vx::ClassRegistry::shared().registerClass<VXSettingMoreServiceViewController>().ok());
    service_ = std::dynamic_pointer_cast<VXLoginProtocolImpl>(VXModuleCenter::serviceOf<VXLoginProtocol>());
    ASSERT_TRUE(service_);
  }
  void post(const char* name) {
    vx::NotificationCenter::defaultCenter().post(name);
    drain();
    vx::Animation::finishAll();
    drain();
  }
  void settle() {
    drain();
    vx::Animation::finishAll();
    drain();
  }
  std::vector<std::string> stack() {
    std::vector<std::string> names;
    for (const auto& page : topNavigation()->viewControllers()) {
      names.push_back(dynamic_cast<ServiceTestPage*>(page.get()) ? page->title() : page->classInfo().name());
    }
    return names;
  }
  void signInWith(const std::string& email, const std::string& phone, const std::string& countryCode,
                  std::int64_t regFrom = 0) {
    vx::Dictionary record{{"sid", vx::Value("sid-u1")}, {"uid", vx::Value("u1")},
                          {"phoneCode", vx::Value(countryCode)}, {"regFrom", vx::Value(regFrom)}};
    if (!email.empty()) record["email"] = vx::Value(email);
    if (!phone.empty()) record["mobile"] = vx::Value(phone);
    signInWithRecord(record);
  }
  std::shared_ptr<VXLoginProtocolImpl> service_;
};

TEST_F(LoginServiceTest, BindingOpensTheCodePageOrTheChangePage) {
  struct Case {
    bool mobile;
    std::string email;
    std::string phone;
    std::string page;
    int type;
  };
  const Case cases[] = {
      {true, "", "", "VXAuthCodeRequestViewController", 1},
      {true, "", "15123456", "VXChangeBindAccountViewController", 0},
      {false, "", "15123456", "VXAuthCodeRequestViewController", 2},
      {false, "a@b.co", "", "VXChangeBindAccountViewController", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.page + (c.mobile ? " mobile" : " email"));
    signInWith(c.email, c.phone, "49");
    showRoot(std::make_shared<ServiceTestPage>("A"));
    if (c.mobile) {
      service_->gotoMobileBindingViewController(nullptr, "Bind your phone");
    } else {
      service_->gotoEmailBindingViewController(nullptr);
    }
    settle();
    auto top = topPage();
    ASSERT_TRUE(top);
    EXPECT_EQ(top->classInfo().name(), c.page);
    if (auto request = std::dynamic_pointer_cast<VXAuthCodeRequestViewController>(top)) {
      EXPECT_EQ(request->type(), c.type);
    }
  }
  showRoot(std::make_shared<ServiceTestPage>("A"));
  service_->gotoMobileBindingViewControllerForVas("VAS");
  settle();
  auto vas = topPageAs<VXAuthCodeRequestViewController>();
  ASSERT_TRUE(vas);
  EXPECT_TRUE(vas->isVas());
}

TEST_F(LoginServiceTest, BindingNotificationsCallThePendingCallbackOnceAndGoBack) {
  signInWith("", "", "49");
  int called = 0;
  // No account page in the stack: one page back.
  showRoot(std::make_shared<ServiceTestPage>("A"));
  pushPage(std::make_shared<ServiceTestPage>("B"));
  service_->gotoEmailBindingViewController([&] { ++called; });
  settle();
  ASSERT_EQ(stack().size(), 3u);
  post(kVXLoginEmailBindSuccessNotification);
  EXPECT_EQ(called, 1);
  EXPECT_EQ(stack(), (std::vector<std::string>{"A", "B"}));
  post(kVXLoginMobildBindSuccessNotification);
  EXPECT_EQ(called, 1) << "the callback runs once";

  // With both account pages, the lower one is the target.
  showRoot(std::make_shared<ServiceTestPage>("A"));
  pushPage(std::make_shared<VXSettingMoreServiceViewController>());
  pushPage(std::make_shared<VXSmartUserAccountSecurityViewController>());
  pushPage(std::make_shared<ServiceTestPage>("C"));
  service_->gotoMobileBindingViewController([&] { ++called; }, "Bind");
  settle();
  post(kVXLoginMobildBindSuccessNotification);
  EXPECT_EQ(called, 2);
  EXPECT_EQ(stack(), (std::vector<std::string>{"A", "VXSettingMoreServiceViewController"}));

  // A changed bound account calls back without going back.
  service_->gotoEmailBindingViewController([&] { ++called; });
  settle();
  const auto depth = stack().size();
  post(kVXLoginChangeAccountSuccess);
  EXPECT_EQ(called, 3);
  EXPECT_EQ(stack().size(), depth);
}

TEST_F(LoginServiceTest, RegionNameOfTheAccount) {
  addEmailAccount("anna@example.com", "secret12");
  std::vector<std::string> names;
  std::optional<vx::Error> failed;
  auto collect = [&](const std::string& name) { names.push_back(name); };
  auto fail = [&](const vx::Error& e) { failed = e; };
  // Signed out: the empty name at once, no request.
  service_->localizedRegionOfCurrentUser(collect, fail);
  EXPECT_EQ(names, std::vector<std::string>{""});
  EXPECT_EQ(callCount("kavo.m.user.region.list"), 0u);

  bool signedIn = false;
  KavoSmartUser::sharedInstance()->loginByEmail("49", "anna@example.com", "secret12", [&] { signedIn = true; },
                                                nullptr);
  ASSERT_TRUE(waitUntil([&] { return signedIn; }));
  names.clear();
  service_->localizedRegionOfCurrentUser(collect, fail);
  ASSERT_TRUE(waitUntil([&] { return !names.empty() || failed; }));
  EXPECT_EQ(names, std::vector<std::string>{"Europe"});

  // A list without the account's region: the empty name, once.
  cloud_.enqueueAnswer("kavo.m.user.region.list",
                       vx::testing::CloudAnswer::success(vx::Value(vx::Dictionary{
                           {"servers", vx::Value(vx::Array{vx::Value(vx::Dictionary{{"name", vx::Value("China")},
                                                                                     {"server", vx::Value("AY")}})})},
                           {"defaultServer", vx::Value("AY")}})));
  names.clear();
  service_->localizedRegionOfCurrentUser(collect, fail);
  ASSERT_TRUE(waitUntil([&] { return !names.empty() || failed; }));
  drain();
  EXPECT_EQ(names, std::vector<std::string>{""});

  cloud_.enqueueAnswer("kavo.m.user.region.list", vx::testing::CloudAnswer::error("1505", "nope"));
  names.clear();
  service_->localizedRegionOfCurrentUser(collect, fail);
  ASSERT_TRUE(waitUntil([&] { return failed.has_value(); }));
  EXPECT_EQ(failed->localizedDescription(), "nope");
  EXPECT_TRUE(names.empty());
}

TEST_F(LoginServiceTest, RegionChangeSignsTheAccountInAgainInTheNewRegion) {
  auto account = addEmailAccount("anna@example.com", "secret12");
  // A real session of the stand-in.
  bool signedIn = false;
  KavoSmartUser::sharedInstance()->loginByEmail("49", "anna@example.com", "secret12", [&] { signedIn = true; },
                                                nullptr);
  ASSERT_TRUE(waitUntil([&] { return signedIn; }));
  reloadRoot();
  ASSERT_TRUE(showsTabBar());
  const int reloads = login_test::LoginTestApplication::reloadCount();

  // A refusal: the error shows, nothing is rebuilt.
  cloud_.enqueueAnswer("kavo.m.user.area.select", vx::testing::CloudAnswer::error("1503", "Region move refused"));
  VXRegionModel india;
  india.region = "IN";
  india.name = "India";
  service_->regionDidChanged(india);
  ASSERT_TRUE(waitUntil([&] { return alertShown(); }));
  EXPECT_TRUE(driver_.isShowing("Region move refused"));
  EXPECT_EQ(login_test::LoginTestApplication::reloadCount(), reloads);
  VXAlertView::dismissAllForTesting();
  drain();

  service_->regionDidChanged(india);
  ASSERT_TRUE(waitUntil([&] { return login_test::LoginTestApplication::reloadCount() > reloads; }));
  EXPECT_TRUE(isSignedIn());
  EXPECT_TRUE(showsTabBar());
  EXPECT_EQ(accounts().account(account.uid)->region, "IN");
}

TEST_F(LoginServiceTest, SocialUnbindingGuardAndSwitches) {
  struct Case {
    int type;
    std::int64_t regFrom;
    std::string refusal;  // empty: the use case is asked
  };
  // Stored channels: 7 is reported as 7 (WeChat), 36 as 10 (Line).
  const Case cases[] = {{0, 7, "vx_unbind_limit"}, {13, 36, "vx_unbind_line_limit"}, {0, 36, ""}, {13, 7, ""}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.type) + " from " + std::to_string(c.regFrom));
    signInWith("a@b.co", "", "49", c.regFrom);
    // Shared with the callbacks, which may answer after this iteration.
    auto outcome = std::make_shared<std::optional<std::string>>();
    const auto before = cloud_.calls().size();
    service_->unbindWithSocialType(
        c.type, [outcome] { *outcome = "unbound"; },
        [outcome](const vx::Error& e) { *outcome = e.localizedDescription(); });
    if (!c.refusal.empty()) {
      ASSERT_TRUE(outcome->has_value()) << "refused at once";
      EXPECT_EQ(**outcome, c.refusal);
      EXPECT_EQ(cloud_.calls().size(), before) << "no cloud call";
    } else {
      ASSERT_TRUE(waitUntil([&] { return outcome->has_value(); }));
      EXPECT_NE(**outcome, "vx_unbind_limit");
      EXPECT_NE(**outcome, "vx_unbind_line_limit");
      EXPECT_GT(cloud_.calls().size(), before) << "the use case asked the cloud";
    }
    drain();
  }

  // Changing the bound phone number needs SMS codes in the account's country.
  VXKVStorage::setObjectValue(vx::Value(vx::Array{vx::Value("86")}), kVXSendCodeWhiteListKey);
  signInWith("", "15123456", "49");
  EXPECT_FALSE(service_->switchOfChangeAccount(true));
  EXPECT_TRUE(service_->switchOfChangeAccount(false));
  signInWith("", "15123456", "86");
  EXPECT_TRUE(service_->switchOfChangeAccount(true));

  // A regular account has nothing to complete and no guest to leave.
  showRoot(std::make_shared<ServiceTestPage>("A"));
  EXPECT_FALSE(service_->isTemporaryUser());
  service_->gotoCompleteUserInfoViewController();
  service_->gotoLogoutTemporaryUser();
  settle();
  EXPECT_EQ(stack(), std::vector<std::string>{"A"});

  service_->gotoCloudAppListViewController();
  settle();
  EXPECT_TRUE(topPageAs<VXCloudAppListViewController>());
}

}  // namespace
