// The maker table view: deleting rows, and reordering by a long press and a
// drag with the edge auto-scroll, moved on the manual clock.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "MakerTestSupport.h"
#include "vx/ui/Haptics.h"
#include "vx/ui/TouchDispatcher.h"

namespace maker_test {
namespace {

using ::testing::ElementsAre;

TEST_F(MakerTableTest, DeletingTheOnlyRowOfASectionDeletesTheSectionToo) {
  setupGrid(3, 1);
  table_->vx_deleteRows({{1, 0}});
  drain();
  EXPECT_EQ(modelOrder(), "r0.0 | r2.0");
  EXPECT_EQ(table_->numberOfSections(), 2);
  EXPECT_EQ(table_->manager()->sectionWithName("s1"), nullptr);
  EXPECT_FALSE(driver_->isShowing("r1.0"));
  EXPECT_TRUE(driver_->isShowing("r2.0"));
}

TEST_F(MakerTableTest, DeletingRowsOfSeveralSectionsRemovesEachEmptiedSection) {
  setupGrid(4, 1);
  // Sections 1 and 2 both empty: removing 1 must not make the check of 2
  // look at what was section 3.
  table_->vx_deleteRows({{1, 0}, {2, 0}});
  drain();
  EXPECT_EQ(modelOrder(), "r0.0 | r3.0");
  EXPECT_EQ(table_->numberOfSections(), 2);
  EXPECT_TRUE(driver_->isShowing("r3.0"));
}

TEST_F(MakerTableTest, DeletingRowsFromTheHighestKeepsTheOthers) {
  setupGrid(1, 5);
  table_->vx_deleteRows({{0, 3}, {0, 1}});
  drain();
  EXPECT_EQ(modelOrder(), "r0.0 r0.2 r0.4");
  EXPECT_EQ(table_->numberOfRowsInSection(0), 3);
  EXPECT_TRUE(driver_->isShowing("r0.4"));
  EXPECT_FALSE(driver_->isShowing("r0.3"));
  // A row that is not on screen leaves the model all the same.
  setupGrid(1, 30);
  table_->vx_deleteRows({{0, 29}});
  drain();
  EXPECT_EQ(table_->manager()->sectionAtIndex(0)->items().size(), 29u);
  table_->reloadData();
  EXPECT_EQ(table_->numberOfRowsInSection(0), 29);
}

TEST_F(MakerTableTest, ADeleteBlockCanRemoveItsRowThroughTheTable) {
  table_->vx_setup([&](VXTableViewMaker& m) {
    m.section("s");
    for (const char* title : {"Keep", "Bin"}) {
      m.cell("probe")->rawModel(title)->isEditable(true)->editStyle(VXTableViewItemEditDelete)->deleteBlock(
          [this](const std::shared_ptr<VXTableViewItem>& item) { table_->vx_deleteRows({*item->indexPath()}); });
    }
  });
  drain();
  ASSERT_TRUE(table_->performSwipeAction({0, 1}, 0, true));
  drain();
  EXPECT_EQ(modelOrder(), "Keep");
  EXPECT_FALSE(driver_->isShowing("Bin"));
}

// Long press and drag, by hand, so the test decides when the clock moves.
class MakerDragTest : public MakerTableTest {
 protected:
  // Window point of the middle of a row.
  vx::Point rowPoint(int section, int row) {
    vx::Rect r = table_->rectForRowAtIndexPath({section, row});
    return table_->convertPointTo({r.midX(), r.midY()}, nullptr);
  }
  void press(vx::Point at) {
    touch_ = vx::TouchDispatcher::touchDown(window_, at);
    drain();
    driver_->wait(0.6);  // past the long press's half second
  }
  void moveTo(vx::Point to) {
    vx::TouchDispatcher::touchMove(touch_, to);
    drain();
  }
  void lift() {
    vx::TouchDispatcher::touchUp(touch_);
    drain();
  }
  double snapY() { return table_->snapView()->center().y; }

  vx::TouchRef touch_;
};

TEST_F(MakerDragTest, ALongPressBeginsADragOnlyWhenAllowed) {
  setupGrid(1, 3);
  table_->vx_addLongPress();
  ASSERT_TRUE(table_->recognizer());
  table_->setShouldStartBlock([] { return false; });
  press(rowPoint(0, 1));
  EXPECT_FALSE(table_->sourceIndex().has_value());
  EXPECT_FALSE(table_->snapView());
  EXPECT_FALSE(table_->edgeScrollTimer());
  lift();

  table_->setShouldStartBlock(nullptr);
  press(rowPoint(0, 1));
  EXPECT_EQ(table_->sourceIndex(), std::optional(vx::IndexPath{0, 1}));
  ASSERT_TRUE(table_->snapView());
  EXPECT_EQ(table_->snapView()->superview(), table_.get());
  EXPECT_TRUE(table_->edgeScrollTimer() && table_->edgeScrollTimer()->isScheduled());
  EXPECT_EQ(table_->snapView()->layer().shadowOpacity(), 0.3);
  EXPECT_EQ(table_->snapView()->transform(), vx::AffineTransform::makeScale(1.05, 1.05));
  EXPECT_EQ(probeAt(0, 1)->alpha(), 0) << "the row hides under its snapshot";
  EXPECT_THAT(vx::HapticRecorder::shared().descriptions(), ElementsAre("impact(medium)"));
  lift();
}

TEST_F(MakerDragTest, DraggingARowMovesItAndDroppingEndsOnceAfterTheSettle) {
  setupGrid(2, 3);
  table_->vx_addLongPress();
  int ended = 0;
  table_->setEndBlock([&] { ++ended; });
  press(rowPoint(0, 0));
  moveTo(rowPoint(0, 2));
  driver_->wait(1.0 / 60);
  EXPECT_EQ(modelOrder(), "r0.1 r0.2 r0.0 | r1.0 r1.1 r1.2");
  EXPECT_EQ(table_->sourceIndex(), std::optional(vx::IndexPath{0, 2}));
  // Across a section boundary too.
  moveTo(rowPoint(1, 1));
  driver_->wait(1.0 / 60);
  EXPECT_EQ(modelOrder(), "r0.1 r0.2 | r1.0 r0.0 r1.1 r1.2");
  // The finger drags the row, not the list.
  EXPECT_EQ(table_->contentOffset().y, 0);
  EXPECT_EQ(itemAt(1, 1)->indexPath(), std::optional(vx::IndexPath{1, 1}));
  EXPECT_FALSE(itemAt(1, 1)->isMoved());

  vx::Animation::setImmediate(false);
  lift();
  EXPECT_FALSE(table_->sourceIndex().has_value());
  EXPECT_FALSE(table_->edgeScrollTimer());
  EXPECT_EQ(ended, 0) << "not before the settle animation";
  driver_->wait(0.25);
  EXPECT_EQ(ended, 1);
  EXPECT_FALSE(table_->snapView());
  auto dropped = probeAt(1, 1);
  ASSERT_TRUE(dropped);
  EXPECT_EQ(dropped->alpha(), 1);
  EXPECT_EQ(dropped->textLabel()->text(), "r0.0");
  EXPECT_TRUE(driver_->isShowing("r0.0"));
  driver_->wait(1);
  EXPECT_EQ(ended, 1);
  auto haptics = vx::HapticRecorder::shared().descriptions();
  EXPECT_THAT(haptics, ElementsAre("impact(medium)", "impact(light)", "impact(light)", "impact(medium)"));
}

TEST_F(MakerDragTest, APressOutsideAnyRowStartsNoDragButStillEnds) {
  setupGrid(1, 2);
  table_->vx_addLongPress();
  int ended = 0;
  table_->setEndBlock([&] { ++ended; });
  press(table_->convertPointTo({100, 500}, nullptr));
  EXPECT_FALSE(table_->sourceIndex().has_value());
  EXPECT_FALSE(table_->edgeScrollTimer());
  lift();
  drain();
  EXPECT_EQ(ended, 1);
  EXPECT_EQ(modelOrder(), "r0.0 r0.1");
}

TEST_F(MakerDragTest, HoldingNearAnEdgeScrollsFasterTowardsTheEdge) {
  // 100 rows of 50: content 5000 high in a 600 high table.
  setupGrid(1, 100, 50);
  table_->setContentOffset({0, 2000}, false);
  drain();
  table_->vx_addLongPress();
  const double top = 2000;
  press(table_->convertPointTo({100, top + 300}, nullptr));
  ASSERT_TRUE(table_->sourceIndex());
  struct Case {
    double insideTop;  // snapshot centre below the visible top
    double step;       // scroll per frame
  };
  for (const Case& c : {Case{75, 10}, Case{0.5, 20 * 149.5 / 150}, Case{150, 0}, Case{300, 0}}) {
    SCOPED_TRACE(c.insideTop);
    table_->setContentOffset({0, top}, false);
    moveTo(table_->convertPointTo({100, top + c.insideTop}, nullptr));
    double before = table_->contentOffset().y;
    table_->vx_processEdgeScroll();
    EXPECT_NEAR(before - table_->contentOffset().y, c.step, 1e-9);
    EXPECT_NEAR(snapY(), top + c.insideTop - c.step, 1e-9);
  }
  // The bottom edge likewise, downwards.
  table_->setContentOffset({0, top}, false);
  moveTo(table_->convertPointTo({100, top + 600 - 75}, nullptr));
  table_->vx_processEdgeScroll();
  EXPECT_NEAR(table_->contentOffset().y, top + 10, 1e-9);
  lift();
}

TEST_F(MakerDragTest, NoScrollPastTheContentTopAndTheSnapshotStaysInTheContent) {
  setupGrid(1, 100, 50);
  table_->vx_addLongPress();
  press(rowPoint(0, 2));
  ASSERT_TRUE(table_->sourceIndex());
  moveTo(table_->convertPointTo({100, 10}, nullptr));
  for (int frame = 0; frame < 5; ++frame) table_->vx_processEdgeScroll();
  EXPECT_EQ(table_->contentOffset().y, 0);
  EXPECT_NEAR(snapY(), 10, 1e-9);

  // Driven by the display link: frames run while the clock moves, and the
  // snapshot never leaves the content while the table runs to its end.
  const double content = table_->contentSize().height;
  table_->setContentOffset({0, content - 600 - 40}, false);
  moveTo(table_->convertPointTo({100, content - 600 - 40 + 560}, nullptr));
  double half = table_->snapView()->frame().height() / 2;
  for (int i = 0; i < 120; ++i) {
    driver_->wait(1.0 / 60);
    ASSERT_LE(snapY(), content - half + 1e-9);
    ASSERT_GE(snapY(), half - 1e-9);
    // Never scrolled past the end of the content either.
    ASSERT_LE(table_->contentOffset().y, content - 600 + 1e-9);
  }
  EXPECT_NEAR(table_->contentOffset().y, content - 600, 1e-9);
  // Near the top the same: a fast step close to the edge stops at 0.
  table_->setContentOffset({0, 2}, false);
  moveTo(table_->convertPointTo({100, 12}, nullptr));
  table_->vx_processEdgeScroll();
  EXPECT_EQ(table_->contentOffset().y, 0);
  lift();
}

TEST_F(MakerDragTest, ACellReusedWhileDraggingIsNotLeftHidden) {
  setupGrid(1, 100, 50);
  table_->vx_addLongPress();
  press(rowPoint(0, 1));
  ASSERT_TRUE(table_->sourceIndex());
  // Let the table run down with the row held at the bottom edge, so the
  // dragged row's cell scrolls out and is reused.
  moveTo(table_->convertPointTo({100, 595}, nullptr));
  driver_->wait(2);
  for (const auto& cell : table_->visibleCells()) {
    auto ip = table_->indexPathForCell(*cell);
    ASSERT_TRUE(ip);
    EXPECT_EQ(cell->alpha(), *ip == *table_->sourceIndex() ? 0 : 1) << vx::toString(*ip);
  }
  lift();
}

}  // namespace
}  // namespace maker_test
