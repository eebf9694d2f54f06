#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "PopupThemeFixture.h"
#include "VXOEMConfig_iOS/VXThemeHelpers.h"
#include "VXSmartBusinessLibrary/VXFloatPopupView.h"
#include "VXSmartBusinessLibrary/VXThemedControls.h"
#include "vx/ui/Button.h"
#include "vx/ui/Label.h"

namespace float_popup_test {

// Remembers where the card was at every layout of the popup: the hidden
// place before a slide and the resting place after it.
class RecordingPopup : public VXFloatPopupView {
 public:
  void layoutSubviews() override {
    VXFloatPopupView::layoutSubviews();
    cardFrames.push_back(containerView()->frame());
  }
  std::vector<vx::Rect> cardFrames;
};

class FloatPopupTest : public widgets_test::ThemedWidgetTest {
 protected:
  void SetUp() override {
    ThemedWidgetTest::SetUp();
    parent_ = makeWindow();
    parent_->layoutIfNeeded();
    // A control beside the card's places, to see where touches go.
    beneath_ = std::make_shared<vx::Button>();
    beneath_->setTitle("Beneath", vx::ControlState::normal);
    beneath_->setFrame({100, 300, 175, 44});
    beneath_->addAction([this](vx::Control&) { ++beneathTaps_; }, vx::ControlEvent::touchUpInside);
    parent_->addSubview(beneath_);
    driver_.runUntilIdle();
  }

  static std::shared_ptr<vx::Label> hint(const std::string& text = "Pairing timed out") {
    auto label = std::make_shared<vx::Label>();
    label->setText(text);
    label->setUserInteractionEnabled(true);  // so a touch on it lands on the content
    return label;
  }
  static std::shared_ptr<RecordingPopup> popup(std::uint64_t vertical, std::uint64_t showType = 1,
                                               std::uint64_t maskType = 0) {
    auto popup = std::make_shared<RecordingPopup>();
    VXFloatViewLayout layout;
    layout.vertical = vertical;
    layout.containerMargin = {20, 10, 30, 10};
    layout.contentPadding = {15, 15, 15, 15};
    popup->setLayout(layout);
    popup->setShowType(showType);
    popup->setDismissType(showType);
    popup->setMaskType(maskType);
    popup->setContentView(hint());
    return popup;
  }
  vx::Point beneathCentre() const { return {187.5, 322}; }
  // A window point on the card's border, outside the content.
  static vx::Point borderPoint(const VXFloatPopupView& popup) {
    const auto card = popup.containerView()->convertRectTo(popup.containerView()->bounds(), nullptr);
    return {card.minX() + 5, card.minY() + 5};
  }
  static vx::Point contentPoint(const VXFloatPopupView& popup) {
    const auto& content = *popup.contentView();
    const auto rect = content.convertRectTo(content.bounds(), nullptr);
    return {rect.midX(), rect.midY()};
  }

  std::shared_ptr<vx::View> parent_;
  std::shared_ptr<vx::Button> beneath_;
  int beneathTaps_ = 0;
};

TEST_F(FloatPopupTest, TheShorthandHasTheHintDefaults) {
  auto popup = VXFloatPopupView::floatTextViewWithContentView(hint());
  EXPECT_EQ(popup->layout().vertical, 0u);
  EXPECT_EQ(popup->layout().containerMargin, (vx::EdgeInsets{10, 10, 10, 10}));
  EXPECT_EQ(popup->layout().contentPadding, (vx::EdgeInsets{15, 15, 15, 15}));
  EXPECT_EQ(popup->showType(), 1u);
  EXPECT_EQ(popup->dismissType(), 1u);
  EXPECT_EQ(popup->maskType(), 0u);
  EXPECT_DOUBLE_EQ(popup->showInDuration(), 0.2);
  EXPECT_DOUBLE_EQ(popup->dismissOutDuration(), 0.2);
  EXPECT_EQ(popup->frame(), vx::Screen::main()->bounds());
  EXPECT_FALSE(popup->isDismissed());
  EXPECT_FALSE(popup->parentView());

  const auto theme = VXTheme::theme();
  widgets_test::expectSameColor(popup->maskDimmendColor(), N8(theme->B1()));
  widgets_test::expectSameColor(popup->containerView()->backgroundColor(), theme->B4());
  EXPECT_DOUBLE_EQ(popup->containerCornerRadius(), theme->C2());
  EXPECT_FALSE(popup->backgroundView()->isUserInteractionEnabled());
  ASSERT_EQ(popup->subviews().size(), 2u);
  EXPECT_EQ(popup->subviews()[0], popup->backgroundView());
  EXPECT_EQ(popup->subviews()[1], popup->containerView());

  // A colour set later reaches the card as well.
  popup->setContainerBackgroundColor(vx::Color::red());
  widgets_test::expectSameColor(popup->containerView()->backgroundColor(), vx::Color::red());
}

TEST_F(FloatPopupTest, TheCardSlidesFromItsHiddenPlaceToItsRestingPlace) {
  const double H = parent_->bounds().height();
  struct Case {
    std::uint64_t vertical;
    bool fromBelow;
    const char* resting;  // "bottom", "centre", "top"
  };
  for (const auto& c : {Case{0, true, "bottom"}, Case{1, true, "centre"}, Case{2, false, "centre"},
                        Case{3, false, "top"}}) {
    SCOPED_TRACE(c.vertical);
    vx::Animation::setImmediate(false);
    auto shown = popup(c.vertical);
    int finished = 0;
    shown->setDidFinishShowingBlock([&finished](VXFloatPopupView&) { ++finished; });
    shown->showInParentView(parent_);
    EXPECT_EQ(shown->parentView(), parent_);
    EXPECT_EQ(shown->frame(), parent_->bounds());
    ASSERT_GE(shown->cardFrames.size(), 2u);
    const auto hidden = shown->cardFrames.front();
    const auto resting = shown->cardFrames.back();
    // Margins 10 left and right; the height is the text's plus the padding.
    EXPECT_DOUBLE_EQ(resting.minX(), 10);
    EXPECT_DOUBLE_EQ(resting.width(), parent_->bounds().width() - 20);
    const double textHeight = shown->contentView()->intrinsicContentSize().height;
    EXPECT_NEAR(resting.height(), textHeight + 30, 1e-6);
    if (c.fromBelow) {
      EXPECT_DOUBLE_EQ(hidden.minY(), H);
    } else {
      EXPECT_DOUBLE_EQ(hidden.maxY(), 0);
    }
    const std::string place = c.resting;
    if (place == "bottom") {
      EXPECT_DOUBLE_EQ(resting.maxY(), H - 30);
    } else if (place == "top") {
      EXPECT_DOUBLE_EQ(resting.minY(), 20);
    } else {
      EXPECT_NEAR(resting.midY(), H / 2, 1e-6);
    }
    const auto content = shown->contentView()->frame();
    EXPECT_EQ(content.origin, (vx::Point{15, 15}));
    EXPECT_TRUE(driver_.isShowing("Pairing timed out"));

    EXPECT_EQ(finished, 0) << "the slide is still running";
    const auto running = vx::Animation::running();
    ASSERT_EQ(running.size(), 1u);
    EXPECT_DOUBLE_EQ(running[0].duration, 0.2);
    EXPECT_TRUE(vx::hasOption(running[0].options, vx::AnimationOptions::curveEaseOut));
    advance(0.2);
    EXPECT_EQ(finished, 1);

    // Dismissal sends the card back where it came from, then removes it.
    shown->cardFrames.clear();
    shown->dismiss();
    ASSERT_FALSE(shown->cardFrames.empty());
    if (c.fromBelow) {
      EXPECT_DOUBLE_EQ(shown->cardFrames.back().minY(), H);
    } else {
      EXPECT_DOUBLE_EQ(shown->cardFrames.back().maxY(), 0);
    }
    EXPECT_TRUE(shown->superview()) << "still on screen while sliding out";
    advance(0.2);
    EXPECT_FALSE(shown->superview());
    EXPECT_FALSE(driver_.isShowing("Pairing timed out"));
  }
}

TEST_F(FloatPopupTest, ShowingAtOnceFinishesInsideTheCall) {
  auto shown = popup(0, /*showType*/ 0);
  std::vector<std::string> log;
  shown->setWillStartShowingBlock([&log](VXFloatPopupView&) { log.push_back("will"); });
  shown->setDidFinishShowingBlock([&log](VXFloatPopupView&) { log.push_back("did"); });
  shown->showInParentView(parent_);
  EXPECT_EQ(log, (std::vector<std::string>{"will", "did"}));
  driver_.runUntilIdle();
  ASSERT_FALSE(shown->cardFrames.empty());
  for (const auto& frame : shown->cardFrames) {
    EXPECT_LT(frame.maxY(), parent_->bounds().height()) << "never placed at the hidden place";
  }
  EXPECT_DOUBLE_EQ(shown->containerView()->frame().maxY(), parent_->bounds().height() - 30);

  // Dismissing at once removes it inside the call, after the blocks.
  shown->setWillStartDismissingBlock([&log](VXFloatPopupView&) { log.push_back("willDismiss"); });
  shown->setDidFinishDismissingBlock([&log](VXFloatPopupView& p) {
    log.push_back(p.superview() ? "didDismiss(on screen)" : "didDismiss(removed)");
  });
  shown->dismiss();
  EXPECT_FALSE(shown->superview());
  EXPECT_EQ(log, (std::vector<std::string>{"will", "did", "willDismiss", "didDismiss(on screen)"}));
}

TEST_F(FloatPopupTest, DismissingTwiceRunsTheBlocksOnce) {
  for (std::uint64_t type : {0u, 1u}) {
    SCOPED_TRACE(type);
    auto shown = popup(0, type);
    int will = 0, did = 0;
    shown->setWillStartDismissingBlock([&will](VXFloatPopupView&) { ++will; });
    shown->setDidFinishDismissingBlock([&did](VXFloatPopupView&) { ++did; });
    shown->showInParentView(parent_);
    driver_.runUntilIdle();
    shown->dismiss();
    shown->dismiss();
    driver_.runUntilIdle();
    shown->dismiss();
    EXPECT_TRUE(shown->isDismissed());
    EXPECT_EQ(will, 1);
    EXPECT_EQ(did, 1);
    EXPECT_FALSE(shown->superview());
    EXPECT_EQ(std::count(parent_->subviews().begin(), parent_->subviews().end(), shown), 0);
  }
}

TEST_F(FloatPopupTest, AnUnknownPlaceMakesNoCardConstraintsAndShowsOnlyTheMask) {
  auto shown = popup(7, 1, /*maskType*/ 2);
  int finished = 0;
  shown->setDidFinishShowingBlock([&finished](VXFloatPopupView&) { ++finished; });
  shown->showInParentView(parent_);
  driver_.runUntilIdle();
  EXPECT_EQ(finished, 1);
  EXPECT_EQ(shown->containerView()->frame(), (vx::Rect{}));
  EXPECT_EQ(shown->backgroundView()->frame(), parent_->bounds());
  widgets_test::expectSameColor(shown->backgroundView()->backgroundColor(), shown->maskDimmendColor());
}

TEST_F(FloatPopupTest, TheCardTakesTheThemeLookWhenShown) {
  auto shown = popup(1, 0, /*maskType*/ 1);
  shown->setContainerCornerRadius(12);
  shown->showInParentView(parent_);
  const auto& card = shown->containerView()->layer();
  EXPECT_DOUBLE_EQ(card.cornerRadius(), 12);
  EXPECT_DOUBLE_EQ(card.shadowRadius(), 11);
  EXPECT_DOUBLE_EQ(card.shadowOpacity(), 0.16);
  EXPECT_EQ(card.shadowOffset(), (vx::Offset{0, 4}));
  widgets_test::expectSameColor(card.shadowColor(), vx::Color::black());
  // Only mask type 2 dims.
  widgets_test::expectSameColor(shown->backgroundView()->backgroundColor(), vx::Color::clear());
}

// Where a touch goes and whether it dismisses, for each mask type and flag.
TEST_F(FloatPopupTest, TouchesDismissAndPassThroughAsTheFlagsSay) {
  enum Flag { none, background, border, container };
  enum Where { beside, onBorder, onContent };
  struct Case {
    const char* name;
    std::uint64_t maskType;
    Flag flag;
    Where where;
    bool dismisses;
    bool reachesBeneath;
  };
  const Case cases[] = {
      {"clear mask, background flag, beside", 0, background, beside, true, true},
      {"clear mask, no flag, beside", 0, none, beside, false, true},
      {"blocking mask, no flag, beside", 1, none, beside, false, false},
      {"blocking mask, background flag, beside", 1, background, beside, true, false},
      {"dimmed mask, background flag, beside", 2, background, beside, true, false},
      {"border flag, on the border", 1, border, onBorder, true, false},
      {"border flag, on the content", 1, border, onContent, false, false},
      {"border flag, beside", 1, border, beside, false, false},
      {"container flag, on the content", 1, container, onContent, true, false},
      {"container flag, on the border", 1, container, onBorder, true, false},
      {"container flag, beside", 0, container, beside, false, true},
      {"background flag, on the content", 0, background, onContent, false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    beneathTaps_ = 0;
    auto shown = popup(0, 0, c.maskType);
    shown->setShouldDismissOnBackgroundTouch(c.flag == background);
    shown->setShouldDismissOnContainerExceptContentTouch(c.flag == border);
    shown->setShouldDismissOnContainer(c.flag == container);
    int contentTouches = 0;
    shown->showInParentView(parent_);
    driver_.runUntilIdle();
    const vx::Point point = c.where == beside     ? beneathCentre()
                            : c.where == onBorder ? borderPoint(*shown)
                                                  : contentPoint(*shown);
    ASSERT_TRUE(driver_.tapAt(point).ok());
    driver_.runUntilIdle();
    EXPECT_EQ(shown->isDismissed(), c.dismisses);
    EXPECT_EQ(shown->superview() == nullptr, c.dismisses);
    EXPECT_EQ(beneathTaps_, c.reachesBeneath ? 1 : 0);
    (void)contentTouches;
    shown->setDismissType(0);
    shown->dismiss();
  }
}

TEST_F(FloatPopupTest, AShownHintCanBeReadAndTheScreenBeneathStaysUsable) {
  // The pairing screens' shape: dimmed mask, bottom, margins 10, content
  // insets 40, 30, 40, 30, in the key window.
  VXFloatViewLayout layout;
  layout.containerMargin = {10, 10, 10, 10};
  layout.contentPadding = {40, 30, 40, 30};
  auto shown = VXFloatPopupView::floatTextViewWithContentView(hint("Move closer to the device"), 1, 1, 2, layout);
  shown->showInParentView(window_);
  driver_.runUntilIdle();
  EXPECT_TRUE(driver_.isShowing("Move closer to the device"));
  const auto card = shown->containerView()->frame();
  EXPECT_DOUBLE_EQ(card.maxY(), window_->bounds().height() - 10);
  EXPECT_EQ(shown->contentView()->frame().origin, (vx::Point{30, 40}));
  // Asking whether a touch would land is a hit test too, so the flag that
  // dismisses on a touch beside the card is set only after asking.
  EXPECT_FALSE(driver_.isTappable(*beneath_)) << "the dimmed mask covers the screen";
  EXPECT_FALSE(shown->isDismissed());
  shown->setShouldDismissOnBackgroundTouch(true);

  ASSERT_TRUE(driver_.tapAt({20, 100}).ok());  // beside the card
  driver_.runUntilIdle();
  EXPECT_FALSE(driver_.isShowing("Move closer to the device"));
  EXPECT_EQ(beneathTaps_, 0);
  ASSERT_TRUE(driver_.tap(beneath_).ok());
  EXPECT_EQ(beneathTaps_, 1);
}

TEST_F(FloatPopupTest, APopupIsReleasedOnceDismissedAndNeverShownOnesDismissQuietly) {
  std::weak_ptr<VXFloatPopupView> weak;
  {
    auto shown = popup(0);
    weak = shown;
    shown->showInParentView(parent_);
    driver_.runUntilIdle();
    shown->dismiss();
  }
  EXPECT_FALSE(weak.expired()) << "on screen until the slide ends";
  driver_.runUntilIdle();
  EXPECT_TRUE(weak.expired()) << "nothing keeps a dismissed popup";

  // Dismissing one that was never shown runs its blocks once and touches
  // no parent; showing in no parent does nothing.
  for (std::uint64_t type : {0u, 1u}) {
    auto idle = popup(0, type);
    int did = 0;
    idle->setDidFinishDismissingBlock([&did](VXFloatPopupView&) { ++did; });
    idle->showInParentView(nullptr);
    EXPECT_FALSE(idle->superview());
    idle->dismiss();
    driver_.runUntilIdle();
    EXPECT_EQ(did, 1);
    EXPECT_FALSE(idle->superview());
  }
  // A popup is shown once: again while shown, or after its dismissal, is
  // ignored (a dismissed one could never be taken away again).
  auto once = popup(0, 0);
  int shows = 0;
  once->setWillStartShowingBlock([&shows](VXFloatPopupView&) { ++shows; });
  once->showInParentView(parent_);
  once->showInParentView(parent_);
  EXPECT_EQ(shows, 1);
  EXPECT_EQ(once->containerView()->subviews().size(), 1u);
  once->dismiss();
  once->showInParentView(parent_);
  EXPECT_EQ(shows, 1);
  EXPECT_FALSE(once->superview());
  EXPECT_EQ(std::count_if(parent_->subviews().begin(), parent_->subviews().end(),
                          [](const auto& v) { return dynamic_cast<VXFloatPopupView*>(v.get()) != nullptr; }),
            0);
}

TEST_F(FloatPopupTest, AHintWithALinkKeepsItsLinkTappableInsideTheCard) {
  // The one-line hint of the pairing screens: the shorthand's defaults, a
  // link text view as content, in a screen's view.
  auto text = std::make_shared<VXLinkTextView>();
  text->setFullText("Still failing? Get help", vx::Font::systemFont(14), std::nullopt, std::nullopt);
  text->addLinkAtSubString("Get help", "help://pairing");
  std::vector<std::string> links;
  text->urlTapped([&links](const std::string& link) { links.push_back(link); });
  auto shown = VXFloatPopupView::floatTextViewWithContentView(text);
  shown->setShouldDismissOnContainerExceptContentTouch(true);
  shown->showInParentView(parent_);
  driver_.runUntilIdle();
  EXPECT_TRUE(driver_.isShowing("Still failing? Get help"));
  const auto card = shown->containerView()->frame();
  EXPECT_DOUBLE_EQ(card.maxY(), parent_->bounds().height() - 10);
  EXPECT_GT(card.height(), 30) << "as high as the text and the padding";
  EXPECT_EQ(text->frame(), (vx::Rect{15, 15, card.width() - 30, card.height() - 30}));

  // Aim at the link's characters as a person would.
  const auto linkAt = text->attributedText().string().find("help");
  std::optional<vx::Point> onLink;
  for (double y = 0.5; y < text->bounds().height() && !onLink; y += 1) {
    for (double x = 0.5; x < text->bounds().width() && !onLink; x += 1) {
      if (text->characterIndexAt({x, y}) == linkAt + 1) onLink = text->convertPointTo({x + 1, y + 3}, nullptr);
    }
  }
  ASSERT_TRUE(onLink);
  ASSERT_TRUE(driver_.tapAt(*onLink).ok());
  driver_.runUntilIdle();
  EXPECT_EQ(links, std::vector<std::string>{"help://pairing"});
  EXPECT_FALSE(shown->isDismissed()) << "a touch on the content is not one on the border";

  ASSERT_TRUE(driver_.tapAt(borderPoint(*shown)).ok());
  driver_.runUntilIdle();
  EXPECT_TRUE(shown->isDismissed());
  EXPECT_FALSE(driver_.isShowing("Still failing? Get help"));
}

}  // namespace float_popup_test
