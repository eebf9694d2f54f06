#include <gtest/gtest.h>

#include <filesystem>
#include <thread>

#include "BaseTestSupport.h"
#include "VXFoundationKit_iOS/VXLocalizedBundleManager.h"
#include "VXOEMConfig_iOS/VXThemeHelpers.h"
#include "VXSmartBusinessLibrary/UIView+VXBusinessCategories.h"
#include "vx/sys/Bundle.h"
#include "vx/sys/Sandbox.h"
#include "vx/ui/Button.h"
#include "vx/ui/Canvas.h"
#include "vx/ui/CollectionViewCell.h"
#include "vx/ui/DatePicker.h"
#include "vx/ui/ImageView.h"
#include "vx/ui/TableView.h"
#include "vx/ui/TableViewCell.h"

namespace categories_test {

// A main bundle in a temporary folder, with or without the library bundle.
class CategoriesTest : public base_test::BusinessUITest {
 protected:
  void SetUp() override {
    BusinessUITest::SetUp();
    sandbox_ = std::make_unique<vx::TemporarySandbox>();
    mainDir_ = sandbox_->root() / "main";
    std::filesystem::create_directories(mainDir_);
    useMainBundle();
  }
  void TearDown() override {
    vx_smart_business_resetBundlePathForTesting();
    vx::Bundle::setMainBundlePath({});
    vx::Bundle::resetForTesting();
    sandbox_.reset();
    BusinessUITest::TearDown();
  }
  void useMainBundle() {
    vx::Bundle::resetForTesting();
    vx::Bundle::setMainBundlePath(mainDir_.string());
    vx_smart_business_resetBundlePathForTesting();
  }
  // A square image of one colour written as <folder>/<name>.png.
  static void writeImage(const std::filesystem::path& folder, const std::string& name, double side,
                         const vx::Color& color) {
    std::filesystem::create_directories(folder);
    auto image = vx::Image::withColor(color, {side, side});
    ASSERT_TRUE(image->writePng((folder / (name + ".png")).string()).ok());
  }
  std::filesystem::path libraryDir() const { return mainDir_ / "VXSmartBusinessLibraryRes.bundle"; }

  std::unique_ptr<vx::TemporarySandbox> sandbox_;
  std::filesystem::path mainDir_;
};

TEST_F(CategoriesTest, ImagesComeFromTheLibraryBundleElseTheMainBundle) {
  writeImage(mainDir_, "only_in_main", 4, vx::Color::blue());
  writeImage(mainDir_, "both", 4, vx::Color::blue());
  EXPECT_TRUE(vx_smart_business_bundlePath().empty());
  // No library bundle: the main bundle serves.
  EXPECT_TRUE(vx_smart_business_imageNamed("only_in_main"));
  EXPECT_FALSE(vx_smart_business_imageNamed("absent"));
  EXPECT_FALSE(vx_smart_business_imageNamed("absent", 0, vx::Color::red()));

  writeImage(libraryDir(), "both", 4, vx::Color::red());
  useMainBundle();
  EXPECT_FALSE(vx_smart_business_bundlePath().empty());
  auto both = vx_smart_business_imageNamed("both");
  ASSERT_TRUE(both);
  EXPECT_EQ(both->pixelAt(0, 0), (vx::PixelColor{255, 0, 0, 255}));  // the library's copy
  EXPECT_FALSE(vx_smart_business_imageNamed("only_in_main"));         // the library bundle alone is asked
}

TEST(IconComposite, DiscUnderTheImageForIconTypeZero) {
  // A 24 x 24 image, transparent but for a dot in its centre.
  vx::Canvas canvas({24, 24}, 1, false);
  canvas.fill(vx::Rect{11, 11, 2, 2}, vx::Color::white());
  auto image = canvas.makeImage();
  auto disc = vx_smart_business_image(image, 0, vx::Color::red(), {22, 22});
  ASSERT_TRUE(disc);
  EXPECT_EQ(disc->size(), (vx::Size{24, 24}));
  EXPECT_EQ(disc->pixelAt(12, 12), (vx::PixelColor{255, 255, 255, 255}));  // the image over the disc
  EXPECT_EQ(disc->pixelAt(4, 12).r, 255);                                   // inside the disc
  EXPECT_EQ(disc->pixelAt(4, 12).a, 255);
  EXPECT_EQ(disc->pixelAt(0, 0).a, 0);   // a corner, outside a 22-point disc
  EXPECT_EQ(disc->pixelAt(0, 12).a, 0);  // 1 point left of the disc
  auto plain = vx_smart_business_image(image, 1, vx::Color::red(), {22, 22});
  ASSERT_TRUE(plain);
  EXPECT_EQ(plain->pixelAt(4, 12).a, 0);
  EXPECT_EQ(plain->pixelAt(12, 12), (vx::PixelColor{255, 255, 255, 255}));
  auto faint = vx_smart_business_image(image, 0.5, 1, vx::Color::red(), {22, 22});
  EXPECT_NEAR(faint->pixelAt(12, 12).a, 128, 2);
  EXPECT_FALSE(vx_smart_business_image(nullptr, 0, vx::Color::red(), {22, 22}));
}

TEST_F(CategoriesTest, ThemedIconsAreTintedTemplates) {
  for (const char* name : {"vx_common_add_action", "vx_common_delete_action", "vx_scene_logo_selected",
                           "vx_camera_alarm_unchecked"}) {
    writeImage(libraryDir(), name, 20, vx::Color::black());
  }
  useMainBundle();
  auto theme = VXTheme::theme();
  struct Case {
    const char* name;
    void (*apply)(vx::ImageView&);
    vx::Color tint, background;
  };
  const Case cases[] = {
      {"add", vx_smart_business_addActionTheme, N1(theme->M1()), theme->M1()},
      {"delete", vx_smart_business_deleteActionTheme, N1(theme->M2()), theme->M2()},
      {"check", vx_smart_business_checkActionTheme, N1(theme->M1()), theme->M1()},
      {"uncheck", vx_smart_business_unCheckActionTheme, N7(theme->B6()), vx::Color::clear()},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    vx::ImageView view;
    c.apply(view);
    ASSERT_TRUE(view.image());
    EXPECT_EQ(view.image()->renderingMode(), vx::ImageRenderingMode::AlwaysTemplate);
    EXPECT_EQ(view.tintColor().resolvedColor(), c.tint.resolvedColor());
    EXPECT_EQ(view.backgroundColor().resolvedColor(), c.background.resolvedColor());
  }
  vx::Button button;
  vx_smart_business_addActionButtonTheme(button);
  ASSERT_TRUE(button.image(vx::ControlState::normal));
  EXPECT_EQ(button.image(vx::ControlState::normal)->renderingMode(), vx::ImageRenderingMode::AlwaysTemplate);
  EXPECT_EQ(button.backgroundColor().resolvedColor(), theme->M1().resolvedColor());
}

TEST(PickerProperties, OnlyDeclaredKeysAreSet) {
  vx::DatePicker picker;
  const auto names = vx_propertyNames(picker);
  EXPECT_FALSE(isPropertyExisted(picker, "magnifierLineColor"));
  vx_changeValue(picker, vx::Value("red"), "magnifierLineColor");  // missing here: nothing, no failure
  EXPECT_TRUE(picker.valueForKey("magnifierLineColor").isNull());
  for (const auto& name : names) EXPECT_TRUE(isPropertyExisted(picker, name));
}

TEST_F(CategoriesTest, PullToRefreshCallsTheTargetLaterWhileItLives) {
  struct Target {
    int reloads = 0;
    void reload() { ++reloads; }
  };
  auto table = std::make_shared<vx::TableView>(vx::Rect{0, 0, 375, 600});
  window_->addSubview(table);
  auto target = std::make_shared<Target>();
  auto header = vx_addPullRefreshWithTarget(*table, target, &Target::reload);
  EXPECT_EQ(table->refreshControl(), header);
  EXPECT_TRUE(header->isAutomaticallyChangeAlpha());
  EXPECT_TRUE(header->isLastUpdatedTimeLabelHidden());
  EXPECT_EQ(header->titleForState(vx::RefreshState::idle), vx_localized("vx_home_tip_refresh_release"));
  EXPECT_EQ(header->titleForState(vx::RefreshState::pulling), vx_localized("vx_home_tip_refresh_start"));
  EXPECT_EQ(header->titleForState(vx::RefreshState::refreshing), vx_localized("vx_home_tip_refreshing"));

  // A person pulls the list down and lets go.
  ASSERT_TRUE(table->simulateDrag({187, 100}, {187, 400}));
  ASSERT_TRUE(header->isRefreshing());
  EXPECT_EQ(header->alpha(), 1);
  wait(0.2);
  EXPECT_EQ(target->reloads, 0);
  wait(0.15);
  EXPECT_EQ(target->reloads, 1);
  header->endRefreshing();
  drain();
  EXPECT_EQ(header->alpha(), 0);  // follows the pull: none now

  // A target gone before the delay ends hears nothing (and nothing breaks).
  header->beginRefreshing();
  std::weak_ptr<Target> weak = target;
  target.reset();
  wait(0.5);
  EXPECT_TRUE(weak.expired());
}

TEST_F(CategoriesTest, ErrorEndOfARefresh) {
  auto table = std::make_shared<vx::TableView>(vx::Rect{0, 0, 375, 600});
  window_->addSubview(table);
  auto header = std::make_shared<vx::RefreshControl>(vx::RefreshControlKind::header);
  table->setRefreshControl(header);
  EXPECT_FALSE(isError(*header));
  header->beginRefreshing();
  drain();
  const double insetWhileRefreshing = table->contentInset().top;
  endRefreshingWithError(header);
  EXPECT_TRUE(isError(*header));          // at once
  EXPECT_TRUE(header->isRefreshing());    // the state changes on the main queue
  drain();
  EXPECT_EQ(header->state(), vx::RefreshState::idle);
  EXPECT_LT(table->contentInset().top, insetWhileRefreshing);  // the header's room is given back
  setIsError(*header, false);
  EXPECT_FALSE(isError(*header));
  endRefreshingWithError(nullptr);
}

TEST_F(CategoriesTest, ErrorEndFromABackgroundThreadLandsOnTheMainQueue) {
  auto header = std::make_shared<vx::RefreshControl>(vx::RefreshControlKind::footer);
  header->beginRefreshing();
  std::thread worker([header] { endRefreshingWithError(header); });
  worker.join();
  EXPECT_TRUE(isError(*header));
  EXPECT_NE(header->state(), vx::RefreshState::idle);
  drain();
  EXPECT_EQ(header->state(), vx::RefreshState::idle);
}

TEST(Cells, HaveAContentViewFromInitialisation) {
  vx::TableViewCell tableCell(vx::TableViewCellStyle::defaultStyle, "cell");
  EXPECT_TRUE(tableCell.contentView());
  vx::CollectionViewCell collectionCell;
  EXPECT_TRUE(collectionCell.contentView());
}

TEST(TimeZones, EntriesFromJson) {
  vx::Array array;
  array.push_back(vx::Value(vx::Dictionary{{"display", vx::Value("GMT+08:00 Shanghai")},
                                           {"timezoneId", vx::Value("Asia/Shanghai")}}));
  array.push_back(vx::Value("not an entry"));
  array.push_back(vx::Value(vx::Dictionary{{"display", vx::Value(5)}}));
  const auto models = VXTimeZoneModel::modelsFromArray(vx::Value(array));
  ASSERT_EQ(models.size(), 2u);
  EXPECT_EQ(models[0], (VXTimeZoneModel{"GMT+08:00 Shanghai", "Asia/Shanghai"}));
  EXPECT_EQ(models[1], (VXTimeZoneModel{}));
  EXPECT_TRUE(VXTimeZoneModel::modelsFromArray(vx::Value("x")).empty());
}

}  // namespace categories_test
