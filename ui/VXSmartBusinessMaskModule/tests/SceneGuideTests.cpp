#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "MaskTestSupport.h"
#include "VXSmartBusinessMaskModule/VXGuideViews.h"
#include "VXSmartBusinessMaskModule/VXMaskImages.h"
#include "VXSmartBusinessMaskModule/VXSceneGuideViews.h"
#include "VXSmartClientConfigModule/VXSmartClientConfigModuleImpl.h"
#include "vx/ui/Button.h"
#include "vx/ui/PageControl.h"

namespace scene_guide_test {

using mask_test::GuideAppFixture;
using vx::testing::CloudAnswer;

vx::Value tips(std::initializer_list<const char*> texts) {
  vx::Array list;
  for (const char* text : texts) list.push_back(vx::Value::dict({{"context", vx::Value(text)}}));
  return vx::Value::dict({{"bannerLeadList", vx::Value(std::move(list))}});
}

class SceneGuideTest : public GuideAppFixture {
 protected:
  void SetUp() override {
    GuideAppFixture::SetUp();
    selectTab(1);
  }
  // The scene tab comes on screen; answers once the container is decided.
  void sceneAppears() {
    const auto before = cloud_.callCount(kVXLeadTipApiName);
    service_->showSceneMaskViewOnView(scene_->view());
    service_->checkIfNeedRecoverySceneMaskView();
    if (cloud_.callCount(kVXLeadTipApiName) == before) {
      waitFor([&] { return cloud_.callCount(kVXLeadTipApiName) > before; }, std::chrono::seconds(2));
    }
    waitFor([&] { return vx::RunLoop::main().runUntilIdle() == 0 && driverSettled(); }, std::chrono::seconds(2));
    drain();
  }
  // The call was answered and its completion has run (or none was made).
  bool driverSettled() { return VXURLSessionManager::manager().runningTaskCount() == 0; }
  std::shared_ptr<VXSceneBannerGuideView> banner() {
    return service_->sceneMaskView() ? service_->sceneMaskView()->bannerView() : nullptr;
  }
  bool bannerShown() { return banner() && banner()->superview() && banner()->isVisibleOnScreen(); }
  bool addGuideShown() { return driver_.isShowing("vx_add_smart"); }
  void tapSkip() {
    ASSERT_TRUE(driver_.tap(banner()->skipBtn()).ok());
    drain();
  }
};

TEST_F(SceneGuideTest, BannerThenAddGuideThenGoneAndNeverAgain) {
  cloud_.setAnswer(kVXLeadTipApiName, CloudAnswer::success(tips({"Tip one", "Tip two", "Tip three"})));
  sceneAppears();
  const auto call = cloud_.lastCall(kVXLeadTipApiName);
  ASSERT_TRUE(call);
  EXPECT_EQ(call->version, kVXLeadTipApiVersion);
  EXPECT_EQ(call->postData["type"].asInt(), 2);

  ASSERT_TRUE(bannerShown());
  EXPECT_TRUE(driver_.isShowing("Tip one"));
  EXPECT_FALSE(addGuideShown());
  EXPECT_EQ(banner()->control()->numberOfPages(), 3);
  tapSkip();
  EXPECT_EQ(banner()->control()->currentPage(), 1);
  EXPECT_FALSE(banner()->showsCloseImage());
  tapSkip();
  EXPECT_EQ(banner()->control()->currentPage(), 2);
  EXPECT_TRUE(banner()->showsCloseImage());
  tapSkip();
  EXPECT_FALSE(bannerShown());
  EXPECT_TRUE(VXKVStorage::boolValueForKey(kVXSmartIsShowSceneBannerNewMASkView).asBool());
  EXPECT_TRUE(addGuideShown());
  tapGotIt();
  EXPECT_FALSE(addGuideShown());
  EXPECT_FALSE(service_->sceneMaskView()) << "the finished container is forgotten";
  EXPECT_FALSE(driver_.findById("vxmask_scene_container"));
  EXPECT_TRUE(VXKVStorage::boolValueForKey(kVXSmartIsShowSceneAddNewMASkView).asBool());

  const auto calls = cloud_.callCount(kVXLeadTipApiName);
  service_->showSceneMaskViewOnView(scene_->view());
  drain();
  EXPECT_EQ(cloud_.callCount(kVXLeadTipApiName), calls) << "both seen: no tips asked for";
}

struct MalformedCase {
  const char* name;
  CloudAnswer answer;
};

void PrintTo(const MalformedCase& c, std::ostream* os) { *os << c.name; }

class SceneGuideAnswers : public SceneGuideTest, public ::testing::WithParamInterface<MalformedCase> {};

TEST_P(SceneGuideAnswers, WithoutUsableTipsTheAddGuideStillShows) {
  cloud_.setAnswer(kVXLeadTipApiName, GetParam().answer);
  sceneAppears();
  EXPECT_FALSE(bannerShown());
  EXPECT_TRUE(addGuideShown());
  EXPECT_FALSE(VXKVStorage::boolValueForKey(kVXSmartIsShowSceneBannerNewMASkView).asBool())
      << "a banner never shown is not recorded";
}

INSTANTIATE_TEST_SUITE_P(
    Answers, SceneGuideAnswers,
    ::testing::Values(MalformedCase{"noList", CloudAnswer::success(vx::Value::dict({}))},
                      MalformedCase{"emptyList", CloudAnswer::success(tips({}))},
                      MalformedCase{"listIsText",
                                    CloudAnswer::success(vx::Value::dict({{"bannerLeadList", vx::Value("x")}}))},
                      MalformedCase{"answerIsList", CloudAnswer::success(vx::Value::array({vx::Value(1)}))},
                      MalformedCase{"entriesNotDictionaries",
                                    CloudAnswer::success(vx::Value::dict(
                                        {{"bannerLeadList", vx::Value::array({vx::Value(1), vx::Value("a")})}}))},
                      MalformedCase{"cloudError", CloudAnswer::error("SYSTEM_ERROR", "down")},
                      MalformedCase{"bodyNotJson", CloudAnswer::raw("<html>")}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(LeadTipModel, ReadsWhatItCanAndRefusesTheRest) {
  auto good = VXLeadTipListModel::modelWithJSON(vx::Value::dict(
      {{"bannerLeadList",
        vx::Value::array({vx::Value::dict({{"context", vx::Value("a")}, {"iconUrl", vx::Value(5)}}), vx::Value(3)})}}));
  ASSERT_TRUE(good);
  ASSERT_EQ(good.value().bannerLeadList.size(), 1u) << "the entry that is no dictionary is left out";
  EXPECT_EQ(good.value().bannerLeadList[0].context, "a");
  EXPECT_FALSE(good.value().bannerLeadList[0].iconUrl) << "a number is no address";
  EXPECT_FALSE(VXLeadTipListModel::modelWithJSON(vx::Value("x")));
  auto wrongList = VXLeadTipListModel::modelWithJSON(vx::Value::dict({{"bannerLeadList", vx::Value(1)}}));
  ASSERT_FALSE(wrongList);
  EXPECT_NE(wrongList.error().localizedDescription().find("bannerLeadList"), std::string::npos);
  auto none = VXLeadTipListModel::modelWithJSON(vx::Value::dict({{"bannerLeadList", vx::Value()}}));
  ASSERT_TRUE(none);
  EXPECT_FALSE(none.value().hasBannerLeadList);
}

TEST_F(SceneGuideTest, SeenBannerAndFailedCallStillShowTheAddGuide) {
  VXKVStorage::setNumberValue(vx::Value(true), kVXSmartIsShowSceneBannerNewMASkView);
  cloud_.setAnswer(kVXLeadTipApiName, CloudAnswer::success(tips({"Tip one"})));
  sceneAppears();
  EXPECT_FALSE(bannerShown()) << "the banner was seen";
  EXPECT_TRUE(addGuideShown());
}

TEST_F(SceneGuideTest, NoCallWhenScenesAreOffOrTheTabIsNotOnTop) {
  cloud_.setAnswer(kVXLeadTipApiName, CloudAnswer::success(tips({"Tip"})));
  VXKVStorage::setNumberValue(vx::Value(true), kVXSmartIsShowSceneNewMASkView);
  service_->showSceneMaskViewOnView(scene_->view());
  VXKVStorage::removeValueForKey(kVXSmartIsShowSceneNewMASkView);
  service_->showSceneMaskViewOnView(home_->view());  // not the top screen
  drain();
  EXPECT_EQ(cloud_.callCount(kVXLeadTipApiName), 0u);
  EXPECT_FALSE(service_->sceneMaskView());
}

TEST_F(SceneGuideTest, LeavingTheTabHidesTheContainerAndComingBackShowsIt) {
  cloud_.setAnswer(kVXLeadTipApiName, CloudAnswer::success(tips({"Tip one"})));
  sceneAppears();
  auto container = service_->sceneMaskView();
  ASSERT_TRUE(container);
  service_->hideSceneMaskView();
  EXPECT_TRUE(container->isHidden());
  EXPECT_TRUE(service_->ifNeedRecoveryMaskView());
  EXPECT_FALSE(driver_.isShowing("Tip one"));
  service_->checkIfNeedRecoverySceneMaskView();
  EXPECT_FALSE(container->isHidden());
  EXPECT_FALSE(service_->ifNeedRecoveryMaskView());
  EXPECT_TRUE(driver_.isShowing("Tip one"));
  // Closing both steps forgets the container and the recovery.
  tapSkip();
  tapGotIt();
  EXPECT_FALSE(service_->sceneMaskView());
  service_->hideSceneMaskView();
  EXPECT_FALSE(service_->ifNeedRecoveryMaskView());
}

class BannerPagingTest : public GuideAppFixture {};

TEST_F(BannerPagingTest, PageIsTheNearestWholePageAndTheLastShowsClose) {
  auto banner = std::make_shared<VXSceneBannerGuideView>(window_->bounds());
  window_->addSubview(banner);
  banner->setBannerData({{"a", std::nullopt}, {"b", std::nullopt}, {"c", std::nullopt}});
  drain();
  auto& scroll = *banner->scrollView();
  const double w = scroll.bounds().size.width;
  struct Case {
    double offset;
    int page;
    bool close;
  };
  for (const auto& c : {Case{w * 0.49, 0, false}, Case{w * 0.5, 1, false}, Case{w * 1.49, 1, false},
                        Case{w * 2, 2, true}, Case{w * 9, 2, true}, Case{0, 0, false}}) {
    SCOPED_TRACE(c.offset);
    // Where a person's swipe left the list.
    scroll.setContentOffset({c.offset, 0});
    banner->scrollViewDidEndDecelerating(scroll);
    EXPECT_EQ(banner->control()->currentPage(), c.page);
    EXPECT_EQ(banner->showsCloseImage(), c.close);
  }
  bool closed = false;
  banner->dismissAction = [&] { closed = true; };
  scroll.setContentOffset({w * 2, 0});
  banner->scrollViewDidEndDecelerating(scroll);
  banner->skipBtnClicked();
  EXPECT_TRUE(closed);
}

TEST_F(BannerPagingTest, ContainerWithNothingDueRemovesItselfAtOnce) {
  VXKVStorage::setNumberValue(vx::Value(true), kVXSmartIsShowSceneAddNewMASkView);
  auto container = std::make_shared<VXSceneMaskView>(window_->bounds());
  window_->addSubview(container);
  int dismissed = 0;
  container->dismissAction = [&] { ++dismissed; };
  container->setBannerData(std::nullopt);
  EXPECT_EQ(dismissed, 1);
  EXPECT_FALSE(container->superview());
}

class MaskImageTest : public GuideAppFixture {};

TEST_F(MaskImageTest, OnlyTheFileOfTheScreenScaleIsRead) {
  vx::Screen::main()->setScale(3);
  auto png = vx::Image::withColor(vx::Color::red(), {2, 2})->pngData();
  ASSERT_TRUE(png);
  const std::string bytes(png.value().begin(), png.value().end());
  writeBundleFile("VXSmartBusinessMask.bundle/vx_guide_arrow@2x.png", bytes);
  EXPECT_FALSE(vxmask_imageNamed("vx_guide_arrow")) << "no fallback to another scale";
  writeBundleFile("VXSmartBusinessMask.bundle/vx_guide_arrow@3x.png", bytes);
  EXPECT_TRUE(vxmask_imageNamed("vx_guide_arrow"));
  vx::Screen::main()->setScale(2);
  EXPECT_TRUE(vxmask_imageNamed("vx_guide_arrow"));
  EXPECT_FALSE(vxmask_imageNamed("missing"));
  EXPECT_FALSE(vxmask_imageNamed("../VXSmartBusinessMask.bundle/vx_guide_arrow"));
}

class CameraEntryRefreshTest : public GuideAppFixture {};

TEST_F(CameraEntryRefreshTest, FirstRequestStoresTheCameraEntryFromTheConfiguration) {
  ASSERT_TRUE(VXSmartClientConfigModuleRegisterClasses());
  VXModuleCenter::registService(&VXSmartClientConfigModuleImpl::staticClass(),
                                vx::protocolOf<VXClientConfigService>());
  VXKVStorage::setObjectValue(vx::Value::dict({{"ipcSwitch", vx::Value(true)},
                                               {"ipcThreshold", vx::Value(std::int64_t{4})},
                                               {"deviceGroupGuideUrl", vx::Value("https://g.example")}}),
                              kVXSmartClientConfigKey);
  VXLeadTipRequest::resetForTesting();
  auto request = VXLeadTipRequest::shareInstance();
  EXPECT_TRUE(VXKVStorage::boolValueForKey(kVXSmartIsipcSwitchKey).asBool());
  EXPECT_EQ(VXKVStorage::integerValueForKey(kVXSmartIsipcThresholdKey).asInt(), 4);
  EXPECT_EQ(VXKVStorage::stringValueForKey(kVXSmartDeviceGroupGuideUrlKey).asString(), "https://g.example");
  EXPECT_EQ(cloud_.callCount(kVXClientConfigApiName), 0u) << "answered from the cache";
  // Once per process: the shared request does not refresh again.
  VXKVStorage::setNumberValue(vx::Value(std::int64_t{9}), kVXSmartIsipcThresholdKey);
  EXPECT_EQ(VXLeadTipRequest::shareInstance(), request);
  EXPECT_EQ(VXKVStorage::integerValueForKey(kVXSmartIsipcThresholdKey).asInt(), 9);
}

TEST_F(CameraEntryRefreshTest, WithoutAConfigurationServiceNothingIsAskedOrStored) {
  VXLeadTipRequest::resetForTesting();
  auto request = VXLeadTipRequest::shareInstance();
  ASSERT_TRUE(request);
  drain();
  EXPECT_EQ(cloud_.callCount(kVXClientConfigApiName), 0u);
  EXPECT_TRUE(VXKVStorage::boolValueForKey(kVXSmartIsipcSwitchKey).isNull());
  // A tip request without blocks is allowed.
  cloud_.setAnswer(kVXLeadTipApiName, CloudAnswer::success(vx::Value("junk")));
  request->requestSceneBannerGuideSuccess(nullptr, nullptr);
  EXPECT_TRUE(waitFor([&] { return cloud_.callCount(kVXLeadTipApiName) == 1; }));
  waitFor([] { return VXURLSessionManager::manager().runningTaskCount() == 0; });
  drain();
}

}  // namespace scene_guide_test
