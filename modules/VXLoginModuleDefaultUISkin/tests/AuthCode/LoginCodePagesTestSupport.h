#pragma once
// What the tests of the code, sign-up and password pages share: the login
// page fixture with the packaged country list in the bundle (the forms look
// countries up by abbreviation), Germany and China on the SMS list, and
// helpers that wait for a page, type a code and let animations finish.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "LoginTestSupport.h"
#include "VXLoginModuleDefaultUISkin/AuthCode/VXAuthCodeInputView.h"
#include "VXLoginModuleDefaultUISkin/AuthCode/VXAuthCodeVerifyViewController.h"
#include "VXProgressHUD/VXProgressHUD.h"
#include "vx/testing/SourcePath.h"
#include "vx/ui/Animation.h"

namespace login_code_pages_test {

class CodePagesTest : public login_test::LoginUITest {
 protected:
  void SetUp() override {
    LoginUITest::SetUp();
    if (HasFatalFailure()) return;
    std::filesystem::path resources;
    if (const char* dir = std::getenv("VX_SOURCE_DIR")) {
      resources = std::filesystem::path(dir) / "resources";
    } else {
      resources = vx::testing::sourcePath(__FILE__).parent_path().parent_path().parent_path().parent_path().parent_path() /
                  "resources";
    }
    std::filesystem::copy(resources / "VXSmartBusinessLibrary", bundleDir_ / "VXSmartBusinessLibrary",
                          std::filesystem::copy_options::recursive | std::filesystem::copy_options::skip_existing);
    (void)accounts();  // the stand-in answers account calls from the start
    setConfig({{"supportMobileRegisterCountryCodes", vx::Value(vx::Array{vx::Value("49"), vx::Value("86")})}});
  }

  template <class T>
  bool onPage() const {
    return topPageAs<T>() != nullptr;
  }
  void settle() {
    vx::Animation::finishAll();
    drain();
  }
  bool hudShown() const { return driver_.findKind<VXProgressHUD>() != nullptr; }
  // Types into the code entry of the code page on top, as a person would,
  // and lets the entry report the full code.
  void typeCode(const std::string& code) {
    auto page = topPageAs<VXAuthCodeVerifyViewController>();
    ASSERT_TRUE(page != nullptr) << driver_.screenText();
    auto status = driver_.typeText(page->authCodeView()->codeTextField(), code);
    ASSERT_TRUE(status.ok()) << status.error().localizedDescription();
    wait(0.1);
  }
  // Waits for the page of class T to come on top.
  ::testing::AssertionResult arrivesAt(const std::function<bool()>& onTop) {
    if (!waitUntil(onTop)) return ::testing::AssertionFailure() << driver_.screenText();
    settle();
    return ::testing::AssertionSuccess();
  }
};

}  // namespace login_code_pages_test
