#pragma once
// The fixture of the account page tests (bound account change, QR login
// confirmation, log-off, cloud apps): the login page fixture with English
// texts for the format keys these pages fill in, accounts on the cloud
// stand-in and a sign-in through the cloud.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "KavoSmartBaseKit/KavoSmartUser.h"
#include "LoginTestSupport.h"
#include "VXLoginModuleDefaultUISkin/AuthCode/VXAuthCodeInputView.h"
#include "VXLoginModuleDefaultUISkin/AuthCode/VXAuthCodeVerifyViewController.h"
#include "VXLoginModuleDefaultUISkin/BindAccount/VXLoginAccountPages.h"
#include "VXLogMacro/VXLogMacro.h"
#include "vx/runtime/Class.h"
#include "vx/sys/NotificationCenter.h"
#include "vx/ui/Animation.h"
#include "vx/ui/ViewController.h"

namespace account_test {

// Every log record written while it lives (records travel as a
// notification once a log library is part of the program; a class of that
// name stands in for it).
class AccountLog {
 public:
  AccountLog() {
    static const vx::ClassInfo standIn("VXLoggerService", &vx::Object::staticClass());
    (void)vx::ClassRegistry::shared().registerClass(standIn);
    vxLogResetLibraryCheckForTesting();
    token_ = vx::NotificationCenter::defaultCenter().addObserver(
        std::string(kKavoSmartLogNotification), [this](const vx::Notification& note) {
          std::lock_guard<std::mutex> lock(mutex_);
          for (const auto& [key, value] : note.userInfo) lines_.push_back(key + "=" + value.asString());
        });
  }
  ~AccountLog() { vxLogResetLibraryCheckForTesting(); }
  bool contains(const std::string& text) {
    std::lock_guard<std::mutex> lock(mutex_);
    for (const auto& line : lines_) {
      if (line.find(text) != std::string::npos) return true;
    }
    return false;
  }

 private:
  std::mutex mutex_;
  std::vector<std::string> lines_;
  vx::ObserverToken token_;
};

class AccountPagesTest : public login_test::LoginUITest {
 protected:
  void fillBundle() override {
    login_test::LoginUITest::fillBundle();
    std::filesystem::create_directories(bundleDir_ / "en.lproj");
    std::ofstream(bundleDir_ / "en.lproj" / "Localizable.strings")
        << "\"login_qrlogin_sure_info\" = \"Sign in on %@?\";\n"
        << "\"login_qr_defalut_device\" = \"another device\";\n"
        << "\"vx_login_cloud_platform\" = \"Sign in on the cloud platform?\";\n"
        << "\"account_vertify_message_for_email\" = \"A code goes to %@\";\n"
        << "\"account_vertify_message_for_phone\" = \"A code goes to %@\";\n"
        << "\"vx_login_change_email\" = \"Your password for %@\";\n"
        << "\"vx_login_change_mobile\" = \"Your password for %@\";\n";
  }

  void SetUp() override {
    login_test::LoginUITest::SetUp();
    if (HasFatalFailure()) return;
    ASSERT_TRUE(vxLoginAccountPagesRegisterClasses().ok());
  }

  // Signs in through the cloud as a person would have (the stand-in then
  // knows the session).
  void signInWithEmail(const std::string& email, const std::string& password, const std::string& countryCode = "49") {
    bool done = false;
    bool ok = false;
    KavoSmartUser::sharedInstance()->loginByEmail(
        countryCode, email, password, [&] { done = ok = true; }, [&](const vx::Error&) { done = true; });
    ASSERT_TRUE(waitUntil([&] { return done; }));
    ASSERT_TRUE(ok) << "sign-in of " << email << " failed";
  }
  void signInWithPhone(const std::string& mobile, const std::string& password, const std::string& countryCode = "49") {
    bool done = false;
    bool ok = false;
    KavoSmartUser::sharedInstance()->loginByPhone(
        countryCode, mobile, password, [&] { done = ok = true; }, [&](const vx::Error&) { done = true; });
    ASSERT_TRUE(waitUntil([&] { return done; }));
    ASSERT_TRUE(ok) << "sign-in of " << mobile << " failed";
  }

  // A plain first page in the application's navigation controller, with
  // `page` pushed over it (as the routes and services push them).
  void showOverHome(const std::shared_ptr<vx::ViewController>& page) {
    home_ = std::make_shared<vx::ViewController>();
    showRoot(home_);
    pushPage(page);
  }
  // Types a code into the code page on top and lets its input settle.
  void typeCode(const std::string& code) {
    auto page = topPageAs<VXAuthCodeVerifyViewController>();
    ASSERT_TRUE(page != nullptr) << driver_.screenText();
    // The page sends the code as it opens, under a progress HUD.
    ASSERT_TRUE(waitUntil([&] { return driver_.isTappable(*page->authCodeView()->codeTextField()); }))
        << driver_.screenText();
    auto status = driver_.typeText(page->authCodeView()->codeTextField(), code);
    ASSERT_TRUE(status.ok()) << status.error().localizedDescription();
    wait(0.1);
  }
  // The cloud calls since the last clearCalls, for failure messages.
  std::string callsSummary() const {
    std::string out;
    for (const auto& call : cloud_.calls()) {
      out += call.api + " " + call.version;
      if (!call.refusal.empty()) out += " refused " + call.refusal;
      if (call.answer["errorCode"].isString()) out += " error " + call.answer["errorCode"].asString();
      out += "\n";
    }
    return out;
  }
  void settle() {
    drain();
    vx::Animation::finishAll();
    drain();
  }

  std::shared_ptr<vx::ViewController> home_;
};

}  // namespace account_test
