#include <gtest/gtest.h>

#include <map>

#include "ListsTestSupport.h"
#include "vx/ui/TableView.h"

namespace vx {
namespace {

using testing::ListsTest;

// A data source of `rows` per section that counts what the table asks and
// shows "s.r" in each cell; it applies deletes and moves to its model.
class CountingSource : public TableViewDataSource, public TableViewDelegate {
 public:
  std::vector<std::vector<std::string>> model;
  int cellRequests = 0;
  int created = 0;
  std::vector<std::string> log;
  std::map<IndexPath, double> heights;
  std::optional<IndexPath> redirect;
  bool refuseSelection = false;
  bool movable = false;
  std::shared_ptr<SwipeActionsConfiguration> trailing;

  explicit CountingSource(std::vector<int> rows) {
    for (std::size_t s = 0; s < rows.size(); ++s) {
      model.emplace_back();
      for (int r = 0; r < rows[s]; ++r) model.back().push_back(std::to_string(s) + "." + std::to_string(r));
    }
  }
  void install(TableView& table) {
    table.registerCell(
        [this](const std::string& id) {
          ++created;
          return std::make_shared<TableViewCell>(TableViewCellStyle::defaultStyle, id);
        },
        "cell");
  }

  int numberOfSections(TableView&) override { return static_cast<int>(model.size()); }
  int numberOfRowsInSection(TableView&, int section) override { return static_cast<int>(model[section].size()); }
  std::shared_ptr<TableViewCell> cellForRowAtIndexPath(TableView& table, const IndexPath& ip) override {
    ++cellRequests;
    auto cell = table.dequeueReusableCell("cell", ip);
    cell->textLabel()->setText(model[ip.section][ip.row]);
    return cell;
  }
  bool canMoveRowAtIndexPath(TableView&, const IndexPath&) override { return movable; }
  void commitEditingStyle(TableView& table, TableViewCellEditingStyle style, const IndexPath& ip) override {
    log.push_back("commit " + toString(ip));
    if (style == TableViewCellEditingStyle::remove) {
      model[ip.section].erase(model[ip.section].begin() + ip.row);
      table.deleteRows({ip}, TableViewRowAnimation::fade);
    }
  }
  void moveRowAtIndexPath(TableView&, const IndexPath& from, const IndexPath& to) override {
    log.push_back("move " + toString(from) + " " + toString(to));
    std::string value = model[from.section][from.row];
    model[from.section].erase(model[from.section].begin() + from.row);
    model[to.section].insert(model[to.section].begin() + to.row, value);
  }

  std::optional<double> heightForRowAtIndexPath(TableView&, const IndexPath& ip) override {
    auto it = heights.find(ip);
    if (it == heights.end()) return std::nullopt;
    return it->second;
  }
  std::optional<IndexPath> willSelectRowAtIndexPath(TableView&, const IndexPath& ip) override {
    log.push_back("willSelect " + toString(ip));
    if (refuseSelection) return std::nullopt;
    return redirect ? *redirect : ip;
  }
  std::optional<IndexPath> willDeselectRowAtIndexPath(TableView&, const IndexPath& ip) override {
    log.push_back("willDeselect " + toString(ip));
    return ip;
  }
  void didSelectRowAtIndexPath(TableView&, const IndexPath& ip) override { log.push_back("didSelect " + toString(ip)); }
  void didDeselectRowAtIndexPath(TableView&, const IndexPath& ip) override {
    log.push_back("didDeselect " + toString(ip));
  }
  std::shared_ptr<SwipeActionsConfiguration> trailingSwipeActionsConfigurationForRow(TableView&,
                                                                                     const IndexPath&) override {
    return trailing;
  }
  IndexPath targetIndexPathForMove(TableView&, const IndexPath& source, const IndexPath& proposed) override {
    // Rows stay in their section.
    return proposed.section == source.section ? proposed : source;
  }
};

class TableViewTest : public ListsTest {
 protected:
  // 320 x 440: ten rows of 44 points in view.
  std::shared_ptr<TableView> makeTable(const std::shared_ptr<CountingSource>& source,
                                       TableViewStyle style = TableViewStyle::plain) {
    auto table = std::make_shared<TableView>(Rect{0, 0, 320, 440}, style);
    source->install(*table);
    table->setDataSource(source);
    table->setDelegate(source);
    table->layoutIfNeeded();
    return table;
  }
  static std::vector<std::string> texts(TableView& table) {
    std::vector<std::string> result;
    for (const auto& ip : table.indexPathsForVisibleRows()) {
      result.push_back(table.cellForRowAtIndexPath(ip)->textLabel()->text());
    }
    return result;
  }
};

TEST_F(TableViewTest, OnlyVisibleRowsHaveCellsAndScrollingReusesThem) {
  auto source = std::make_shared<CountingSource>(std::vector<int>{100});
  auto table = makeTable(source);
  EXPECT_EQ(table->contentSize(), (Size{320, 4400}));
  EXPECT_EQ(table->visibleCells().size(), 10u);
  EXPECT_EQ(source->cellRequests, 10);
  EXPECT_EQ(source->created, 10);

  table->setContentOffset({0, 22});  // rows 0 to 10 partly in view
  EXPECT_EQ(table->indexPathsForVisibleRows().size(), 11u);
  EXPECT_EQ(source->created, 11);

  // A person's drag through the list: cells come from the pool.
  for (int i = 0; i < 20; ++i) {
    table->scrollBy({0, 150});
    drain();
  }
  EXPECT_LE(source->created, 12);
  auto visible = table->indexPathsForVisibleRows();
  ASSERT_FALSE(visible.empty());
  EXPECT_EQ(table->visibleCells().size() + table->reusePoolSize(), static_cast<std::size_t>(source->created));
  for (const auto& ip : visible) {
    auto cell = table->cellForRowAtIndexPath(ip);
    EXPECT_EQ(cell->textLabel()->text(), "0." + std::to_string(ip.row));
    EXPECT_EQ(cell->frame(), table->rectForRowAtIndexPath(ip));
    EXPECT_EQ(table->indexPathForCell(*cell), ip);
  }
  EXPECT_EQ(table->cellForRowAtIndexPath({0, 0}), nullptr);  // scrolled away
}

class SizedCell : public TableViewCell {
 public:
  using TableViewCell::TableViewCell;
  Size sizeThatFits(Size size) const override { return {size.width, 30.0 + 10 * tag()}; }
};

class SizingSource : public CountingSource {
 public:
  using CountingSource::CountingSource;
  std::shared_ptr<TableViewCell> cellForRowAtIndexPath(TableView&, const IndexPath& ip) override {
    ++cellRequests;
    auto cell = std::make_shared<SizedCell>(TableViewCellStyle::defaultStyle, "sized");
    cell->setTag(ip.row);
    return cell;
  }
};

TEST_F(TableViewTest, RowHeights) {
  {
    SCOPED_TRACE("fixed");
    auto source = std::make_shared<CountingSource>(std::vector<int>{5});
    auto table = makeTable(source);
    table->setRowHeight(60);
    table->layoutIfNeeded();
    EXPECT_EQ(table->rectForRowAtIndexPath({0, 3}), (Rect{0, 180, 320, 60}));
    EXPECT_EQ(table->contentSize().height, 300);
  }
  {
    SCOPED_TRACE("per row from the delegate");
    auto source = std::make_shared<CountingSource>(std::vector<int>{5});
    source->heights = {{{0, 1}, 100}, {{0, 2}, 0}};
    auto table = makeTable(source);
    EXPECT_EQ(table->rectForRowAtIndexPath({0, 1}), (Rect{0, 44, 320, 100}));
    EXPECT_EQ(table->rectForRowAtIndexPath({0, 3}), (Rect{0, 144, 320, 44}));
    EXPECT_EQ(table->contentSize().height, 44 + 100 + 0 + 44 + 44);
    EXPECT_EQ(table->cellForRowAtIndexPath({0, 2}), nullptr);  // zero height: no cell
    EXPECT_EQ(table->indexPathForRowAtPoint({10, 150}), (IndexPath{0, 3}));
  }
  {
    SCOPED_TRACE("automatic from the cells");
    auto source = std::make_shared<SizingSource>(std::vector<int>{4});
    auto table = std::make_shared<TableView>(Rect{0, 0, 320, 440});
    table->setRowHeight(TableView::kAutomaticDimension);
    table->setEstimatedRowHeight(50);
    table->setDataSource(source);
    table->layoutIfNeeded();
    for (int r = 0; r < 4; ++r) EXPECT_EQ(table->rectForRowAtIndexPath({0, r}).height(), 30 + 10 * r);
    EXPECT_EQ(table->rectForRowAtIndexPath({0, 3}).minY(), 30 + 40 + 50);
    EXPECT_EQ(table->contentSize().height, 30 + 40 + 50 + 60);
  }
}

// Rows as tall as the constraints inside their content view make them.
class ConstrainedSource : public CountingSource {
 public:
  using CountingSource::CountingSource;
  std::shared_ptr<TableViewCell> cellForRowAtIndexPath(TableView& table, const IndexPath& ip) override {
    auto cell = table.dequeueReusableCell("constrained", ip);
    if (cell->contentView()->subviews().empty()) {
      auto box = std::make_shared<View>();
      cell->contentView()->addSubview(box);
      pinEdges(*box, *cell->contentView(), {10, 15, 10, 15});
      box->setTag(1);
    }
    auto box = cell->contentView()->viewWithTag(1);
    for (const auto& c : box->constraints()) {
      if (c->firstAttribute() == LayoutAttribute::height) c->setActive(false);
    }
    box->heightAnchor().constraintEqualToConstant(20.0 + 50 * ip.row)->setActive(true);
    return cell;
  }
};

TEST_F(TableViewTest, AutomaticHeightsFromConstraints) {
  auto source = std::make_shared<ConstrainedSource>(std::vector<int>{3});
  auto table = std::make_shared<TableView>(Rect{0, 0, 320, 440});
  table->registerCell<TableViewCell>("constrained");
  table->setRowHeight(TableView::kAutomaticDimension);
  table->setDataSource(source);
  table->layoutIfNeeded();
  EXPECT_EQ(table->rectForRowAtIndexPath({0, 0}).height(), 40);
  EXPECT_EQ(table->rectForRowAtIndexPath({0, 2}), (Rect{0, 40 + 90, 320, 140}));
  auto cell = table->cellForRowAtIndexPath({0, 2});
  EXPECT_EQ(cell->contentView()->viewWithTag(1)->frame(), (Rect{15, 10, 290, 120}));
}

class TitledSource : public CountingSource {
 public:
  using CountingSource::CountingSource;
  std::optional<std::string> titleForHeaderInSection(TableView&, int section) override {
    if (section == 0) return std::string("First");
    return std::nullopt;
  }
};

TEST_F(TableViewTest, SectionHeadersAndTableHeader) {
  auto source = std::make_shared<TitledSource>(std::vector<int>{2, 2});
  auto table = std::make_shared<TableView>(Rect{0, 0, 320, 440});
  source->install(*table);
  table->setDataSource(source);
  table->setTableHeaderView(std::make_shared<View>(Rect{0, 0, 10, 100}));
  table->layoutIfNeeded();
  EXPECT_EQ(table->tableHeaderView()->frame(), (Rect{0, 0, 320, 100}));
  EXPECT_EQ(table->rectForHeaderInSection(0), (Rect{0, 100, 320, TableView::kDefaultHeaderHeight}));
  EXPECT_EQ(table->rectForRowAtIndexPath({0, 0}).minY(), 128);
  EXPECT_EQ(table->rectForHeaderInSection(1).height(), 0);  // plain, no title
  EXPECT_EQ(table->rectForRowAtIndexPath({1, 0}).minY(), 128 + 88);
  auto header = std::dynamic_pointer_cast<TableViewHeaderFooterView>(table->headerViewForSection(0));
  ASSERT_NE(header, nullptr);
  EXPECT_EQ(header->textLabel()->text(), "First");

  auto grouped = std::make_shared<TableView>(Rect{0, 0, 320, 440}, TableViewStyle::grouped);
  source->install(*grouped);
  grouped->setDataSource(source);
  grouped->setSectionFooterHeight(0);
  grouped->layoutIfNeeded();
  EXPECT_EQ(grouped->rectForHeaderInSection(1).height(), TableView::kGroupedPadding);
  EXPECT_EQ(grouped->rectForFooterInSection(1).height(), 0);
}

TEST_F(TableViewTest, PlainHeadersFloatOverTheirSection) {
  auto source = std::make_shared<TitledSource>(std::vector<int>{20, 20});
  auto table = makeTable(source);
  auto header = table->headerViewForSection(0);
  ASSERT_NE(header, nullptr);
  EXPECT_EQ(header->frame().minY(), 0);
  table->setContentOffset({0, 300});
  table->layoutIfNeeded();
  EXPECT_EQ(header->frame().minY(), 300);  // held at the top of the view
  table->setContentOffset({0, 28 + 20 * 44 - 10});
  table->layoutIfNeeded();
  EXPECT_EQ(header->frame().maxY(), 28 + 20 * 44);  // pushed up by the section's end
  EXPECT_EQ(table->rectForHeaderInSection(0).minY(), 0);  // the rectangle stays the resting one
}

TEST_F(TableViewTest, SelectionByTapsAsksTheDelegate) {
  auto source = std::make_shared<CountingSource>(std::vector<int>{5});
  auto table = makeTable(source);
  EXPECT_TRUE(table->tapRow({0, 1}));
  EXPECT_TRUE(table->tapRow({0, 3}));
  EXPECT_EQ(source->log, (std::vector<std::string>{"willSelect [0, 1]", "didSelect [0, 1]", "willSelect [0, 3]",
                                                   "willDeselect [0, 1]", "didDeselect [0, 1]", "didSelect [0, 3]"}));
  EXPECT_EQ(table->indexPathForSelectedRow(), (IndexPath{0, 3}));
  EXPECT_TRUE(table->cellForRowAtIndexPath({0, 3})->isSelected());
  EXPECT_FALSE(table->cellForRowAtIndexPath({0, 1})->isSelected());

  source->log.clear();
  source->refuseSelection = true;
  table->tapRow({0, 4});
  EXPECT_EQ(source->log, (std::vector<std::string>{"willSelect [0, 4]"}));
  EXPECT_EQ(table->indexPathForSelectedRow(), (IndexPath{0, 3}));

  source->refuseSelection = false;
  source->redirect = IndexPath{0, 0};
  table->tapRow({0, 4});
  EXPECT_EQ(table->indexPathForSelectedRow(), (IndexPath{0, 0}));

  // Programmatic selection tells no one.
  source->log.clear();
  table->selectRow(IndexPath{0, 2}, false, TableViewScrollPosition::none);
  table->deselectRow({0, 2}, false);
  EXPECT_TRUE(source->log.empty());
  EXPECT_FALSE(table->indexPathForSelectedRow().has_value());

  table->setAllowsSelection(false);
  EXPECT_FALSE(table->tapRow({0, 1}));
}

TEST_F(TableViewTest, ATouchOnACellSelectsItsRow) {
  auto window = std::make_shared<Window>();
  window->makeKeyAndVisible();
  auto source = std::make_shared<CountingSource>(std::vector<int>{20});
  auto table = std::make_shared<TableView>(window->bounds());
  source->install(*table);
  table->setDataSource(source);
  table->setDelegate(source);
  window->addSubview(table);
  window->layoutIfNeeded();
  ASSERT_EQ(table->contentOffset().y, -44);  // the first row below the status bar

  // A finger at the middle of row 2 on the screen, delivered as the window
  // delivers touches to the view it hits.
  Point p{100, 44 + 2 * 44 + 22};
  auto hit = window->hitTest(p, nullptr);
  ASSERT_NE(hit, nullptr);
  EXPECT_TRUE(hit->isDescendantOf(table->cellForRowAtIndexPath({0, 2}).get()));
  auto touch = std::make_shared<Touch>();
  touch->setWindow(window);
  touch->setView(hit);
  touch->setLocationInWindow(p);
  Event event(EventType::touches);
  event.addTouch(touch);
  hit->touchesBegan({touch}, &event);
  EXPECT_TRUE(table->cellForRowAtIndexPath({0, 2})->isHighlighted());
  touch->setPhase(TouchPhase::ended);
  hit->touchesEnded({touch}, &event);
  EXPECT_FALSE(table->cellForRowAtIndexPath({0, 2})->isHighlighted());
  EXPECT_EQ(table->indexPathForSelectedRow(), (IndexPath{0, 2}));
  EXPECT_EQ(source->log.back(), "didSelect [0, 2]");
}

TEST_F(TableViewTest, MultipleSelectionTogglesRows) {
  auto source = std::make_shared<CountingSource>(std::vector<int>{5});
  auto table = makeTable(source);
  table->setAllowsMultipleSelection(true);
  table->tapRow({0, 1});
  table->tapRow({0, 2});
  EXPECT_EQ(table->indexPathsForSelectedRows(), (std::vector<IndexPath>{{0, 1}, {0, 2}}));
  table->tapRow({0, 1});
  EXPECT_EQ(table->indexPathsForSelectedRows(), (std::vector<IndexPath>{{0, 2}}));
  EXPECT_EQ(source->log.back(), "didDeselect [0, 1]");
}

TEST_F(TableViewTest, ChangesKeepTheCellsOfSurvivingRows) {
  auto source = std::make_shared<CountingSource>(std::vector<int>{5});
  auto table = makeTable(source);
  auto cell2 = table->cellForRowAtIndexPath({0, 2});
  auto cell3 = table->cellForRowAtIndexPath({0, 3});
  table->selectRow(IndexPath{0, 3}, false, TableViewScrollPosition::none);

  source->model[0].erase(source->model[0].begin() + 1);
  table->deleteRows({{0, 1}}, TableViewRowAnimation::none);
  EXPECT_EQ(table->cellForRowAtIndexPath({0, 1}), cell2);
  EXPECT_EQ(table->cellForRowAtIndexPath({0, 2}), cell3);
  EXPECT_EQ(table->indexPathForSelectedRow(), (IndexPath{0, 2}));
  EXPECT_EQ(texts(*table), (std::vector<std::string>{"0.0", "0.2", "0.3", "0.4"}));

  int before = source->cellRequests;
  source->model[0].insert(source->model[0].begin(), "new");
  table->insertRows({{0, 0}}, TableViewRowAnimation::none);
  EXPECT_EQ(source->cellRequests, before + 1);  // only the new row is asked for
  EXPECT_EQ(table->cellForRowAtIndexPath({0, 2}), cell2);
  EXPECT_EQ(texts(*table), (std::vector<std::string>{"new", "0.0", "0.2", "0.3", "0.4"}));

  source->model[0][2] = "changed";
  table->reloadRows({{0, 2}}, TableViewRowAnimation::none);
  EXPECT_EQ(texts(*table), (std::vector<std::string>{"new", "0.0", "changed", "0.3", "0.4"}));

  source->model.insert(source->model.begin(), std::vector<std::string>{"top"});
  table->insertSections({0}, TableViewRowAnimation::none);
  EXPECT_EQ(table->numberOfSections(), 2);
  EXPECT_EQ(table->cellForRowAtIndexPath({1, 3}), cell3);
  EXPECT_EQ(table->indexPathForSelectedRow(), (IndexPath{1, 3}));
}

TEST_F(TableViewTest, BatchUpdatesApplyTogetherAndCompleteOnTheClock) {
  Animation::setImmediate(false);
  auto source = std::make_shared<CountingSource>(std::vector<int>{5});
  auto table = makeTable(source);
  auto cell4 = table->cellForRowAtIndexPath({0, 4});
  std::vector<bool> done;
  table->performBatchUpdates(
      [&] {
        // Deletes by old positions, inserts by new ones.
        source->model[0].erase(source->model[0].begin() + 3);
        source->model[0].erase(source->model[0].begin() + 0);
        source->model[0].insert(source->model[0].begin() + 1, "x");
        table->deleteRows({{0, 0}, {0, 3}}, TableViewRowAnimation::fade);
        table->insertRows({{0, 1}}, TableViewRowAnimation::fade);
      },
      [&](bool finished) { done.push_back(finished); });
  EXPECT_EQ(texts(*table), (std::vector<std::string>{"0.1", "x", "0.2", "0.4"}));
  EXPECT_EQ(table->cellForRowAtIndexPath({0, 3}), cell4);
  EXPECT_TRUE(done.empty());
  advance(TableView::kRowAnimationDuration);
  EXPECT_EQ(done, (std::vector<bool>{true}));
  // The cells of deleted rows went back to the pool after the animation.
  EXPECT_EQ(table->reusePoolSize(), 2u);
}

TEST_F(TableViewTest, SwipeActions) {
  auto source = std::make_shared<CountingSource>(std::vector<int>{3});
  auto table = makeTable(source);
  auto actions = table->swipeActionsForRow({0, 1}, true);
  ASSERT_EQ(actions.size(), 1u);
  EXPECT_EQ(actions[0]->title(), "Delete");
  EXPECT_EQ(actions[0]->style(), ContextualActionStyle::destructive);
  EXPECT_TRUE(table->swipeActionsForRow({0, 1}, false).empty());
  EXPECT_TRUE(table->performSwipeAction({0, 1}, 0, true));
  EXPECT_EQ(source->log, (std::vector<std::string>{"commit [0, 1]"}));
  EXPECT_EQ(texts(*table), (std::vector<std::string>{"0.0", "0.2"}));

  std::vector<std::string> ran;
  auto handler = [&ran](ContextualAction& action, View&, std::function<void(bool)> completion) {
    ran.push_back(action.title());
    completion(true);
  };
  source->trailing = std::make_shared<SwipeActionsConfiguration>(std::vector<std::shared_ptr<ContextualAction>>{
      std::make_shared<ContextualAction>(ContextualActionStyle::destructive, "Remove", handler),
      std::make_shared<ContextualAction>(ContextualActionStyle::normal, "More", handler)});
  actions = table->swipeActionsForRow({0, 0}, true);
  ASSERT_EQ(actions.size(), 2u);
  EXPECT_EQ(actions[1]->title(), "More");
  EXPECT_TRUE(table->performSwipeAction({0, 0}, 1, true));
  EXPECT_FALSE(table->performSwipeAction({0, 0}, 2, true));
  EXPECT_EQ(ran, (std::vector<std::string>{"More"}));
}

TEST_F(TableViewTest, EditingAndMovingRows) {
  auto source = std::make_shared<CountingSource>(std::vector<int>{4, 2});
  source->movable = true;
  auto table = makeTable(source);
  EXPECT_FALSE(table->dragRowToIndexPath({0, 0}, {0, 2}).has_value());  // not editing

  table->setEditing(true, true);
  auto cell0 = table->cellForRowAtIndexPath({0, 0});
  EXPECT_TRUE(cell0->isEditing());
  EXPECT_EQ(cell0->editingStyle(), TableViewCellEditingStyle::remove);
  EXPECT_TRUE(cell0->showsReorderControl());
  EXPECT_TRUE(table->swipeActionsForRow({0, 0}, true).empty());  // no swipes while editing

  auto landed = table->dragRowToIndexPath({0, 0}, {0, 2});
  EXPECT_EQ(landed, (IndexPath{0, 2}));
  EXPECT_EQ(table->cellForRowAtIndexPath({0, 2}), cell0);
  EXPECT_EQ(texts(*table), (std::vector<std::string>{"0.1", "0.2", "0.0", "0.3", "1.0", "1.1"}));

  // The delegate keeps rows in their section.
  landed = table->dragRowToIndexPath({0, 3}, {1, 0});
  EXPECT_EQ(landed, (IndexPath{0, 3}));
  EXPECT_EQ(source->log, (std::vector<std::string>{"move [0, 0] [0, 2]"}));

  EXPECT_TRUE(table->commitEditing({1, 1}));
  EXPECT_EQ(table->numberOfRowsInSection(1), 1);

  table->setEditing(false);
  EXPECT_FALSE(table->cellForRowAtIndexPath({0, 0})->isEditing());
}

TEST_F(TableViewTest, ScrollToRowPositions) {
  auto source = std::make_shared<CountingSource>(std::vector<int>{100});
  auto table = makeTable(source);
  struct Case {
    TableViewScrollPosition position;
    int row;
    double offset;
  };
  const Case cases[] = {
      {TableViewScrollPosition::top, 20, 880},
      {TableViewScrollPosition::middle, 20, 880 + 22 - 220},
      {TableViewScrollPosition::bottom, 20, 880 + 44 - 440},
      {TableViewScrollPosition::top, 99, 4400 - 440},  // clamped at the end
      {TableViewScrollPosition::top, 0, 0},
  };
  for (const Case& c : cases) {
    table->scrollToRow({0, c.row}, c.position, false);
    EXPECT_EQ(table->contentOffset().y, c.offset) << c.row;
    EXPECT_NE(table->cellForRowAtIndexPath({0, c.row}), nullptr);
  }
}

TEST_F(TableViewTest, ReloadDataAsksAgainAndClearsSelection) {
  auto source = std::make_shared<CountingSource>(std::vector<int>{3});
  auto table = makeTable(source);
  table->selectRow(IndexPath{0, 1}, false, TableViewScrollPosition::none);
  source->model[0] = {"a", "b"};
  table->reloadData();
  EXPECT_EQ(texts(*table), (std::vector<std::string>{"a", "b"}));
  EXPECT_FALSE(table->indexPathForSelectedRow().has_value());
  EXPECT_EQ(table->contentSize().height, 88);
}

TEST_F(TableViewTest, CellStylesPlaceTheirParts) {
  auto cell = std::make_shared<TableViewCell>(TableViewCellStyle::value1, "c");
  cell->setFrame({0, 0, 320, 44});
  cell->textLabel()->setText("Title");
  cell->detailTextLabel()->setText("Detail");
  cell->setAccessoryType(TableViewCellAccessoryType::disclosureIndicator);
  cell->layoutIfNeeded();
  EXPECT_EQ(cell->contentView()->frame().width(), 320 - TableViewCell::kAccessoryWidth);
  EXPECT_EQ(cell->textLabel()->frame().minX(), 15);
  EXPECT_EQ(cell->detailTextLabel()->frame().maxX(), 320 - TableViewCell::kAccessoryWidth - 15);
  EXPECT_EQ(std::make_shared<TableViewCell>()->detailTextLabel(), nullptr);

  cell->setSelected(true);
  EXPECT_NE(cell->selectedBackgroundView(), nullptr);
  EXPECT_EQ(cell->debugDescriptionForDump().state, "selected, disclosure");
  cell->prepareForReuse();
  EXPECT_FALSE(cell->isSelected());
}

TEST_F(TableViewTest, DataSourceIsWeak) {
  auto source = std::make_shared<CountingSource>(std::vector<int>{3});
  auto table = makeTable(source);
  source.reset();
  table->reloadData();
  EXPECT_EQ(table->numberOfSections(), 0);
  EXPECT_TRUE(table->visibleCells().empty());
}

}  // namespace
}  // namespace vx
