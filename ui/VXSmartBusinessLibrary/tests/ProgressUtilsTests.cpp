#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "BaseTestSupport.h"
#include "VXFoundationKit_iOS/VXLocalizedBundleManager.h"
#include "VXOEMConfig_iOS/VXThemeHelpers.h"
#include "VXProgressHUD/VXProgressHUD.h"
#include "VXSettingsModule/VXCheckNetworkViewController.h"
#include "VXSmartBusinessLibrary/ZDProgressUtils.h"
#include "vx/runtime/Class.h"
#include "vx/ui/ActivityIndicatorView.h"
#include "vx/ui/Label.h"
#include "vx/ui/NavigationController.h"

namespace progress_utils_test {

using ProgressUtilsTest = base_test::BusinessUITest;

// An error of another domain as the cloud client reports a failed request.
vx::Error failedRequest(std::optional<std::int64_t> underlyingCode, std::optional<vx::Value> status = std::nullopt) {
  vx::Error error("sdk", kVXRequestFailedErrorCode, "network_error");
  if (underlyingCode) error.setUnderlyingError(vx::Error("url", *underlyingCode, "url failure"));
  if (status) error.setUserInfo(kVXNetworkStatusCodeKey, *status);
  return error;
}

TEST(NetworkErrorClassification, ByUnderlyingCodeThenByStatus) {
  struct Case {
    const char* name;
    std::optional<std::int64_t> underlying;
    std::optional<vx::Value> status;
    std::optional<std::int64_t> code;  // none: not classified
  };
  const Case cases[] = {
      {"secure connection failed", -1200, std::nullopt, VXNetworkErrorSSL},
      {"not connected", -1009, std::nullopt, VXNetworkErrorNoNetwork},
      {"connection lost", -1005, std::nullopt, VXNetworkErrorNoNetwork},
      {"other underlying code, even with a server status", -1001, vx::Value(500), std::nullopt},
      {"status 400", std::nullopt, vx::Value(400), VXNetworkErrorServer},
      {"status 599", std::nullopt, vx::Value(599), VXNetworkErrorServer},
      {"status 600", std::nullopt, vx::Value(600), std::nullopt},
      {"status 399", std::nullopt, vx::Value(399), std::nullopt},
      {"status as a double", std::nullopt, vx::Value(503.0), VXNetworkErrorServer},
      {"status as text", std::nullopt, vx::Value("500"), std::nullopt},
      {"nothing to go by", std::nullopt, std::nullopt, std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto error = failedRequest(c.underlying, c.status);
    const auto classified = VXNetworkErrorFactory::errorWithUserInfo(error);
    ASSERT_EQ(classified.has_value(), c.code.has_value());
    if (!classified) continue;
    EXPECT_EQ(classified->domain(), kVXNetworkErrorDomain);
    EXPECT_EQ(classified->code(), *c.code);
    // The request's own user info travels along.
    const auto& info = classified->userInfo();
    ASSERT_TRUE(info.count(kVXNetworkUnderlyingUserInfoKey));
    EXPECT_EQ(info.at(kVXNetworkUnderlyingUserInfoKey).asDictionary(), error.userInfo());
    EXPECT_EQ(info.at(kVXLocalizedDescriptionKey).asString(), classified->localizedDescription());
  }
  EXPECT_FALSE(VXNetworkErrorFactory::errorWithUserInfo(nullptr, nullptr));
}

TEST(NetworkErrorClassification, FactoryErrorsAndTheirTexts) {
  struct Case {
    vx::Error error;
    std::int64_t code;
    const char* key;
  };
  const Case cases[] = {
      {VXNetworkErrorFactory::serverError(), 1, "vx_network_request_fail_dialog_tip"},
      {VXNetworkErrorFactory::noNetworkError(), 2, "vx_network_unavailable_dialog_tip"},
      {VXNetworkErrorFactory::SSLError(), 3, "vx_network_request_ssl_fail_dialog_tip"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.error.domain(), "VXNetworkErrorDomain");
    EXPECT_EQ(c.error.code(), c.code);
    EXPECT_EQ(c.error.localizedDescription(), vx_localized(c.key));
    EXPECT_FALSE(c.error.userInfo().count(kVXNetworkUnderlyingUserInfoKey));  // none passed
  }
}

// What the alert on screen shows: its title and buttons.
struct ShownAlert {
  std::string title;
  std::vector<std::string> buttons;
};

std::vector<ShownAlert> shownAlerts() {
  std::vector<ShownAlert> out;
  for (const auto& alert : VXAlertView::shownAlerts()) {
    ShownAlert shown{alert->title().value_or(""), {}};
    for (const auto& action : alert->actions()) shown.buttons.push_back(action->title);
    out.push_back(shown);
  }
  return out;
}

TEST_F(ProgressUtilsTest, ErrorsToAlerts) {
  const std::string confirm = vx_localized("vx_alert_confirm");
  const std::string help = vx_localized("Help");
  const std::string gotIt = vx_localized("got_it");
  const std::string noNetwork = vx_localized("vx_network_unavailable_dialog_tip");
  struct Case {
    const char* name;
    std::function<void()> raise;
    std::optional<ShownAlert> expected;
  };
  const Case cases[] = {
      {"a text", [] { ZDProgressUtils::showError(std::string("Name taken")); }, ShownAlert{"Name taken", {confirm}}},
      {"a text value", [] { ZDProgressUtils::showError(vx::Value("Name taken")); },
       ShownAlert{"Name taken", {confirm}}},
      {"a value of another kind", [] { ZDProgressUtils::showError(vx::Value(42)); }, std::nullopt},
      {"an error of another domain", [] { ZDProgressUtils::showError(vx::Error("sdk", 7, "Device removed")); },
       ShownAlert{"Device removed", {confirm}}},
      {"own button title", [] { ZDProgressUtils::showError(vx::Error("sdk", 7, "Device removed"), "OK"); },
       ShownAlert{"Device removed", {"OK"}}},
      {"SSL error", [] { ZDProgressUtils::showError(VXNetworkErrorFactory::SSLError()); },
       ShownAlert{vx_localized("vx_network_request_ssl_fail_dialog_tip"), {gotIt}}},
      {"server error", [] { ZDProgressUtils::showError(VXNetworkErrorFactory::serverError()); },
       ShownAlert{vx_localized("vx_network_request_fail_dialog_tip"), {gotIt}}},
      {"no network", [] { ZDProgressUtils::showError(VXNetworkErrorFactory::noNetworkError()); },
       ShownAlert{noNetwork, {confirm, help}}},
      {"unknown code of the network domain",
       [] { ZDProgressUtils::showError(vx::Error(kVXNetworkErrorDomain, 7, "odd")); }, std::nullopt},
      {"failed request without connection", [] { ZDProgressUtils::showError(failedRequest(-1009)); },
       ShownAlert{noNetwork, {confirm, help}}},
      {"failed request with a server status", [] { ZDProgressUtils::showError(failedRequest({}, vx::Value(502))); },
       ShownAlert{vx_localized("vx_network_request_fail_dialog_tip"), {gotIt}}},
      {"failed request nobody can place", [] { ZDProgressUtils::showError(failedRequest(-1001)); },
       ShownAlert{"network_error", {confirm, help}}},
      {"nothing", [] { ZDProgressUtils::showAlertWithNetworkError(std::nullopt); }, std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    c.raise();
    drain();
    const auto alerts = shownAlerts();
    if (!c.expected) {
      EXPECT_TRUE(alerts.empty());
      EXPECT_TRUE(VXModalAlertQueue::defaultInterceptor()->quene().empty());
      continue;
    }
    ASSERT_EQ(alerts.size(), 1u);
    EXPECT_EQ(alerts[0].title, c.expected->title);
    EXPECT_EQ(alerts[0].buttons, c.expected->buttons);
    EXPECT_TRUE(driver_.isShowing(c.expected->title, vx::TextMatch::exact));
    // Closing it lets the queue go on.
    ASSERT_TRUE(driver_.tap(c.expected->buttons.front()).ok());
    drain();
    EXPECT_TRUE(VXAlertView::shownAlerts().empty());
    EXPECT_TRUE(VXModalAlertQueue::defaultInterceptor()->quene().empty());
  }
}

TEST_F(ProgressUtilsTest, AlertsComeOneAtATimeAndDuplicatesAreDropped) {
  ZDProgressUtils::showError(failedRequest(-1009));
  ZDProgressUtils::showError(failedRequest(-1005));  // same title while the first is up: dropped
  ZDProgressUtils::showError(std::string("Second"));
  drain();
  ASSERT_EQ(shownAlerts().size(), 1u);
  EXPECT_EQ(shownAlerts()[0].title, vx_localized("vx_network_unavailable_dialog_tip"));
  EXPECT_EQ(VXModalAlertQueue::defaultInterceptor()->quene().size(), 2u);
  ASSERT_TRUE(driver_.tap(vx_localized("vx_alert_confirm")).ok());
  drain();
  ASSERT_EQ(shownAlerts().size(), 1u);
  EXPECT_EQ(shownAlerts()[0].title, "Second");
  ASSERT_TRUE(driver_.tap(vx_localized("vx_alert_confirm")).ok());
  drain();
  EXPECT_TRUE(shownAlerts().empty());
  // After dismissal the same failure is shown again.
  ZDProgressUtils::showError(failedRequest(-1009));
  drain();
  EXPECT_EQ(shownAlerts().size(), 1u);
}

TEST_F(ProgressUtilsTest, NetworkAlertButtonsAreStyledAsDiagnosticsStylesThem) {
  ZDProgressUtils::showNetworkError(VXNetworkErrorFactory::noNetworkError());
  drain();
  ASSERT_EQ(VXAlertView::shownAlerts().size(), 1u);
  auto alert = VXAlertView::shownAlerts()[0];
  EXPECT_EQ(alert->message().value_or("?"), "");
  ASSERT_EQ(alert->actions().size(), 2u);
  const auto background = VXTheme::theme()->B4();
  EXPECT_EQ(alert->actions()[0]->titleColor->resolvedColor(), N2(background).resolvedColor());
  EXPECT_EQ(alert->actions()[1]->titleColor->resolvedColor(), N1(background).resolvedColor());
  EXPECT_EQ(alert->actions()[0]->titleFont().pointSize(), 16);
  EXPECT_GT(alert->actions()[1]->titleFont().weight(), alert->actions()[0]->titleFont().weight());
  EXPECT_EQ(alert->actions()[0]->index, 0);
  EXPECT_EQ(alert->actions()[1]->index, 1);
}

TEST_F(ProgressUtilsTest, HelpOpensTheNetworkCheckPageOnTheTopNavigationStack) {
  ASSERT_TRUE(vx::ClassRegistry::shared().registerClass<VXCheckNetworkViewController>().ok());
  auto home = std::make_shared<vx::ViewController>();
  auto navigation = std::make_shared<vx::NavigationController>(home);
  showRoot(navigation);
  ZDProgressUtils::showError(failedRequest(-1009));
  drain();
  ASSERT_TRUE(driver_.tap(vx_localized("Help")).ok());
  wait(1);
  ASSERT_EQ(navigation->viewControllers().size(), 2u);
  EXPECT_TRUE(std::dynamic_pointer_cast<VXCheckNetworkViewController>(navigation->topViewController()));
  EXPECT_TRUE(shownAlerts().empty());
  EXPECT_TRUE(VXModalAlertQueue::defaultInterceptor()->quene().empty());
}

TEST_F(ProgressUtilsTest, HelpWithoutANavigationControllerOnlyCloses) {
  showRoot(std::make_shared<vx::ViewController>());
  ZDProgressUtils::showError(failedRequest(-1009));
  drain();
  ASSERT_TRUE(driver_.tap(vx_localized("Help")).ok());
  drain();
  EXPECT_TRUE(shownAlerts().empty());
  EXPECT_TRUE(VXModalAlertQueue::defaultInterceptor()->quene().empty());
}

TEST_F(ProgressUtilsTest, CheckingTheNetwork) {
  EXPECT_TRUE(ZDProgressUtils::checkNetworkShowError());
  drain();
  EXPECT_TRUE(shownAlerts().empty());
  vx::Reachability::setInternetRoute(vx::ReachabilityStatus::NotReachable, 0);
  EXPECT_FALSE(ZDProgressUtils::checkNetworkShowError());
  drain();
  ASSERT_EQ(shownAlerts().size(), 1u);
  EXPECT_EQ(shownAlerts()[0].title, vx_localized("vx_network_unavailable_dialog_tip"));
}

TEST_F(ProgressUtilsTest, WhichHUDCallsClearEarlierHUDs) {
  struct Case {
    const char* name;
    std::function<void(vx::View*)> call;
    bool clears;
  };
  const Case cases[] = {
      {"loading message", [](vx::View* v) { ZDProgressUtils::showMessag("Saving", v); }, true},
      {"loading below the top bar", [](vx::View* v) { ZDProgressUtils::showMessagBelowTopbarView("Saving", v); },
       true},
      {"icon tip", [](vx::View* v) { ZDProgressUtils::show("Tip", "vx_icon", v, 1.0f, nullptr); }, true},
      {"success", [](vx::View* v) { ZDProgressUtils::showSuccess("Saved", v); }, false},
      {"success with a block", [](vx::View* v) { ZDProgressUtils::showSuccess("Saved", v, [] {}); }, false},
      {"warning", [](vx::View* v) { ZDProgressUtils::showWarning("Careful", v, nullptr); }, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto loading = VXProgressHUD::showDefaultLoadingMessage("Earlier", window_.get());
    c.call(nullptr);  // the key window
    drain();
    EXPECT_EQ(loading->superview() == nullptr, c.clears);
    EXPECT_EQ(VXProgressHUD::allHUDForView(window_.get()).size(), c.clears ? 1u : 2u);
    ZDProgressUtils::hideHUDForView(nullptr, false);
    drain();
    EXPECT_TRUE(VXProgressHUD::allHUDForView(window_.get()).empty());
  }
}

TEST_F(ProgressUtilsTest, CompletionsRunWhenTheTimedHUDsGo) {
  int success = 0, warning = 0, tip = 0;
  ZDProgressUtils::showSuccess("Saved", nullptr, [&] { ++success; });
  ZDProgressUtils::showWarning("Careful", nullptr, [&] { ++warning; });
  ZDProgressUtils::show("Tip", "vx_icon", nullptr, 0.5f, [&] { ++tip; });
  wait(0.6);
  EXPECT_EQ(tip, 1);
  EXPECT_EQ(success + warning, 0);
  wait(1.5);
  EXPECT_EQ(success, 1);
  EXPECT_EQ(warning, 1);
  EXPECT_EQ(ZDProgressUtils::getKeyWindow(), window_);
}

TEST_F(ProgressUtilsTest, InlineLoadingRow) {
  vx::Screen::main()->setSize({414, 896});
  ZDLoadingView row(vx::Rect{5, 5, 50, 50});  // any frame: the row sizes itself
  EXPECT_EQ(row.frame(), (vx::Rect{0, 0, 414, 20}));
  EXPECT_EQ(row.indicator()->frame(), (vx::Rect{167, 0, 20, 20}));
  EXPECT_TRUE(row.indicator()->isAnimating());
  EXPECT_EQ(row.label()->frame(), (vx::Rect{195, 0, 300, 20}));
  EXPECT_EQ(row.label()->text(), "Loading");
  EXPECT_EQ(row.label()->font().pointSize(), 11);
  EXPECT_EQ(row.label()->textColor().resolvedColor(), N3(VXTheme::theme()->B1()).resolvedColor());
}

}  // namespace progress_utils_test
