#include <gtest/gtest.h>

#include <map>

#include "ListsTestSupport.h"
#include "vx/ui/CollectionView.h"

namespace vx {
namespace {

using testing::ListsTest;

class Source : public CollectionViewDataSource, public CollectionViewDelegateFlowLayout {
 public:
  std::vector<int> counts;
  int cellRequests = 0;
  int created = 0;
  int supplementaryRequests = 0;
  std::vector<std::string> log;
  std::map<IndexPath, Size> sizes;
  std::map<int, EdgeInsets> insets;
  std::map<int, Size> headers;
  std::set<IndexPath> unselectable;

  explicit Source(std::vector<int> c) : counts(std::move(c)) {}
  void install(CollectionView& cv) {
    cv.registerCell(
        [this](const std::string&) {
          ++created;
          return std::make_shared<CollectionViewCell>();
        },
        "cell");
    cv.setDataSource(std::static_pointer_cast<CollectionViewDataSource>(shared()));
    cv.setDelegate(std::static_pointer_cast<CollectionViewDelegate>(shared()));
  }
  std::shared_ptr<Source> shared() { return self.lock(); }
  std::weak_ptr<Source> self;

  int numberOfSections(CollectionView&) override { return static_cast<int>(counts.size()); }
  int numberOfItemsInSection(CollectionView&, int section) override { return counts[section]; }
  std::shared_ptr<CollectionViewCell> cellForItemAtIndexPath(CollectionView& cv, const IndexPath& ip) override {
    ++cellRequests;
    auto cell = cv.dequeueReusableCell("cell", ip);
    cell->setTag(ip.section * 1000 + ip.item());
    return cell;
  }
  std::shared_ptr<CollectionReusableView> viewForSupplementaryElement(CollectionView& cv, const std::string& kind,
                                                                      const IndexPath& ip) override {
    ++supplementaryRequests;
    return cv.dequeueReusableSupplementaryView(kind, "header", ip);
  }
  std::optional<Size> sizeForItemAtIndexPath(CollectionView&, CollectionViewFlowLayout&,
                                             const IndexPath& ip) override {
    auto it = sizes.find(ip);
    return it == sizes.end() ? std::nullopt : std::optional<Size>(it->second);
  }
  std::optional<EdgeInsets> insetForSectionAtIndex(CollectionView&, CollectionViewFlowLayout&, int s) override {
    auto it = insets.find(s);
    return it == insets.end() ? std::nullopt : std::optional<EdgeInsets>(it->second);
  }
  std::optional<Size> referenceSizeForHeaderInSection(CollectionView&, CollectionViewFlowLayout&, int s) override {
    auto it = headers.find(s);
    return it == headers.end() ? std::nullopt : std::optional<Size>(it->second);
  }
  bool shouldSelectItemAtIndexPath(CollectionView&, const IndexPath& ip) override {
    return unselectable.count(ip) == 0;
  }
  void didSelectItemAtIndexPath(CollectionView&, const IndexPath& ip) override {
    log.push_back("didSelect " + toString(ip));
  }
  void didDeselectItemAtIndexPath(CollectionView&, const IndexPath& ip) override {
    log.push_back("didDeselect " + toString(ip));
  }
};

class CollectionViewTest : public ListsTest {
 protected:
  std::shared_ptr<Source> makeSource(std::vector<int> counts) {
    auto source = std::make_shared<Source>(std::move(counts));
    source->self = source;
    return source;
  }
  std::shared_ptr<CollectionView> makeView(const std::shared_ptr<Source>& source, Size size,
                                           std::shared_ptr<CollectionViewFlowLayout> layout) {
    auto cv = std::make_shared<CollectionView>(Rect{{0, 0}, size}, layout);
    source->install(*cv);
    cv->layoutIfNeeded();
    return cv;
  }
};

TEST_F(CollectionViewTest, FlowLayoutPositions) {
  struct Case {
    const char* name;
    CollectionViewScrollDirection direction;
    Size viewSize;
    int items;
    std::vector<Rect> expected;
    Size contentSize;
  };
  // Items 100 x 50, spacing 10 both ways, insets 10, header 40.
  const Case cases[] = {
      {"vertical: full lines spread, a lone last item centred",
       CollectionViewScrollDirection::vertical,
       {320, 600},
       5,
       {{10, 50, 100, 50}, {210, 50, 100, 50}, {10, 110, 100, 50}, {210, 110, 100, 50}, {110, 170, 100, 50}},
       {320, 230}},
      {"vertical: a short last line keeps the minimum spacing",
       CollectionViewScrollDirection::vertical,
       {440, 600},
       5,
       {{10, 50, 100, 50}, {170, 50, 100, 50}, {330, 50, 100, 50}, {10, 110, 100, 50}, {120, 110, 100, 50}},
       {440, 170}},
      {"horizontal: columns top to bottom",
       CollectionViewScrollDirection::horizontal,
       {300, 130},
       3,
       {{50, 10, 100, 50}, {50, 70, 100, 50}, {160, 40, 100, 50}},
       {270, 130}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto layout = std::make_shared<CollectionViewFlowLayout>();
    layout->setScrollDirection(c.direction);
    layout->setItemSize({100, 50});
    layout->setSectionInset({10, 10, 10, 10});
    layout->setHeaderReferenceSize({40, 40});
    auto source = makeSource({c.items});
    auto cv = makeView(source, c.viewSize, layout);
    for (int i = 0; i < c.items; ++i) {
      auto attrs = cv->layoutAttributesForItemAtIndexPath({0, i});
      ASSERT_TRUE(attrs.has_value());
      EXPECT_TRUE(approxEqual(attrs->frame, c.expected[i], 1e-9)) << i << ": " << toString(attrs->frame);
    }
    EXPECT_EQ(cv->contentSize(), c.contentSize);
    auto header = layout->layoutAttributesForSupplementaryView(kCollectionElementKindSectionHeader, {0, 0});
    ASSERT_TRUE(header.has_value());
    EXPECT_EQ(header->frame.origin, (Point{0, 0}));
  }
}

TEST_F(CollectionViewTest, DelegateSizesInsetsAndHeaders) {
  auto layout = std::make_shared<CollectionViewFlowLayout>();
  layout->setMinimumLineSpacing(16);
  layout->setMinimumInteritemSpacing(16);
  auto source = makeSource({2, 1});
  source->sizes = {{{0, 0}, {300, 80}}, {{0, 1}, {60, 60}}};
  source->insets = {{1, {}}};
  source->headers = {{1, {320, 30}}};
  layout->setSectionInset({5, 5, 5, 5});
  auto cv = makeView(source, {320, 600}, layout);
  EXPECT_EQ(cv->layoutAttributesForItemAtIndexPath({0, 0})->frame, (Rect{10, 5, 300, 80}));  // alone: centred
  EXPECT_EQ(cv->layoutAttributesForItemAtIndexPath({0, 1})->frame, (Rect{130, 101, 60, 60}));
  // Section 1: header 30 after section 0's bottom inset, no inset of its own.
  EXPECT_EQ(cv->layoutAttributesForItemAtIndexPath({1, 0})->frame, (Rect{135, 166 + 30, 50, 50}));
  // Only the section with a header size gets a header view.
  EXPECT_EQ(source->supplementaryRequests, 1);
  EXPECT_NE(cv->supplementaryView(kCollectionElementKindSectionHeader, {1, 0}), nullptr);
  EXPECT_EQ(cv->supplementaryView(kCollectionElementKindSectionHeader, {0, 0}), nullptr);
}

TEST_F(CollectionViewTest, OnlyVisibleItemsHaveCellsAndScrollingReusesThem) {
  auto layout = std::make_shared<CollectionViewFlowLayout>();
  layout->setItemSize({100, 100});
  layout->setMinimumLineSpacing(0);
  layout->setMinimumInteritemSpacing(0);
  auto source = makeSource({300});
  auto cv = makeView(source, {300, 500}, layout);  // three per line, five lines in view
  EXPECT_EQ(cv->contentSize(), (Size{300, 10000}));
  EXPECT_EQ(cv->visibleCells().size(), 15u);
  EXPECT_EQ(source->created, 15);
  for (int i = 0; i < 30; ++i) {
    cv->scrollBy({0, 130});
    drain();
  }
  EXPECT_LE(source->created, 18);
  for (const auto& ip : cv->indexPathsForVisibleItems()) {
    auto cell = cv->cellForItemAtIndexPath(ip);
    EXPECT_EQ(cell->tag(), ip.item());
    EXPECT_EQ(cell->frame(), cv->layoutAttributesForItemAtIndexPath(ip)->frame);
  }
  EXPECT_EQ(cv->indexPathForItemAtPoint({150, cv->contentOffset().y + 50}),
            (IndexPath{0, static_cast<int>(cv->contentOffset().y / 100) * 3 + 1}));
}

TEST_F(CollectionViewTest, SelectionByTaps) {
  auto source = makeSource({6});
  auto cv = makeView(source, {320, 600}, std::make_shared<CollectionViewFlowLayout>());
  source->unselectable = {{0, 2}};
  EXPECT_TRUE(cv->tapItem({0, 1}));
  cv->tapItem({0, 2});
  cv->tapItem({0, 3});
  EXPECT_EQ(source->log, (std::vector<std::string>{"didSelect [0, 1]", "didDeselect [0, 1]", "didSelect [0, 3]"}));
  EXPECT_EQ(cv->indexPathsForSelectedItems(), (std::vector<IndexPath>{{0, 3}}));
  EXPECT_TRUE(cv->cellForItemAtIndexPath({0, 3})->isSelected());

  cv->setAllowsMultipleSelection(true);
  cv->tapItem({0, 4});
  cv->tapItem({0, 3});
  EXPECT_EQ(cv->indexPathsForSelectedItems(), (std::vector<IndexPath>{{0, 4}}));
  cv->deselectItem({0, 4}, false);
  EXPECT_TRUE(cv->indexPathsForSelectedItems().empty());
  EXPECT_FALSE(cv->tapItem({0, 40}));
}

TEST_F(CollectionViewTest, ChangesKeepTheCellsOfSurvivingItems) {
  auto source = makeSource({5});
  auto cv = makeView(source, {320, 600}, std::make_shared<CollectionViewFlowLayout>());
  auto cell3 = cv->cellForItemAtIndexPath({0, 3});
  cv->selectItem(IndexPath{0, 3}, false, CollectionViewScrollPosition::none);
  std::vector<bool> done;
  cv->performBatchUpdates(
      [&] {
        source->counts[0] = 5;
        cv->deleteItems({{0, 0}});
        cv->insertItems({{0, 4}});
      },
      [&](bool finished) { done.push_back(finished); });
  EXPECT_EQ(cv->cellForItemAtIndexPath({0, 2}), cell3);
  EXPECT_EQ(cv->indexPathsForSelectedItems(), (std::vector<IndexPath>{{0, 2}}));
  EXPECT_EQ(cv->cellForItemAtIndexPath({0, 4})->tag(), 4);  // asked for the new item
  drain();
  EXPECT_EQ(done, (std::vector<bool>{true}));

  source->counts = {5, 2};
  cv->insertSections({1});
  EXPECT_EQ(cv->numberOfSections(), 2);
  EXPECT_EQ(cv->numberOfItemsInSection(1), 2);
  EXPECT_EQ(cv->cellForItemAtIndexPath({0, 2}), cell3);
}

TEST_F(CollectionViewTest, ScrollToItem) {
  auto layout = std::make_shared<CollectionViewFlowLayout>();
  layout->setItemSize({300, 100});
  layout->setMinimumLineSpacing(0);
  auto source = makeSource({50});
  auto cv = makeView(source, {300, 500}, layout);
  cv->scrollToItem({0, 20}, CollectionViewScrollPosition::top, false);
  EXPECT_EQ(cv->contentOffset().y, 2000);
  cv->scrollToItem({0, 20}, CollectionViewScrollPosition::centeredVertically, false);
  EXPECT_EQ(cv->contentOffset().y, 2050 - 250);
  cv->scrollToItem({0, 49}, CollectionViewScrollPosition::top, false);
  EXPECT_EQ(cv->contentOffset().y, 4500);
  EXPECT_NE(cv->cellForItemAtIndexPath({0, 49}), nullptr);
}

}  // namespace
}  // namespace vx
