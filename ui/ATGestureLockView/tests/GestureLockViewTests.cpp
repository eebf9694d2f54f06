#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "ATGestureLockView/ATGestureLockView.h"
#include "VXOEMConfig_iOS/VXTheme.h"
#include "VXOEMConfig_iOS/VXThemeHelpers.h"
#include "vx/sys/Bundle.h"
#include "vx/sys/Clock.h"
#include "vx/sys/RunLoop.h"
#include "vx/ui/Animation.h"
#include "vx/ui/Application.h"
#include "vx/ui/Button.h"
#include "vx/ui/Renderer.h"
#include "vx/ui/Responder.h"
#include "vx/ui/Screen.h"
#include "vx/ui/TestDriver.h"
#include "vx/ui/TouchDispatcher.h"
#include "vx/ui/TraitCollection.h"
#include "vx/ui/Window.h"

namespace gesture_lock_test {

class Recorder : public ATGestureLockViewDelegate {
 public:
  explicit Recorder(unsigned answered = kATGestureLockAll) : answered_(answered) {}
  unsigned answeredGestureLockCallbacks() const override { return answered_; }
  void gestureLockViewDidBegin(ATGestureLockView&, const std::string& passcode) override {
    events.push_back("begin " + passcode);
  }
  void gestureLockViewDidEnd(ATGestureLockView&, const std::string& passcode) override {
    events.push_back("end " + passcode);
  }
  void gestureLockViewDidCanceled(ATGestureLockView&, const std::string& passcode) override {
    events.push_back("cancel " + passcode);
  }
  std::vector<std::string> events;

 private:
  unsigned answered_;
};

class GestureLockTest : public ::testing::Test {
 protected:
  void SetUp() override {
    clock_ = std::make_shared<vx::ManualClock>();
    vx::Clock::setShared(clock_);
    reset();
    window_ = std::make_shared<vx::Window>();
    window_->makeKeyAndVisible();
    pad_ = ATGestureLockView::vx_createLockViewWithDefaultConfig();
    window_->addSubview(pad_);
    recorder_ = std::make_shared<Recorder>();
    pad_->setDelegate(recorder_);
    driver_.runUntilIdle();
  }
  void TearDown() override {
    pad_.reset();
    window_.reset();
    reset();
    vx::Clock::setShared(nullptr);
  }
  static void reset() {
    vx::TouchDispatcher::resetForTesting();
    vx::Window::resetForTesting();
    vx::Application::resetForTesting();
    vx::Animation::resetForTesting();
    vx::Responder::resetFirstResponderForTesting();
    vx::Screen::main()->resetToDefaults();
    vx::TraitCollection::setCurrent(vx::TraitCollection::phoneDefault());
    VXTheme::resetForTesting();
    vx::RunLoop::main().resetForTesting();
  }

  // Centre of node i in window coordinates.
  vx::Point nodeCentre(std::size_t i) const {
    const auto& button = pad_->buttons().at(i);
    return button->convertPointTo({button->bounds().midX(), button->bounds().midY()}, nullptr);
  }
  // A finger drawn through the points, in small steps, then lifted.
  void drag(const std::vector<vx::Point>& points, bool lift = true) {
    finger_ = vx::TouchDispatcher::touchDown(window_, points.front());
    driver_.runUntilIdle();
    for (std::size_t i = 1; i < points.size(); ++i) {
      const vx::Point a = points[i - 1], b = points[i];
      for (int step = 1; step <= 6; ++step) {
        const double f = step / 6.0;
        vx::TouchDispatcher::touchMove(finger_, {a.x + (b.x - a.x) * f, a.y + (b.y - a.y) * f});
        driver_.wait(0.01);
      }
    }
    if (lift) {
      vx::TouchDispatcher::touchUp(finger_);
      driver_.runUntilIdle();
    }
  }
  void drawNodes(const std::vector<std::size_t>& nodes) {
    std::vector<vx::Point> points;
    for (auto n : nodes) points.push_back(nodeCentre(n));
    drag(points);
  }
  std::vector<std::size_t> states(bool highlighted) const {
    std::vector<std::size_t> found;
    for (std::size_t i = 0; i < pad_->buttons().size(); ++i) {
      const auto& b = pad_->buttons()[i];
      if (highlighted ? b->isHighlighted() : b->isSelected()) found.push_back(i);
    }
    return found;
  }
  vx::PixelColor pixel(vx::Point inPad) {
    vx::RenderOptions options;
    options.scale = 1;
    auto image = vx::renderView(*pad_, options);
    return image ? image->pixelAt(static_cast<int>(inPad.x), static_cast<int>(inPad.y)) : vx::PixelColor{};
  }

  std::shared_ptr<vx::ManualClock> clock_;
  std::shared_ptr<vx::Window> window_;
  std::shared_ptr<ATGestureLockView> pad_;
  std::shared_ptr<Recorder> recorder_;
  vx::TouchRef finger_;
  vx::TestDriver driver_;
};

TEST_F(GestureLockTest, FactoryPadSitsCentredWithThreeByThreeNodes) {
  EXPECT_EQ(pad_->frame(), (vx::Rect{62.5, 206, 250, 250}));
  pad_->layoutIfNeeded();
  ASSERT_EQ(pad_->buttons().size(), 9u);
  const double places[] = {0, 94, 188};
  for (std::size_t i = 0; i < 9; ++i) {
    const auto& b = pad_->buttons()[i];
    EXPECT_EQ(b->frame(), (vx::Rect{places[i % 3], places[i / 3], 62, 62})) << i;
    EXPECT_EQ(b->tag(), static_cast<int>(i) + 20);
    EXPECT_EQ(b->accessibilityIdentifier(), "gesture_password_button");
    EXPECT_FALSE(b->isUserInteractionEnabled());
    EXPECT_DOUBLE_EQ(b->layer().cornerRadius(), 31);
    EXPECT_TRUE(b->image(vx::ControlState::normal));
    EXPECT_TRUE(b->image(vx::ControlState::selected));
    EXPECT_TRUE(b->image(vx::ControlState::highlighted));
  }
  EXPECT_DOUBLE_EQ(pad_->lineWidth(), 1);
  const auto theme = VXTheme::theme();
  EXPECT_EQ(pad_->errorLineColor(), theme->M2());
  EXPECT_EQ(pad_->buttonSize(), (vx::Size{62, 62}));
  EXPECT_EQ(themeUIActionMap(*pad_).count("image"), 1u);
  EXPECT_EQ(driver_.findAll([](const vx::View& v) { return v.accessibilityIdentifier() == "gesture_password_button"; })
                .size(),
            9u);
}

TEST_F(GestureLockTest, ThemeActionPutsTheThemedImagesBackOnTheNodes) {
  auto replaced = vx::Image::withColor(vx::Color::green(), {10, 10});
  pad_->setNormalGestureNodeImage(replaced);
  EXPECT_EQ(pad_->buttons()[0]->image(vx::ControlState::normal), replaced);
  themeUIActionMap(*pad_).at("image")();
  EXPECT_NE(pad_->buttons()[0]->image(vx::ControlState::normal), replaced);
  EXPECT_EQ(pad_->buttons()[0]->backgroundColor(), VXTheme::theme()->B6());
}

TEST_F(GestureLockTest, DrawnPathsReportTheirPasscodes) {
  struct Case {
    const char* name;
    std::vector<std::size_t> nodes;
    std::vector<std::string> events;
  };
  const std::vector<Case> cases = {
      {"an L through five nodes", {0, 1, 2, 5, 8}, {"begin 0", "end 0,1,2,5,8"}},
      {"back over a chosen node", {0, 1, 0, 3}, {"begin 0", "end 0,1,3"}},
      {"one node", {4}, {"begin 4", "end 4"}},
      {"a diagonal", {6, 4, 2}, {"begin 6", "end 6,4,2"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    recorder_->events.clear();
    drawNodes(c.nodes);
    EXPECT_EQ(recorder_->events, c.events);
    // Back to idle.
    EXPECT_TRUE(pad_->selectedButtons().empty());
    EXPECT_TRUE(states(false).empty());
    EXPECT_EQ(pad_->trackedLocationInContentView(), (vx::Point{-1, -1}));
  }
}

TEST_F(GestureLockTest, PathsStartOnlyOnANode) {
  // Starting in a gap: the first node reached starts the path.
  const vx::Point gap{nodeCentre(0).x + 47, nodeCentre(0).y + 47};
  drag({gap, nodeCentre(4), nodeCentre(5)});
  EXPECT_EQ(recorder_->events, (std::vector<std::string>{"begin 4", "end 4,5"}));
  // A finger that never meets a node sends nothing.
  recorder_->events.clear();
  drag({gap, {gap.x + 4, gap.y}});
  EXPECT_TRUE(recorder_->events.empty());
}

TEST_F(GestureLockTest, LineFollowsTheFingerOnlyInsideThePad) {
  drag({nodeCentre(0), nodeCentre(1)}, false);
  EXPECT_EQ(pad_->trackedLocationInContentView(), (vx::Point{125, 31}));
  EXPECT_EQ(states(false), (std::vector<std::size_t>{0, 1}));
  // Outside the pad the loose end stays at the last inside position.
  vx::TouchDispatcher::touchMove(finger_, {nodeCentre(1).x, 100});
  driver_.runUntilIdle();
  EXPECT_EQ(pad_->trackedLocationInContentView(), (vx::Point{125, 31}));
  // The line is drawn between the node centres in the line colour.
  pad_->setLineWidth(10);
  pad_->setLineColor(vx::Color::red());
  const auto between = pixel({62, 31});
  EXPECT_GT(between.r, 200);
  EXPECT_LT(between.g, 50);
  vx::TouchDispatcher::touchUp(finger_);
  driver_.runUntilIdle();
  EXPECT_EQ(recorder_->events.back(), "end 0,1");
  EXPECT_EQ(pixel({62, 31}).a, 0);
}

TEST_F(GestureLockTest, LooseEndIsDrawnWhereTheFingerIsWithContentInsets) {
  pad_->setContentInsets({20, 20, 20, 20});
  pad_->setNeedsLayout();
  pad_->layoutIfNeeded();
  pad_->setLineWidth(6);
  pad_->setLineColor(vx::Color::red());
  // Node 0 sits at (20, 20) in the pad, node 1 12 points right of it; the
  // finger stops level with node 0, in the gap between the two.
  const vx::Point start = nodeCentre(0);
  drag({start, {start.x + 37, start.y}}, false);
  EXPECT_EQ(pad_->trackedLocationInContentView(), (vx::Point{68, 31}));
  // The line runs from the node's centre (51, 51) to the finger (88, 51)
  // in the pad's coordinates, not 20 points up and left of it.
  EXPECT_GT(pixel({85, 51}).r, 200);
  EXPECT_EQ(pixel({85, 31}).a, 0);
  vx::TouchDispatcher::touchUp(finger_);
  driver_.runUntilIdle();
  EXPECT_EQ(recorder_->events, (std::vector<std::string>{"begin 0", "end 0"}));
}

TEST_F(GestureLockTest, RejectedPasscodeShowsInErrorColoursForOneSecond) {
  drawNodes({0, 4, 8});
  ASSERT_EQ(recorder_->events.back(), "end 0,4,8");
  pad_->setLineWidth(10);
  pad_->setErrorLineColor(vx::Color::red());
  pad_->setLineColor(vx::Color::blue());
  pad_->showErrorView("0,4,8");
  EXPECT_TRUE(pad_->isErrorView());
  EXPECT_EQ(states(true), (std::vector<std::size_t>{0, 4, 8}));
  EXPECT_TRUE(states(false).empty());
  const auto diagonal = pixel({78, 78});
  EXPECT_GT(diagonal.r, 200);
  EXPECT_LT(diagonal.b, 50);

  // New paths are ignored while the error shows.
  recorder_->events.clear();
  drawNodes({2, 5});
  EXPECT_TRUE(recorder_->events.empty());
  EXPECT_EQ(states(true), (std::vector<std::size_t>{0, 4, 8}));

  driver_.wait(0.9);
  EXPECT_TRUE(pad_->isErrorView());
  driver_.wait(0.15);
  EXPECT_FALSE(pad_->isErrorView());
  EXPECT_TRUE(states(true).empty());
  EXPECT_TRUE(pad_->selectedButtons().empty());
  EXPECT_EQ(recorder_->events, (std::vector<std::string>{"cancel 0,4,8"}));
  EXPECT_EQ(pixel({78, 78}).a, 0);
  // Usable again.
  drawNodes({2, 5});
  EXPECT_EQ(recorder_->events.back(), "end 2,5");
}

TEST_F(GestureLockTest, CancelledTouchesReportTheirPathEvenDuringAnError) {
  drag({nodeCentre(3), nodeCentre(4)}, false);
  vx::TouchDispatcher::touchCancel(finger_);
  driver_.runUntilIdle();
  EXPECT_EQ(recorder_->events, (std::vector<std::string>{"begin 3", "cancel 3,4"}));
  // A passcode naming no node of the pad shows only the nodes it names.
  pad_->showErrorView("1,x,42,2");
  EXPECT_EQ(states(true), (std::vector<std::size_t>{1, 2}));
  recorder_->events.clear();
  pad_->touchesCancelled({}, nullptr);
  EXPECT_EQ(recorder_->events, (std::vector<std::string>{"cancel 1,2"}));
  EXPECT_TRUE(states(true).empty());
}

TEST_F(GestureLockTest, OnlyAnsweredCallbacksAreSent) {
  struct Case {
    unsigned answered;
    std::vector<std::string> events;
  };
  const std::vector<Case> cases = {
      {0, {}},
      {kATGestureLockEnd, {"end 0,1"}},
      {kATGestureLockBegin | kATGestureLockCancel, {"begin 0", "cancel 0,1"}},
  };
  for (const auto& c : cases) {
    auto recorder = std::make_shared<Recorder>(c.answered);
    pad_->setDelegate(recorder);
    drawNodes({0, 1});
    pad_->showErrorView("0,1");
    driver_.wait(1.1);
    EXPECT_EQ(recorder->events, c.events) << c.answered;
    // The pad still draws and clears its paths without a listener.
    EXPECT_TRUE(pad_->selectedButtons().empty());
  }
}

TEST_F(GestureLockTest, ImageSettersGrowTheNodesAndIgnoreRepeats) {
  auto small = vx::Image::withColor(vx::Color::gray(), {40, 40});
  auto large = vx::Image::withColor(vx::Color::gray(), {80, 70});
  pad_->setSelectedGestureNodeImage(large);
  EXPECT_EQ(pad_->buttonSize(), (vx::Size{80, 70}));
  pad_->setErrorGestureNodeImage(small);
  EXPECT_EQ(pad_->buttonSize(), (vx::Size{80, 70}));
  EXPECT_EQ(pad_->buttons()[3]->image(vx::ControlState::highlighted), small);
  // The same image again leaves the nodes alone.
  auto other = vx::Image::withColor(vx::Color::red(), {1, 1});
  pad_->buttons()[3]->setImage(other, vx::ControlState::highlighted);
  pad_->setErrorGestureNodeImage(small);
  EXPECT_EQ(pad_->buttons()[3]->image(vx::ControlState::highlighted), other);
  EXPECT_EQ(pad_->errorGestureNodeImage(), small);
  // The new size takes effect at the next layout.
  pad_->setNeedsLayout();
  pad_->layoutIfNeeded();
  EXPECT_EQ(pad_->buttons()[8]->frame().size, (vx::Size{80, 70}));
  EXPECT_DOUBLE_EQ(pad_->buttons()[8]->frame().origin.x, 170);
}

TEST_F(GestureLockTest, NodeCountAndRowsRebuildAndLayOutSafely) {
  auto first = pad_->buttons()[0];
  pad_->setNumberOfGestureNodes(9);
  EXPECT_EQ(pad_->buttons()[0], first);
  pad_->setNumberOfGestureNodes(4);
  pad_->setGestureNodesPerRow(2);
  pad_->layoutIfNeeded();
  ASSERT_EQ(pad_->buttons().size(), 4u);
  EXPECT_EQ(first->superview(), nullptr);
  EXPECT_EQ(pad_->buttons()[3]->frame(), (vx::Rect{188, 188, 62, 62}));
  EXPECT_EQ(pad_->buttons()[3]->tag(), 23);
  EXPECT_TRUE(pad_->buttons()[3]->image(vx::ControlState::normal));
  // Single column, single row and no columns lay out without dividing by
  // zero.
  for (std::size_t perRow : {std::size_t{1}, std::size_t{4}, std::size_t{0}}) {
    pad_->setGestureNodesPerRow(perRow);
    pad_->layoutIfNeeded();
    for (const auto& b : pad_->buttons()) {
      EXPECT_TRUE(std::isfinite(b->frame().origin.x) && std::isfinite(b->frame().origin.y)) << perRow;
    }
  }
  pad_->setGestureNodesPerRow(1);
  pad_->layoutIfNeeded();
  EXPECT_EQ(pad_->buttons()[1]->frame().origin, (vx::Point{0, 62}));
  // Insets are only stored; they apply at the next layout.
  pad_->setContentInsets({10, 20, 10, 20});
  EXPECT_EQ(pad_->contentView()->frame(), (vx::Rect{0, 0, 250, 250}));
  pad_->setNeedsLayout();
  pad_->layoutIfNeeded();
  EXPECT_EQ(pad_->contentView()->frame(), (vx::Rect{20, 10, 210, 230}));
}

TEST_F(GestureLockTest, ErrorEndOfAReleasedPadTouchesNothing) {
  auto pad = std::make_shared<ATGestureLockView>(vx::Rect{0, 0, 250, 250});
  auto recorder = std::make_shared<Recorder>();
  pad->setDelegate(recorder);
  pad->showErrorView("0");
  pad.reset();
  driver_.wait(1.5);
  EXPECT_TRUE(recorder->events.empty());
  EXPECT_EQ(ATGestureLockView::imageWithColor(vx::Color::red(), {3, 2})->size(), (vx::Size{3, 2}));
}

// The pad as the application shows it: its node pictures come from the
// packaged main bundle the build draws.
class PackagedGestureLockTest : public GestureLockTest {
 protected:
  void SetUp() override {
    vx::Bundle::resetForTesting();
    vx::Bundle::setMainBundlePath(VX_PACKAGED_RESOURCES_DIR);
    GestureLockTest::SetUp();
  }
  void TearDown() override {
    GestureLockTest::TearDown();
    vx::Bundle::setMainBundlePath({});
    vx::Bundle::resetForTesting();
  }
  // Pixels of a node in a rendering of the pad, between two distances (in
  // points) from its centre, that differ from the node's own background
  // (taken between the dot and the ring).
  static int drawnPixels(const vx::Image& rendering, const vx::Button& node, double scale, double from, double to) {
    const vx::Rect box = node.frame();
    const vx::PixelColor background =
        rendering.pixelAt(static_cast<int>(box.midX() * scale), static_cast<int>((box.midY() - 20) * scale));
    int drawn = 0;
    for (int y = static_cast<int>(box.minY() * scale); y < static_cast<int>(box.maxY() * scale); ++y) {
      for (int x = static_cast<int>(box.minX() * scale); x < static_cast<int>(box.maxX() * scale); ++x) {
        const double distance = std::hypot((x + 0.5) / scale - box.midX(), (y + 0.5) / scale - box.midY());
        if (distance >= from && distance < to && rendering.pixelAt(x, y) != background) ++drawn;
      }
    }
    return drawn;
  }
};

TEST_F(PackagedGestureLockTest, NodesShowThePackagedPictures) {
  // The nodes carry the bundle's pictures in the theme's colours, not the
  // stand-in drawn when the bundle is missing: the same shape, pixel by pixel.
  struct Node {
    const char* picture;
    vx::ImageRef shown;
  };
  const Node nodes[] = {
      {"ATGestureLockView.bundle/gesture_node_normal", pad_->normalGestureNodeImage()},
      {"ATGestureLockView.bundle/gesture_node_selected_gray_dark", pad_->selectedGestureNodeImage()},
      {"ATGestureLockView.bundle/gesture_node_selected_gray_dark", pad_->errorGestureNodeImage()},
  };
  for (const auto& node : nodes) {
    SCOPED_TRACE(node.picture);
    auto packaged = vx::Image::imageNamed(node.picture, VX_PACKAGED_RESOURCES_DIR);
    ASSERT_TRUE(packaged);
    ASSERT_TRUE(node.shown);
    ASSERT_EQ(node.shown->pixelWidth(), packaged->pixelWidth());
    ASSERT_EQ(node.shown->pixelHeight(), packaged->pixelHeight());
    int differing = 0;
    for (int y = 0; y < packaged->pixelHeight(); ++y) {
      for (int x = 0; x < packaged->pixelWidth(); ++x) {
        // The theme's colour may be translucent: compare where the shape
        // is drawn, not how strongly.
        const int shown = node.shown->pixelAt(x, y).a, drawn = packaged->pixelAt(x, y).a;
        if ((drawn > 128 && shown == 0) || (drawn == 0 && shown != 0)) ++differing;
      }
    }
    EXPECT_EQ(differing, 0);
  }

  // Drawn on the pad: a touched node shows the ring and its dot, the others
  // the ring with an empty middle.
  drag({nodeCentre(4)}, false);
  ASSERT_EQ(states(false), (std::vector<std::size_t>{4}));
  const double scale = 3;
  vx::RenderOptions options;
  options.scale = scale;
  auto rendering = vx::renderView(*pad_->contentView(), options);
  ASSERT_TRUE(rendering);
  const auto& touched = *pad_->buttons()[4];
  const auto& untouched = *pad_->buttons()[0];
  for (const auto* node : {&touched, &untouched}) {
    EXPECT_GT(drawnPixels(*rendering, *node, scale, 28, 30), 0) << "the ring of node " << node->tag();
  }
  EXPECT_GT(drawnPixels(*rendering, touched, scale, 0, 9), 0) << "the dot of the touched node";
  EXPECT_EQ(drawnPixels(*rendering, untouched, scale, 0, 26), 0) << "an untouched node is empty inside";
  vx::TouchDispatcher::touchUp(finger_);
  driver_.runUntilIdle();
}

}  // namespace gesture_lock_test
