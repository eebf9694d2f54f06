// Where an account lives, as a person chooses it: the region list of a
// calling code with its agreement and confirmation steps, the register
// flow's region, the country rows, and the agreement row.
#include <gtest/gtest.h>

#include "../LoginTestSupport.h"
#include "KavoSmartBaseKit/KavoSmartUser.h"
#include "VXAlertView/VXAlertView.h"
#include "VXLoginModuleBizKit/VXLoginModuleBiz.h"
#include "VXLoginModuleDefaultUISkin/Privacy/VXPrivacyAgreementView.h"
#include "VXLoginModuleDefaultUISkin/Region/VXCountryCodeSelectView.h"
#include "VXLoginModuleDefaultUISkin/Region/VXCountrySelectView.h"
#include "VXLoginModuleDefaultUISkin/Region/VXRegionBaseViewController.h"
#include "VXLoginModuleDefaultUISkin/Region/VXRegionSelectViewController.h"
#include "VXModuleManager/VXModuleCenter.h"
#include "VXModuleServices/VXLoginProtocols.h"
#include "VXModuleServices/VXPrivacyAndServiceModuleProtocol.h"
#include "VXSmartBusinessLibrary/ZDSelectCountryViewController.h"
#include "vx/ui/Font.h"
#include "vx/ui/NavigationController.h"

namespace {

using login_test::LoginUITest;

constexpr const char* kRegionListApi = "kavo.m.user.region.list";

std::vector<std::string>& regionEvents() {
  static std::vector<std::string> events;
  return events;
}

class RecordingRegionDelegate : public vx::Object, public VXRegionSelectDelegate {
  VX_DECLARE_CLASS(RecordingRegionDelegate, vx::Object)
 public:
  void regionDidChanged(const VXRegionModel& model) override {
    regionEvents().push_back("changed " + model.region + " stored " + VXLoginModuleBiz::getUserRegion().value_or(""));
  }
};

// The register flow's base page with the region item.
class RegionTestBasePage : public VXRegionBaseViewController {
  VX_DECLARE_CLASS(RegionTestBasePage, VXRegionBaseViewController)
 public:
  void registerRegionDidChanged() override {
    const bool onTop = navigationController() && navigationController()->topViewController().get() == this;
    regionEvents().push_back("register " + registerRegion() + (onTop ? " on top" : " covered"));
  }
};

class RecordingCountryDelegate : public vx::Object, public VXCountryCodeSelectViewDelegate {
  VX_DECLARE_CLASS(RecordingCountryDelegate, vx::Object)
 public:
  explicit RecordingCountryDelegate(std::shared_ptr<VXCountryCodeSelectView> view) : view_(std::move(view)) {}
  void countryAbbDidChanged(const std::string& abb) override {
    regionEvents().push_back("abb " + abb + " view " + view_->countryAbb());
  }
  void countryAbbDidChanged(const std::string& abb, const std::string& code) override {
    regionEvents().push_back("abb+code " + abb + " " + code);
  }
  std::shared_ptr<VXCountryCodeSelectView> view_;
};

class FixedCountryConfig : public vx::Object, public VXLoginConfigProtocol {
  VX_DECLARE_CLASS(FixedCountryConfig, vx::Object)
 public:
  std::string fixedCountryCode() override { return "86"; }
  static void defineClass(vx::ClassBuilder<FixedCountryConfig>& c) { c.adopts<VXLoginConfigProtocol>(); }
};

class RowTestPrivacy : public vx::Object, public VXPrivacyAndServiceModuleProtocol {
  VX_DECLARE_CLASS(RowTestPrivacy, vx::Object)
 public:
  void pushPrivacyVC() override { regionEvents().push_back("privacy page"); }
  void pushServiceVC() override { regionEvents().push_back("service page"); }
  void presentPrivacyAgreementVC(std::function<void()>) override {}
  static void defineClass(vx::ClassBuilder<RowTestPrivacy>& c) { c.adopts<VXPrivacyAndServiceModuleProtocol>(); }
};

class RegionAndCountryTest : public LoginUITest {
 protected:
  void SetUp() override {
    LoginUITest::SetUp();
    accounts();  // the stand-in answers the region list
    regionEvents().clear();
  }
  std::shared_ptr<VXRegionSelectViewController> openRegionPage(const std::string& selectServer, bool isRegister,
                                                                std::shared_ptr<VXRegionSelectDelegate> delegate) {
    auto page = std::make_shared<VXRegionSelectViewController>("49", selectServer);
    page->setIsRegister(isRegister);
    page->setDelegate(delegate);
    showRoot(std::make_shared<vx::ViewController>());
    pushPage(page);
    EXPECT_TRUE(waitUntil([&] { return page->dataSource().size() == 4; }));
    drain();
    return page;
  }
  void confirmAlertShows(const std::string& title) {
    EXPECT_TRUE(alertShown());
    EXPECT_TRUE(driver_.isShowing(title)) << driver_.screenText();
  }
};

TEST_F(RegionAndCountryTest, RegionListStoresAConfirmedChoiceAndTellsTheDelegate) {
  auto delegate = std::make_shared<RecordingRegionDelegate>();
  auto page = openRegionPage("EU", false, delegate);
  // The default region first, with the recommendation, and checked.
  EXPECT_EQ(page->dataSource().front().region, "EU");
  EXPECT_TRUE(driver_.isShowing("Europe (login_region_recommend)", vx::TextMatch::exact));
  EXPECT_TRUE(driver_.findById("area_checked"));
  EXPECT_EQ(driver_.findAll([](const vx::View& v) { return v.accessibilityIdentifier() == "area_list"; }).size(), 4u);

  // The region in force: nothing happens.
  tap("Europe (login_region_recommend)");
  EXPECT_FALSE(alertShown());

  tap("China");
  confirmAlertShows("login_dialog_changeregion_title");
  tap("area_cancel");
  EXPECT_FALSE(VXLoginModuleBiz::getUserRegion());
  EXPECT_TRUE(regionEvents().empty());

  tap("China");
  tap("area_complete");
  EXPECT_EQ(VXLoginModuleBiz::getUserRegion().value_or(""), "AY");
  EXPECT_EQ(VXLoginModuleBiz::getUserRegionName().value_or(""), "China");
  EXPECT_EQ(regionEvents(), std::vector<std::string>{"changed AY stored AY"});
  EXPECT_EQ(topPage(), page) << "outside the register flow the page stays";
}

TEST_F(RegionAndCountryTest, WithoutAgreementThePersonIsAskedFirst) {
  auto page = openRegionPage("EU", false, nullptr);
  tap("login_agree");
  EXPECT_FALSE(page->apView()->agree());
  tap("America");
  confirmAlertShows("login_dialog_region_needagree_title");
  tap("area_privacy_cancel");
  EXPECT_FALSE(page->apView()->agree());
  EXPECT_FALSE(alertShown());

  tap("America");
  tap("area_privacy_agree");
  EXPECT_TRUE(page->apView()->agree());
  confirmAlertShows("login_dialog_changeregion_title");
  tap("area_complete");
  EXPECT_EQ(VXLoginModuleBiz::getUserRegion().value_or(""), "AZ");
}

TEST_F(RegionAndCountryTest, RegisterFlowGetsTheRegionAfterThePageIsGone) {
  auto base = std::make_shared<RegionTestBasePage>();
  base->setCountryAbb("DE");
  showRoot(base);
  ASSERT_EQ(base->currentCountryCode(), "49");
  EXPECT_EQ(base->registerRegion(), KavoSmartUser::sharedInstance()->getDefaultRegionWithCountryCode("49"));
  regionEvents().clear();
  base->vx_naviRightItemAction(nullptr);
  drain();
  vx::Animation::finishAll();
  drain();
  auto page = topPageAs<VXRegionSelectViewController>();
  ASSERT_TRUE(page);
  EXPECT_TRUE(page->isRegister());
  ASSERT_TRUE(waitUntil([&] { return page->dataSource().size() == 4; }));
  drain();
  tap("India");
  confirmAlertShows("login_dialog_notmatch_title");
  tap("area_complete");
  vx::Animation::finishAll();
  drain();
  EXPECT_EQ(topPage(), base);
  EXPECT_EQ(base->registerRegion(), "IN");
  EXPECT_EQ(VXLoginModuleBiz::getUserRegion().value_or(""), "IN");
  EXPECT_EQ(regionEvents(), std::vector<std::string>{"register IN on top"});
}

TEST_F(RegionAndCountryTest, FailedRegionListShowsTheErrorAndAnEmptyList) {
  cloud_.enqueueAnswer(kRegionListApi, vx::testing::CloudAnswer::error("1505", "No regions"));
  auto page = std::make_shared<VXRegionSelectViewController>("49", "EU");
  showRoot(std::make_shared<vx::ViewController>());
  pushPage(page);
  ASSERT_TRUE(waitUntil([&] { return alertShown(); }));
  EXPECT_TRUE(driver_.isShowing("No regions"));
  EXPECT_TRUE(page->dataSource().empty());
  EXPECT_FALSE(driver_.findById("area_list"));
}

TEST_F(RegionAndCountryTest, CountryRowShowsAndChangesTheCountry) {
  auto row = std::make_shared<VXCountryCodeSelectView>();
  EXPECT_EQ(row->countryCode(), "49");
  EXPECT_EQ(row->countryAbb(), "DE");
  EXPECT_EQ(row->countryLabel()->text(), "Germany");
  row->setShowCountryCode(true);
  EXPECT_EQ(row->countryLabel()->text(), "Germany +49");
  row->setShowCountryCode(false);
  EXPECT_EQ(row->countryLabel()->text(), "Germany");
  row->setCountryAbb("FR");
  EXPECT_EQ(row->countryCode(), "33");
  EXPECT_EQ(row->countryName(), "France");
  row->setCountryCode("999");
  EXPECT_EQ(row->countryCode(), "");
  EXPECT_EQ(row->countryAbb(), "");
  EXPECT_EQ(row->countryLabel()->text(), "");
  row->setCountryCode("44");

  // Picking: the same country tells nobody; another one tells the delegate
  // before the row changes.
  auto delegate = std::make_shared<RecordingCountryDelegate>(row);
  row->setDelegate(delegate);
  auto host = std::make_shared<vx::ViewController>();
  row->setFrame({{34, 200}, {300, 41}});
  host->view()->addSubview(row);
  showRoot(host);
  tap("United Kingdom");
  auto picker = std::dynamic_pointer_cast<ZDSelectCountryViewController>(
      std::dynamic_pointer_cast<vx::NavigationController>(host->navigationController()->presentedViewController())
          ->topViewController());
  ASSERT_TRUE(picker) << "a tap opens the country picker";
  row->didSelectCountry(*picker, *VXLoginModuleBiz::getCountryModelWithAbb("GB"));
  vx::Animation::finishAll();
  drain();
  EXPECT_TRUE(regionEvents().empty());
  EXPECT_FALSE(host->navigationController()->presentedViewController()) << "the picker closed";

  tap("United Kingdom");
  picker = std::dynamic_pointer_cast<ZDSelectCountryViewController>(
      std::dynamic_pointer_cast<vx::NavigationController>(host->navigationController()->presentedViewController())
          ->topViewController());
  ASSERT_TRUE(picker);
  row->didSelectCountry(*picker, *VXLoginModuleBiz::getCountryModelWithAbb("CN"));
  vx::Animation::finishAll();
  drain();
  EXPECT_EQ(regionEvents(), (std::vector<std::string>{"abb CN view GB", "abb+code CN 86"}));
  EXPECT_EQ(row->countryLabel()->text(), "China");
}

TEST_F(RegionAndCountryTest, FixedCallingCodeCannotBeChanged) {
  registerService<VXLoginConfigProtocol, FixedCountryConfig>();
  auto row = std::make_shared<VXCountryCodeSelectView>();
  EXPECT_TRUE(row->hasFixedCountryCode());
  EXPECT_EQ(row->countryCode(), "86");
  EXPECT_EQ(row->countryAbb(), "");
  EXPECT_EQ(row->countryLabel()->text(), "China");
  EXPECT_TRUE(row->arrowImageView()->isHidden());
  EXPECT_FALSE(row->tapGestureRecognizer());
  row->setCountryAbb("DE");
  row->setCountryCode("49");
  EXPECT_EQ(row->countryCode(), "86");
  auto host = std::make_shared<vx::ViewController>();
  row->setFrame({{34, 200}, {300, 41}});
  host->view()->addSubview(row);
  showRoot(host);
  tap("China");
  EXPECT_FALSE(host->navigationController()->presentedViewController());
}

TEST_F(RegionAndCountryTest, SmallCountryChooserStartsWithThePhonesCountry) {
  VXCountrySelectView chooser;
  EXPECT_EQ(chooser.countryAbb(), "DE");
  EXPECT_EQ(chooser.label()->text(), "Germany");
  EXPECT_GT(chooser.frame().size.width, chooser.label()->frame().size.width) << "the arrow is part of the view";
  chooser.setStyle({{kNaviLabelFontSize, vx::Value(20)}, {kNaviLabelTextColor, vx::Value("#FF0000")}});
  EXPECT_EQ(chooser.label()->font().pointSize(), 20);
}

TEST_F(RegionAndCountryTest, AgreementRowFlipsTellsAndOpensTheDocuments) {
  auto row = std::make_shared<VXPrivacyAgreementView>();
  EXPECT_FALSE(row->agree());
  int told = 0;
  row->agreeButtonTapped([&] { ++told; });
  EXPECT_EQ(told, 0) << "registering does not call";
  row->setAgree(true);
  EXPECT_EQ(told, 1) << "the owner's own change is told too";
  auto host = std::make_shared<vx::ViewController>();
  row->setFrame({{16, 300}, {340, 40}});
  host->view()->addSubview(row);
  showRoot(host);
  tap("login_agree");
  EXPECT_FALSE(row->agree());
  tap("login_agree");
  EXPECT_TRUE(row->agree());
  EXPECT_EQ(told, 3);

  // Links do nothing without the service, then open the documents.
  VXPrivacyAgreementView::openLink(kVXPrivacyLink);
  EXPECT_TRUE(regionEvents().empty());
  registerService<VXPrivacyAndServiceModuleProtocol, RowTestPrivacy>();
  VXPrivacyAgreementView::openLink(kVXAgreementLink);
  VXPrivacyAgreementView::openLink(kVXPrivacyLink);
  VXPrivacyAgreementView::openLink("https://example.com");
  EXPECT_EQ(regionEvents(), (std::vector<std::string>{"service page", "privacy page"}));
}

}  // namespace
