#include <gtest/gtest.h>

#include "CoreTestFixture.h"
#include "vx/ui/LayoutConstraint.h"
#include "vx/ui/StackView.h"
#include "vx/ui/View.h"
#include "vx/ui/Window.h"

namespace vx {
namespace {

using testing::UICoreTest;

struct CountingView : View {
  using View::View;
  int layouts = 0;
  std::function<void(CountingView&)> onLayout;
  void layoutSubviews() override {
    ++layouts;
    if (onLayout) onLayout(*this);
  }
};

// A view with content of a fixed natural size.
struct Sized : View {
  explicit Sized(Size natural) : natural_(natural) {}
  Size intrinsicContentSize() const override { return natural_; }
  Size sizeThatFits(Size) const override { return natural_; }
  void setNatural(Size s) {
    natural_ = s;
    invalidateIntrinsicContentSize();
  }

 private:
  Size natural_;
};

// Text-like content: as tall as the width lets it wrap (20 per 100 of width).
struct Wrapping : View {
  Size intrinsicContentSize() const override { return {300, 20}; }
  Size sizeThatFits(Size s) const override { return {std::min(s.width, 300.0), 20 * std::ceil(300 / s.width)}; }
};

class LayoutPassTest : public UICoreTest {};

TEST_F(LayoutPassTest, MarkedViewsAreLaidOutOnceAtTheEndOfTheTurn) {
  auto view = std::make_shared<CountingView>(Rect{0, 0, 10, 10});
  drain();
  view->layouts = 0;
  view->setNeedsLayout();
  view->setNeedsLayout();
  EXPECT_EQ(view->layouts, 0);
  drain();
  EXPECT_EQ(view->layouts, 1);
  drain();
  EXPECT_EQ(view->layouts, 1);
}

TEST_F(LayoutPassTest, LayoutIfNeededRunsNowAndOnlyWhenMarked) {
  auto parent = std::make_shared<CountingView>(Rect{0, 0, 100, 100});
  auto child = std::make_shared<CountingView>(Rect{0, 0, 10, 10});
  parent->addSubview(child);
  parent->layoutIfNeeded();
  EXPECT_EQ(parent->layouts, 1);
  EXPECT_EQ(child->layouts, 1);
  parent->layoutIfNeeded();
  EXPECT_EQ(parent->layouts, 1);
  child->setNeedsLayout();
  parent->layoutIfNeeded();  // reaches the marked descendant only
  EXPECT_EQ(parent->layouts, 1);
  EXPECT_EQ(child->layouts, 2);
  drain();
  EXPECT_EQ(child->layouts, 2);  // nothing left for the pass
}

TEST_F(LayoutPassTest, SizeChangesMarkTheViewButMovesDoNot) {
  auto view = std::make_shared<CountingView>(Rect{0, 0, 10, 10});
  view->layoutIfNeeded();
  view->setCenter({50, 50});
  EXPECT_FALSE(view->needsLayout());
  view->setFrame({0, 0, 20, 10});
  EXPECT_TRUE(view->needsLayout());
}

TEST_F(LayoutPassTest, LayoutThatMarksChildrenSettlesInOnePass) {
  auto parent = std::make_shared<CountingView>(Rect{0, 0, 100, 100});
  auto child = std::make_shared<CountingView>();
  parent->addSubview(child);
  parent->onLayout = [&child](CountingView& self) { child->setFrame({0, 0, self.bounds().width() / 2, 10}); };
  drain();
  EXPECT_EQ(child->frame(), (Rect{0, 0, 50, 10}));
  EXPECT_EQ(child->layouts, 1);
  parent->setFrame({0, 0, 60, 60});
  drain();
  EXPECT_EQ(child->frame(), (Rect{0, 0, 30, 10}));
  EXPECT_EQ(child->layouts, 2);
}

TEST_F(LayoutPassTest, ALayoutThatNeverSettlesIsCutOff) {
  auto view = std::make_shared<CountingView>(Rect{0, 0, 10, 10});
  view->onLayout = [](CountingView& self) { self.setNeedsLayout(); };
  view->setNeedsLayout();
  drain();  // must return
  EXPECT_GT(view->layouts, 1);
  EXPECT_LT(view->layouts, 100);
}

TEST_F(LayoutPassTest, SizeToFitKeepsTheOrigin) {
  auto view = std::make_shared<Sized>(Size{40, 12});
  view->setFrame({5, 6, 0, 0});
  view->sizeToFit();
  EXPECT_EQ(view->frame(), (Rect{5, 6, 40, 12}));
  auto plain = std::make_shared<View>(Rect{1, 2, 3, 4});
  plain->sizeToFit();
  EXPECT_EQ(plain->frame(), (Rect{1, 2, 3, 4}));
}

class ConstraintTest : public UICoreTest {
 protected:
  void SetUp() override {
    UICoreTest::SetUp();
    container = std::make_shared<View>(Rect{0, 0, 300, 400});
  }
  std::shared_ptr<View> add(std::shared_ptr<View> v = std::make_shared<View>()) {
    container->addSubview(v);
    return v;
  }
  std::shared_ptr<View> container;
};

TEST_F(ConstraintTest, PinsEdgesCentresAndSizes) {
  auto pinned = add();
  pinEdgesToSuperview(*pinned, {10, 20, 30, 40});
  auto centred = add();
  centerIn(*centred, *container, {5, -5});
  setSize(*centred, {50, 60});
  auto half = add();
  LayoutConstraint::activate({
      half->widthAnchor().constraintEqualTo(container->widthAnchor(), 0.5),
      half->heightAnchor().constraintEqualToConstant(10),
      half->rightAnchor().constraintEqualTo(container->rightAnchor()),
      half->bottomAnchor().constraintEqualTo(container->bottomAnchor()),
  });
  EXPECT_FALSE(pinned->translatesAutoresizingMaskIntoConstraints());
  container->layoutIfNeeded();
  EXPECT_EQ(pinned->frame(), (Rect{20, 10, 240, 360}));
  EXPECT_EQ(centred->frame(), (Rect{130, 165, 50, 60}));
  EXPECT_EQ(half->frame(), (Rect{150, 390, 150, 10}));
  container->setFrame({0, 0, 200, 200});
  container->layoutIfNeeded();
  EXPECT_EQ(pinned->frame(), (Rect{20, 10, 140, 160}));
}

TEST_F(ConstraintTest, SiblingsChainAndIntrinsicSizesFillTheGaps) {
  auto title = add(std::make_shared<Sized>(Size{80, 20}));
  auto subtitle = add(std::make_shared<Sized>(Size{60, 16}));
  LayoutConstraint::activate({
      title->topAnchor().constraintEqualTo(container->topAnchor(), 12),
      title->centerXAnchor().constraintEqualTo(container->centerXAnchor()),
      subtitle->topAnchor().constraintEqualTo(title->bottomAnchor(), 8),
      subtitle->leftAnchor().constraintEqualTo(title->leftAnchor()),
  });
  container->layoutIfNeeded();
  EXPECT_EQ(title->frame(), (Rect{110, 12, 80, 20}));
  EXPECT_EQ(subtitle->frame(), (Rect{110, 40, 60, 16}));
  static_cast<Sized&>(*title).setNatural({100, 30});
  container->layoutIfNeeded();
  EXPECT_EQ(subtitle->frame(), (Rect{100, 50, 60, 16}));
}

TEST_F(ConstraintTest, SiblingOrderDoesNotMatter) {
  auto below = add();
  auto above = add();
  LayoutConstraint::activate({
      below->topAnchor().constraintEqualTo(above->bottomAnchor(), 4),
      below->leftAnchor().constraintEqualTo(container->leftAnchor()),
      below->widthAnchor().constraintEqualToConstant(10),
      below->heightAnchor().constraintEqualToConstant(10),
      above->topAnchor().constraintEqualTo(container->topAnchor(), 100),
      above->leftAnchor().constraintEqualTo(container->leftAnchor()),
      above->widthAnchor().constraintEqualToConstant(10),
      above->heightAnchor().constraintEqualToConstant(30),
  });
  container->layoutIfNeeded();
  EXPECT_EQ(below->frame().minY(), 134);
}

TEST_F(ConstraintTest, ContainerFirstConstraintsAreReadTheOtherWayRound) {
  auto child = add();
  LayoutConstraint::activate({
      container->leftAnchor().constraintEqualTo(child->leftAnchor(), -16),   // child.left = 16
      container->bottomAnchor().constraintEqualTo(child->bottomAnchor(), 8),  // child.bottom = 392
      child->widthAnchor().constraintEqualToConstant(20),
      child->heightAnchor().constraintEqualToConstant(20),
      container->rightAnchor().constraintGreaterThanOrEqualTo(child->rightAnchor()),
  });
  container->layoutIfNeeded();
  EXPECT_EQ(child->frame(), (Rect{16, 372, 20, 20}));
}

TEST_F(ConstraintTest, InequalitiesAndPrioritiesBound) {
  auto label = add(std::make_shared<Sized>(Size{500, 20}));
  LayoutConstraint::activate({
      label->leftAnchor().constraintEqualTo(container->leftAnchor(), 10),
      label->rightAnchor().constraintLessThanOrEqualTo(container->rightAnchor(), -10),
      label->topAnchor().constraintEqualTo(container->topAnchor()),
  });
  auto weak = label->widthAnchor().constraintEqualToConstant(50);
  weak->setPriority(LayoutPriority::defaultLow);
  auto strong = label->widthAnchor().constraintEqualToConstant(70);
  LayoutConstraint::activate({weak, strong});
  container->layoutIfNeeded();
  EXPECT_EQ(label->frame().width(), 70);
  strong->setActive(false);
  container->layoutIfNeeded();
  EXPECT_EQ(label->frame().width(), 50);
  weak->setActive(false);
  container->layoutIfNeeded();
  EXPECT_EQ(label->frame(), (Rect{10, 0, 280, 20}));  // the intrinsic 500 capped by the right edge
}

TEST_F(ConstraintTest, ConstantChangesRelayoutAtTheNextPass) {
  auto child = add();
  auto top = child->topAnchor().constraintEqualTo(container->topAnchor(), 10);
  LayoutConstraint::activate({top, child->leftAnchor().constraintEqualTo(container->leftAnchor())});
  drain();
  EXPECT_EQ(child->frame().minY(), 10);
  top->setConstant(30);
  drain();
  EXPECT_EQ(child->frame().minY(), 30);
}

TEST_F(ConstraintTest, SafeAreaGuideFollowsTheWindow) {
  auto window = makeWindow();
  window->addSubview(container);
  container->setFrame(window->bounds());
  auto bar = add();
  LayoutConstraint::activate({
      bar->topAnchor().constraintEqualTo(container->safeAreaLayoutGuide()->topAnchor()),
      bar->leftAnchor().constraintEqualTo(container->leftAnchor()),
      bar->rightAnchor().constraintEqualTo(container->rightAnchor()),
      bar->heightAnchor().constraintEqualToConstant(44),
  });
  auto footer = add();
  pinEdges(*footer, *container->safeAreaLayoutGuide(), {700, 0, 0, 0});
  drain();
  EXPECT_EQ(bar->frame(), (Rect{0, 44, 375, 44}));
  EXPECT_EQ(footer->frame(), (Rect{0, 744, 375, 34}));
}

TEST_F(ConstraintTest, WrappingContentGetsTheHeightForItsWidth) {
  auto text = add(std::make_shared<Wrapping>());
  LayoutConstraint::activate({
      text->leftAnchor().constraintEqualTo(container->leftAnchor(), 100),
      text->rightAnchor().constraintEqualTo(container->rightAnchor(), -100),
      text->topAnchor().constraintEqualTo(container->topAnchor()),
  });
  container->layoutIfNeeded();
  EXPECT_EQ(text->frame(), (Rect{100, 0, 100, 60}));
}

TEST_F(ConstraintTest, FittingSizeComesFromTheConstraintsToTheBottom) {
  auto cell = std::make_shared<View>(Rect{0, 0, 320, 44});
  auto text = std::make_shared<Wrapping>();
  cell->addSubview(text);
  LayoutConstraint::activate({
      text->leftAnchor().constraintEqualTo(cell->leftAnchor(), 10),
      text->rightAnchor().constraintEqualTo(cell->rightAnchor(), -10),
      text->topAnchor().constraintEqualTo(cell->topAnchor(), 12),
      cell->bottomAnchor().constraintEqualTo(text->bottomAnchor(), 12),
  });
  EXPECT_EQ(cell->systemLayoutSizeFitting({170, 0}), (Size{170, 12 + 40 + 12}));
  EXPECT_EQ(cell->systemLayoutSizeFitting({320, 0}), (Size{320, 12 + 20 + 12}));
  EXPECT_EQ(cell->frame(), (Rect{0, 0, 320, 44}));  // measuring moves nothing
  auto plain = std::make_shared<Sized>(Size{5, 6});
  EXPECT_EQ(plain->systemLayoutSizeFitting({100, 0}), (Size{5, 6}));
}

TEST_F(ConstraintTest, ConstraintsGoAwayWithTheirViews) {
  auto a = add(), b = add();
  auto c = a->topAnchor().constraintEqualTo(b->bottomAnchor());
  c->setActive(true);
  EXPECT_EQ(b->constraints().size(), 1u);
  a->removeFromSuperview();
  a.reset();
  EXPECT_FALSE(c->isActive());
  EXPECT_TRUE(b->constraints().empty());
  EXPECT_TRUE(c->firstItem().isNull());
  c->setActive(true);  // nothing to attach to
  EXPECT_FALSE(c->isActive());
  container->layoutIfNeeded();
}

TEST_F(ConstraintTest, DescribesItself) {
  auto child = add();
  auto c = child->widthAnchor().constraintEqualTo(container->widthAnchor(), 0.5, 4);
  c->setIdentifier("half");
  EXPECT_EQ(c->description(), "half: View.width == View.width * 0.500000 + 4.000000");
}

class StackViewTest : public UICoreTest {
 protected:
  std::shared_ptr<StackView> stack(std::vector<Size> naturals, LayoutAxis axis = LayoutAxis::horizontal) {
    auto s = std::make_shared<StackView>();
    s->setAxis(axis);
    for (auto size : naturals) s->addArrangedSubview(std::make_shared<Sized>(size));
    return s;
  }
  static std::vector<Rect> frames(const StackView& s) {
    std::vector<Rect> out;
    for (auto& v : s.arrangedSubviews()) out.push_back(v->frame());
    return out;
  }
};

TEST_F(StackViewTest, DistributionsAndAlignments) {
  struct Case {
    const char* what;
    StackDistribution distribution;
    StackAlignment alignment;
    std::vector<Rect> expected;
  } cases[] = {
      {"fill stretches the last", StackDistribution::fill, StackAlignment::fill,
       {{0, 0, 20, 50}, {30, 0, 170, 50}}},
      {"fill equally", StackDistribution::fillEqually, StackAlignment::center,
       {{0, 20, 95, 10}, {105, 15, 95, 20}}},
      {"proportionally", StackDistribution::fillProportionally, StackAlignment::leading,
       {{0, 0, 95, 10}, {105, 0, 95, 20}}},
      {"equal spacing", StackDistribution::equalSpacing, StackAlignment::trailing,
       {{0, 40, 20, 10}, {180, 30, 20, 20}}},
  };
  for (const auto& c : cases) {
    auto s = stack({{20, 10}, {20, 20}});
    s->setSpacing(10);
    s->setDistribution(c.distribution);
    s->setAlignment(c.alignment);
    s->setFrame({0, 0, 200, 50});
    s->layoutIfNeeded();
    auto got = frames(*s);
    ASSERT_EQ(got.size(), c.expected.size()) << c.what;
    for (std::size_t i = 0; i < got.size(); ++i) {
      EXPECT_TRUE(approxEqual(got[i], c.expected[i])) << c.what << " #" << i << ": " << toString(got[i]);
    }
  }
}

TEST_F(StackViewTest, HiddenViewsTakeNoRoomAndSizesAreIntrinsic) {
  auto s = stack({{40, 10}, {30, 20}, {20, 5}}, LayoutAxis::vertical);
  s->setSpacing(4);
  EXPECT_EQ(s->intrinsicContentSize(), (Size{40, 10 + 4 + 20 + 4 + 5}));
  s->arrangedSubviews()[1]->setHidden(true);
  EXPECT_EQ(s->intrinsicContentSize(), (Size{40, 10 + 4 + 5}));
  s->setCustomSpacing(12, s->arrangedSubviews()[0].get());
  s->setLayoutMarginsRelativeArrangement(true);
  s->setLayoutMargins({1, 2, 3, 4});
  EXPECT_EQ(s->intrinsicContentSize(), (Size{40 + 6, 10 + 12 + 5 + 4}));
  s->setFrame({0, 0, 46, 31});
  s->setAlignment(StackAlignment::leading);
  s->layoutIfNeeded();
  EXPECT_EQ(s->arrangedSubviews()[0]->frame(), (Rect{2, 1, 40, 10}));
  EXPECT_EQ(s->arrangedSubviews()[2]->frame(), (Rect{2, 23, 20, 5}));
}

TEST_F(StackViewTest, RemovingKeepsOrDropsTheSubviewAsAsked) {
  auto s = stack({{10, 10}, {10, 10}});
  auto first = s->arrangedSubviews()[0];
  s->removeArrangedSubview(first.get());
  EXPECT_EQ(s->arrangedSubviews().size(), 1u);
  EXPECT_EQ(first->superview(), s.get());  // still a subview
  auto second = s->arrangedSubviews()[0];
  second->removeFromSuperview();
  EXPECT_TRUE(s->arrangedSubviews().empty());
  s->insertArrangedSubview(second, 5);
  s->insertArrangedSubview(first, 0);
  EXPECT_EQ(s->arrangedSubviews()[0], first);
}

TEST_F(StackViewTest, SizeConstraintsOfArrangedViewsWinOverTheirContent) {
  auto s = stack({{20, 10}});
  auto icon = std::make_shared<View>();
  s->addArrangedSubview(icon);
  setSize(*icon, {24, 24});
  auto label = s->arrangedSubviews()[0];
  label->widthAnchor().constraintEqualToConstant(50)->setActive(true);
  EXPECT_EQ(s->intrinsicContentSize(), (Size{74, 24}));
  s->setFrame({0, 0, 74, 24});
  s->setAlignment(StackAlignment::center);
  s->layoutIfNeeded();
  EXPECT_EQ(icon->frame(), (Rect{50, 0, 24, 24}));
  EXPECT_EQ(label->frame(), (Rect{0, 7, 50, 10}));
}

TEST_F(StackViewTest, AStackInConstraintsSizesItself) {
  auto container = std::make_shared<View>(Rect{0, 0, 300, 300});
  auto s = stack({{20, 10}, {30, 15}});
  s->setSpacing(5);
  container->addSubview(s);
  centerIn(*s, *container);
  container->layoutIfNeeded();
  EXPECT_EQ(s->frame(), (Rect{122.5, 142.5, 55, 15}));
}

}  // namespace
}  // namespace vx
