#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "SegmentTestSupport.h"
#include "VXUIKit/VXDisplayLinkAnimator.h"
#include "VXUIKit/VXSegmentCell.h"
#include "VXUIKit/VXSegmentCellModel.h"
#include "vx/ui/ImageView.h"
#include "vx/ui/Layer.h"
#include "vx/ui/Renderer.h"

namespace segment_cell_test {

// A model as the control fills it for a title segment with zoom 18/15,
// stroke, red selected and black normal titles.
VXSegmentCellModelRef titleModel(bool selected, std::uint64_t type = VXSegmentSelectedTypeBlend) {
  auto m = std::make_shared<VXSegmentCellModel>();
  m->title = "Kitchen";
  m->cellWidth = 80;
  m->selected = selected;
  m->selectedType = type;
  m->selectedAnimationEnabled = true;
  m->selectedAnimationDuration = 0.25;
  m->titleFont = vx::Font::systemFont(15);
  m->titleNormalColor = vx::Color::black();
  m->titleSelectedColor = vx::Color::red();
  m->titleLabelZoomEnabled = true;
  m->titleLabelNormalZoomScale = 1;
  m->titleLabelSelectedZoomScale = 18.0 / 15;
  m->titleLabelStrokeWidthEnabled = true;
  m->titleLabelNormalStrokeWidth = 0;
  m->titleLabelSelectedStrokeWidth = -3;
  m->titleCurrentColor = selected ? m->titleSelectedColor : m->titleNormalColor;
  m->titleLabelCurrentZoomScale = selected ? m->titleLabelSelectedZoomScale : 1;
  m->titleLabelCurrentStrokeWidth = selected ? -3 : 0;
  m->imageSize = {20, 20};
  return m;
}

class SegmentCellTest : public segment_support::SegmentUITest {
 protected:
  std::shared_ptr<VXSegmentCell> makeCell() {
    auto cell = std::make_shared<VXSegmentCell>(vx::Rect{0, 0, 80, 44});
    return cell;
  }
};

TEST_F(SegmentCellTest, SelectedTitleIsDrawnInTheLargeFontUnselectedAtTheTitleSize) {
  auto cell = makeCell();
  vx::Font large = vx::Font::systemFont(18);
  double base = vx::Font::systemFont(15).lineHeight() / large.lineHeight();

  cell->reloadData(titleModel(true));
  EXPECT_EQ(cell->titleLabel()->font().pointSize(), 18);
  EXPECT_NEAR(cell->titleLabel()->transform().a, base * 18.0 / 15, 1e-9);
  EXPECT_NEAR(cell->titleLabel()->transform().d, base * 18.0 / 15, 1e-9);
  EXPECT_EQ(cell->titleLabel()->textColor(), vx::Color::red());
  EXPECT_EQ(cell->titleLabel()->strokeWidth(), -3);
  EXPECT_EQ(cell->titleLabel()->text(), "Kitchen");

  cell->reloadData(titleModel(false));
  EXPECT_EQ(cell->titleLabel()->font().pointSize(), 18) << "always set in the large font, then scaled";
  EXPECT_NEAR(cell->titleLabel()->transform().a, base, 1e-9);
  EXPECT_EQ(cell->titleLabel()->textColor(), vx::Color::black());
  EXPECT_EQ(cell->titleLabel()->strokeWidth(), 0);
  EXPECT_EQ(cell->animationStepCount(), 0u);
  EXPECT_TRUE(cell->isAccessibilityElement());
  EXPECT_EQ(cell->accessibilityIdentifier(), "vx_segment");
}

TEST_F(SegmentCellTest, AScaledTitleIsStillSizedToItsText) {
  // A fresh cell whose first model is unselected: the label is scaled
  // before it is ever sized.
  auto cell = makeCell();
  cell->reloadData(titleModel(false));
  auto& label = *cell->titleLabel();
  EXPECT_FALSE(label.transform().isIdentity());
  EXPECT_EQ(label.bounds().size, label.sizeThatFits({0, 0}));
  EXPECT_GT(label.bounds().size.width, 0);
  EXPECT_NEAR(label.center().x, 40, 1e-9);
}

TEST_F(SegmentCellTest, ZoomOffUsesTheSelectedFontOnlyForTheSelectedSegment) {
  auto cell = makeCell();
  auto m = titleModel(true);
  m->titleLabelZoomEnabled = false;
  m->titleSelectedFont = vx::Font::boldSystemFont(16);
  cell->reloadData(m);
  EXPECT_EQ(cell->titleLabel()->font(), vx::Font::boldSystemFont(16));
  EXPECT_TRUE(cell->titleLabel()->transform().isIdentity());
  m->selected = false;
  cell->reloadData(m);
  EXPECT_EQ(cell->titleLabel()->font(), vx::Font::systemFont(15));
}

TEST_F(SegmentCellTest, AZeroSelectedZoomDrawsNothingButNeverANonNumber) {
  auto cell = makeCell();
  auto m = titleModel(true);
  m->titleLabelSelectedZoomScale = 0;
  m->titleLabelCurrentZoomScale = 0;
  cell->reloadData(m);
  auto t = cell->titleLabel()->transform();
  EXPECT_TRUE(std::isfinite(t.a) && std::isfinite(t.d));
  EXPECT_EQ(t.a, 0);
}

TEST_F(SegmentCellTest, StrokedSelectedTitleInksMoreThanThePlainOne) {
  auto inkOf = [this](bool selected) {
    auto cell = makeCell();
    auto m = titleModel(selected);
    m->titleLabelZoomEnabled = false;  // same size both ways
    m->titleCurrentColor = vx::Color::black();
    cell->reloadData(m);
    auto image = vx::renderView(*cell, {.scale = 1, .backgroundColor = vx::Color::white()});
    int ink = 0;
    for (int y = 0; y < image->pixelHeight(); ++y) {
      for (int x = 0; x < image->pixelWidth(); ++x) {
        if (image->pixelAt(x, y).r < 128) ++ink;
      }
    }
    return ink;
  };
  int plain = inkOf(false);
  int stroked = inkOf(true);
  EXPECT_GT(plain, 0);
  EXPECT_GT(stroked, plain);
}

TEST_F(SegmentCellTest, ATapSelectionAnimatesTheLookAndEndsCleanly) {
  auto cell = makeCell();
  cell->reloadData(titleModel(false));
  auto m = titleModel(true, VXSegmentSelectedTypeClick);
  // The current values are what the control wrote: the selected ones; the
  // steps run from the normal look towards them.
  cell->reloadData(m);
  EXPECT_TRUE(m->isTransitionAnimating());
  EXPECT_EQ(cell->animationStepCount(), 3u);  // zoom, stroke, colour
  ASSERT_NE(cell->animator(), nullptr);
  EXPECT_EQ(cell->animator()->duration(), 0.25);

  advance(0.125 + 1.0 / 60);
  auto mid = cell->titleLabel()->textColor().components();
  EXPECT_GT(mid.red, 0.3);
  EXPECT_LT(mid.red, 0.9);
  EXPECT_LT(m->titleLabelCurrentStrokeWidth, 0);
  EXPECT_GT(m->titleLabelCurrentStrokeWidth, -3);
  EXPECT_GT(m->titleLabelCurrentZoomScale, 1);
  EXPECT_LT(m->titleLabelCurrentZoomScale, 18.0 / 15);

  advance(0.3);
  EXPECT_FALSE(m->isTransitionAnimating());
  EXPECT_EQ(cell->animationStepCount(), 0u);
  EXPECT_EQ(cell->titleLabel()->textColor(), vx::Color::red());
  EXPECT_EQ(m->titleLabelCurrentStrokeWidth, -3);
  EXPECT_DOUBLE_EQ(m->titleLabelCurrentZoomScale, 18.0 / 15);
}

TEST_F(SegmentCellTest, AnUnselectAnimationRunsTowardsTheNormalLook) {
  auto cell = makeCell();
  cell->reloadData(titleModel(true));
  auto m = titleModel(false, VXSegmentSelectedTypeCode);
  cell->reloadData(m);
  EXPECT_TRUE(m->isTransitionAnimating());
  advance(0.4);
  EXPECT_EQ(cell->titleLabel()->textColor(), vx::Color::black());
  EXPECT_EQ(m->titleLabelCurrentStrokeWidth, 0);
  EXPECT_EQ(m->titleLabelCurrentZoomScale, 1);
}

TEST_F(SegmentCellTest, ImmediateRendersStopARunningAnimationOnlyWhenAnimationIsOn) {
  struct Case {
    const char* name;
    std::uint64_t type;
    bool animationEnabled;
    bool expectStopped;
  };
  const Case cases[] = {
      {"drag blend stops it", VXSegmentSelectedTypeBlend, true, true},
      {"page follow stops it", VXSegmentSelectedTypeScroll, true, true},
      {"animation off leaves it", VXSegmentSelectedTypeBlend, false, false},
  };
  for (const auto& c : cases) {
    auto cell = makeCell();
    auto first = titleModel(true, VXSegmentSelectedTypeClick);
    cell->reloadData(first);
    ASSERT_TRUE(first->isTransitionAnimating()) << c.name;
    auto next = titleModel(true, c.type);
    next->selectedAnimationEnabled = c.animationEnabled;
    cell->reloadData(next);
    EXPECT_EQ(!first->isTransitionAnimating(), c.expectStopped) << c.name;
    EXPECT_FALSE(next->isTransitionAnimating()) << c.name;
    advance(0.4);
    EXPECT_FALSE(first->isTransitionAnimating()) << c.name;
  }
}

TEST_F(SegmentCellTest, ANewAnimationReplacesTheRunningOneWithoutLosingItsSteps) {
  auto cell = makeCell();
  auto first = titleModel(true, VXSegmentSelectedTypeClick);
  cell->reloadData(first);
  advance(0.1);
  auto second = titleModel(false, VXSegmentSelectedTypeClick);
  cell->reloadData(second);
  EXPECT_FALSE(first->isTransitionAnimating());
  EXPECT_TRUE(second->isTransitionAnimating());
  EXPECT_EQ(cell->animationStepCount(), 3u);
  advance(0.4);
  EXPECT_FALSE(second->isTransitionAnimating());
  EXPECT_EQ(cell->titleLabel()->textColor(), vx::Color::black());
}

TEST_F(SegmentCellTest, ReuseAndDestructionStopTheAnimation) {
  auto cell = makeCell();
  auto m = titleModel(true, VXSegmentSelectedTypeClick);
  cell->reloadData(m);
  cell->prepareForReuse();
  EXPECT_FALSE(m->isTransitionAnimating());

  auto m2 = titleModel(true, VXSegmentSelectedTypeClick);
  cell->reloadData(m2);
  ASSERT_TRUE(m2->isTransitionAnimating());
  cell.reset();
  EXPECT_FALSE(m2->isTransitionAnimating());
  advance(0.4);  // no frame reaches the destroyed cell
}

TEST_F(SegmentCellTest, ImageTintSwitchesAtOnceWhileTheTitleColourAnimates) {
  auto cell = makeCell();
  auto m = titleModel(true, VXSegmentSelectedTypeClick);
  m->imageUrl = "https://example.invalid/a.png";
  cell->reloadData(m);
  EXPECT_EQ(cell->imageView()->tintColor(), vx::Color::red());
  EXPECT_NE(cell->titleLabel()->textColor(), vx::Color::red());
  auto n = titleModel(false);
  n->imageUrl = m->imageUrl;
  cell->reloadData(n);
  EXPECT_EQ(cell->imageView()->tintColor(), vx::Color::black());
}

TEST_F(SegmentCellTest, LayoutPlacesImageTitleAndRedDot) {
  {
    // Only a remote image: an image segment with an empty image view.
    auto cell = makeCell();
    auto m = titleModel(false);
    m->title.reset();
    m->imageUrl = "https://example.invalid/a.png";
    m->showRedPoint = true;
    cell->reloadData(m);
    EXPECT_EQ(cell->imageView()->image(), nullptr);
    EXPECT_EQ(cell->imageView()->frame(), (vx::Rect{30, 12, 20, 20}));
    EXPECT_FALSE(cell->redPointView()->isHidden());
    EXPECT_EQ(cell->redPointView()->center(), (vx::Point{51.5, 13.5}));
  }
  {
    auto cell = makeCell();
    auto m = titleModel(false);
    m->titleLabelZoomEnabled = false;
    m->showRedPoint = true;
    cell->reloadData(m);
    auto title = cell->titleLabel()->frame();
    EXPECT_NEAR(title.midX(), 40, 1e-9);
    EXPECT_NEAR(title.midY(), 22, 1e-9);
    EXPECT_EQ(cell->redPointView()->center(), (vx::Point{title.maxX() + 3, title.minY()}));
    m->showRedPoint = false;
    cell->reloadData(m);
    EXPECT_TRUE(cell->redPointView()->isHidden());
  }
  {
    auto cell = makeCell();
    auto m = titleModel(false);
    m->titleLabelZoomEnabled = false;
    m->imageUrl = "https://example.invalid/a.png";
    m->titleImageSpacing = 4;
    cell->reloadData(m);
    auto image = cell->imageView()->frame();
    auto title = cell->titleLabel()->frame();
    EXPECT_NEAR(image.midX(), 40, 1e-9);
    EXPECT_NEAR(title.midX(), 40, 1e-9);
    EXPECT_NEAR(title.minY(), image.maxY() + 4, 1e-9);
    EXPECT_NEAR(image.minY(), (44 - 20 - 4 - title.height()) / 2, 1e-9);
  }
}

TEST_F(SegmentCellTest, BackgroundAndCornerFollowTheModel) {
  auto cell = makeCell();
  auto m = titleModel(true);
  m->cellBackgroundSelectedColor = vx::Color::blue();
  m->cellBackgroundUnselectedColor = vx::Color::green();
  m->cellLayerRadius = 8;
  cell->reloadData(m);
  EXPECT_EQ(cell->backgroundColor(), vx::Color::blue());
  EXPECT_EQ(cell->layer().cornerRadius(), 8);
  EXPECT_TRUE(cell->layer().masksToBounds());
  m->selected = false;
  m->cellLayerRadius = 0;
  cell->reloadData(m);
  EXPECT_EQ(cell->backgroundColor(), vx::Color::green());
  EXPECT_EQ(cell->layer().cornerRadius(), 0);
}

TEST_F(SegmentCellTest, MaskModeShowsTheSelectedCopyOnlyInsideTheMaskFrame) {
  auto cell = makeCell();
  auto m = titleModel(false);
  m->titleLabelZoomEnabled = false;
  m->titleLabelMaskEnabled = true;
  m->backgroundViewMaskFrame = vx::Rect{0, 0, 0, 44};
  cell->reloadData(m);
  EXPECT_FALSE(cell->maskTitleLabel()->isHidden());
  EXPECT_EQ(cell->maskTitleLabel()->textColor(), vx::Color::red());
  EXPECT_EQ(cell->titleLabel()->textColor(), vx::Color::black());
  EXPECT_EQ(cell->titleLabel()->layer().mask(), nullptr) << "zero-width mask: only the normal title";
  EXPECT_EQ(cell->maskTitleMaskLayer()->frame().size.width, 0);

  m->backgroundViewMaskFrame = vx::Rect{0, 5, 40, 44};
  cell->reloadData(m);
  EXPECT_EQ(cell->titleLabel()->layer().mask(), cell->titleMaskLayer());
  double labelWidth = cell->maskTitleLabel()->frame().width();
  ASSERT_LT(labelWidth, 80);
  double topX = 0 - (80 - labelWidth) / 2;
  EXPECT_TRUE(vx::approxEqual(cell->maskTitleMaskLayer()->frame(), vx::Rect{topX, 0, 40, 44}));
  // The normal title shows beside the selected copy.
  EXPECT_TRUE(vx::approxEqual(cell->titleMaskLayer()->frame(), vx::Rect{topX + 40, 0, 80, 44}));

  m->titleLabelMaskEnabled = false;
  cell->reloadData(m);
  EXPECT_TRUE(cell->maskTitleLabel()->isHidden());
  EXPECT_EQ(cell->titleLabel()->layer().mask(), nullptr);
}

}  // namespace segment_cell_test
