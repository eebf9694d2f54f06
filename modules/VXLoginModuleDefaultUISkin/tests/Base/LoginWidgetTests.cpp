// The login page base and its two widgets as a person meets them: what the
// input field reads back and refuses, its buttons, the shake, the loading
// state that blocks the whole screen, and the pictures the widgets show.
#include <gtest/gtest.h>

#include "../LoginTestSupport.h"
#include "VXLoginModuleDefaultUISkin/Base/VXLoadingButton.h"
#include "VXLoginModuleDefaultUISkin/Base/VXLoginBaseViewController.h"
#include "VXLoginModuleDefaultUISkin/Base/VXLoginResources.h"
#include "VXLoginModuleDefaultUISkin/Base/VXLoginTextFieldView.h"
#include "VXNavigationController/VXNaviBarItem.h"
#include "VXNavigationController/VXNaviRender.h"
#include "vx/sys/Bundle.h"
#include "vx/ui/Animation.h"
#include "vx/ui/Button.h"
#include "vx/ui/Haptics.h"

namespace {

using login_test::LoginUITest;

// A login page with one field of each kind and a primary button.
class WidgetTestPage : public VXLoginBaseViewController {
  VX_DECLARE_CLASS(WidgetTestPage, VXLoginBaseViewController)
 public:
  void viewDidLoad() override {
    VXLoginBaseViewController::viewDidLoad();
    setTitle("Widgets");
    account = std::make_shared<VXLoginTextFieldView>(false, false);
    account->setVx_accessibilityIdentifier("w_account");
    account->setFrame({{34, 200}, {300, 41}});
    view()->addSubview(account);
    password = std::make_shared<VXLoginTextFieldView>(true, true);
    password->setVx_accessibilityIdentifier("w_pw");
    password->setFrame({{34, 260}, {300, 69}});
    view()->addSubview(password);
    button = std::make_shared<VXLoadingButton>();
    button->setTitle("Go");
    button->setAccessibilityIdentifier("w_go");
    button->setFrame({{34, 360}, {300, 48}});
    button->setEnabled(true);
    button->addAction([this](vx::Control&) { ++taps; }, vx::ControlEvent::touchUpInside);
    view()->addSubview(button);
  }
  std::string titleDesc() const override { return "w_title"; }
  std::shared_ptr<VXLoginTextFieldView> account;
  std::shared_ptr<VXLoginTextFieldView> password;
  std::shared_ptr<VXLoadingButton> button;
  int taps = 0;
};

class LoginWidgetTest : public LoginUITest {
 protected:
  void SetUp() override {
    LoginUITest::SetUp();
    vx::HapticRecorder::shared().clear();
    page_ = std::make_shared<WidgetTestPage>();
    showRoot(std::make_shared<vx::ViewController>());
    pushPage(page_);
  }
  std::shared_ptr<WidgetTestPage> page_;
};

TEST_F(LoginWidgetTest, CleaningTrimsBlanksAndInvisibleCharacters) {
  const std::pair<std::string, std::string> cases[] = {
      {" abc ", "abc"},
      {"a\u200Bbc", "abc"},
      {"\u200Eabc\n", "abc"},
      {"\u00A0ab\u2060c\uFEFF\t", "abc"},
      {"ab c", "ab c"},
      {"", ""},
      {" \u200B ", ""},
      {"mé@exämple.de", "mé@exämple.de"},
  };
  for (const auto& [raw, cleaned] : cases) {
    EXPECT_EQ(VXLoginTextFieldView::removeLeftAndRightUnreadCharacters(raw), cleaned) << raw;
    page_->account->setText(raw);
    EXPECT_EQ(page_->account->text(), cleaned) << raw;
  }
}

TEST_F(LoginWidgetTest, SpaceAndReturnCannotBeTypedButPastedSpacesStay) {
  type("w_account", "a b");
  EXPECT_EQ(page_->account->textField()->text(), "ab");
  page_->account->textField()->insertText("\n");
  EXPECT_EQ(page_->account->textField()->text(), "ab");
  page_->account->textField()->insertText("c d");
  EXPECT_EQ(page_->account->textField()->text(), "abc d");
}

TEST_F(LoginWidgetTest, ContentKindFollowsTheFieldAndTheRules) {
  struct Case {
    bool password;
    std::string text;
    int kind;
  };
  const Case cases[] = {
      {false, "15123456", VXLoginContentPhone}, {false, "a@b.co", VXLoginContentEmail},
      {false, "a@bco", VXLoginContentNone},    {false, "", VXLoginContentNone},
      {false, "abc12345", VXLoginContentNone}, {true, "123", VXLoginContentPhone},
      {true, "abc123456", VXLoginContentPassword},
  };
  for (const auto& c : cases) {
    auto& field = c.password ? page_->password : page_->account;
    field->setText(c.text);
    EXPECT_EQ(field->verifyContent(), c.kind) << c.text << (c.password ? " (password field)" : "");
  }
}

TEST_F(LoginWidgetTest, ClearButtonOnlyWhileFocusedWithTextEyeOnlyWithText) {
  const auto& clear = page_->account->clearView();
  EXPECT_TRUE(clear->isHidden());
  type("w_account", "abc");
  EXPECT_FALSE(clear->isHidden());
  EXPECT_TRUE(driver_.isTappable(*clear));
  tap("setpw_delete");
  EXPECT_EQ(page_->account->textField()->text(), "");
  EXPECT_TRUE(clear->isHidden());
  type("w_account", "abc");
  // Focus moves on: the clear button goes and stays gone with text.
  type("w_pw", "x");
  EXPECT_TRUE(clear->isHidden());
  page_->account->setText("abcd");
  EXPECT_TRUE(clear->isHidden());

  const auto& eye = page_->password->showPswdView();
  EXPECT_FALSE(eye->isHidden());
  auto field = page_->password->textField();
  EXPECT_TRUE(field->isSecureTextEntry());
  page_->password->handelShowPswd();
  EXPECT_FALSE(field->isSecureTextEntry());
  EXPECT_EQ(field->text(), "x") << "the text survives the switch";
  page_->password->handelShowPswd();
  EXPECT_TRUE(field->isSecureTextEntry());
  page_->password->setText("");
  EXPECT_TRUE(eye->isHidden());
}

TEST_F(LoginWidgetTest, ErrorLineEmptiesOnTheNextEditAndShakeNeedsText) {
  page_->password->setErrorMessage("Wrong password");
  EXPECT_TRUE(driver_.isShowing("Wrong password"));
  page_->password->shakeTextField();
  EXPECT_TRUE(vx::HapticRecorder::shared().events().empty()) << "an empty field does not shake";
  EXPECT_EQ(page_->password->shakeCount(), 0);
  type("w_pw", "a");
  EXPECT_EQ(page_->password->errorMessage(), "");
  page_->password->shakeTextField();
  EXPECT_EQ(page_->password->shakeCount(), 1);
  ASSERT_EQ(vx::HapticRecorder::shared().descriptions(), std::vector<std::string>{"impact(medium)"});
  vx::Animation::finishAll();
  drain();
  EXPECT_EQ(page_->password->textField()->transform(), vx::AffineTransform::identity());
  // The account field has no error line at all.
  page_->account->setErrorMessage("ignored");
  EXPECT_EQ(page_->account->errorMessage(), "");
}

TEST_F(LoginWidgetTest, LoadingBlocksEveryTouchUntilOneStop) {
  tap("w_go");
  EXPECT_EQ(page_->taps, 1);
  page_->startLoadingWithButton(page_->button);
  page_->startLoadingWithButton(page_->button);
  drain();
  EXPECT_TRUE(page_->button->isLoading());
  EXPECT_TRUE(page_->button->loadingView()->isAnimating());
  EXPECT_FALSE(driver_.tap("w_go").ok());
  EXPECT_FALSE(driver_.tap(page_->account->textField()).ok());
  EXPECT_FALSE(driver_.swipeBack().ok() && topPage() != page_) << "going back is blocked too";
  EXPECT_EQ(topPage(), page_);
  EXPECT_EQ(page_->taps, 1);
  page_->stopLoadingWithButton(page_->button);
  drain();
  EXPECT_FALSE(page_->button->isLoading());
  EXPECT_FALSE(page_->isLoadingState());
  tap("w_go");
  EXPECT_EQ(page_->taps, 2);
  // A stop without a start only stops the spinner.
  page_->stopLoadingWithButton(page_->button);
  EXPECT_FALSE(page_->isLoadingState());
}

TEST_F(LoginWidgetTest, APageThatGoesWhileLoadingLeavesTheScreenUsable) {
  page_->startLoadingWithButton(page_->button);
  drain();
  EXPECT_TRUE(driver_.findById("login_disable_view"));
  std::weak_ptr<WidgetTestPage> weak = page_;
  page_.reset();
  showRoot(std::make_shared<vx::ViewController>());
  vx::Animation::finishAll();
  drain();
  EXPECT_TRUE(weak.expired());
  EXPECT_FALSE(driver_.findById("login_disable_view"));
}

TEST_F(LoginWidgetTest, PageTitleIsInThePageNotInTheBar) {
  EXPECT_EQ(page_->title(), "Widgets");
  EXPECT_EQ(page_->vx::ViewController::title(), "");
  auto title = driver_.findById("w_title");
  ASSERT_TRUE(title);
  EXPECT_TRUE(driver_.isShowing("Widgets"));
  EXPECT_EQ(vx_topBarSeperatorAlpha(*page_), 0);
  EXPECT_EQ(vx_topBarBackgroundAlpha(*page_), 0);
  EXPECT_EQ(page_->preferredInterfaceOrientationForPresentation(), vx::InterfaceOrientation::portrait);

  // resetCurrentVC replaces the top page only.
  auto next = std::make_shared<vx::ViewController>();
  page_->resetCurrentVC(next);
  drain();
  ASSERT_EQ(topNavigation()->viewControllers().size(), 2u);
  EXPECT_EQ(topPage(), next);
}

TEST_F(LoginWidgetTest, PicturesComeFromThePackagedBundle) {
  vx::Bundle::resetForTesting();
  vx::Bundle::setMainBundlePath(VX_PACKAGED_RESOURCES_DIR);
  for (const char* name : {"VXLoginModule.bundle/images/vx_text_clean", "VXLoginModule.bundle/images/vx_signin_eye_close",
                           "VXLoginModule.bundle/images/vx_password_open", "VXLoginModule.bundle/images/vx_index_arrow",
                           "VXLoginModule.bundle/images/anonymous_arrow", "VXLoginModule.bundle/images/vx_login_checked",
                           "VXLoginModule.bundle/login/vx_reg_ privacy_selected",
                           "VXLoginModule.bundle/login/vx_reg_ privacy_unselected"}) {
    EXPECT_TRUE(vxlogin_imageNamed(name)) << name;
  }
  EXPECT_FALSE(vxlogin_imageNamed("VXLoginModule.bundle/../custom.json"));
  VXLoginTextFieldView field(true, true);
  EXPECT_TRUE(field.clearView()->image());
  EXPECT_TRUE(field.showPswdView()->image());
  field.handelShowPswd();
  EXPECT_TRUE(field.showPswdView()->image()) << "the open eye";
}

}  // namespace
