#include <gtest/gtest.h>

#include "VXFoundationKit_iOS/VXTextSize.h"

TEST(VXTextSize, MeasuresWithTheFont) {
  vx::Font font = vx::Font::systemFont(14);
  EXPECT_EQ(vx_boundingSizeWithFont("abc", nullptr, vx::Size{100, 100}, nullptr).width, 0);
  double oneLine = vx_boundingWidthWithFont("hello world", &font);
  EXPECT_GT(oneLine, 0);
  double lineHeight = vx_boundingHeightWithFont("hello", &font, 1000);
  EXPECT_NEAR(lineHeight, font.lineHeight(), 0.01);
  // Half the width wraps to (at least) two lines.
  EXPECT_GE(vx_boundingHeightWithFont("hello world", &font, oneLine / 2 + 1), 2 * lineHeight - 0.01);
  // Clipping keeps one line.
  EXPECT_NEAR(vx_boundingSizeWithFont("hello world", &font, vx::Size{oneLine / 2, 1000}, vx::LineBreakMode::byClipping).height,
              lineHeight, 0.01);
}
