// The six-digit code entry as a person uses it: typing and pasting digits,
// the report of a complete code, the resend countdown on the manual clock
// and the resend link.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "LoginTestSupport.h"
#include "VXFoundationKit_iOS/VXLocalizedBundleManager.h"
#include "VXLoginModuleDefaultUISkin/AuthCode/VXAuthCodeInputView.h"
#include "VXSmartBusinessLibrary/VXThemedControls.h"
#include "vx/ui/Haptics.h"
#include "vx/ui/ViewController.h"

namespace auth_code_input_test {

class AuthCodeInputViewTest : public login_test::LoginUITest {
 protected:
  void SetUp() override {
    LoginUITest::SetUp();
    if (HasFatalFailure()) return;
    page_ = std::make_shared<vx::ViewController>();
    showRoot(page_);
    owner_ = std::make_shared<vx::Object>();
    codeView_ = std::make_shared<VXAuthCodeInputView>();
    codeView_->setFrame({34, 160, 307, 200});
    codeView_->setAccessibilityIdentifier("verification_enter");
    codeView_->codeTextField()->setAccessibilityIdentifier("code_field");
    codeView_->authCodeCompleted([this](const std::string& code) { reported_.push_back(code); });
    codeView_->retryButtonAddTarget(owner_, [this] { ++resends_; });
    codeView_->setSuccessMessage("Sent to a@b.co");
    page_->view()->addSubview(codeView_);
    drain();
  }

  std::vector<std::string> cellTexts() const {
    std::vector<std::string> texts;
    for (const auto& cell : codeView_->labelArray()) texts.push_back(cell->text());
    return texts;
  }
  std::vector<bool> selection() const {
    std::vector<bool> selected;
    for (const auto& cell : codeView_->labelArray()) selected.push_back(cell->isSelect());
    return selected;
  }
  std::string sentLine() const { return codeView_->successTextView()->attributedText().string(); }
  // The link value under the resend words ("" when they carry none).
  std::string resendLink() const {
    const auto shown = codeView_->successTextView()->attributedText();
    const auto at = shown.string().find(vx_localized("login_getcode_resend"));
    if (at == std::string::npos) return {};
    return shown.attributesAt(at + 1).link;
  }
  // Taps the resend words where a person would aim (searched on a grid).
  vx::Status tapResendWords() {
    auto textView = codeView_->successTextView();
    textView->layoutIfNeeded();
    const auto at = textView->attributedText().string().find(vx_localized("login_getcode_resend"));
    const auto bounds = textView->bounds();
    for (double y = 0.5; y < bounds.height(); y += 1) {
      for (double x = 0.5; x < bounds.width(); x += 1) {
        if (textView->characterIndexAt({x, y}) == at + 1) {
          return driver_.tapAt(textView->convertPointTo({x + 2, y + 4}, nullptr));
        }
      }
    }
    return vx::Error("test", 1, "resend words not found on screen");
  }

  std::shared_ptr<vx::ViewController> page_;
  std::shared_ptr<vx::Object> owner_;
  std::shared_ptr<VXAuthCodeInputView> codeView_;
  std::vector<std::string> reported_;
  int resends_ = 0;
};

TEST_F(AuthCodeInputViewTest, TypedDigitsFillTheCellsAndASixthReportsTheCodeOnceAfterATenthOfASecond) {
  EXPECT_EQ(codeView_->codeTextField()->keyboardType(), vx::KeyboardType::numberPad);
  EXPECT_EQ(codeView_->codeTextField()->textContentType(), VXAuthCodeTextField::kOneTimeCodeContentType);
  EXPECT_EQ(selection(), (std::vector<bool>{true, false, false, false, false, false}));

  type("code_field", "12345");
  EXPECT_EQ(cellTexts(), (std::vector<std::string>{"1", "2", "3", "4", "5", ""}));
  EXPECT_EQ(selection(), (std::vector<bool>{false, false, false, false, false, true}));
  wait(1);
  EXPECT_TRUE(reported_.empty()) << "five digits are no code";

  type("code_field", "6");
  EXPECT_TRUE(reported_.empty()) << "the report waits a tenth of a second";
  wait(0.1);
  EXPECT_EQ(reported_, std::vector<std::string>{"123456"});
  EXPECT_EQ(selection(), (std::vector<bool>(6, false)));
  wait(1);
  EXPECT_EQ(reported_.size(), 1u);

  // A seventh key press is refused; deleting the last digit selects the
  // sixth cell again.
  type("code_field", "7");
  EXPECT_EQ(codeView_->authCode(), "123456");
  codeView_->codeTextField()->deleteBackward();
  drain();
  EXPECT_EQ(codeView_->authCode(), "12345");
  EXPECT_EQ(selection(), (std::vector<bool>{false, false, false, false, false, true}));
}

TEST_F(AuthCodeInputViewTest, APasteOfSevenDigitsKeepsTheFirstSixAndReportsThem) {
  ASSERT_TRUE(driver_.tap(driver_.findById("code_field")).ok());
  codeView_->codeTextField()->insertText("9876543");
  drain();
  EXPECT_EQ(codeView_->authCode(), "987654");
  EXPECT_EQ(cellTexts(), (std::vector<std::string>{"9", "8", "7", "6", "5", "4"}));
  wait(0.1);
  EXPECT_EQ(reported_, std::vector<std::string>{"987654"});
}

TEST_F(AuthCodeInputViewTest, ResendWaitsSixtySecondsOnTheClockThenItsLinkSendsAgainAndClearsTheCode) {
  codeView_->retryButtonStartCountDown();
  drain();
  const std::string resend = vx_localized("login_getcode_resend");
  EXPECT_EQ(sentLine(), "Sent to a@b.co  " + resend + " (60s)");
  EXPECT_EQ(resendLink(), "") << "no link while counting";
  EXPECT_TRUE(tapResendWords().ok());
  EXPECT_EQ(resends_, 0);

  wait(1);
  EXPECT_EQ(sentLine(), "Sent to a@b.co  " + resend + " (59s)");
  // Restarting while counting leaves one countdown, from 60 again.
  codeView_->retryButtonStartCountDown();
  wait(1);
  EXPECT_EQ(sentLine(), "Sent to a@b.co  " + resend + " (59s)");
  wait(58);
  EXPECT_EQ(sentLine(), "Sent to a@b.co  " + resend + " (1s)");
  EXPECT_TRUE(codeView_->isCountingDown());
  wait(1);
  EXPECT_FALSE(codeView_->isCountingDown());
  EXPECT_EQ(sentLine(), "Sent to a@b.co  " + resend);
  EXPECT_EQ(resendLink(), VXAuthCodeInputView::kResendLink);

  type("code_field", "12");
  codeView_->setErrorMessage("wrong");
  ASSERT_TRUE(tapResendWords().ok());
  drain();
  EXPECT_EQ(resends_, 1);
  EXPECT_EQ(codeView_->authCode(), "");
  EXPECT_EQ(codeView_->errorMessage(), "");
  EXPECT_EQ(selection()[0], true);

  // With the owner gone the link does nothing.
  owner_.reset();
  ASSERT_TRUE(tapResendWords().ok());
  EXPECT_EQ(resends_, 1);
}

TEST_F(AuthCodeInputViewTest, AWrongCodeShakesWithAHapticThenEmptyingKeepsTheErrorUntilTheNextKey) {
  type("code_field", "111111");
  wait(0.1);
  vx::HapticRecorder::shared().clear();
  bool shaken = false;
  codeView_->setErrorMessage("login_error_verify_code");
  codeView_->shakeCodeViewWithCompletion([&] {
    shaken = true;
    codeView_->setAuthCode("");
  });
  EXPECT_EQ(vx::HapticRecorder::shared().descriptions(), std::vector<std::string>{"impact(medium)"});
  wait(0.2);
  EXPECT_FALSE(shaken) << "the row shakes for 0.3 s first";
  wait(0.1);
  EXPECT_TRUE(shaken);
  EXPECT_EQ(cellTexts(), std::vector<std::string>(6, ""));
  EXPECT_EQ(selection()[0], true);
  EXPECT_TRUE(driver_.isShowing("login_error_verify_code")) << "the error stays until the user types";
  type("code_field", "2");
  EXPECT_EQ(codeView_->errorMessage(), "");
}

TEST_F(AuthCodeInputViewTest, AViewThatGoesAwayStopsItsCountdown) {
  codeView_->retryButtonStartCountDown();
  std::weak_ptr<VXAuthCodeInputView> weak = codeView_;
  codeView_->removeFromSuperview();
  codeView_.reset();
  drain();
  EXPECT_TRUE(weak.expired()) << "the countdown holds the view weakly";
  wait(61);
}

}  // namespace auth_code_input_test
