// The pictures the screens name, as the build draws them into the packaged
// main bundle (VX_PACKAGED_RESOURCES_DIR): each one resolves to a picture of
// the size its screen lays out, at both scales the phone asks for, and the
// library's screens find theirs through their own lookups.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "BaseTestSupport.h"
#include "VXSmartBusinessLibrary/UIView+VXBusinessCategories.h"
#include "VXSmartBusinessLibrary/VXSHTitleTableViewCell.h"
#include "VXSmartBusinessLibrary/VXThemedControls.h"
#include "VXSmartBusinessLibrary/ZDBaseTableViewController.h"
#include "VXSmartBusinessLibrary/ZDBaseViewController.h"
#include "VXUIKit/VXEmptyView.h"
#include "VXUIKit/VXViewGeometry.h"
#include "vx/sys/Bundle.h"
#include "vx/ui/ImageView.h"
#include "vx/ui/Screen.h"
#include "vx/ui/TraitCollection.h"

namespace packaged_pictures_test {

namespace fs = std::filesystem;

const fs::path& packagedResources() {
  static const fs::path dir = VX_PACKAGED_RESOURCES_DIR;
  return dir;
}

constexpr const char kLibraryBundle[] = "VXSmartBusinessLibrary/VXSmartBusinessLibraryRes.bundle/";

// Every picture the build draws, addressed from the main bundle, with its
// size in points.
struct Picture {
  std::string address;
  vx::Size size;
};

const std::vector<Picture>& pictures() {
  static const std::vector<Picture> table = {
      // The empty state of every base screen.
      {"vx_list_empty", {120, 120}},
      // The library's bundle: load-failed page, list arrows, themed icons.
      {std::string(kLibraryBundle) + "vx_fail_view_icon", {72, 72}},
      {std::string(kLibraryBundle) + "cell_view_arrow", {8, 14}},
      {std::string(kLibraryBundle) + "vx_grey_arrow", {8, 14}},
      {std::string(kLibraryBundle) + "vx_scene_logo_selected", {22, 22}},
      {std::string(kLibraryBundle) + "vx_camera_alarm_unchecked", {22, 22}},
      {std::string(kLibraryBundle) + "vx_common_add_action", {24, 24}},
      {std::string(kLibraryBundle) + "vx_common_delete_action", {24, 24}},
      {std::string(kLibraryBundle) + "vx_home_add_button", {24, 24}},
      // The lock pad's nodes.
      {"ATGestureLockView.bundle/gesture_node_normal", {62, 62}},
      {"ATGestureLockView.bundle/gesture_node_selected_gray_dark", {62, 62}},
      // The first-use guides (read at exactly the screen's scale).
      {"VXSmartBusinessMask.bundle/vx_home_energy_icon", {38, 38}},
      {"VXSmartBusinessMask.bundle/vx_home_ipc_icon", {38, 38}},
      {"VXSmartBusinessMask.bundle/vx_home_security_icon", {38, 38}},
      {"VXSmartBusinessMask.bundle/vx_home_ipc_line", {36, 55}},
      {"VXSmartBusinessMask.bundle/vx_home_scene_line", {107, 59}},
      {"VXSmartBusinessMask.bundle/vx_guide_arrow", {107, 59}},
      {"VXSmartBusinessMask.bundle/vx_scene_mask_next", {34, 34}},
      {"Activator.bundle/activator_guide_cancle", {34, 34}},
      // The application: the line over the tab bar, the quick actions.
      {"VXSmartApplicationModule.bundle/vx_tab_shadow", {2, 1}},
      {"VXSmartApplicationModule.bundle/vx_shortcut_adddevice", {35, 35}},
      {"VXSmartApplicationModule.bundle/vx_shortcut_voice", {35, 35}},
      {"VXSmartApplicationModule.bundle/vx_shortcut_message", {35, 35}},
      // The navigation bar's back item.
      {"VXNavigationRes.bundle/vx_navi_back", {24, 24}},
      // The Bluetooth and location permission guides.
      {"VXAlertView.bundle/vx_bleShare_tipsIcon", {31, 36}},
      {"VXAlertView.bundle/vx_bleShare_tipsArrow", {10, 7}},
      {"VXAlertView.bundle/vx_activator_bleShare_bg_light", {195, 152}},
      {"VXAlertView.bundle/vx_activator_bleShare_bg_drak", {195, 152}},
      {"VXAlertView.bundle/vx_activator_bleLimit_arrow", {6, 9}},
      {"VXAlertView.bundle/vx_activator_bleEnable", {6, 9}},
      {"VXAlertView.bundle/vx_activator_bleSystem_light", {195, 152}},
      {"VXAlertView.bundle/vx_activator_bleSystem_drak", {195, 152}},
      {"VXAlertView.bundle/vx_activator_locationAlert_bg", {262, 114}},
      {"VXAlertView.bundle/vx_activator_locationAlert_dark_bg", {262, 114}},
      {"VXAlertView.bundle/vx_activator_locationAlert_icon", {24, 24}},
      {"VXAlertView.bundle/vx_activator_small_arrowRight", {9, 9}},
      // The login and account pages: background and icon of the guide page,
      // the fields' buttons, the agreement box, social sign-in buttons and
      // the account pages' pictures.
      {"AppIcon60x60", {60, 60}},
      {"vx_login_background_image", {375, 812}},
      {"VXLoginModule.bundle/images/anonymous_arrow", {9, 6}},
      {"VXLoginModule.bundle/images/delete", {90, 90}},
      {"VXLoginModule.bundle/images/delete_dark", {90, 90}},
      {"VXLoginModule.bundle/images/vx_email_change", {54, 54}},
      {"VXLoginModule.bundle/images/vx_email_change_dark", {54, 54}},
      {"VXLoginModule.bundle/images/vx_index_arrow", {12, 12}},
      {"VXLoginModule.bundle/images/vx_login_checked", {16, 16}},
      {"VXLoginModule.bundle/images/vx_login_outtime", {48, 48}},
      {"VXLoginModule.bundle/images/vx_logo", {260, 207}},
      {"VXLoginModule.bundle/images/vx_mobile_change", {54, 54}},
      {"VXLoginModule.bundle/images/vx_mobile_change_dark", {54, 54}},
      {"VXLoginModule.bundle/images/vx_password_open", {20, 20}},
      {"VXLoginModule.bundle/images/vx_qrlogin_bg", {176, 116}},
      {"VXLoginModule.bundle/images/vx_signin_eye_close", {20, 20}},
      {"VXLoginModule.bundle/images/vx_text_clean", {16, 16}},
      {"VXLoginModule.bundle/images/vx_user_icon_default", {60, 60}},
      {"VXLoginModule.bundle/login/vx_reg_ privacy_selected", {14, 14}},
      {"VXLoginModule.bundle/login/vx_reg_ privacy_unselected", {14, 14}},
      {"VXLoginModule.bundle/login/vx_signup_appleid", {40, 40}},
      {"VXLoginModule.bundle/login/vx_signup_facebook", {40, 40}},
      {"VXLoginModule.bundle/login/vx_signup_google", {40, 40}},
      {"VXLoginModule.bundle/login/vx_signup_line", {40, 40}},
      {"VXLoginModule.bundle/login/vx_signup_qq", {40, 40}},
      {"VXLoginModule.bundle/login/vx_signup_twitter", {40, 40}},
      {"VXLoginModule.bundle/login/vx_signup_weixin", {40, 40}},
      // The gesture lock page's avatar placeholder.
      {"VXIdentificationModule.bundle/images/vx_gesture_avatar", {72, 72}},
  };
  return table;
}

bool showsSomething(const vx::Image& image) {
  for (int y = 0; y < image.pixelHeight(); ++y) {
    for (int x = 0; x < image.pixelWidth(); ++x) {
      if (image.pixelAt(x, y).a != 0) return true;
    }
  }
  return false;
}

class PackagedPictures : public base_test::BusinessUITest, public ::testing::WithParamInterface<int> {
 protected:
  void SetUp() override {
    BusinessUITest::SetUp();
    vx::Bundle::resetForTesting();
    vx::Bundle::setMainBundlePath(packagedResources().string());
    vx_smart_business_resetBundlePathForTesting();
    ZDBaseViewController::resetLoadFailedPageForTesting();
    // The image lookup follows the display scale, the guides the screen's.
    vx::Screen::main()->setScale(GetParam());
    auto traits = vx::TraitCollection::phoneDefault();
    traits.displayScale = GetParam();
    vx::TraitCollection::setCurrent(traits);
  }
  void TearDown() override {
    ZDBaseViewController::resetLoadFailedPageForTesting();
    vx_smart_business_resetBundlePathForTesting();
    vx::Bundle::setMainBundlePath({});
    vx::Bundle::resetForTesting();
    BusinessUITest::TearDown();
  }
  void expectPicture(const vx::ImageRef& image, vx::Size size) {
    ASSERT_TRUE(image);
    EXPECT_EQ(image->size(), size);
    EXPECT_EQ(image->scale(), GetParam()) << "the picture drawn for the screen's scale";
    EXPECT_TRUE(showsSomething(*image));
  }
};

TEST_P(PackagedPictures, EveryNamedPictureIsDrawnAtItsSize) {
  for (const auto& picture : pictures()) {
    SCOPED_TRACE(picture.address);
    expectPicture(vx::Image::imageNamed(picture.address, packagedResources().string(), GetParam()), picture.size);
  }
}

TEST_P(PackagedPictures, EveryDrawnPictureIsOneTheScreensName) {
  std::set<std::string> known;
  for (const auto& picture : pictures()) known.insert(picture.address);
  const std::string suffix = "@" + std::to_string(GetParam()) + "x.png";
  int drawn = 0;
  for (const auto& entry : fs::recursive_directory_iterator(packagedResources())) {
    const std::string relative = entry.path().lexically_relative(packagedResources()).generic_string();
    if (!relative.ends_with(suffix)) continue;
    ++drawn;
    EXPECT_TRUE(known.count(relative.substr(0, relative.size() - suffix.size()))) << relative << " is in no table";
  }
  EXPECT_EQ(drawn, static_cast<int>(known.size()));
}

// The library's screens find the pictures in its bundle, which the
// application keeps in the library's own resource folder.
TEST_P(PackagedPictures, LibraryScreensFindTheirPictures) {
  struct Lookup {
    const char* what;
    std::function<vx::ImageRef()> image;
    vx::Size size;
  };
  auto imageOf = [](const std::shared_ptr<vx::ImageView>& view) { return view ? view->image() : nullptr; };
  const Lookup lookups[] = {
      {"load-failed page icon",
       [&] {
         auto screen = std::make_shared<ZDBaseViewController>();
         screen->view()->setFrame({0, 0, 375, 600});
         screen->showLoadFailedPage();
         for (const auto& view : ZDBaseViewController::loadFailedPage()->subviews()) {
           if (auto icon = std::dynamic_pointer_cast<vx::ImageView>(view)) return icon->image();
         }
         return vx::ImageRef();
       },
       {72, 72}},
      {"empty state of a base screen",
       [] {
         auto screen = std::make_shared<ZDBaseViewController>();
         auto empty = std::dynamic_pointer_cast<VXEmptyView>(vx_emptyView(*screen->view()));
         return empty ? empty->image() : nullptr;
       },
       {120, 120}},
      {"list cell arrow",
       [&] {
         auto cell = std::make_shared<ZDBaseTableViewCell>(vx::TableViewCellStyle::defaultStyle, "cell");
         return imageOf(cell->rightArrowImageView());
       },
       {8, 14}},
      {"title row arrow",
       [&] {
         return imageOf(std::make_shared<VXSHTitleTableViewCell>()->arrowImageView());
       },
       {8, 14}},
      {"checkbox mark", [&] { return imageOf(VXCheckbox::checkbox()->imageView()); }, {22, 22}},
      {"add action", [] { return vx_smart_business_imageNamed("vx_common_add_action"); }, {24, 24}},
      {"delete action", [] { return vx_smart_business_imageNamed("vx_common_delete_action"); }, {24, 24}},
      {"unchecked mark", [] { return vx_smart_business_imageNamed("vx_camera_alarm_unchecked"); }, {22, 22}},
  };
  for (const auto& lookup : lookups) {
    SCOPED_TRACE(lookup.what);
    expectPicture(lookup.image(), lookup.size);
  }
}

INSTANTIATE_TEST_SUITE_P(Scales, PackagedPictures, ::testing::Values(2, 3),
                         [](const ::testing::TestParamInfo<int>& info) { return std::to_string(info.param) + "x"; });

}  // namespace packaged_pictures_test
