#pragma once
// The base of every login page: themed background, a transparent top bar
// without title, a large title inside the page, the page's account request
// service, and a loading state that swallows every touch on the screen
// while a request runs. Main thread only.
#include <memory>
#include <string>
#include <vector>

#include "VXSmartBusinessLibrary/ZDBaseViewController.h"
#include "vx/runtime/Error.h"
#include "vx/ui/Label.h"
#include "vx/ui/LayoutConstraint.h"
#include "vx/ui/View.h"

class VXLoadingButton;
class VXLoginModuleRequestBiz;
class VXLoginTextFieldView;

class VXLoginBaseViewController : public ZDBaseViewController {
  VX_DECLARE_CLASS(VXLoginBaseViewController, ZDBaseViewController)

 public:
  VXLoginBaseViewController();
  explicit VXLoginBaseViewController(const vx::Dictionary& query);
  ~VXLoginBaseViewController() override;

  // Superclass's, theme B2 background, top bar, title label and its place.
  void viewDidLoad() override;

  // The page title label, made on first use.
  const std::shared_ptr<vx::Label>& titleLabel();
  // The title label's text; setting it never shows a title in the bar.
  std::string title();
  void setTitle(const std::string& title);
  // The title label's bottom: pages hang their first control under it.
  vx::LayoutYAxisAnchor titleBottomConstraint();
  // The page's account request service, made on first use.
  const std::shared_ptr<VXLoginModuleRequestBiz>& service();
  // A transparent view of the screen's size laid over the key window while
  // loading; made on first use.
  const std::shared_ptr<vx::View>& disabelView();
  // Accessibility identifier of the title label ("" here).
  virtual std::string titleDesc() const { return {}; }

  // ---- Steps of viewDidLoad that pages may replace
  virtual void layoutTopBarView();
  virtual void initTitleLabel();
  virtual void makeTitleLabelConstraint();

  // ---- Loading state: not counted; one stop ends any number of starts.
  void startLoadingWithButton(const std::shared_ptr<VXLoadingButton>& button);
  void stopLoadingWithButton(const std::shared_ptr<VXLoadingButton>& button);
  bool isLoadingState() const;

  // ---- The account form of the code request pages: a country row, the
  // account field under it and the get-code button under that.
  // A get-code button as such a form starts with it: themed corners, the
  // "login_getcode_button" title, disabled until the account fits.
  static std::shared_ptr<VXLoadingButton> makeGetAuthCodeButton(const std::string& accessibilityIdentifier);
  // Adds the three views to the page's view, in this order, and returns the
  // constraints that stack them under the title (not yet active, so a page
  // can add its own before activating them all).
  std::vector<vx::LayoutConstraintRef> accountFormConstraints(const std::shared_ptr<vx::View>& country,
                                                              const std::shared_ptr<vx::View>& field,
                                                              const std::shared_ptr<vx::View>& button);
  // Whether an account of the text field's content kind (VXLoginContent*)
  // is one the app's configured login types accept.
  static bool accountFitsConfiguredLoginType(int contentKind);
  // A refused code request: a network failure in an alert, any other
  // refusal on the account field's error line with a shake.
  static void showAccountRefusal(const std::shared_ptr<VXLoginTextFieldView>& field, const vx::Error& error);
  // The account field's placeholder key for the configured login types.
  static std::string configuredAccountPlaceholderKey();

  // Replaces the top controller of this page's navigation stack with `vc`,
  // without animation.
  void resetCurrentVC(const std::shared_ptr<vx::ViewController>& vc);

 private:
  std::shared_ptr<vx::Label> titleLabel_;
  std::shared_ptr<VXLoginModuleRequestBiz> service_;
  std::shared_ptr<vx::View> disabelView_;
};
