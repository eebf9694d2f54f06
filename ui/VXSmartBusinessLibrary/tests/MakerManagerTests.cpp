// The maker table's model and manager, driven through a shown table.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "MakerTestSupport.h"
#include "VXOEMConfig_iOS/VXTheme.h"
#include "VXSmartBusinessLibrary/VXTableViewItem.h"
#include "vx/sys/NotificationCenter.h"

namespace maker_test {
namespace {

using ::testing::ElementsAre;

TEST_F(MakerTableTest, NewRowsAndSectionsHaveTheirDefaults) {
  VXTableViewItem item;
  EXPECT_EQ(item.height(), 56);
  EXPECT_TRUE(item.canDeteleNotEdit());
  EXPECT_TRUE(item.customData().empty());
  EXPECT_FALSE(item.isEditable());
  EXPECT_FALSE(item.isMoveable());
  EXPECT_EQ(item.editStyle(), vx::TableViewCellEditingStyle::none);
  EXPECT_EQ(item.cellClass(), nullptr);
  EXPECT_FALSE(item.deleteTitle().empty());
  EXPECT_FALSE(item.moreTitle().empty());
  EXPECT_EQ(item.backgroundColor(), VXTheme::theme()->list_cell_bg_color());

  VXTableViewSection section;
  EXPECT_EQ(section.headerHeight(), 2.2250738585072014e-308);
  EXPECT_EQ(section.footerHeight(), 2.2250738585072014e-308);
  EXPECT_EQ(section.headerTitle(), "");
  EXPECT_EQ(section.footerTitle(), "");
  EXPECT_TRUE(section.isDisplayWhenEditing());
  EXPECT_FALSE(section.isFold());
  EXPECT_FALSE(section.data().has_value());
}

TEST_F(MakerTableTest, SectionsTakeOnlyRows) {
  auto row = std::make_shared<VXTableViewItem>();
  auto section = VXTableViewSection::sectionWithItem(nullptr);
  EXPECT_TRUE(section->items().empty());
  section->addItem(vx::Value("not a row"));
  section->addItem(vx::Value(std::make_shared<VXTableViewSection>()));
  section->addItems(vx::Array{vx::Value(), vx::Value()});
  section->addItems(std::vector<std::shared_ptr<VXTableViewItem>>{nullptr, nullptr});
  EXPECT_TRUE(section->items().empty());
  section->addItems(vx::Array{vx::Value(), vx::Value(row), vx::Value(7)});
  EXPECT_THAT(section->items(), ElementsAre(row));
}

TEST_F(MakerTableTest, NamedSectionsReplaceInPlaceUnnamedOnesAppend) {
  auto manager = table_->manager();
  auto a = VXTableViewSection::sectionWithName("a");
  auto b = VXTableViewSection::sectionWithName("b");
  auto a2 = VXTableViewSection::sectionWithName("a");
  auto unnamed1 = std::make_shared<VXTableViewSection>();
  auto unnamed2 = std::make_shared<VXTableViewSection>();
  manager->addSections({a, b, unnamed1, a2, unnamed2});
  EXPECT_THAT(manager->sections(), ElementsAre(a2, b, unnamed1, unnamed2));
  EXPECT_EQ(a2->tableView(), table_);
  EXPECT_EQ(manager->sectionWithName("a"), a2);
  EXPECT_EQ(manager->sectionWithName("zzz"), nullptr);
  EXPECT_EQ(manager->sectionAtIndex(4), nullptr);
  EXPECT_EQ(manager->sectionAtIndex(-1), nullptr);

  auto row = std::make_shared<VXTableViewItem>();
  manager->addItem(row, "fresh");
  ASSERT_EQ(manager->sections().size(), 5u);
  EXPECT_EQ(manager->sections().back()->name(), "fresh");
  EXPECT_THAT(manager->sections().back()->items(), ElementsAre(row));
}

TEST_F(MakerTableTest, DeleteAndReplaceIgnorePathsOutsideTheModel) {
  setupGrid(2, 2);
  auto manager = table_->manager();
  for (vx::IndexPath bad : {vx::IndexPath{2, 0}, vx::IndexPath{0, 2}, vx::IndexPath{-1, 0}, vx::IndexPath{0, -1}}) {
    SCOPED_TRACE(vx::toString(bad));
    manager->deleteItemAtIndexpath(bad);
    manager->replaceItemAtIndexPath(bad, {0, 0});
    manager->replaceItemAtIndexPath({0, 0}, bad);
    EXPECT_EQ(modelOrder(), "r0.0 r0.1 | r1.0 r1.1");
  }
  // A move to the end of another section is a valid destination.
  manager->replaceItemAtIndexPath({0, 0}, {1, 2});
  EXPECT_EQ(modelOrder(), "r0.1 | r1.0 r1.1 r0.0");
  EXPECT_EQ(itemAt(1, 2)->indexPath(), std::optional(vx::IndexPath{1, 2}));
  manager->deleteItemAtIndexpath({1, 0});
  EXPECT_EQ(modelOrder(), "r0.1 | r1.1 r0.0");
}

TEST_F(MakerTableTest, RowsShowTheirCellsAtTheirHeights) {
  table_->vx_setup([](VXTableViewMaker& m) {
    m.section("one")->title("First")->height(30);
    m.cell("probe")->height(72)->rawModel("Alpha")->accessibilityIdentifier("alpha");
    m.cell("probe")->rawModel("Beta");
    m.section("folded")->isFold(true)->title("Folded")->height(30);
    m.cell("probe")->rawModel("Hidden");
  });
  drain();
  EXPECT_TRUE(driver_->isShowing("Alpha"));
  EXPECT_TRUE(driver_->isShowing("Beta"));
  EXPECT_TRUE(driver_->isShowing("First"));
  // A folded section keeps its header but shows no rows.
  EXPECT_TRUE(driver_->isShowing("Folded"));
  EXPECT_FALSE(driver_->isShowing("Hidden"));
  EXPECT_EQ(table_->numberOfRowsInSection(1), 0);

  auto alpha = probeAt(0, 0);
  ASSERT_TRUE(alpha);
  EXPECT_EQ(alpha->frame().height(), 72);
  EXPECT_EQ(alpha->frame().minY(), 30);
  EXPECT_EQ(probeAt(0, 1)->frame().height(), 56);
  EXPECT_EQ(alpha->accessibilityIdentifier(), "alpha");
  EXPECT_TRUE(alpha->isAccessibilityElement());
  EXPECT_FALSE(probeAt(0, 1)->isAccessibilityElement());
  EXPECT_EQ(driver_->findById("alpha"), alpha);

  // The manager hands the row out with its place, cell and manager.
  auto row = itemAt(0, 1);
  EXPECT_EQ(row->indexPath(), std::optional(vx::IndexPath{0, 1}));
  EXPECT_EQ(row->tableViewCell(), probeAt(0, 1));
  EXPECT_EQ(probeAt(0, 1)->manager(), table_->manager());
  EXPECT_EQ(probeAt(0, 1)->item(), row);
  EXPECT_EQ(alpha->initViews, 1);
  // Sections learn the place the table counted them at.
  EXPECT_EQ(table_->manager()->sectionAtIndex(1)->index(), 1);
}

TEST_F(MakerTableTest, CellsAreReusedPerClassAndBuiltOnce) {
  setupGrid(1, 40, 50);
  ASSERT_TRUE(driver_->scrollTo(table_, 39).ok());
  drain();
  EXPECT_TRUE(driver_->isShowing("r0.39"));
  int built = 0;
  for (const auto& cell : table_->visibleCells()) {
    auto probe = std::dynamic_pointer_cast<MakerProbeCell>(cell);
    ASSERT_TRUE(probe);
    EXPECT_EQ(probe->initViews, 1);
    built += probe->appearances > 1 ? 1 : 0;
  }
  EXPECT_GT(built, 0) << "no cell was reused";
}

TEST_F(MakerTableTest, QuestionsOutsideTheModelGetTheFallbacks) {
  setupGrid(1, 1);
  auto manager = table_->manager();
  vx::TableView& table = *table_;
  auto cell = manager->cellForRowAtIndexPath(table, {3, 0});
  ASSERT_TRUE(cell);
  EXPECT_EQ(cell->className(), "TableViewCell");
  EXPECT_EQ(cell->frame(), (vx::Rect{0, 0, vx::Screen::main()->bounds().width(), 0}));
  EXPECT_EQ(manager->heightForRowAtIndexPath(table, {0, 5}), kVXMakerTinyHeight);
  EXPECT_EQ(manager->heightForHeaderInSection(table, 9), kVXMakerTinyHeight);
  EXPECT_EQ(manager->numberOfRowsInSection(table, 9), 0);
  EXPECT_FALSE(manager->canEditRowAtIndexPath(table, {0, 5}));
  EXPECT_FALSE(manager->canMoveRowAtIndexPath(table, {0, 5}));
  EXPECT_EQ(manager->editingStyleForRowAtIndexPath(table, {0, 5}), vx::TableViewCellEditingStyle::none);
  EXPECT_EQ(manager->titleForDeleteConfirmationButton(table, {0, 5}), std::nullopt);
  EXPECT_EQ(manager->trailingSwipeActionsConfigurationForRow(table, {0, 5}), nullptr);
  manager->commitEditingStyle(table, vx::TableViewCellEditingStyle::remove, {0, 5});
  manager->moveRowAtIndexPath(table, {0, 5}, {0, 0});
  manager->didSelectRowAtIndexPath(table, {0, 5});
  EXPECT_EQ(modelOrder(), "r0.0");
}

TEST_F(MakerTableTest, ARowWithoutARegisteredMakerCellGetsAPlainCell) {
  table_->vx_setup([](VXTableViewMaker& m) {
    m.cell("never-bound")->rawModel("A");
    m.cell("probe")->rawModel("B");
  });
  drain();
  auto plain = table_->cellForRowAtIndexPath({0, 0});
  ASSERT_TRUE(plain);
  EXPECT_EQ(std::dynamic_pointer_cast<VXMakerTableViewCell>(plain), nullptr);
  EXPECT_TRUE(driver_->isShowing("B"));
}

TEST_F(MakerTableTest, TappingARowRunsItsSelectBlockElseTheCellsHook) {
  std::vector<std::optional<vx::IndexPath>> selected;
  table_->vx_setup([&](VXTableViewMaker& m) {
    m.section("s");
    m.cell("probe")->rawModel("With block")->selectBlock([&](const std::shared_ptr<VXTableViewItem>& item) {
      selected.push_back(item->indexPath());
    });
    m.cell("probe")->rawModel("Without block");
  });
  drain();
  ASSERT_TRUE(driver_->tap(driver_->findByText("With block")).ok());
  EXPECT_THAT(selected, ElementsAre(std::optional(vx::IndexPath{0, 0})));
  EXPECT_EQ(probeAt(0, 0)->selections, 0);
  EXPECT_EQ(table_->indexPathForSelectedRow(), std::nullopt) << "the row stays selected";

  ASSERT_TRUE(driver_->tap(driver_->findByText("Without block")).ok());
  EXPECT_EQ(probeAt(0, 1)->selections, 1);
  EXPECT_EQ(selected.size(), 1u);
  EXPECT_EQ(table_->indexPathForSelectedRow(), std::nullopt);
}

TEST_F(MakerTableTest, EditingStyleFollowsTheRowTheTableAndTheMode) {
  struct Case {
    bool canDeleteNotEditing;
    bool tableEditing;
    bool reordering;
    vx::TableViewCellEditingStyle expected;
  };
  using Style = vx::TableViewCellEditingStyle;
  for (const Case& c : {Case{true, false, false, Style::remove}, Case{true, true, false, Style::remove},
                        Case{false, false, false, Style::none}, Case{false, true, false, Style::remove},
                        Case{true, false, true, Style::none}, Case{false, true, true, Style::none}}) {
    SCOPED_TRACE(::testing::Message() << c.canDeleteNotEditing << c.tableEditing << c.reordering);
    table_->vx_setup([&](VXTableViewMaker& m) {
      m.cell("probe")->rawModel("Row")->isEditable(true)->editStyle(VXTableViewItemEditDelete)->canDeteleNotEdit(
          c.canDeleteNotEditing);
    });
    if (c.reordering) table_->manager()->beginReordering();
    table_->setEditing(c.tableEditing, false);
    drain();
    EXPECT_EQ(table_->editingStyleForRow({0, 0}), c.expected);
    if (c.reordering) table_->manager()->finishReordering();
    table_->setEditing(false, false);
  }
}

TEST_F(MakerTableTest, CommittingAnEditRunsTheRowsBlockWithItsPlace) {
  std::vector<std::string> log;
  auto record = [&](std::string what) {
    return [&log, what](const std::shared_ptr<VXTableViewItem>& item) {
      log.push_back(what + " " + vx::toString(item->indexPath().value_or(vx::IndexPath{-1, -1})));
    };
  };
  table_->vx_setup([&](VXTableViewMaker& m) {
    m.section("s");
    m.cell("probe")->rawModel("Del")->isEditable(true)->editStyle(VXTableViewItemEditDelete)->deleteBlock(record("delete"));
    m.cell("probe")->rawModel("Ins")->isEditable(true)->editStyle(VXTableViewItemEditInsert)->insertBlock(record("insert"));
    m.cell("probe")->rawModel("None")->isEditable(true)->deleteBlock(record("never"));
  });
  table_->setEditing(true, false);
  drain();
  EXPECT_TRUE(table_->commitEditing({0, 0}));
  EXPECT_TRUE(table_->commitEditing({0, 1}));
  EXPECT_FALSE(table_->commitEditing({0, 2}));
  EXPECT_THAT(log, ElementsAre("delete [0, 0]", "insert [0, 1]"));
  // The manager leaves the model to the block.
  EXPECT_EQ(modelOrder(), "Del Ins None");
}

TEST_F(MakerTableTest, SwipeActionsAreTheDeleteButtonOrDeleteAndMore) {
  std::vector<std::string> log;
  table_->vx_setup([&](VXTableViewMaker& m) {
    m.section("s");
    m.cell("probe")->rawModel("Single")->isEditable(true)->editStyle(VXTableViewItemEditDelete)->deleteTitle("Remove")
        ->deleteBlock([&](const std::shared_ptr<VXTableViewItem>& item) {
          log.push_back("delete " + vx::toString(*item->indexPath()));
        });
    m.cell("probe")->rawModel("Multi")->isEditable(true)->editStyle(VXTableViewItemEditDelete)->deleteTitle("Drop")
        ->deleteBlock([&](const std::shared_ptr<VXTableViewItem>& item) {
          log.push_back("delete " + vx::toString(*item->indexPath()));
        });
    m.cell("probe")->rawModel("Order")->isEditable(true)->editStyle(VXTableViewItemEditDelete);
  });
  auto multi = itemAt(0, 1);
  multi->setMultiSwipeAction(true);
  multi->setMoreTitle("More");
  multi->setMoreActionBlock([&](const std::shared_ptr<VXTableViewItem>& item) {
    log.push_back("more " + vx::toString(*item->indexPath()));
  });
  auto order = itemAt(0, 2);
  order->setMultiSwipeAction(true);
  order->setMoreForTableOrder(true);
  order->setMoreActionBlock([&](const std::shared_ptr<VXTableViewItem>&) { log.push_back("never"); });
  drain();

  auto titles = [&](int row) {
    std::vector<std::string> out;
    for (const auto& action : table_->swipeActionsForRow({0, row}, true)) out.push_back(action->title());
    return out;
  };
  EXPECT_THAT(titles(0), ElementsAre("Remove"));
  EXPECT_THAT(titles(1), ElementsAre("Drop", "More"));
  auto actions = table_->swipeActionsForRow({0, 1}, true);
  EXPECT_EQ(actions[0]->style(), vx::ContextualActionStyle::destructive);
  EXPECT_EQ(actions[1]->style(), vx::ContextualActionStyle::normal);

  EXPECT_TRUE(table_->performSwipeAction({0, 0}, 0, true));
  EXPECT_TRUE(table_->performSwipeAction({0, 1}, 0, true));
  EXPECT_TRUE(table_->performSwipeAction({0, 1}, 1, true));
  EXPECT_THAT(log, ElementsAre("delete [0, 0]", "delete [0, 1]", "more [0, 1]"));

  // The more action of an ordering row starts reordering instead.
  int began = 0;
  auto token = vx::NotificationCenter::defaultCenter().addObserver(kVXTableViewBeginReorderNotification,
                                                                   [&](const vx::Notification&) { ++began; });
  EXPECT_TRUE(table_->performSwipeAction({0, 2}, 1, true));
  EXPECT_EQ(began, 1);
  EXPECT_TRUE(table_->manager()->isReordering());
  EXPECT_TRUE(table_->isEditing());
  EXPECT_EQ(log.size(), 3u);
  int finished = 0;
  auto token2 = vx::NotificationCenter::defaultCenter().addObserver(kVXTableViewFinishReorderNotification,
                                                                    [&](const vx::Notification&) { ++finished; });
  table_->manager()->finishReordering();
  EXPECT_EQ(finished, 1);
  EXPECT_FALSE(table_->isEditing());
  EXPECT_FALSE(table_->manager()->isReordering());
}

class MoveRecorder : public VXTableViewManagerDelegate {
 public:
  std::vector<std::string> log;
  void tableView(const std::shared_ptr<VXMakerTableView>& table, const std::string& name,
                 const vx::Value& param) override {
    log.push_back((table ? "table " : "none ") + name + " " + param.asString());
  }
  void VXtableView(const std::shared_ptr<VXMakerTableView>&, const vx::IndexPath& from,
                   const vx::IndexPath& to) override {
    log.push_back("move " + vx::toString(from) + " " + vx::toString(to));
  }
};

TEST_F(MakerTableTest, TheTablesOwnReorderStaysInTheSectionAndTellsTheScreen) {
  auto screen = std::make_shared<MoveRecorder>();
  table_->manager()->setDelegate(screen);
  table_->vx_setup([](VXTableViewMaker& m) {
    m.section("a");
    for (const char* title : {"A0", "A1", "A2"}) m.cell("probe")->rawModel(title)->isEditable(true)->isMoveable(true);
    m.section("b");
    m.cell("probe")->rawModel("B0")->isEditable(true)->isMoveable(true);
  });
  table_->setEditing(true, false);
  drain();
  // Into another section: the row stays where it was.
  EXPECT_EQ(table_->dragRowToIndexPath({0, 0}, {1, 0}), std::optional(vx::IndexPath{0, 0}));
  EXPECT_EQ(modelOrder(), "A0 A1 A2 | B0");
  EXPECT_TRUE(screen->log.empty());

  EXPECT_EQ(table_->dragRowToIndexPath({0, 0}, {0, 2}), std::optional(vx::IndexPath{0, 2}));
  EXPECT_EQ(modelOrder(), "A1 A2 A0 | B0");
  EXPECT_TRUE(itemAt(0, 2)->isMoved());
  EXPECT_FALSE(itemAt(0, 0)->isMoved());
  EXPECT_THAT(screen->log, ElementsAre("move [0, 0] [0, 2]"));
  EXPECT_TRUE(driver_->isShowing("A0"));
}

TEST_F(MakerTableTest, CellActionsReachTheScreen) {
  auto screen = std::make_shared<MoveRecorder>();
  setupGrid(1, 1);
  probeAt(0, 0)->sendActionWithName("toggle", vx::Value("on"));
  table_->manager()->setDelegate(screen);
  probeAt(0, 0)->sendActionWithName("toggle", vx::Value("off"));
  EXPECT_THAT(screen->log, ElementsAre("table toggle off"));
}

TEST_F(MakerTableTest, EditStatusHidesSectionsAndFinishingBringsThemBackInOrder) {
  table_->vx_setup([](VXTableViewMaker& m) {
    m.section("top");
    m.cell("probe")->rawModel("T0");
    m.section("hidden")->isDisplayWhenEditing(false);
    m.cell("probe")->rawModel("H0");
    m.section("mid");
    m.cell("probe")->rawModel("M0")->isEditable(true);
    m.cell("probe")->rawModel("M1")->isEditable(true);
    m.section("last");
    m.cell("probe")->rawModel("L0")->isEditable(true);
  });
  drain();
  auto manager = table_->manager();
  manager->enterEditStatus();
  drain();
  EXPECT_TRUE(table_->isEditing());
  EXPECT_EQ(modelOrder(), "T0 | M0 M1 | L0");
  EXPECT_FALSE(driver_->isShowing("H0"));
  EXPECT_EQ(manager->sourceSectionsDict().size(), 4u);

  // Meanwhile a row and a whole section go away.
  table_->vx_deleteRows({{1, 0}});
  table_->vx_deleteRows({{2, 0}});
  drain();
  EXPECT_EQ(modelOrder(), "T0 | M1");

  manager->finishEdit();
  drain();
  EXPECT_FALSE(table_->isEditing());
  // The hidden section is back in its place; the emptied one stays gone.
  EXPECT_EQ(modelOrder(), "T0 | H0 | M1");
  EXPECT_TRUE(driver_->isShowing("H0"));
  EXPECT_TRUE(driver_->isShowing("M1"));
  EXPECT_FALSE(driver_->isShowing("L0"));
}

TEST_F(MakerTableTest, SectionViewsAreTheTextViewsOrTheSectionsOwnClass) {
  table_->vx_setup([](VXTableViewMaker& m) {
    m.section("plain")->title("Plain header")->height(40)->footerTitle("Plain footer")->footerHeight(30)
        ->backgroundColor(vx::Color::rgba(1, 0, 0));
    m.cell("probe")->rawModel("Row");
    m.section("custom")->viewName("MakerProbeHeader")->height(40);
    m.cell("probe")->rawModel("Row 2");
  });
  drain();
  EXPECT_TRUE(driver_->isShowing("Plain header"));
  EXPECT_TRUE(driver_->isShowing("Plain footer"));
  EXPECT_TRUE(driver_->isShowing("header of custom"));
  auto header = std::dynamic_pointer_cast<VXMakerTextHeaderView>(table_->headerViewForSection(0));
  ASSERT_TRUE(header);
  EXPECT_EQ(header->backgroundColor(), vx::Color::rgba(1, 0, 0));
  header->layoutIfNeeded();
  EXPECT_EQ(header->textLabel()->frame().minX(), 16);
  EXPECT_EQ(header->textLabel()->frame().maxY(), 40 - 8);
  auto footer = std::dynamic_pointer_cast<VXMakerTextFooterView>(table_->footerViewForSection(0));
  ASSERT_TRUE(footer);
  footer->layoutIfNeeded();
  EXPECT_EQ(footer->textLabel()->frame().minY(), 8);
  EXPECT_EQ(table_->manager()->sectionAtIndex(0)->headerClass(), &VXMakerTextHeaderView::staticClass());
}

}  // namespace
}  // namespace maker_test
