#include <gtest/gtest.h>

#include <memory>

#include "PageMenuTestSupport.h"
#include "VXPageMenuView/VXPageMenuStyle.h"

namespace page_menu_style_test {

using page_menu_test::expectColorNear;
using page_menu_test::PageMenuTestBase;

class PageMenuStyleTest : public PageMenuTestBase {
 protected:
  // An indicator in a 200 x 40 row.
  std::shared_ptr<VXPageMenuProgressView> indicatorInRow(std::shared_ptr<VXPageMenuProgressStyle> style) {
    row_ = std::make_shared<vx::View>(vx::Rect{0, 0, 200, 40});
    auto indicator = VXPageMenuProgressView::initWithStyle(std::move(style));
    row_->addSubview(indicator);
    indicator->configLayout();
    return indicator;
  }
  std::shared_ptr<vx::View> row_;
};

TEST_F(PageMenuStyleTest, NewStylesHaveTheDocumentedLook) {
  auto style = std::make_shared<VXPageMenuProgressStyle>();
  auto indicator = VXPageMenuProgressView::initWithStyle(style);
  EXPECT_EQ(style->progressView(), indicator);
  EXPECT_EQ(style->shadow()->progressView(), indicator);
  EXPECT_EQ(indicator->backgroundColor(), vx::Color::red());
  EXPECT_EQ(indicator->layer().cornerRadius(), 1.0);
  EXPECT_EQ(indicator->heightConstant(), 2.0);
  EXPECT_EQ(indicator->widthConstant(), 0.0);
  EXPECT_EQ(style->position(), static_cast<unsigned>(VXPageMenuProgressPositionBottom));
  EXPECT_EQ(style->animationStyle(), static_cast<unsigned>(VXPageMenuProgressAnimationNormal));
  EXPECT_FALSE(indicator->layer().hasVisibleShadow()) << "no shadow until one is styled";
  EXPECT_FALSE(indicator->isHidden());

  auto line = std::make_shared<vx::View>();
  line->setHidden(true);
  auto lineStyle = VXPageMenuBottomLineStyle::initWithBottomLineView(line);
  EXPECT_FALSE(line->isHidden());
  EXPECT_EQ(lineStyle->height(), 0.5);
  expectColorNear(line->backgroundColor(), vx::Color::rgba(0, 0, 0, 0.1));
}

TEST_F(PageMenuStyleTest, SettersApplyToTheStyledViewsAtOnce) {
  auto style = std::make_shared<VXPageMenuProgressStyle>();
  auto indicator = indicatorInRow(style);
  style->setBackgroundColor(vx::Color::blue());
  style->setCornerRadius(4);
  style->setHidden(true);
  EXPECT_EQ(indicator->backgroundColor(), vx::Color::blue());
  EXPECT_EQ(indicator->layer().cornerRadius(), 4);
  EXPECT_TRUE(indicator->isHidden());

  auto& shadow = *style->shadow();
  shadow.setColor(vx::Color::green());
  shadow.setOffset({1, 2});
  shadow.setRadius(5);
  shadow.setOpacity(0.5);
  EXPECT_EQ(indicator->layer().shadowColor(), vx::Color::green());
  EXPECT_EQ(indicator->layer().shadowOffset(), (vx::Offset{1, 2}));
  EXPECT_EQ(indicator->layer().shadowRadius(), 5);
  EXPECT_EQ(indicator->layer().shadowOpacity(), 0.5);

  auto line = std::make_shared<vx::View>();
  auto lineStyle = VXPageMenuBottomLineStyle::initWithBottomLineView(line);
  lineStyle->setBackgroundColor(vx::Color::gray());
  lineStyle->setHidden(true);
  EXPECT_EQ(line->backgroundColor(), vx::Color::gray());
  EXPECT_TRUE(line->isHidden());
}

TEST_F(PageMenuStyleTest, SettersOfAStyleWhoseViewIsGoneOnlyStore) {
  auto style = std::make_shared<VXPageMenuProgressStyle>();
  std::shared_ptr<VXPageMenuBottomLineStyle> lineStyle;
  {
    auto indicator = VXPageMenuProgressView::initWithStyle(style);
    lineStyle = VXPageMenuBottomLineStyle::initWithBottomLineView(std::make_shared<vx::View>());
  }
  ASSERT_FALSE(style->progressView());
  style->setHeight(6);
  style->setBottomSpace(3);
  style->setBackgroundColor(vx::Color::black());
  style->shadow()->setOpacity(1);
  lineStyle->setHeight(2);
  lineStyle->setHidden(true);
  EXPECT_EQ(style->height(), 6);
  EXPECT_EQ(style->bottomSpace(), 3);
  EXPECT_EQ(style->shadow()->opacity(), 1);
  EXPECT_EQ(lineStyle->height(), 2);
  EXPECT_TRUE(lineStyle->hidden());
}

// Where each position puts a 2-high indicator in a 40-high row.
TEST_F(PageMenuStyleTest, PositionPlacesTheIndicatorAtTheNextConfigLayout) {
  struct Case {
    unsigned position;
    double y;
  };
  const Case cases[] = {
      {VXPageMenuProgressPositionTop, 0},
      {VXPageMenuProgressPositionCenter, 19},
      {VXPageMenuProgressPositionBottom, 38},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.position);
    auto style = std::make_shared<VXPageMenuProgressStyle>();
    auto indicator = indicatorInRow(style);
    indicator->setWidthConstant(30);
    indicator->setCenterXConstant(50);
    indicator->placeInSuperview();
    EXPECT_EQ(indicator->frame(), (vx::Rect{35, 38, 30, 2})) << "bottom until the layout is made afresh";
    style->setPosition(c.position);
    indicator->placeInSuperview();
    EXPECT_EQ(indicator->frame().minY(), 38) << "a new position waits for configLayout";
    indicator->configLayout();
    indicator->setWidthConstant(30);
    indicator->setCenterXConstant(50);
    indicator->placeInSuperview();
    EXPECT_EQ(indicator->frame(), (vx::Rect{35, c.y, 30, 2}));
  }

  // An unknown position makes no vertical placement: the indicator keeps
  // the y it had.
  auto style = std::make_shared<VXPageMenuProgressStyle>();
  auto indicator = indicatorInRow(style);
  indicator->setFrame({0, 7, 1, 2});
  style->setPosition(9);
  indicator->configLayout();
  EXPECT_FALSE(indicator->verticalPlacement());
  indicator->placeInSuperview();
  EXPECT_EQ(indicator->frame().minY(), 7);
}

TEST_F(PageMenuStyleTest, HeightAndBottomSpaceApplyInARowAndSurviveAReload) {
  auto style = std::make_shared<VXPageMenuProgressStyle>();
  auto loose = VXPageMenuProgressView::initWithStyle(style);
  style->setHeight(4);
  EXPECT_EQ(loose->heightConstant(), 2) << "without a row only the style keeps it";
  row_ = std::make_shared<vx::View>(vx::Rect{0, 0, 200, 40});
  row_->addSubview(loose);
  loose->configLayout();
  EXPECT_EQ(loose->heightConstant(), 4) << "read again by configLayout";

  style->setHeight(3);
  style->setBottomSpace(5);
  loose->placeInSuperview();
  EXPECT_EQ(loose->frame().height(), 3);
  EXPECT_EQ(loose->frame().maxY(), 35);
  loose->configLayout();
  loose->placeInSuperview();
  EXPECT_EQ(loose->frame().maxY(), 35) << "the bottom space stays across a reload";

  // A top-placed indicator has no bottom to keep a distance from.
  style->setPosition(VXPageMenuProgressPositionTop);
  loose->configLayout();
  style->setBottomSpace(10);
  loose->placeInSuperview();
  EXPECT_EQ(loose->frame().minY(), 0);
  EXPECT_EQ(loose->frame().height(), 3);
}

TEST_F(PageMenuStyleTest, ShadowOutlineFollowsTheIndicatorBounds) {
  auto style = std::make_shared<VXPageMenuProgressStyle>();
  auto indicator = indicatorInRow(style);
  indicator->setWidthConstant(40);
  indicator->setCenterXConstant(100);
  row_->layoutIfNeeded();
  indicator->placeInSuperview();
  indicator->layoutIfNeeded();
  ASSERT_TRUE(indicator->layer().shadowPath());
  EXPECT_EQ(indicator->layer().shadowPath()->bounds(), (vx::Rect{0, 0, 40, 2}));
  EXPECT_EQ(indicator->layer().shadowPath()->elements().size(),
            vx::Path::roundedRect({0, 0, 40, 2}, 1).elements().size())
      << "rounded with the style's corner radius";
  indicator->setWidthConstant(60);
  indicator->placeInSuperview();
  indicator->layoutIfNeeded();
  EXPECT_EQ(indicator->layer().shadowPath()->bounds(), (vx::Rect{0, 0, 60, 2}));
}

TEST_F(PageMenuStyleTest, LineHeightChangesItsConstraintOnlyInAView) {
  auto line = std::make_shared<vx::View>();
  auto lineStyle = VXPageMenuBottomLineStyle::initWithBottomLineView(line);
  auto container = std::make_shared<vx::View>(vx::Rect{0, 0, 100, 50});
  lineStyle->setHeight(3);
  container->addSubview(line);
  line->setTranslatesAutoresizingMaskIntoConstraints(false);
  vx::LayoutConstraint::activate({line->leadingAnchor().constraintEqualTo(container->leadingAnchor()),
                                  line->trailingAnchor().constraintEqualTo(container->trailingAnchor()),
                                  line->bottomAnchor().constraintEqualTo(container->bottomAnchor())});
  container->layoutIfNeeded();
  EXPECT_EQ(line->frame(), (vx::Rect{0, 49.5, 100, 0.5})) << "set before the line had a superview";
  lineStyle->setHeight(2);
  container->layoutIfNeeded();
  EXPECT_EQ(line->frame(), (vx::Rect{0, 48, 100, 2}));
}

}  // namespace page_menu_style_test
