#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "PopupThemeFixture.h"
#include "VXOEMConfig_iOS/VXThemeHelpers.h"
#include "VXSmartBusinessLibrary/VXThemedControls.h"
#include "VXUIKit/VXScreenMetrics.h"
#include "vx/ui/Label.h"
#include "vx/ui/LongPressGestureRecognizer.h"
#include "vx/ui/TapGestureRecognizer.h"

namespace controls_test {

using widgets_test::expectSameColor;

class ThemedControlsTest : public widgets_test::ThemedWidgetTest {
 protected:
  void SetUp() override {
    ThemedWidgetTest::SetUp();
    screen_ = makeWindow();
  }
  std::shared_ptr<vx::View> screen_;
};

// ---- Checkbox

TEST_F(ThemedControlsTest, CheckboxIsTheScaled22WhateverItIsGiven) {
  struct Case {
    vx::Size screen;
  };
  for (const auto& c : {Case{{375, 812}}, Case{{414, 896}}, Case{{320, 568}}}) {
    SCOPED_TRACE(c.screen.width);
    vx::Screen::main()->setSize(c.screen);
    const double side = vxScaledByScreenWidth(22);
    for (const auto& box : {VXCheckbox::checkbox(), VXCheckbox::initCheckbox(),
                            std::make_shared<VXCheckbox>(vx::Rect{30, 40, 100, 7})}) {
      EXPECT_EQ(box->frame().size, (vx::Size{side, side}));
      EXPECT_DOUBLE_EQ(box->roundView()->layer().cornerRadius(), side / 2);
      EXPECT_DOUBLE_EQ(box->imageView()->layer().cornerRadius(), side / 2);
    }
    EXPECT_EQ(std::make_shared<VXCheckbox>(vx::Rect{30, 40, 100, 7})->frame().origin, (vx::Point{30, 40}));
  }
}

TEST_F(ThemedControlsTest, CheckboxShowsTheRingOrTheFilledCircleAndIgnoresTouches) {
  auto box = VXCheckbox::checkbox();
  box->setFrame({50, 200, box->frame().width(), box->frame().height()});
  screen_->addSubview(box);
  driver_.runUntilIdle();
  box->layoutIfNeeded();
  EXPECT_FALSE(box->isSelected());
  EXPECT_FALSE(box->roundView()->isHidden());
  EXPECT_TRUE(box->imageView()->isHidden());
  EXPECT_DOUBLE_EQ(box->roundView()->layer().borderWidth(), vxScaledByScreenWidth(1));
  EXPECT_FALSE(box->roundView()->isUserInteractionEnabled());
  EXPECT_EQ(box->roundView()->frame().size, box->frame().size);
  EXPECT_EQ(box->roundView()->center(), (vx::Point{box->bounds().midX(), box->bounds().midY()}));
  EXPECT_EQ(box->subviews().front(), box->roundView()) << "the ring lies at the back";

  box->setSelected(true);
  EXPECT_TRUE(box->roundView()->isHidden());
  EXPECT_FALSE(box->imageView()->isHidden());
  EXPECT_DOUBLE_EQ(box->roundView()->layer().borderWidth(), 0);
  EXPECT_EQ(box->imageView()->frame(), box->bounds());
  expectSameColor(box->imageView()->backgroundColor(), VXTheme::theme()->M1());

  ASSERT_TRUE(driver_.tap(box).ok());
  EXPECT_TRUE(box->isSelected()) << "only the owner changes the state";
  box->setSelected(false);
  ASSERT_TRUE(driver_.tap(box).ok());
  EXPECT_FALSE(box->isSelected());
  EXPECT_FALSE(box->roundView()->isHidden());
  EXPECT_TRUE(box->imageView()->isHidden());
}

TEST_F(ThemedControlsTest, CheckboxMarkComesFromTheLibraryBundleAsATemplate) {
  EXPECT_FALSE(VXCheckbox::checkbox()->imageView()->image()) << "no packaged mark: an empty circle";
  const auto bundle = sandbox_->root() / "bundle" / "VXSmartBusinessLibraryRes.bundle";
  std::filesystem::create_directories(bundle);
  auto mark = vx::Image::withColor(vx::Color::black(), {22, 22}, 2);
  ASSERT_TRUE(mark);
  ASSERT_TRUE(mark->writePng((bundle / "vx_scene_logo_selected@2x.png").string()).ok());
  auto box = VXCheckbox::checkbox();
  ASSERT_TRUE(box->imageView()->image());
  EXPECT_EQ(box->imageView()->image()->renderingMode(), vx::ImageRenderingMode::AlwaysTemplate);
  EXPECT_EQ(box->imageView()->image()->size(), (vx::Size{22, 22}));
}

TEST_F(ThemedControlsTest, CheckboxColoursFollowTheTheme) {
  auto box = VXCheckbox::checkbox();
  screen_->addSubview(box);
  const auto theme = VXTheme::theme();
  auto expectThemeColours = [&] {
    expectSameColor(box->roundView()->layer().borderColor(), N7(theme->B6()));
    expectSameColor(box->imageView()->tintColor(),
                    vx_isDarkcolor(theme->M1()) ? vx::Color::white() : vx::Color::black());
  };
  expectThemeColours();
  const auto lightBorder = box->roundView()->layer().borderColor().resolvedColor();
  changeThemePattern(1);
  expectThemeColours();
  EXPECT_NE(box->roundView()->layer().borderColor().resolvedColor(), lightBorder) << "the dark border differs";
  changeThemePattern(0);
  expectThemeColours();

  // A tint of the owner's replaces the theme's mark rule, across changes too.
  box->setTintColor(vx::Color::white());
  expectSameColor(box->imageView()->tintColor(), vx::Color::black());
  box->setTintColor(vx::Color::rgba(0.1, 0.1, 0.4, 1));
  expectSameColor(box->imageView()->tintColor(), vx::Color::white());
  changeThemePattern(1);
  expectSameColor(box->imageView()->tintColor(), vx::Color::white());
  expectSameColor(box->imageView()->backgroundColor(), theme->M1());
  EXPECT_EQ(themeUIActionMap(*box->imageView()).size(), 1u);

  // Released controls leave the theme's list; later changes skip them.
  std::weak_ptr<VXCheckbox> weak = box;
  box->removeFromSuperview();
  box.reset();
  EXPECT_TRUE(weak.expired());
  changeThemePattern(0);
}

// ---- Fade container

TEST_F(ThemedControlsTest, FadeBandCoversTheChosenEdge) {
  struct Case {
    std::uint64_t position;
    double height;
    vx::Rect expected;
  };
  for (const auto& c : {Case{1, 44, {0, 156, 300, 44}}, Case{0, 44, {0, 0, 300, 44}}, Case{1, 20, {0, 180, 300, 20}},
                        Case{5, 44, {0, 156, 300, 44}}}) {
    SCOPED_TRACE(c.position);
    VXFadeContainerParam param;
    param.setPosition(c.position);
    param.setFadeLayerHeight(c.height);
    EXPECT_EQ(VXFadeContainerView::fadeFrame({0, 0, 300, 200}, param), c.expected);
  }

  auto container = VXFadeContainerView::initWithParam(nullptr);
  EXPECT_EQ(container->param()->position(), 1u);
  EXPECT_DOUBLE_EQ(container->param()->fadeLayerHeight(), 44);
  container->setFrame({0, 100, 300, 200});
  screen_->addSubview(container);
  EXPECT_FALSE(container->fadeLayer()) << "made at the first layout";
  driver_.runUntilIdle();
  ASSERT_TRUE(container->fadeLayer());
  EXPECT_EQ(container->fadeLayer()->frame(), (vx::Rect{0, 156, 300, 44}));
  EXPECT_EQ(container->fadeLayer()->startPoint(), (vx::Point{0, 0}));
  EXPECT_EQ(container->fadeLayer()->endPoint(), (vx::Point{0, 1}));
  EXPECT_EQ(container->fadeLayer()->locations(), (std::vector<double>{0, 1}));
  ASSERT_EQ(container->fadeLayer()->colors().size(), 2u);
  expectSameColor(container->fadeLayer()->colors()[0], vx::Color::clear());
  expectSameColor(container->fadeLayer()->colors()[1], vx::Color::white());

  // Resizing moves the band along.
  container->setFrame({0, 100, 300, 400});
  driver_.runUntilIdle();
  EXPECT_EQ(container->fadeLayer()->frame(), (vx::Rect{0, 356, 300, 44}));
}

TEST_F(ThemedControlsTest, ThemedFadeRunsFromClearB6ToB6AndFollowsTheTheme) {
  auto container = VXFadeContainerView::textViewContainerViewWithTheme();
  container->setFrame({0, 0, 300, 200});
  screen_->addSubview(container);
  driver_.runUntilIdle();
  const auto theme = VXTheme::theme();
  auto expectColours = [&] {
    ASSERT_EQ(container->fadeLayer()->colors().size(), 2u);
    expectSameColor(container->fadeLayer()->colors()[0], vx_themeColorWithAlpha(theme->B6(), 0));
    expectSameColor(container->fadeLayer()->colors()[1], theme->B6());
  };
  expectColours();
  const auto light = container->fadeLayer()->colors()[1].resolvedColor();
  changeThemePattern(1);
  expectColours();
  EXPECT_NE(container->fadeLayer()->colors()[1].resolvedColor(), light);

  // A top band puts the opaque end first.
  auto top = VXFadeContainerView::themeParam();
  top->setPosition(VXFadeContainerParam::top);
  top->setFadeToColor(std::nullopt);
  top->setFadeFromColor(std::nullopt);
  auto topContainer = VXFadeContainerView::initWithParam(top);
  topContainer->setFrame({0, 0, 300, 200});
  screen_->addSubview(topContainer);
  driver_.runUntilIdle();
  ASSERT_EQ(topContainer->fadeLayer()->colors().size(), 2u);
  expectSameColor(topContainer->fadeLayer()->colors()[0], vx::Color::white());
  expectSameColor(topContainer->fadeLayer()->colors()[1], vx::Color::clear());
}

TEST_F(ThemedControlsTest, ReplacingTheContentRemovesTheOldOneAndKeepsTheBandOnTop) {
  auto container = VXFadeContainerView::textViewContainerViewWithTheme();
  container->setFrame({0, 0, 300, 200});
  screen_->addSubview(container);
  auto first = std::make_shared<vx::Label>();
  first->setText("First text");
  container->setContentView(first);
  EXPECT_EQ(first->frame(), container->bounds()) << "pinned and laid out at once";
  driver_.runUntilIdle();
  EXPECT_TRUE(driver_.isShowing("First text"));

  auto second = std::make_shared<vx::Label>();
  second->setText("Second text");
  container->setContentView(second);
  EXPECT_FALSE(first->superview());
  driver_.runUntilIdle();
  EXPECT_FALSE(driver_.isShowing("First text"));
  EXPECT_TRUE(driver_.isShowing("Second text"));
  EXPECT_EQ(container->layer().sublayers().back(), container->fadeLayer())
      << "content added after the band lies beneath it";

  const auto constraintsBefore = second->constraints().size();
  container->setContentView(second);  // the same content again changes nothing
  EXPECT_EQ(second->superview(), container.get());
  EXPECT_EQ(second->constraints().size(), constraintsBefore);

  container->setContentView(nullptr);
  EXPECT_FALSE(second->superview());
  EXPECT_FALSE(container->contentView());
}

// ---- Text views

TEST_F(ThemedControlsTest, NoMenuTextViewIsReadOnlyAndOffersNoActions) {
  auto view = std::make_shared<VXNoMenuTextView>(vx::Rect{0, 0, 200, 100});
  EXPECT_FALSE(view->isEditable());
  EXPECT_FALSE(view->isScrollEnabled());
  for (const char* action : {"copy:", "select:", "selectAll:", "_lookup:", "paste:"}) {
    EXPECT_FALSE(view->canPerformAction(action)) << action;
  }
  // Recognizers added later are tamed by another pass.
  auto press = std::make_shared<vx::LongPressGestureRecognizer>();
  auto doubleTap = std::make_shared<vx::TapGestureRecognizer>();
  doubleTap->setNumberOfTapsRequired(2);
  view->addGestureRecognizer(press);
  view->addGestureRecognizer(doubleTap);
  view->disableLongPress();
  EXPECT_FALSE(press->isEnabled());
  EXPECT_EQ(doubleTap->numberOfTapsRequired(), 1);
  EXPECT_TRUE(doubleTap->isEnabled());
}

class LinkTextViewTest : public ThemedControlsTest {
 protected:
  void SetUp() override {
    ThemedControlsTest::SetUp();
    view_ = std::make_shared<VXLinkTextView>(vx::Rect{0, 100, 375, 120});
    view_->setAccessibilityIdentifier("statement");
    view_->urlTapped([this](const std::string& link) { tapped_.push_back(link); });
    screen_->addSubview(view_);
  }
  // The centre of a character, in window coordinates (searched on a grid,
  // as a person would aim at it).
  std::optional<vx::Point> pointOfCharacter(std::size_t index) {
    view_->layoutIfNeeded();
    const auto bounds = view_->bounds();
    for (double y = 0.5; y < bounds.height(); y += 1) {
      for (double x = 0.5; x < bounds.width(); x += 1) {
        if (view_->characterIndexAt({x, y}) == index) {
          // Step into the character a little, away from its edges.
          return view_->convertPointTo({x + 2, y + 4}, nullptr);
        }
      }
    }
    return std::nullopt;
  }
  std::size_t indexOf(const std::string& part) { return view_->attributedText().string().find(part); }

  std::shared_ptr<VXLinkTextView> view_;
  std::vector<std::string> tapped_;
};

TEST_F(LinkTextViewTest, StartsInTheThemeColoursAsSelectableReadOnlyText) {
  const auto theme = VXTheme::theme();
  expectSameColor(view_->backgroundColor(), theme->B2());
  expectSameColor(view_->linkTextColor(), theme->M4());
  EXPECT_TRUE(view_->isSelectable());
  EXPECT_FALSE(view_->isEditable());
  EXPECT_FALSE(view_->needRefresh());
}

TEST_F(LinkTextViewTest, LinksAddedBeforeALayoutAllShowAfterOneRefresh) {
  const auto font = vx::Font::systemFont(14);
  view_->setFullText("Read the user agreement and the privacy policy.", font, vx::Color::blue(), std::nullopt);
  EXPECT_TRUE(view_->addLinkAtSubString("user agreement", "agreement://user"));
  EXPECT_TRUE(view_->addLinkAtSubString("privacy policy", "agreement://privacy", false, std::nullopt));
  EXPECT_TRUE(view_->needRefresh());
  EXPECT_EQ(view_->text(), "") << "nothing reaches the view before the layout pass";
  driver_.runUntilIdle();
  EXPECT_FALSE(view_->needRefresh());
  EXPECT_TRUE(driver_.isShowing("Read the user agreement and the privacy policy."));

  const auto shown = view_->attributedText();
  const auto& agreement = shown.attributesAt(indexOf("user agreement"));
  EXPECT_EQ(agreement.link, "agreement://user");
  EXPECT_EQ(agreement.underlineStyle, vx::UnderlineStyle::single);
  const auto& privacy = shown.attributesAt(indexOf("privacy policy") + 3);
  EXPECT_EQ(privacy.link, "agreement://privacy");
  EXPECT_EQ(privacy.underlineStyle, vx::UnderlineStyle::none);
  const auto& plain = shown.attributesAt(0);
  EXPECT_TRUE(plain.link.empty());
  // The whole text takes the font and colour; links show in the link colour.
  for (const auto& run : shown.runs()) {
    ASSERT_TRUE(run.attributes.font);
    EXPECT_EQ(*run.attributes.font, font);
  }
  expectSameColor(*plain.foregroundColor, vx::Color::blue());
  ASSERT_TRUE(view_->linkTextAttributes().foregroundColor);
  expectSameColor(*view_->linkTextAttributes().foregroundColor, VXTheme::theme()->M4());
  EXPECT_EQ(view_->linkTextAttributes().underlineStyle, vx::UnderlineStyle::none);

  view_->setLinkTextColor(vx::Color::red());
  EXPECT_TRUE(view_->needRefresh());
  driver_.runUntilIdle();
  expectSameColor(*view_->linkTextAttributes().foregroundColor, vx::Color::red());
}

TEST_F(LinkTextViewTest, OnlyTapsOnALinkRunTheBlockWithItsValue) {
  view_->setFullText("Plain words then the privacy policy", vx::Font::systemFont(16), std::nullopt, std::nullopt);
  view_->addLinkAtSubString("privacy policy", "agreement://privacy");
  driver_.runUntilIdle();

  struct Case {
    const char* name;
    std::optional<vx::Point> point;
    std::vector<std::string> expected;
  };
  const auto onLink = pointOfCharacter(indexOf("privacy policy") + 4);
  const auto onPlain = pointOfCharacter(indexOf("words") + 1);
  ASSERT_TRUE(onLink && onPlain);
  const auto viewFrame = view_->convertRectTo(view_->bounds(), nullptr);
  const Case cases[] = {
      {"on the link", onLink, {"agreement://privacy"}},
      {"on plain text", onPlain, {}},
      {"beyond the end of the text", vx::Point{viewFrame.maxX() - 4, viewFrame.maxY() - 4}, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    tapped_.clear();
    ASSERT_TRUE(driver_.tapAt(*c.point).ok());
    driver_.runUntilIdle();
    EXPECT_EQ(tapped_, c.expected);
  }
  // Without a block a link tap does nothing.
  view_->urlTapped(nullptr);
  ASSERT_TRUE(driver_.tapAt(*onLink).ok());
  EXPECT_TRUE(tapped_.empty());
}

TEST_F(LinkTextViewTest, ASubStringMissingFromTheTextChangesNothing) {
  EXPECT_FALSE(view_->addLinkAtSubString("anything", "x://y")) << "no full text yet";
  view_->setFullText("Terms apply", std::nullopt, std::nullopt, std::nullopt);
  driver_.runUntilIdle();
  const auto before = view_->attStr();
  EXPECT_FALSE(view_->addLinkAtSubString("privacy", "x://y"));
  EXPECT_FALSE(view_->addLinkAtSubString("", "x://y"));
  EXPECT_EQ(view_->attStr(), before);
  EXPECT_FALSE(view_->needRefresh());

  // Other attributes go over the link's own; the first occurrence is marked.
  vx::TextAttributes bold;
  bold.font = vx::Font::boldSystemFont(13);
  bold.underlineStyle = vx::UnderlineStyle::thick;
  view_->setFullText("apply here, apply there", std::nullopt, std::nullopt, std::nullopt);
  EXPECT_TRUE(view_->addLinkAtSubString("apply", "x://first", bold));
  driver_.runUntilIdle();
  const auto shown = view_->attributedText();
  EXPECT_EQ(shown.attributesAt(0).link, "x://first");
  EXPECT_EQ(shown.attributesAt(0).underlineStyle, vx::UnderlineStyle::thick);
  EXPECT_EQ(shown.attributesAt(0).font, bold.font);
  EXPECT_TRUE(shown.attributesAt(indexOf("apply there")).link.empty());
}

TEST_F(LinkTextViewTest, LongPressingALinkShowsNoMenuAndRunsNoBlock) {
  view_->setFullText("See the privacy policy", vx::Font::systemFont(16), std::nullopt, std::nullopt);
  view_->addLinkAtSubString("privacy policy", "agreement://privacy");
  driver_.runUntilIdle();
  ASSERT_TRUE(driver_.longPress(view_, 1.5).ok());
  driver_.runUntilIdle();
  EXPECT_TRUE(tapped_.empty());
  EXPECT_FALSE(view_->canPerformAction("copy:"));
  EXPECT_FALSE(driver_.isShowing("Copy"));
  EXPECT_EQ(vx::Window::keyWindow(), window_) << "no menu window came up";
}

}  // namespace controls_test
