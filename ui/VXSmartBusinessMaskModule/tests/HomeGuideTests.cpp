#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "MaskTestSupport.h"
#include "VXModuleServices/VXSmartHouseIndexProtocol.h"
#include "VXSmartBusinessMaskModule/VXGuideViews.h"
#include "VXUIKit/VXViewGeometry.h"
#include "vx/ui/Button.h"
#include "vx/ui/ImageView.h"
#include "vx/ui/Label.h"
#include "vx/ui/TabBar.h"

// A home page service whose header shows what the test says.
class VXMaskTestHouseIndex : public vx::Object, public VXSmartHouseIndexProtocol {
  VX_DECLARE_CLASS(VXMaskTestHouseIndex, vx::Object)

 public:
  static inline bool camera = false;
  static inline bool security = false;
  bool isShowIpcIcon() override { return camera; }
  bool isShowSecurityIcon() override { return security; }
};

namespace home_guide_test {

using mask_test::GuideAppFixture;

struct InsetCase {
  const char* name;
  VXGuideHeaderSwitches switches;
  double energy, ipc, security;
};

void PrintTo(const InsetCase& c, std::ostream* os) { *os << c.name; }

class HeaderIconInsets : public ::testing::TestWithParam<InsetCase> {};

TEST_P(HeaderIconInsets, IconsSitWhereTheirButtonsAre) {
  const auto& c = GetParam();
  EXPECT_EQ(VXEnergyEntranceGuideView::iconRightInset(c.switches), c.energy);
  EXPECT_EQ(VXIPCPreviewGuideView::iconRightInset(c.switches), c.ipc);
  EXPECT_EQ(VXSecurityGuideView::iconRightInset(c.switches), c.security);
}

INSTANTIATE_TEST_SUITE_P(Switches, HeaderIconInsets,
                         ::testing::Values(InsetCase{"none", {false, false, false}, 53, 60, 60},
                                           InsetCase{"voice", {true, false, false}, 97, 105, 100},
                                           InsetCase{"camera", {false, true, false}, 97, 60, 100},
                                           InsetCase{"voiceCamera", {true, true, false}, 141, 105, 145},
                                           InsetCase{"cameraSecurity", {false, true, true}, 141, 60, 100},
                                           InsetCase{"all", {true, true, true}, 185, 105, 145}),
                         [](const auto& info) { return std::string(info.param.name); });

class GuideLayoutTest : public GuideAppFixture {};

TEST_F(GuideLayoutTest, NotchMovesHeaderGuidesDownAndSwitchesComeFromTheHomeService) {
  // The default screen has a notch.
  VXEnergyEntranceGuideView notched(VXGuideHeaderSwitches{});
  EXPECT_EQ(vx_top(*notched.iconView()), 47);
  EXPECT_EQ(vx_right(*notched.iconView()), 375 - 53);
  EXPECT_EQ(vx_top(*notched.titleLabel()), 24 + 127);
  EXPECT_EQ(vx_top(*notched.button()), 24 + 217);
  EXPECT_EQ(vx_centerX(*notched.pointerView()), vx_centerX(*notched.iconView()) - 10);
  vx::Screen::main()->setSafeAreaInsets({20, 0, 0, 0});
  VXEnergyEntranceGuideView plain(VXGuideHeaderSwitches{});
  EXPECT_EQ(vx_top(*plain.iconView()), 23);
  EXPECT_EQ(vx_top(*plain.tipLabel()), 163);
  EXPECT_EQ(vx_top(*plain.button()), 217);

  // Without a home service the header shows neither camera nor security.
  auto none = VXGuideHeaderSwitches::current();
  EXPECT_FALSE(none.camera || none.security || none.voice);
  ASSERT_TRUE(vx::ClassRegistry::shared().registerClass<VXMaskTestHouseIndex>());
  VXModuleCenter::registService(&VXMaskTestHouseIndex::staticClass(), vx::protocolOf<VXSmartHouseIndexProtocol>());
  VXMaskTestHouseIndex::camera = true;
  VXMaskTestHouseIndex::security = true;
  auto both = VXGuideHeaderSwitches::current();
  VXMaskTestHouseIndex::camera = VXMaskTestHouseIndex::security = false;
  EXPECT_TRUE(both.camera && both.security);
  EXPECT_FALSE(both.voice) << "no voice service is registered";
  EXPECT_EQ(vx_right(*VXEnergyEntranceGuideView(both).iconView()), 375 - 141);
}

TEST_F(GuideLayoutTest, AddGuidesSitAtTheAddButtonBelowTheStatusBar) {
  for (const auto& insets : {vx::EdgeInsets{44, 0, 34, 0}, vx::EdgeInsets{20, 0, 0, 0}}) {
    vx::Screen::main()->setSafeAreaInsets(insets);
    const double status = insets.top > 20 ? 44 : 20;
    SCOPED_TRACE(status);

    VXAddDeviceGuideView add;
    EXPECT_EQ(add.addImageBg()->frame(), (vx::Rect{375 - 16 - 24, status + 10, 24, 24}));
    EXPECT_EQ(add.addImage()->frame(), add.addImageBg()->bounds());
    EXPECT_DOUBLE_EQ(vx_top(*add.arrowImage()), vx_bottom(*add.addImageBg()) + 9);
    EXPECT_DOUBLE_EQ(vx_right(*add.arrowImage()), vx_left(*add.addImageBg()) - 6);
    EXPECT_DOUBLE_EQ(vx_top(*add.titleLabel()), vx_bottom(*add.arrowImage()) + 5);
    EXPECT_DOUBLE_EQ(vx_top(*add.subTitleLabel()), vx_bottom(*add.titleLabel()) + 10);
    EXPECT_EQ(add.button()->frame().size, (vx::Size{98, 42}));
    EXPECT_DOUBLE_EQ(vx_top(*add.button()), vx_bottom(*add.subTitleLabel()) + 33);
    EXPECT_DOUBLE_EQ(vx_centerX(*add.button()), 375.0 / 2);

    VXSceneAddGuideView scene;
    EXPECT_EQ(scene.backgroundColor(), vx::Color::clear()) << "the container behind it dims";
    EXPECT_EQ(scene.iconView()->frame(), (vx::Rect{375 - 16 - 24, status + 10, 24, 24}));
    EXPECT_DOUBLE_EQ(vx_right(*scene.pointerView()), vx_left(*scene.iconView()));
    EXPECT_DOUBLE_EQ(vx_top(*scene.button()), vx_bottom(*scene.tipLabel()) + 32);
    EXPECT_EQ(scene.button()->frame().size, (vx::Size{98, 40}));
    EXPECT_DOUBLE_EQ(vx_left(*scene.tipLabel()), 59);
    EXPECT_DOUBLE_EQ(vx_right(*scene.tipLabel()), 375 - 59);
  }
}

TEST_F(GuideLayoutTest, SceneAddGuideButtonLeavesRemovalToItsContainer) {
  auto parent = std::make_shared<vx::View>();
  auto guide = std::make_shared<VXSceneAddGuideView>();
  parent->addSubview(guide);
  int dismissed = 0;
  guide->dismissAction = [&] { ++dismissed; };
  guide->knowAction();
  EXPECT_EQ(dismissed, 1);
  EXPECT_EQ(guide->superview(), parent.get());
  // The home guides take themselves away.
  auto energy = std::make_shared<VXEnergyEntranceGuideView>(VXGuideHeaderSwitches{});
  parent->addSubview(energy);
  energy->knowAction();  // no action set: just goes
  EXPECT_EQ(energy->superview(), nullptr);
}

class HomeGuideQueueTest : public GuideAppFixture {
 protected:
  void queueAllThree() {
    service_->showIPCMaskViewOnView(home_->view());
    service_->showSecurityViewOnView(home_->view());
    service_->showEnergyEntranceViewInView(home_->view());
    service_->runMaskSerial();
    drain();
  }
  bool tabBarCovered() {
    for (const auto& v : tabs_->tabBar().subviews()) {
      if (v->accessibilityIdentifier() == "vxmask_tabbar_cover") return true;
    }
    return false;
  }
};

TEST_F(HomeGuideQueueTest, GuidesShowOneAtATimeAndAreRecordedPerUser) {
  queueAllThree();
  const std::vector<const char*> order = {"hn_homepage_ipc_preview", "homepage_security_preview_title",
                                          "vx_energy_manager"};
  for (std::size_t i = 0; i < order.size(); ++i) {
    SCOPED_TRACE(order[i]);
    for (std::size_t j = 0; j < order.size(); ++j) EXPECT_EQ(driver_.isShowing(order[j]), i == j);
    EXPECT_TRUE(tabBarCovered());
    tapGotIt();
  }
  for (const char* title : order) EXPECT_FALSE(driver_.isShowing(title));
  EXPECT_FALSE(tabBarCovered()) << "each guide takes its cover away";
  EXPECT_EQ(storedIds(kVXSmartIsShowIPCMaskView), (std::vector<std::string>{"u1"}));
  EXPECT_EQ(storedIds(kVXSmartIsShowSecurityView), (std::vector<std::string>{"u1"}));
  EXPECT_EQ(storedIds(kVXKVSmartShowEnergyEntrance), (std::vector<std::string>{"u1"}));

  // Seen: not again for this user.
  queueAllThree();
  for (const char* title : order) EXPECT_FALSE(driver_.isShowing(title));

  // Another user on the same phone sees them.
  KavoSmartUser::sharedInstance()->setUid(std::string("u2"));
  queueAllThree();
  EXPECT_TRUE(driver_.isShowing("hn_homepage_ipc_preview"));
  tapGotIt();
  tapGotIt();
  tapGotIt();
  EXPECT_EQ(storedIds(kVXSmartIsShowIPCMaskView), (std::vector<std::string>{"u1", "u2"}));
}

TEST_F(HomeGuideQueueTest, SignedOutUsersSeeGuidesWithoutRecord) {
  KavoSmartUser::sharedInstance()->setUid(std::nullopt);
  service_->showIPCMaskViewOnView(home_->view());
  service_->runMaskSerial();
  drain();
  EXPECT_TRUE(driver_.isShowing("hn_homepage_ipc_preview"));
  tapGotIt();
  EXPECT_TRUE(storedIds(kVXSmartIsShowIPCMaskView).empty());
}

TEST_F(HomeGuideQueueTest, GuideOfAScreenNoLongerOnTopIsSkippedAndNotRecorded) {
  service_->showIPCMaskViewOnView(home_->view());
  service_->showSecurityViewOnView(home_->view());
  selectTab(1);  // the home page is no longer on top when their turn comes
  service_->runMaskSerial();
  drain();
  EXPECT_FALSE(driver_.isShowing("hn_homepage_ipc_preview"));
  EXPECT_FALSE(driver_.isShowing("homepage_security_preview_title"));
  EXPECT_TRUE(storedIds(kVXSmartIsShowIPCMaskView).empty());
  EXPECT_TRUE(storedIds(kVXSmartIsShowSecurityView).empty());
  // The queue moved on: a later guide runs, and the skipped ones are due
  // again.
  selectTab(0);
  service_->showIPCMaskViewOnView(home_->view());
  service_->runMaskSerial();
  drain();
  EXPECT_TRUE(driver_.isShowing("hn_homepage_ipc_preview"));
  // A view that is no screen's root gets nothing.
  tapGotIt();
  auto loose = std::make_shared<vx::View>();
  service_->showEnergyEntranceViewInView(loose);
  service_->runMaskSerial();
  drain();
  EXPECT_FALSE(driver_.isShowing("vx_energy_manager"));
}

TEST_F(HomeGuideQueueTest, AddDeviceGuideShowsOncePerInstallation) {
  service_->showUserGuideInVC("VXMaskTestHomeScreen");
  service_->showIPCMaskViewOnView(home_->view());
  service_->runMaskSerial();
  drain();
  EXPECT_TRUE(driver_.isShowing("home_add_device"));
  EXPECT_TRUE(driver_.isShowing("config_guide_add_device"));
  EXPECT_FALSE(driver_.isShowing("hn_homepage_ipc_preview")) << "queued after the add-device guide";
  EXPECT_EQ(VXKVStorage::integerValueForKey(kVXUserActivatorShowKey).asInt(), 1);
  tapGotIt();
  EXPECT_FALSE(driver_.isShowing("home_add_device"));
  EXPECT_TRUE(driver_.isShowing("hn_homepage_ipc_preview"));
  tapGotIt();

  KavoSmartUser::sharedInstance()->setUid(std::string("u2"));
  service_->showUserGuideInVC("VXMaskTestHomeScreen");
  service_->runMaskSerial();
  drain();
  EXPECT_FALSE(driver_.isShowing("home_add_device")) << "once per installation, whoever signs in";
}

TEST_F(HomeGuideQueueTest, AddDeviceGuideForAnotherScreenCountsAsShownAndLetsTheQueueGoOn) {
  bool done = false;
  auto guide = std::make_shared<VXAddDeviceGuideView>();
  guide->showInVC("VXMaskTestSceneScreen", [&] { done = true; });
  EXPECT_TRUE(done) << "not on top: the completion runs at once";
  EXPECT_FALSE(driver_.isShowing("home_add_device"));

  service_->showUserGuideInVC("VXMaskTestSceneScreen");
  service_->showEnergyEntranceViewInView(home_->view());
  service_->runMaskSerial();
  drain();
  EXPECT_FALSE(driver_.isShowing("home_add_device"));
  EXPECT_TRUE(driver_.isShowing("vx_energy_manager"));
  EXPECT_EQ(VXKVStorage::integerValueForKey(kVXUserActivatorShowKey).asInt(), 1);
}

TEST_F(HomeGuideQueueTest, ModuleRegistersServiceAndLaunchTask) {
  ASSERT_TRUE(VXSmartBusinessMaskModuleRegisterClasses());
  VXSmartBusinessMaskModuleImpl module;
  const auto services = module.registModuleServices();
  ASSERT_EQ(services.size(), 1u);
  auto info = services[0].asObjectOf<VXModuleServiceInfo>();
  ASSERT_TRUE(info);
  EXPECT_EQ(info->protocol(), vx::protocolOf<VXSmartBusinessMaskModuleProtocol>());
  EXPECT_EQ(info->implClass(), &VXSmartBussniessMaskProtocolImpl::staticClass());
  EXPECT_EQ(module.registLaunchTasks(), (vx::Array{vx::Value("VXSmartBussniessMaskProtocolImpl")}));
  // The launch task is a plain instance the registry can make by name.
  EXPECT_TRUE(vx::ClassRegistry::shared().createInstance("VXSmartBussniessMaskProtocolImpl"));
}

}  // namespace home_guide_test
