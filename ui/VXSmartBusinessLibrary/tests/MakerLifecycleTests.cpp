// Who holds whom in a maker table, what the base cell does with the
// table's editing controls, and sections that edit status must not lose.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "MakerTestSupport.h"
#include "VXOEMConfig_iOS/VXTheme.h"
#include "VXOEMConfig_iOS/VXThemeHelpers.h"
#include "vx/ui/Image.h"
#include "vx/ui/ImageView.h"
#include "vx/ui/Renderer.h"
#include "vx/ui/TouchDispatcher.h"

namespace maker_test {
namespace {

// Stand-ins for editing controls a platform builds as subviews of a cell.
class MakerFakeEditControl : public vx::View {
  VX_DECLARE_CLASS(MakerFakeEditControl, vx::View)
};
class MakerFakeReorderControl : public vx::View {
  VX_DECLARE_CLASS(MakerFakeReorderControl, vx::View)
};

TEST_F(MakerTableTest, TheBaseCellNamesEditingControlsAndTintsTheGrip) {
  setupGrid(1, 1);
  auto cell = probeAt(0, 0);
  ASSERT_TRUE(cell);
  auto edit = std::make_shared<MakerFakeEditControl>();
  auto reorder = std::make_shared<MakerFakeReorderControl>();
  auto grip = std::make_shared<vx::ImageView>(vx::Image::withColor(vx::Color::rgba(1, 0, 0), {4, 4}));
  reorder->addSubview(grip);
  auto other = std::make_shared<vx::View>();
  other->setAccessibilityIdentifier("mine");
  for (const auto& view : std::vector<std::shared_ptr<vx::View>>{edit, reorder, other}) cell->addSubview(view);
  cell->cellWillAppear();
  EXPECT_EQ(edit->accessibilityIdentifier(), "vx_edit");
  EXPECT_FALSE(edit->isAccessibilityElement());
  EXPECT_EQ(reorder->accessibilityIdentifier(), "vx_reorder");
  EXPECT_TRUE(reorder->isAccessibilityElement());
  EXPECT_EQ(grip->image()->renderingMode(), vx::ImageRenderingMode::AlwaysTemplate);
  EXPECT_EQ(grip->tintColor().resolvedColor(), N6(VXTheme::theme()->B6()).resolvedColor());
  EXPECT_EQ(other->accessibilityIdentifier(), "mine");
}

TEST_F(MakerTableTest, CellsWearTheThemeAndTheirSelectedBackground) {
  setupGrid(1, 1);
  auto cell = probeAt(0, 0);
  ASSERT_TRUE(cell);
  const auto theme = VXTheme::theme();
  EXPECT_EQ(cell->backgroundColor().resolvedColor(), theme->list_cell_bg_color().resolvedColor());
  EXPECT_EQ(cell->contentView()->backgroundColor(), vx::Color::clear());
  ASSERT_TRUE(cell->selectedBackgroundView());
  EXPECT_EQ(cell->selectedBackgroundView()->backgroundColor().resolvedColor(),
            vx_highlyColor(theme->list_cell_bg_color()).resolvedColor());
  // The table itself: the maker look.
  EXPECT_EQ(table_->separatorStyle(), vx::TableViewCellSeparatorStyle::none);
  EXPECT_FALSE(table_->showsVerticalScrollIndicator());
  EXPECT_EQ(table_->estimatedRowHeight(), 0);
  EXPECT_EQ(table_->backgroundColor().resolvedColor(), theme->app_bg_color().resolvedColor());
  EXPECT_TRUE(table_->tableFooterView());
}

TEST_F(MakerTableTest, ATableWithItsRowsGoesAwayWhenTheScreenLetsGo) {
  std::weak_ptr<VXMakerTableView> weakTable = table_;
  std::weak_ptr<VXTableViewManager> weakManager = table_->manager();
  std::weak_ptr<VXTableViewItem> weakRow;
  std::weak_ptr<VXMakerTableViewCell> weakCell;
  table_->vx_setup([&](VXTableViewMaker& m) {
    m.section("s");
    // A block that refers to the table weakly, as screens write them.
    std::weak_ptr<VXMakerTableView> screenTable = table_;
    m.cell("probe")->rawModel("Row")->deleteBlock([screenTable](const std::shared_ptr<VXTableViewItem>& item) {
      if (auto table = screenTable.lock()) table->vx_deleteRows({*item->indexPath()});
    });
  });
  table_->vx_addLongPress();
  drain();
  weakRow = itemAt(0, 0);
  weakCell = probeAt(0, 0);
  ASSERT_FALSE(weakCell.expired());
  table_->removeFromSuperview();
  table_.reset();
  drain();
  EXPECT_TRUE(weakTable.expired());
  EXPECT_TRUE(weakManager.expired());
  EXPECT_TRUE(weakRow.expired());
  EXPECT_TRUE(weakCell.expired());
}

TEST_F(MakerTableTest, ATableDroppedMidDragStopsItsFrames) {
  setupGrid(1, 30, 50);
  table_->vx_addLongPress();
  auto touch = vx::TouchDispatcher::touchDown(window_, table_->convertPointTo({100, 75}, nullptr));
  drain();
  driver_->wait(0.6);
  ASSERT_TRUE(table_->edgeScrollTimer());
  std::weak_ptr<vx::DisplayLink> link = table_->edgeScrollTimer();
  std::weak_ptr<VXMakerTableView> weakTable = table_;
  vx::TouchDispatcher::touchCancel(touch);
  table_->removeFromSuperview();
  table_.reset();
  touch.reset();
  driver_->wait(1);
  EXPECT_TRUE(weakTable.expired());
  EXPECT_TRUE(link.expired()) << "the display link outlived its table";
}

TEST_F(MakerTableTest, TheSnapshotIsAPictureOfTheRow) {
  vx::installSnapshotRenderer();
  setupGrid(1, 3);
  table_->vx_addLongPress();
  auto touch = vx::TouchDispatcher::touchDown(window_, table_->convertPointTo({100, 80}, nullptr));
  drain();
  driver_->wait(0.6);
  auto snapshot = std::dynamic_pointer_cast<vx::ImageView>(table_->snapView());
  ASSERT_TRUE(snapshot);
  ASSERT_TRUE(snapshot->image());
  EXPECT_EQ(snapshot->image()->size(), (vx::Size{375, 56}));
  EXPECT_FALSE(snapshot->clipsToBounds());
  EXPECT_EQ(snapshot->layer().shadowRadius(), 5);
  vx::TouchDispatcher::touchUp(touch);
  drain();
}

TEST_F(MakerTableTest, EditStatusKeepsUnnamedSectionsAndSectionsAddedMeanwhile) {
  auto manager = table_->manager();
  auto first = VXTableViewSection::sectionWithItem(std::make_shared<VXTableViewItem>());
  auto second = VXTableViewSection::sectionWithItem(std::make_shared<VXTableViewItem>());
  auto hidden = VXTableViewSection::sectionWithName("hidden");
  hidden->setIsDisplayWhenEditing(false);
  hidden->addItem(std::make_shared<VXTableViewItem>());
  manager->addSections({first, hidden, second});
  table_->reloadData();
  manager->enterEditStatus();
  EXPECT_THAT(manager->sections(), ::testing::ElementsAre(first, second));
  auto added = VXTableViewSection::sectionWithName("added");
  added->addItem(std::make_shared<VXTableViewItem>());
  manager->addSection(added);
  table_->reloadData();
  manager->finishEdit();
  EXPECT_THAT(manager->sections(), ::testing::ElementsAre(first, hidden, second, added));
  // Leaving edit status without entering it changes nothing.
  manager->finishEdit();
  EXPECT_THAT(manager->sections(), ::testing::ElementsAre(first, hidden, second, added));
}

TEST_F(MakerTableTest, RegisteringOnlyTakesMakerCells) {
  auto manager = table_->manager();
  EXPECT_TRUE(manager->registerCellClass("MakerProbeCell"));
  EXPECT_TRUE(manager->registerCellClass("VXSHTitleTableViewCell"));
  EXPECT_FALSE(manager->registerCellClass("TableViewCell"));
  EXPECT_FALSE(manager->registerCellClass("NoSuchCell"));
  EXPECT_FALSE(manager->registerCellClass(""));
}

}  // namespace
}  // namespace maker_test
