#include <gtest/gtest.h>

#include <memory>

#include "UIKitFixture.h"
#include "VXUIKit/VXSearchAppearance.h"
#include "VXUIKit/VXSearchBar.h"
#include "vx/ui/Button.h"
#include "vx/ui/ImageView.h"
#include "vx/ui/TestDriver.h"
#include "vx/ui/TextField.h"
#include "vx/ui/Window.h"

namespace search_bar_test {

class CancelInitialRecorder : public VXSearchBarDelegate {
 public:
  void vx_searchBarCancelButtonInitial() override { ++count; }
  int count = 0;
};

class SearchBarTest : public uikit_test::UIKitTest {
 protected:
  void SetUp() override {
    UIKitTest::SetUp();
    VXSearchAppearance::resetForTesting();
    VXSearchBarAppearance::setThemeColorsProvider(nullptr);
    window_ = makeWindow();
  }
  void TearDown() override {
    VXSearchAppearance::resetForTesting();
    VXSearchBarAppearance::setThemeColorsProvider(nullptr);
    UIKitTest::TearDown();
  }
  std::shared_ptr<VXSearchBar> addBar() {
    auto bar = std::make_shared<VXSearchBar>(vx::Rect{0, 100, 375, 56});
    window_->addSubview(bar);
    window_->layoutIfNeeded();
    return bar;
  }
  std::shared_ptr<vx::Window> window_;
};

TEST_F(SearchBarTest, FreshBarCarriesItsIdentifiersAndTags) {
  auto recorder = std::make_shared<CancelInitialRecorder>();
  auto bar = addBar();
  bar->setDelegate(recorder);
  EXPECT_EQ(bar->accessibilityIdentifier(), "search");
  ASSERT_TRUE(bar->vx_textField());
  EXPECT_EQ(bar->vx_textField()->tag(), VXSearchBar::kTextFieldTag);
  EXPECT_TRUE(bar->vx_textField()->clipsToBounds());
  EXPECT_FALSE(bar->vx_cancelButton()) << "no cancel button before it shows";

  bar->setShowsCancelButton(true);
  bar->layoutIfNeeded();
  ASSERT_TRUE(bar->vx_cancelButton());
  EXPECT_EQ(bar->vx_cancelButton()->tag(), VXSearchBar::kCancelButtonTag);
  EXPECT_EQ(bar->vx_cancelButton()->accessibilityIdentifier(), "search_cancel");
  EXPECT_EQ(recorder->count, 1);
  bar->setNeedsLayout();
  bar->layoutIfNeeded();
  EXPECT_EQ(recorder->count, 1) << "told once";

  vx::TestDriver driver(window_);
  EXPECT_TRUE(driver.findById("search_cancel"));
  ASSERT_TRUE(driver.typeText(bar, "lamp").ok());
  EXPECT_EQ(bar->text(), "lamp");
  EXPECT_TRUE(bar->vx_isActive());
}

TEST_F(SearchBarTest, InsetsShrinkThePlatformFrames) {
  auto plain = addBar();
  const auto platformField = plain->searchTextField()->frame();
  VXSearchBarAppearance::appearance()->searchFieldInsets = {10, 2, -2, 2};
  auto inset = addBar();
  const auto field = inset->searchTextField()->frame();
  EXPECT_EQ(field, (vx::Rect{platformField.origin.x + 2, platformField.origin.y + 10, platformField.size.width - 4,
                             platformField.size.height - 8}));
}

// The platform lays the field and the cancel button out again on every
// pass; the insets apply to its frames each time, never to their own result.
TEST_F(SearchBarTest, InsetsHoldThroughEveryLayoutPass) {
  auto plain = addBar();
  plain->setShowsCancelButton(true);
  plain->layoutIfNeeded();
  VXSearchBarAppearance::appearance()->searchFieldInsets = {10, 2, -2, 2};
  VXSearchBarAppearance::appearance()->cancelButtonInsets = {6, -2, -6, 2};
  auto inset = addBar();
  inset->setShowsCancelButton(true);
  inset->layoutIfNeeded();
  auto expectedField = [&] {
    const auto f = plain->searchTextField()->frame();
    return vx::Rect{f.origin.x + 2, f.origin.y + 10, f.size.width - 4, f.size.height - 8};
  };
  auto expectedCancel = [&] {
    const auto f = plain->cancelButton()->frame();
    return vx::Rect{f.origin.x - 2, f.origin.y + 6, f.size.width, f.size.height};
  };
  for (int pass = 0; pass < 3; ++pass) {
    SCOPED_TRACE(pass);
    inset->setNeedsLayout();
    inset->layoutIfNeeded();
    EXPECT_EQ(inset->searchTextField()->frame(), expectedField());
    ASSERT_TRUE(inset->cancelButton());
    EXPECT_EQ(inset->cancelButton()->frame(), expectedCancel());
  }
  // A new width: the platform's new frames, inset.
  for (auto& bar : {plain, inset}) {
    bar->setFrame({0, 100, 320, 56});
    bar->layoutIfNeeded();
  }
  EXPECT_EQ(inset->searchTextField()->frame(), expectedField());
  EXPECT_EQ(inset->cancelButton()->frame(), expectedCancel());
}

TEST_F(SearchBarTest, SeparatorComesAndGoesWithItsColour) {
  auto bar = addBar();
  ASSERT_TRUE(bar->separatorImageview()) << "the appearance gives a separator colour";
  EXPECT_EQ(bar->separatorImageview()->frame(), (vx::Rect{0, 55.5, 375, 0.5}));
  auto first = bar->separatorImageview();
  bar->setVx_seperatorColor(std::nullopt);
  EXPECT_FALSE(bar->separatorImageview());
  EXPECT_FALSE(first->superview());
  bar->setVx_seperatorColor(vx::Color::red());
  ASSERT_TRUE(bar->separatorImageview());
  EXPECT_NE(bar->separatorImageview(), first) << "a new line";
  EXPECT_EQ(bar->vx_separatorColor(), vx::Color::red());
  EXPECT_EQ(bar->separatorImageview()->backgroundColor(), vx::Color::red());
}

TEST_F(SearchBarTest, AppearanceFollowsTheInstalledTheme) {
  VXSearchThemeColors dark;
  dark.appBackground = vx::Color::rgba(0.1, 0.1, 0.1);
  dark.b6 = vx::Color::rgba(0.2, 0.2, 0.2);
  VXSearchBarAppearance::setThemeColorsProvider([dark] { return dark; });
  auto look = VXSearchBarAppearance::appearance();
  EXPECT_EQ(look->backgroundColor, dark.appBackground);
  EXPECT_EQ(look->cancelButtonNormalColor, vx::Color::rgba(1, 1, 1, 0.3)) << "N5 on a dark background";
  EXPECT_EQ(look->searchFieldBackgroundColor->resolvedColor(), vx::Color::rgba(1, 1, 1, 0.05));
  VXSearchBarAppearance::setThemeColorsProvider(nullptr);
  EXPECT_EQ(look->searchFieldBackgroundColor->resolvedColor(), vx::Color::rgba(0, 0, 0, 0.05))
      << "decided again at each resolution";

  auto screens = VXSearchAppearance::appearance()->searchBarAppearance();
  EXPECT_EQ(screens->searchFieldInsets, (vx::EdgeInsets{10, 2, -2, 2}));
  EXPECT_EQ(screens->cancelButtonInsets, (vx::EdgeInsets{6, -2, -6, 2}));
  EXPECT_EQ(screens->searchFieldCorner, 14);
  EXPECT_EQ(VXSearchAppearance::appearance()->searchBarBoundsInsets(), (vx::EdgeInsets{12, 0, 0, 0}));
}

TEST_F(SearchBarTest, ContainerSizesAnEmptyBarAndPassesTouchesOn) {
  auto bar = std::make_shared<VXSearchBar>();
  auto container = std::make_shared<VXSearchBarContainerView>(bar);
  EXPECT_FALSE(bar->bounds().isEmpty()) << "sized to fit";
  EXPECT_EQ(container->frame().size, bar->bounds().size);
  EXPECT_EQ(container->searhBar(), bar);
  // A bar sticking out below its container still takes the touch.
  bar->setFrame({0, 0, bar->bounds().size.width, bar->bounds().size.height + 20});
  EXPECT_TRUE(container->pointInside({10, bar->bounds().size.height - 5}, nullptr));
  EXPECT_FALSE(container->pointInside({10, bar->bounds().size.height + 50}, nullptr));
}

}  // namespace search_bar_test
