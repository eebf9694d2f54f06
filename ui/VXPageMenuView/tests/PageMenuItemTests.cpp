#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "PageMenuTestSupport.h"
#include "VXPageMenuView/VXPageMenuItem.h"
#include "vx/ui/Animation.h"

namespace page_menu_item_test {

using page_menu_test::expectColorNear;
using page_menu_test::PageMenuTestBase;

class PageMenuItemTest : public PageMenuTestBase {};

const vx::Color kNormal = vx::Color::rgba(0, 0, 0, 0.2);
const vx::Color kSelected = vx::Color::rgba(1, 0.5, 0, 1);

// Rates outside 0..1 act as the nearest end; between them each component
// moves linearly.
TEST_F(PageMenuItemTest, ColourFollowsTheRateClampedToTheEnds) {
  struct Case {
    double rate;
    vx::Color expected;
  };
  const Case cases[] = {
      {-0.5, kNormal},
      {0, kNormal},
      {0.25, vx::Color::rgba(0.25, 0.125, 0, 0.4)},
      {0.5, vx::Color::rgba(0.5, 0.25, 0, 0.6)},
      {1, kSelected},
      {1.7, kSelected},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.rate);
    auto dot = std::make_shared<VXPageMenuColorView>();
    dot->setNormalColor(kNormal);
    dot->setSelectedColor(kSelected);
    vx_updateItemCellRate(*dot, c.rate);
    expectColorNear(dot->backgroundColor(), c.expected);
  }
}

TEST_F(PageMenuItemTest, InterpolationNeedsBothColoursAndClampsComponents) {
  EXPECT_FALSE(dynamicColorForNormalColor(std::nullopt, kSelected, 0.5));
  EXPECT_FALSE(dynamicColorForNormalColor(kNormal, std::nullopt, 0.5));
  // The helper itself does not clamp the rate, only the components.
  auto beyond = dynamicColorForNormalColor(vx::Color::rgba(0.5, 0.5, 0.5, 1), vx::Color::rgba(1, 0, 0.5, 1), 3);
  ASSERT_TRUE(beyond);
  expectColorNear(*beyond, vx::Color::rgba(1, 0, 0.5, 1));
}

// Stroke and scale of a title item for its two fonts and the rate.
TEST_F(PageMenuItemTest, TitleItemStrokesAndScalesInsteadOfChangingItsFont) {
  struct Case {
    const char* name;
    std::optional<vx::Font> selectFont;
    double rate;
    double stroke;
    double scale;
  };
  const vx::Font regular = vx::Font::systemFont(14, vx::FontWeight::regular);
  const Case cases[] = {
      {"bold at 1", vx::Font::systemFont(14, vx::FontWeight::bold), 1, -3, 1},
      {"bold at 0.5", vx::Font::systemFont(14, vx::FontWeight::bold), 0.5, -1.5, 1},
      {"bold at 0", vx::Font::systemFont(14, vx::FontWeight::bold), 0, 0, 1},
      {"twice the size at 1", vx::Font::systemFont(28, vx::FontWeight::regular), 1, 0, 2},
      {"twice the size at 0.5", vx::Font::systemFont(28, vx::FontWeight::regular), 0.5, 0, 1.5},
      {"no selected font", std::nullopt, 1, 0, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto item = std::make_shared<VXPageMenuTitleItem>("Rooms");
    item->setFont(regular);
    item->setNormalTextFont(regular);
    item->setSelectTextFont(c.selectFont);
    item->setNormalColor(kNormal);
    item->setSelectedColor(kSelected);
    const auto sizeBefore = item->intrinsicContentSize();
    vx_updateItemCellRate(*item, c.rate);
    EXPECT_NEAR(vx_pageMenuStrokeWidth(*item), c.stroke, 1e-9);
    EXPECT_NEAR(item->transform().a, c.scale, 1e-9);
    EXPECT_NEAR(item->transform().d, c.scale, 1e-9);
    ASSERT_TRUE(item->hasAttributedText());
    const auto text = item->attributedText();
    const auto& attributes = text.attributesAt(0);
    ASSERT_TRUE(attributes.font);
    EXPECT_EQ(*attributes.font, regular) << "the drawn font stays the normal one";
    ASSERT_TRUE(attributes.foregroundColor);
    expectColorNear(*attributes.foregroundColor, *dynamicColorForNormalColor(kNormal, kSelected, c.rate));
    ASSERT_TRUE(vx_pageMenuStrokeColor(*item));
    expectColorNear(*vx_pageMenuStrokeColor(*item), *attributes.foregroundColor);
    EXPECT_EQ(item->intrinsicContentSize(), sizeBefore) << "the row's layout must not move during a swipe";
    EXPECT_EQ(item->text(), "Rooms");
  }
}

TEST_F(PageMenuItemTest, LabelsThatCannotBeRestyledAreLeftAlone) {
  // No text.
  auto empty = std::make_shared<VXPageMenuTitleItem>();
  empty->setNormalColor(kNormal);
  empty->setSelectedColor(kSelected);
  empty->setSelectTextFont(vx::Font::systemFont(30));
  vx_updateItemCellRate(*empty, 1);
  EXPECT_FALSE(empty->hasAttributedText());
  EXPECT_TRUE(empty->transform().isIdentity());

  // No normal font and a label font of size 0.
  auto sizeless = std::make_shared<VXPageMenuTitleItem>("Zero");
  sizeless->setFont(vx::Font::systemFont(0));
  sizeless->setNormalColor(kNormal);
  sizeless->setSelectedColor(kSelected);
  sizeless->setSelectTextFont(vx::Font::systemFont(20));
  vx_updateItemCellRate(*sizeless, 1);
  EXPECT_FALSE(sizeless->hasAttributedText());
  EXPECT_TRUE(sizeless->transform().isIdentity());
}

TEST_F(PageMenuItemTest, NormalFontOfSizeZeroFallsBackToTheLabelFontInsteadOfAnInfiniteScale) {
  auto item = std::make_shared<VXPageMenuTitleItem>("Scenes");
  item->setFont(vx::Font::systemFont(10));
  item->setNormalTextFont(vx::Font::systemFont(0));
  item->setSelectTextFont(vx::Font::systemFont(15));
  item->setNormalColor(kNormal);
  item->setSelectedColor(kSelected);
  vx_updateItemCellRate(*item, 1);
  EXPECT_TRUE(std::isfinite(item->transform().a));
  EXPECT_NEAR(item->transform().a, 1.5, 1e-9);
}

TEST_F(PageMenuItemTest, PlainLabelWithoutColoursKeepsItsTextColour) {
  auto label = std::make_shared<vx::Label>("Plain");
  label->setFont(vx::Font::systemFont(12));
  label->setTextColor(vx::Color::blue());
  vx_updateItemCellRate(*label, 1);
  ASSERT_TRUE(label->hasAttributedText());
  const auto text = label->attributedText();
  const auto& attributes = text.attributesAt(0);
  ASSERT_TRUE(attributes.foregroundColor);
  expectColorNear(*attributes.foregroundColor, vx::Color::blue());
  EXPECT_TRUE(label->transform().isIdentity());
  EXPECT_EQ(label->backgroundColor(), vx::Color::clear()) << "a label's background is never touched";
}

TEST_F(PageMenuItemTest, ImageItemsAndOtherViewsTakeBackgroundAndTint) {
  auto image = std::make_shared<VXPageMenuImageItem>();
  image->setNormalTintColor(vx::Color::rgba(0, 0, 0, 1));
  image->setSelectedTintColor(vx::Color::rgba(1, 1, 1, 1));
  image->setBackgroundColor(vx::Color::red());
  vx_updateItemCellRate(*image, 0.5);
  EXPECT_EQ(image->backgroundColor(), vx::Color::clear()) << "no background colours: clear";
  ASSERT_TRUE(image->hasOwnTintColor());
  expectColorNear(image->tintColor(), vx::Color::rgba(0.5, 0.5, 0.5, 1));
  ASSERT_EQ(image->targetViews().size(), 1u);
  EXPECT_EQ(image->targetViews()[0].get(), image.get());

  auto plain = std::make_shared<vx::View>();
  plain->setBackgroundColor(vx::Color::green());
  plain->setTintColor(vx::Color::green());
  vx_selectItemCellWithAnimation(*plain, false);
  EXPECT_EQ(plain->backgroundColor(), vx::Color::clear());
  EXPECT_FALSE(plain->hasOwnTintColor());
}

TEST_F(PageMenuItemTest, SelectAndDeselectAreTheTwoEndsAndAnimateOnlyWhenAsked) {
  vx::Animation::setImmediate(false);
  auto item = std::make_shared<VXPageMenuTitleItem>("Home");
  item->setNormalTextFont(vx::Font::systemFont(14));
  item->setSelectTextFont(vx::Font::systemFont(21, vx::FontWeight::bold));
  item->setNormalColor(kNormal);
  item->setSelectedColor(kSelected);

  vx_selectItemCellWithAnimation(*item, true);
  EXPECT_NEAR(item->transform().a, 1.5, 1e-9) << "the new look is the model value at once";
  auto running = vx::Animation::running();
  ASSERT_EQ(running.size(), 1u);
  EXPECT_EQ(running[0].kind, vx::AnimationKind::transition);
  EXPECT_DOUBLE_EQ(running[0].duration, 0.15);
  vx::Animation::finishAll();

  vx_disSelectItemCellWithAnimation(*item, false);
  EXPECT_EQ(vx::Animation::runningCount(), 0u);
  EXPECT_TRUE(item->transform().isIdentity());
  EXPECT_NEAR(vx_pageMenuStrokeWidth(*item), 0, 1e-12);

  auto dot = std::make_shared<VXPageMenuColorView>();
  dot->setNormalColor(kNormal);
  dot->setSelectedColor(kSelected);
  vx_selectItemCellWithAnimation(*dot, true);
  running = vx::Animation::running();
  ASSERT_EQ(running.size(), 1u);
  EXPECT_EQ(running[0].kind, vx::AnimationKind::timed);
  EXPECT_DOUBLE_EQ(running[0].duration, 0.15);
  expectColorNear(dot->backgroundColor(), kSelected);
  vx::Animation::finishAll();
}

TEST_F(PageMenuItemTest, WeightIsReadFromTheFontTraitsAsSinglePrecision) {
  EXPECT_EQ(vx_weightValue(vx::Font::systemFont(12)), 0.0);
  EXPECT_EQ(vx_weightValue(vx::Font::systemFont(12, vx::FontWeight::bold)), static_cast<double>(0.4f));
  EXPECT_TRUE(vx_pageMenuTraits(vx::Font::systemFont(12)).contains("weight"));
}

}  // namespace page_menu_item_test
