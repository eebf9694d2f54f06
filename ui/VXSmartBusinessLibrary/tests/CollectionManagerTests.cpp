#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "VXSmartBusinessLibrary/VXCollectionViewManager.h"
#include "VXUIKit/VXScreenMetrics.h"
#include "vx/runtime/Class.h"
#include "vx/sys/Clock.h"
#include "vx/sys/RunLoop.h"
#include "vx/ui/Animation.h"
#include "vx/ui/CollectionView.h"
#include "vx/ui/Label.h"
#include "vx/ui/Screen.h"
#include "vx/ui/TestDriver.h"
#include "vx/ui/ViewController.h"
#include "vx/ui/Window.h"

namespace collection_test {

// A cell that shows its item's model text and counts its renderings.
class CoverCell : public VXCollectionViewBaseCell {
  VX_DECLARE_CLASS(CoverCell, VXCollectionViewBaseCell)

 public:
  CoverCell() {
    label_ = std::make_shared<vx::Label>();
    contentView()->addSubview(label_);
  }
  void cellWillAppear() override {
    ++renders;
    label_->setText(item()->rawModel().asString());
    label_->sizeToFit();
  }
  int renders = 0;

 private:
  std::shared_ptr<vx::Label> label_;
};

// A header that writes the manager's hook calls into a shared log.
class LoggingHeader : public VXCollectionBaseReusableView {
  VX_DECLARE_CLASS(LoggingHeader, VXCollectionBaseReusableView)

 public:
  static std::vector<std::string>& log() {
    static std::vector<std::string> entries;
    return entries;
  }
  void reusableViewDidLoad() override { log().push_back(std::string("load:") + (item() ? "item" : "none")); }
  void reusableViewWillAppear() override { log().push_back("appear:" + item()->rawModel().asString()); }
  void reusableViewWillEndDisplay() override { log().push_back("end"); }
};

class CollectionManagerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    vx::Clock::setShared(std::make_shared<vx::ManualClock>());
    vx::Window::resetForTesting();
    vx::Animation::resetForTesting();
    vx::Screen::main()->resetToDefaults();
    ASSERT_TRUE(vx::ClassRegistry::shared().registerClass<CoverCell>().ok());
    ASSERT_TRUE(vx::ClassRegistry::shared().registerClass<LoggingHeader>().ok());
    LoggingHeader::log().clear();

    collectionView_ = std::make_shared<vx::CollectionView>(vx::Rect{0, 0, 375, 700},
                                                           std::make_shared<vx::CollectionViewFlowLayout>());
    collectionView_->setAccessibilityIdentifier("covers");
    auto root = std::make_shared<vx::ViewController>();
    root->view()->addSubview(collectionView_);
    window_ = std::make_shared<vx::Window>();
    window_->setRootViewController(root);
    window_->makeKeyAndVisible();
    manager_ = VXCollectionViewManager::initWithCollectionView(collectionView_);
    ASSERT_TRUE(manager_->registerCellClass("CoverCell"));
    ASSERT_TRUE(manager_->registeredSectonHeaderClass("LoggingHeader"));
    ASSERT_TRUE(manager_->registeredSectonFooterClass("LoggingHeader"));
    driver_.runUntilIdle();
  }
  void TearDown() override {
    manager_.reset();
    collectionView_.reset();
    window_.reset();
    vx::Window::resetForTesting();
    vx::RunLoop::main().resetForTesting();
    vx::Clock::setShared(nullptr);
  }

  static std::shared_ptr<VXCollectionViewItem> item(const std::string& text, vx::Size size = {100, 50}) {
    auto item = std::make_shared<VXCollectionViewItem>();
    item->setCellClass<CoverCell>();
    item->setCellSize(size);
    item->setRawModel(vx::Value(text));
    return item;
  }
  static std::shared_ptr<VXCollectionReusableViewItem> supplementary(const std::string& text, double height) {
    auto item = std::make_shared<VXCollectionReusableViewItem>();
    item->setReusableViewClass<LoggingHeader>();
    item->setHeight(height);
    item->setRawModel(vx::Value(text));
    return item;
  }
  void reload() {
    collectionView_->reloadData();
    driver_.runUntilIdle();
    collectionView_->layoutIfNeeded();
  }
  std::shared_ptr<CoverCell> cellAt(int section, int row) {
    return std::dynamic_pointer_cast<CoverCell>(collectionView_->cellForItemAtIndexPath({section, row}));
  }

  std::shared_ptr<vx::Window> window_;
  std::shared_ptr<vx::CollectionView> collectionView_;
  std::shared_ptr<VXCollectionViewManager> manager_;
  vx::TestDriver driver_;
};

TEST_F(CollectionManagerTest, ItemsBecomeCellsWithTheirSizesSpacingAndInsets) {
  auto section = std::make_shared<VXCollectionViewSection>();
  section->setRowSpace(16);
  section->setColumnSpace(16);
  section->setSectionInsets({10, 20, 10, 20});
  section->addItems({item("Sunrise"), item("Forest"), item("Beach"), item("Night", {150, 80})});
  manager_->addSection(section);
  reload();

  EXPECT_EQ(collectionView_->numberOfSections(), 1);
  ASSERT_EQ(collectionView_->numberOfItemsInSection(0), 4);
  for (const char* text : {"Sunrise", "Forest", "Beach", "Night"}) EXPECT_TRUE(driver_.isShowing(text)) << text;

  // Three 100-wide items and two 16 gaps fit between the 20 insets of a 375
  // wide view; the fourth wraps to a new line 16 below.
  const auto first = cellAt(0, 0);
  ASSERT_TRUE(first);
  EXPECT_EQ(first->frame().size, (vx::Size{100, 50}));
  EXPECT_DOUBLE_EQ(first->frame().origin.x, 20);
  EXPECT_DOUBLE_EQ(first->frame().origin.y, 10);
  const auto second = cellAt(0, 1);
  ASSERT_TRUE(second);
  EXPECT_GE(second->frame().origin.x - first->frame().origin.x - 100, 16);
  const auto last = cellAt(0, 3);
  ASSERT_TRUE(last);
  EXPECT_EQ(last->frame().size, (vx::Size{150, 80}));
  EXPECT_DOUBLE_EQ(last->frame().origin.y, 10 + 50 + 16);

  // Each item knows where and in which cell it was last shown.
  for (int row = 0; row < 4; ++row) {
    const auto& model = section->items()[static_cast<std::size_t>(row)];
    EXPECT_EQ(model->indexPath(), (vx::IndexPath{0, row}));
    EXPECT_EQ(model->collectionViewCell(), cellAt(0, row));
    EXPECT_EQ(cellAt(0, row)->item(), model);
  }
}

TEST_F(CollectionManagerTest, EachSectionLaysOutWithItsOwnSpacingAndInsets) {
  auto tight = std::make_shared<VXCollectionViewSection>();
  tight->setSectionInsets({0, 0, 0, 0});
  tight->addItems({item("T1", {180, 40}), item("T2", {180, 40}), item("T3", {180, 40})});
  auto loose = std::make_shared<VXCollectionViewSection>();
  loose->setRowSpace(30);
  loose->setSectionInsets({20, 40, 0, 40});
  loose->addItems({item("L1", {200, 40}), item("L2", {200, 40})});
  manager_->addSection(tight);
  manager_->addSection(loose);
  reload();
  // Two 180-wide items share the first line; the third wraps right below.
  EXPECT_DOUBLE_EQ(cellAt(0, 2)->frame().minY(), 40);
  // The second section starts after the first and its top inset; its
  // 200-wide items sit one per line, 30 apart, from its left inset.
  const auto l1 = cellAt(1, 0)->frame();
  const auto l2 = cellAt(1, 1)->frame();
  EXPECT_DOUBLE_EQ(l1.minY(), 80 + 20);
  EXPECT_DOUBLE_EQ(l2.minY(), l1.maxY() + 30);
  EXPECT_GE(l1.minX(), 40);
}

TEST_F(CollectionManagerTest, HeadersAndFootersSpanTheScreenAndRunTheirHooksInOrder) {
  vx::Screen::main()->setSize({414, 896});
  auto withBoth = std::make_shared<VXCollectionViewSection>();
  withBoth->setSectionHeaderViewItem(supplementary("Head", 40));
  withBoth->setSectionFootViewItem(supplementary("Foot", 24));
  withBoth->addItem(item("A"));
  auto bare = std::make_shared<VXCollectionViewSection>();
  bare->addItem(item("B"));
  manager_->addSection(withBoth);
  manager_->addSection(bare);
  reload();

  vx::CollectionViewFlowLayout& layout = *std::dynamic_pointer_cast<vx::CollectionViewFlowLayout>(
      collectionView_->collectionViewLayout());
  EXPECT_EQ(manager_->referenceSizeForHeaderInSection(*collectionView_, layout, 0), (vx::Size{vxScreenWidth(), 40}));
  EXPECT_EQ(manager_->referenceSizeForFooterInSection(*collectionView_, layout, 0), (vx::Size{vxScreenWidth(), 24}));
  EXPECT_DOUBLE_EQ(vxScreenWidth(), 414);
  EXPECT_EQ(manager_->referenceSizeForHeaderInSection(*collectionView_, layout, 1), (vx::Size{}));
  EXPECT_EQ(manager_->referenceSizeForFooterInSection(*collectionView_, layout, 1), (vx::Size{}));

  auto header = std::dynamic_pointer_cast<LoggingHeader>(
      collectionView_->supplementaryView(vx::kCollectionElementKindSectionHeader, {0, 0}));
  ASSERT_TRUE(header);
  EXPECT_EQ(header->frame().size.height, 40);
  EXPECT_EQ(header->item(), withBoth->sectionHeaderViewItem());
  auto footer = std::dynamic_pointer_cast<LoggingHeader>(
      collectionView_->supplementaryView(vx::kCollectionElementKindSectionFooter, {0, 0}));
  ASSERT_TRUE(footer);
  EXPECT_EQ(footer->frame().size.height, 24);
  EXPECT_LT(header->frame().origin.y, cellAt(0, 0)->frame().origin.y);
  EXPECT_GT(footer->frame().origin.y, cellAt(0, 0)->frame().origin.y);
  EXPECT_FALSE(collectionView_->supplementaryView(vx::kCollectionElementKindSectionHeader, {1, 0}));
  // Headers come on screen at the cells' level; footers keep the layout's.
  header->layer().setZPosition(10);
  footer->layer().setZPosition(10);
  manager_->willDisplaySupplementaryView(*collectionView_, *header, vx::kCollectionElementKindSectionHeader, {0, 0});
  manager_->willDisplaySupplementaryView(*collectionView_, *footer, vx::kCollectionElementKindSectionFooter, {0, 0});
  EXPECT_EQ(header->layer().zPosition(), 0);
  EXPECT_EQ(footer->layer().zPosition(), 10);

  // Every hand-out runs load (before the item is set), appear, end.
  const auto& log = LoggingHeader::log();
  ASSERT_EQ(log.size() % 3, 0u);
  ASSERT_GE(log.size(), 6u);
  for (std::size_t i = 0; i < log.size(); i += 3) {
    EXPECT_EQ(log[i + 2], "end");
    EXPECT_EQ(log[i + 1].rfind("appear:", 0), 0u);
  }
  EXPECT_NE(std::find(log.begin(), log.end(), "appear:Head"), log.end());
  EXPECT_NE(std::find(log.begin(), log.end(), "appear:Foot"), log.end());

  // The manager answers no view for a section without the item, whatever
  // the layout asks.
  EXPECT_FALSE(manager_->viewForSupplementaryElement(*collectionView_, vx::kCollectionElementKindSectionHeader, {1, 0}));
  EXPECT_FALSE(manager_->viewForSupplementaryElement(*collectionView_, "other", {0, 0}));
  EXPECT_FALSE(manager_->viewForSupplementaryElement(*collectionView_, vx::kCollectionElementKindSectionHeader, {5, 0}));
  withBoth->sectionHeaderViewItem()->setSectionIndex(-1);
  EXPECT_TRUE(manager_->viewForSupplementaryElement(*collectionView_, vx::kCollectionElementKindSectionHeader, {0, 0}));
  EXPECT_EQ(withBoth->sectionHeaderViewItem()->sectionIndex(), 0);
}

TEST_F(CollectionManagerTest, AFoldedSectionShowsNoItemsButKeepsHeaderAndFooter) {
  auto section = std::make_shared<VXCollectionViewSection>();
  section->setSectionInsets({5, 5, 5, 5});
  section->setSectionHeaderViewItem(supplementary("Head", 30));
  section->setSectionFootViewItem(supplementary("Foot", 20));
  section->addItems({item("A"), item("B")});
  section->setIsFolding(true);
  manager_->addSection(section);
  reload();

  auto& layout = *std::dynamic_pointer_cast<vx::CollectionViewFlowLayout>(collectionView_->collectionViewLayout());
  EXPECT_EQ(collectionView_->numberOfItemsInSection(0), 0);
  EXPECT_EQ(manager_->insetForSectionAtIndex(*collectionView_, layout, 0), (vx::EdgeInsets{}));
  EXPECT_EQ(manager_->referenceSizeForHeaderInSection(*collectionView_, layout, 0)->height, 30);
  EXPECT_EQ(manager_->referenceSizeForFooterInSection(*collectionView_, layout, 0)->height, 20);
  EXPECT_FALSE(driver_.isShowing("A"));
  EXPECT_TRUE(collectionView_->supplementaryView(vx::kCollectionElementKindSectionHeader, {0, 0}));

  section->setIsFolding(false);
  reload();
  EXPECT_EQ(collectionView_->numberOfItemsInSection(0), 2);
  EXPECT_EQ(manager_->insetForSectionAtIndex(*collectionView_, layout, 0), (vx::EdgeInsets{5, 5, 5, 5}));
  EXPECT_TRUE(driver_.isShowing("A"));
}

TEST_F(CollectionManagerTest, SectionsTakeOnlyItemsAndAnswerNothingOutOfRange) {
  auto section = std::make_shared<VXCollectionViewSection>();
  EXPECT_EQ(section->column(), 1);
  EXPECT_EQ(section->rowSpace(), 0);
  section->addItem(std::make_shared<VXCollectionReusableViewItem>());  // another class
  section->addItem(nullptr);
  EXPECT_TRUE(section->items().empty());
  section->addItems({nullptr, nullptr});
  EXPECT_TRUE(section->items().empty());

  // Subclasses of the item count as items.
  struct MarkedItem : VXCollectionViewItem {
    bool isSelected = false;
  };
  section->addItem(std::make_shared<MarkedItem>());
  section->addItems({nullptr, item("x"), nullptr, item("y")});
  ASSERT_EQ(section->items().size(), 3u);
  EXPECT_EQ(section->items()[2]->rawModel().asString(), "y");
  section->removeAllItems();
  EXPECT_TRUE(section->items().empty());

  manager_->addSection(section);
  EXPECT_EQ(manager_->sectionAtIndex(0), section);
  EXPECT_FALSE(manager_->sectionAtIndex(1));
  EXPECT_FALSE(manager_->sectionAtIndex(-1));
  manager_->removeAllSections();
  EXPECT_FALSE(manager_->sectionAtIndex(0));
  EXPECT_FALSE(manager_->registerCellClass("NoSuchCell"));
}

TEST_F(CollectionManagerTest, PositionsOutsideTheModelGetAPlainCellAndAHairlineSize) {
  auto section = std::make_shared<VXCollectionViewSection>();
  section->addItem(item("A"));
  manager_->addSection(section);
  reload();
  auto& layout = *std::dynamic_pointer_cast<vx::CollectionViewFlowLayout>(collectionView_->collectionViewLayout());
  struct Case {
    vx::IndexPath path;
  };
  for (const auto& c : {Case{{0, 1}}, Case{{0, 7}}, Case{{3, 0}}, Case{{-1, 0}}, Case{{0, -1}}}) {
    SCOPED_TRACE(vx::toString(c.path));
    EXPECT_EQ(manager_->sizeForItemAtIndexPath(*collectionView_, layout, c.path), (vx::Size{0, 0.001}));
    auto cell = manager_->cellForItemAtIndexPath(*collectionView_, c.path);
    ASSERT_TRUE(cell);
    EXPECT_FALSE(std::dynamic_pointer_cast<CoverCell>(cell));
    EXPECT_EQ(manager_->numberOfItemsInSection(*collectionView_, c.path.section), c.path.section == 0 ? 1 : 0);
  }
  // A selection out of range neither runs a block nor fails.
  manager_->didSelectItemAtIndexPath(*collectionView_, {4, 4});
}

TEST_F(CollectionManagerTest, TappingACellRunsItsBlockAfterDeselecting) {
  auto section = std::make_shared<VXCollectionViewSection>();
  std::vector<std::string> picked;
  auto cover = item("Sunrise");
  cover->setSelectBlock([&picked](const std::shared_ptr<VXCollectionViewItem>& chosen) {
    picked.push_back(chosen->rawModel().asString());
    // The scene-cover screen restyles the chosen cell through its item.
    chosen->setRawModel(vx::Value("Sunrise (chosen)"));
    chosen->collectionViewCell()->cellWillAppear();
  });
  section->addItems({cover, item("Plain")});
  manager_->addSection(section);
  reload();

  ASSERT_TRUE(driver_.tap("Sunrise").ok());
  EXPECT_EQ(picked, std::vector<std::string>{"Sunrise"});
  EXPECT_TRUE(collectionView_->indexPathsForSelectedItems().empty()) << "the manager deselects";
  EXPECT_TRUE(driver_.isShowing("Sunrise (chosen)", vx::TextMatch::exact));

  ASSERT_TRUE(driver_.tap("Plain").ok());  // no block: only deselected
  EXPECT_EQ(picked.size(), 1u);
  EXPECT_TRUE(collectionView_->indexPathsForSelectedItems().empty());
}

TEST_F(CollectionManagerTest, ReusingACellForAnotherItemRendersItAgain) {
  auto section = std::make_shared<VXCollectionViewSection>();
  section->addItem(item("First"));
  manager_->addSection(section);
  reload();
  auto cell = cellAt(0, 0);
  ASSERT_TRUE(cell);
  const int before = cell->renders;
  auto old = section->items()[0];

  manager_->removeAllSections();
  auto replacement = std::make_shared<VXCollectionViewSection>();
  auto next = item("Second");
  replacement->addItem(next);
  manager_->addSection(replacement);
  reload();

  auto again = cellAt(0, 0);
  ASSERT_TRUE(again);
  EXPECT_EQ(again->item(), next);
  EXPECT_GT(again->renders, again == cell ? before : 0);
  EXPECT_TRUE(driver_.isShowing("Second"));
  EXPECT_FALSE(driver_.isShowing("First"));
  EXPECT_EQ(next->collectionViewCell(), again);
}

TEST_F(CollectionManagerTest, ManyItemsScrollIntoReusedCells) {
  auto section = std::make_shared<VXCollectionViewSection>();
  for (int i = 0; i < 60; ++i) section->addItem(item("Item " + std::to_string(i), {375, 100}));
  manager_->addSection(section);
  reload();
  EXPECT_TRUE(driver_.isShowing("Item 0", vx::TextMatch::exact));
  EXPECT_FALSE(driver_.isShowing("Item 59", vx::TextMatch::exact));
  collectionView_->scrollToItem({0, 59}, vx::CollectionViewScrollPosition::bottom, false);
  driver_.runUntilIdle();
  collectionView_->layoutIfNeeded();
  EXPECT_TRUE(driver_.isShowing("Item 59", vx::TextMatch::exact));
  EXPECT_FALSE(driver_.isShowing("Item 0", vx::TextMatch::exact));
  EXPECT_LT(collectionView_->visibleCells().size(), 10u);
  auto shown = cellAt(0, 59);
  ASSERT_TRUE(shown);
  EXPECT_EQ(shown->item(), section->items()[59]);
}

TEST_F(CollectionManagerTest, ABlockMayRebuildTheSectionsItLivesIn) {
  // The cover screen closes by rebuilding its model from inside the block:
  // the item, its section and the block itself go away while it runs.
  auto build = [this](const std::string& text, VXCollectionViewItem::SelectBlock block) {
    manager_->removeAllSections();
    auto section = std::make_shared<VXCollectionViewSection>();
    auto model = item(text);
    model->setSelectBlock(std::move(block));
    section->addItem(model);
    manager_->addSection(section);
    collectionView_->reloadData();
  };
  std::vector<std::string> seen;
  build("Old", [&](const std::shared_ptr<VXCollectionViewItem>& chosen) {
    build("New", nullptr);
    seen.push_back(chosen->rawModel().asString());  // the item is still there for the block
  });
  driver_.runUntilIdle();
  ASSERT_TRUE(driver_.tap("Old").ok());
  driver_.runUntilIdle();
  EXPECT_EQ(seen, std::vector<std::string>{"Old"});
  EXPECT_TRUE(driver_.isShowing("New"));
  EXPECT_FALSE(driver_.isShowing("Old"));
}

TEST_F(CollectionManagerTest, TheManagerServesItsViewWithoutKeepingItAlive) {
  EXPECT_EQ(collectionView_->dataSource(), manager_);
  EXPECT_EQ(collectionView_->collectionDelegate(), manager_);
  EXPECT_EQ(manager_->collectionView(), collectionView_);
  EXPECT_FALSE(manager_->registeredSectonHeaderClass("NoSuchHeader"));

  collectionView_->removeFromSuperview();
  std::weak_ptr<vx::CollectionView> weak = collectionView_;
  collectionView_.reset();
  EXPECT_TRUE(weak.expired());
  EXPECT_FALSE(manager_->collectionView());
  EXPECT_FALSE(manager_->registerCellClass("CoverCell"));

  auto without = VXCollectionViewManager::initWithCollectionView(nullptr);
  EXPECT_FALSE(without->collectionView());
  EXPECT_FALSE(without->registerCellClass("CoverCell"));
  without->addSection(nullptr);
  EXPECT_TRUE(without->sections().empty());
}

}  // namespace collection_test
