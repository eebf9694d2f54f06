// The animated pull-to-refresh header, on a scroll view in a shown window,
// with the packaged animations in a bundle of the test's own.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "SourceResources.h"
#include "VXOEMConfig_iOS/VXTheme.h"
#include "VXSmartBusinessLibrary/UIView+VXBusinessCategories.h"
#include "VXSmartBusinessLibrary/VXSmartRefreshHeader.h"
#include "VXSmartBusinessLibrary/ZDBaseTableViewController.h"
#include "VXUIKit/VXHapticFeedback.h"
#include "vx/sys/ApplicationState.h"
#include "vx/sys/Bundle.h"
#include "vx/sys/Clock.h"
#include "vx/sys/NotificationCenter.h"
#include "vx/sys/RunLoop.h"
#include "vx/sys/Sandbox.h"
#include "vx/sys/UserDefaults.h"
#include "vx/ui/Animation.h"
#include "vx/ui/Application.h"
#include "vx/ui/Haptics.h"
#include "vx/ui/ScrollView.h"
#include "vx/ui/Screen.h"
#include "vx/ui/TraitCollection.h"
#include "vx/ui/Window.h"

namespace refresh_header_test {
namespace {

namespace fs = std::filesystem;
using State = vx::RefreshState;

fs::path packagedAnimations() {
  return business_test::sourceResources() / "VXSmartBusinessLibrary/VXSmartBusinessLibraryRes.bundle/VXSmartRefreshHeader";
}

class RefreshHeaderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    sandbox_ = std::make_unique<vx::TemporarySandbox>();
    bundle_ = sandbox_->root() / "app";
    animations_ = bundle_ / "VXSmartBusinessLibrary/VXSmartBusinessLibraryRes.bundle/VXSmartRefreshHeader";
    fs::create_directories(animations_);
    for (const auto& entry : fs::directory_iterator(packagedAnimations())) {
      fs::copy_file(entry.path(), animations_ / entry.path().filename());
    }
    std::ofstream(bundle_ / "custom.json") << R"({"is_darkMode_support":true})";
    clock_ = std::make_shared<vx::ManualClock>();
    vx::Clock::setShared(clock_);
    reset();
    window_ = std::make_shared<vx::Window>();
    window_->makeKeyAndVisible();
    list_ = std::make_shared<vx::ScrollView>(vx::Rect{0, 100, 375, 600});
    list_->setContentSize({375, 2000});
    window_->addSubview(list_);
    header_ = std::make_shared<VXSmartRefreshHeader>();
    list_->setRefreshControl(header_);
    drain();
  }
  void TearDown() override {
    header_.reset();
    list_.reset();
    window_.reset();
    reset();
    vx::Clock::setShared(nullptr);
    sandbox_.reset();
  }
  void reset() {
    VXTheme::resetForTesting();
    vx::Window::resetForTesting();
    vx::Application::resetForTesting();
    vx::Animation::resetForTesting();
    vx::Screen::main()->resetToDefaults();
    vx::TraitCollection::setCurrent(vx::TraitCollection::phoneDefault());
    vx::RunLoop::main().resetForTesting();
    vx::UserDefaults::resetForTesting();
    vx::Bundle::resetForTesting();
    vx::Bundle::setMainBundlePath(bundle_.string());
    vx::HapticRecorder::shared().clear();
    VXHapticFeedback::resetForTesting();
  }
  void drain() { vx::RunLoop::main().runUntilIdle(); }
  void advance(double seconds) { vx::RunLoop::main().advance(vx::durationFromSeconds(seconds)); }

  std::unique_ptr<vx::TemporarySandbox> sandbox_;
  fs::path bundle_;
  fs::path animations_;
  std::shared_ptr<vx::ManualClock> clock_;
  std::shared_ptr<vx::Window> window_;
  std::shared_ptr<vx::ScrollView> list_;
  std::shared_ptr<VXSmartRefreshHeader> header_;
};

TEST_F(RefreshHeaderTest, IsBuiltWithBothAnimationsOfTheLightTheme) {
  EXPECT_EQ(header_->height(), 60);
  EXPECT_EQ(header_->lottieView()->animationName(), "VXSmartRefreshHeader/fresh");
  EXPECT_EQ(header_->pullView()->animationName(), "VXSmartRefreshHeader/load");
  EXPECT_TRUE(header_->lottieView()->isAnimationLoaded());
  EXPECT_TRUE(header_->pullView()->isAnimationLoaded());
  EXPECT_TRUE(header_->lottieView()->isHidden());
  EXPECT_FALSE(header_->pullView()->isHidden());
  EXPECT_EQ(header_->lottieView()->animationSpeed(), 0.8);
  EXPECT_EQ(header_->pullView()->animationSpeed(), 1);
  EXPECT_EQ(header_->lottieView()->alpha(), 0.5);
  header_->layoutIfNeeded();
  EXPECT_EQ(header_->animationView()->frame().size, (vx::Size{36, 50}));
  EXPECT_EQ(header_->animationView()->center(),
            (vx::Point{header_->bounds().width() / 2, header_->bounds().height() / 2}));
  EXPECT_EQ(header_->pullView()->frame(), (vx::Rect{0, 0, 36, 50}));
}

TEST_F(RefreshHeaderTest, PullingScrubsTheLoadAnimationByTheAbsoluteOffset) {
  struct Case {
    double offset;
    double progress;
  };
  for (const Case& c : {Case{0, 0}, Case{-30, 0}, Case{-45, 0.5}, Case{-60, 1}, Case{-90, 1}, Case{-20, 0}}) {
    SCOPED_TRACE(c.offset);
    list_->setContentOffset({0, c.offset});
    EXPECT_NEAR(header_->pullView()->currentProgress(), c.progress, 1e-9);
  }
  // Below -30 the load animation is the one shown.
  header_->lottieView()->setHidden(false);
  list_->setContentOffset({0, -40});
  EXPECT_TRUE(header_->lottieView()->isHidden());
  EXPECT_FALSE(header_->pullView()->isHidden());
  // While refreshing the pull no longer scrubs.
  header_->beginRefreshing();
  list_->setContentOffset({0, -45});
  EXPECT_NE(header_->pullView()->currentProgress(), 0.5);
}

TEST_F(RefreshHeaderTest, RefreshingLoopsTheMiddleOfTheFreshAnimation) {
  header_->beginRefreshing();
  EXPECT_EQ(header_->state(), State::refreshing);
  EXPECT_FALSE(header_->lottieView()->isHidden());
  EXPECT_TRUE(header_->pullView()->isHidden());
  EXPECT_TRUE(header_->lottieView()->loopAnimation());
  EXPECT_TRUE(header_->lottieView()->isAnimationPlaying());
  double lowest = 1, highest = 0;
  for (int frame = 0; frame < 600; ++frame) {
    advance(1.0 / 60);
    lowest = std::min(lowest, header_->lottieView()->currentProgress());
    highest = std::max(highest, header_->lottieView()->currentProgress());
  }
  EXPECT_GE(lowest, 0.19 - 1e-9);
  EXPECT_LE(highest, 0.59 + 1e-9);
  EXPECT_GT(highest - lowest, 0.3) << "it runs over the segment";
}

TEST_F(RefreshHeaderTest, ANormalEndPlaysOutThenClosesAMomentLater) {
  header_->beginRefreshing();
  advance(0.5);
  header_->endRefreshing();
  drain();
  EXPECT_EQ(header_->state(), State::refreshing) << "the list keeps the header in view meanwhile";
  EXPECT_FALSE(header_->lottieView()->loopAnimation());
  // The fresh animation lasts 2.5 s at speed 1, so the rest of it at 0.8 is
  // well under 3 s; then 0.6 s more.
  const double rest = (1 - header_->lottieView()->currentProgress()) * header_->lottieView()->duration() / 0.8;
  advance(rest + 0.1);
  EXPECT_EQ(header_->lottieView()->currentProgress(), 1);
  EXPECT_FALSE(header_->lottieView()->isAnimationPlaying());
  EXPECT_EQ(header_->state(), State::refreshing);
  advance(0.45);
  EXPECT_EQ(header_->state(), State::refreshing);
  advance(0.1);
  EXPECT_EQ(header_->state(), State::idle);
}

TEST_F(RefreshHeaderTest, AnErrorEndClosesAtOnceAndTheNextRefreshEndsNormally) {
  header_->beginRefreshing();
  endRefreshingWithError(header_);
  EXPECT_TRUE(isError(*header_));
  drain();
  EXPECT_EQ(header_->state(), State::idle);
  EXPECT_FALSE(header_->lottieView()->isAnimationPlaying());

  header_->beginRefreshing();
  header_->endRefreshing();
  EXPECT_FALSE(isError(*header_));
  drain();
  EXPECT_EQ(header_->state(), State::refreshing);
  advance(4);
  EXPECT_EQ(header_->state(), State::idle);
}

TEST_F(RefreshHeaderTest, ANewRefreshDuringTheCloseIsNotClosedByIt) {
  header_->beginRefreshing();
  header_->endRefreshing();
  advance(3.2);  // the finishing animation is over, the close not yet due
  header_->setState(State::idle);
  header_->setState(State::refreshing);
  ASSERT_EQ(header_->state(), State::refreshing);
  advance(1);
  EXPECT_EQ(header_->state(), State::refreshing);
  EXPECT_TRUE(header_->lottieView()->isAnimationPlaying());
}

TEST_F(RefreshHeaderTest, PullingAndWillRefreshResetTheFreshAnimation) {
  header_->lottieView()->setCurrentProgress(0.4);
  header_->setState(State::pulling);
  EXPECT_EQ(header_->lottieView()->currentProgress(), 0);
  EXPECT_THAT(vx::HapticRecorder::shared().descriptions(), ::testing::ElementsAre("impact(light)"));
  header_->setState(State::pulling);  // no change, no second impact
  EXPECT_EQ(vx::HapticRecorder::shared().events().size(), 1u);
  header_->lottieView()->setCurrentProgress(0.4);
  header_->setState(State::willRefresh);
  EXPECT_EQ(header_->lottieView()->currentProgress(), 0);
  header_->setState(State::noMoreData);
  EXPECT_EQ(header_->state(), State::noMoreData);
}

TEST_F(RefreshHeaderTest, ComingBackToTheForegroundRestartsOnlyARunningLoop) {
  vx::NotificationCenter::defaultCenter().post(vx::kApplicationWillEnterForegroundNotification);
  EXPECT_FALSE(header_->lottieView()->isAnimationPlaying());

  header_->beginRefreshing();
  advance(0.7);
  ASSERT_GT(header_->lottieView()->currentProgress(), 0.25);
  vx::NotificationCenter::defaultCenter().post(vx::kApplicationWillEnterForegroundNotification);
  EXPECT_NEAR(header_->lottieView()->currentProgress(), 0.19, 1e-9);
  EXPECT_TRUE(header_->lottieView()->isAnimationPlaying());
}

TEST_F(RefreshHeaderTest, AThemeChangeSwapsBothAnimationsToTheOtherVariant) {
  VXThemeManager::shareInstance()->changeThemePattern(VXThemePatternDark);
  EXPECT_EQ(header_->lottieView()->animationName(), "VXSmartRefreshHeader/fresh_white");
  EXPECT_EQ(header_->pullView()->animationName(), "VXSmartRefreshHeader/load_white");
  EXPECT_TRUE(header_->pullView()->isAnimationLoaded());
  // A header made under the dark theme starts with the dark variants.
  auto second = std::make_shared<VXSmartRefreshHeader>();
  EXPECT_EQ(second->lottieView()->animationName(), "VXSmartRefreshHeader/fresh_white");
  VXThemeManager::shareInstance()->changeThemePattern(VXThemePatternLight);
  EXPECT_EQ(header_->lottieView()->animationName(), "VXSmartRefreshHeader/fresh");
  EXPECT_EQ(second->pullView()->animationName(), "VXSmartRefreshHeader/load");
}

TEST_F(RefreshHeaderTest, UnreadableAnimationsStillPlayForTheirFallbackTime) {
  struct Case {
    const char* name;
    const char* contents;  // null: no file
  };
  for (const Case& c : {Case{"missing", nullptr}, Case{"garbage", "{not json"}, Case{"list", "[1, 2]"},
                        Case{"noframes", R"({"fr": 30, "ip": 10, "op": 10})"},
                        Case{"norate", R"({"fr": 0, "ip": 0, "op": 10})"}}) {
    SCOPED_TRACE(c.name);
    if (c.contents) std::ofstream(animations_ / (std::string(c.name) + ".json")) << c.contents;
    auto view = VXVectorAnimationView::animationNamed(std::string("VXSmartRefreshHeader/") + c.name,
                                                      VXSmartRefreshHeader::resourceBundlePath());
    EXPECT_FALSE(view->isAnimationLoaded());
    EXPECT_EQ(view->duration(), VXVectorAnimationView::kFallbackDuration);
    std::vector<bool> done;
    view->playFromProgress(0, 1, [&](bool finished) { done.push_back(finished); });
    advance(1.1);
    EXPECT_EQ(done, std::vector<bool>{true});
  }
}

TEST_F(RefreshHeaderTest, APlayCutShortTellsItsCompletion) {
  auto view = header_->pullView();
  std::vector<bool> done;
  view->playFromProgress(0, 1, [&](bool finished) { done.push_back(finished); });
  advance(0.2);
  view->playFromProgress(1, 0, [&](bool finished) { done.push_back(finished); });
  advance(0.1);
  EXPECT_LT(view->currentProgress(), 1);
  view->pause();
  EXPECT_EQ(done, (std::vector<bool>{false, false}));
  EXPECT_FALSE(view->isAnimationPlaying());
}

// A list screen that takes the animated header as its refresh view.
class RefreshingRowsScreen : public ZDBaseTableViewController {
 public:
  explicit RefreshingRowsScreen(std::shared_ptr<VXSmartRefreshHeader> header) {
    setCustomRefreshView(std::move(header));
  }
  bool showInfinite() override { return false; }
  void reload() override { ++reloads; }
  void viewDidLoad() override {
    ZDBaseTableViewController::viewDidLoad();
    tableView()->setFrame(view()->bounds());
    view()->addSubview(tableView());
    // A custom header is wired by the screen that made it.
    std::weak_ptr<RefreshingRowsScreen> weakSelf = std::static_pointer_cast<RefreshingRowsScreen>(shared_from_this());
    customRefreshView()->setRefreshingAction([weakSelf] {
      if (auto self = weakSelf.lock()) self->reload();
    });
  }
  int numberOfRowsInSection(vx::TableView&, int) override { return 30; }
  std::shared_ptr<vx::TableViewCell> cellForRowAtIndexPath(vx::TableView&, const vx::IndexPath& indexPath) override {
    auto cell = std::make_shared<vx::TableViewCell>(vx::TableViewCellStyle::defaultStyle, "row");
    cell->textLabel()->setText("Row " + std::to_string(indexPath.row));
    return cell;
  }
  int reloads = 0;
};

TEST_F(RefreshHeaderTest, AListScreenPulledByAPersonRefreshesThroughTheHeader) {
  auto header = std::make_shared<VXSmartRefreshHeader>();
  auto screen = std::make_shared<RefreshingRowsScreen>(header);
  window_->setRootViewController(screen);
  drain();
  window_->layoutIfNeeded();
  ASSERT_EQ(screen->tableView()->refreshControl(), header);
  vx::HapticRecorder::shared().clear();

  // Pulled down past the header and let go.
  ASSERT_TRUE(screen->tableView()->simulateDrag({187, 200}, {187, 500}));
  drain();
  advance(0.4);
  EXPECT_EQ(screen->reloads, 1);
  EXPECT_EQ(header->state(), State::refreshing);
  EXPECT_FALSE(header->lottieView()->isHidden());
  EXPECT_TRUE(header->pullView()->isHidden());
  EXPECT_THAT(vx::HapticRecorder::shared().descriptions(), ::testing::Contains("impact(light)"));

  // The load ends: the header plays out, then closes.
  screen->stopPullToRefreshAnimation();
  drain();
  EXPECT_EQ(header->state(), State::refreshing);
  advance(4);
  EXPECT_EQ(header->state(), State::idle);
  EXPECT_FALSE(header->lottieView()->isAnimationPlaying());
}

}  // namespace
}  // namespace refresh_header_test
