// Declaring maker tables in the chained notation.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "MakerTestSupport.h"
#include "VXSmartBusinessLibrary/VXDatePickerTableViewCell.h"
#include "VXSmartBusinessLibrary/VXSHTitleTableViewCell.h"
#include "VXSmartBusinessLibrary/VXTextFieldTableViewCell.h"

namespace maker_test {
namespace {

using ::testing::ElementsAre;

std::vector<std::string> sectionNames(const std::vector<std::shared_ptr<VXTableViewSection>>& sections) {
  std::vector<std::string> names;
  for (const auto& section : sections) names.push_back(section->name());
  return names;
}

TEST_F(MakerTableTest, RowsBeforeAnySectionGoToTheDefaultSection) {
  VXTableViewMaker maker;
  maker.cls("probe", "MakerProbeCell");
  maker.reset();
  for (int i = 0; i < 3; ++i) maker.cell("probe")->rawModel(i);
  auto sections = maker.install();
  ASSERT_EQ(sections.size(), 1u);
  EXPECT_EQ(sections[0]->name(), "template_default_section");
  ASSERT_EQ(sections[0]->items().size(), 3u);
  EXPECT_EQ(sections[0]->items()[0]->cellClass(), &MakerProbeCell::staticClass());
  // Once a section is declared the default section is no longer installed.
  maker.reset();
  maker.section("named");
  EXPECT_THAT(sectionNames(maker.install()), ElementsAre("named"));
}

TEST_F(MakerTableTest, DeclaringASectionAgainDropsTheEarlierOneAndItsRows) {
  VXTableViewMaker maker;
  maker.cls("probe", "MakerProbeCell");
  maker.section("a");
  maker.cell("probe")->rawModel("old a");
  maker.section("b");
  maker.cell("probe")->rawModel("b");
  maker.section("c");
  maker.section("a");
  maker.cell("probe")->rawModel("new a");
  auto sections = maker.install();
  EXPECT_THAT(sectionNames(sections), ElementsAre("b", "c", "a"));
  ASSERT_EQ(sections[2]->items().size(), 1u);
  EXPECT_EQ(sections[2]->items()[0]->rawModel().asString(), "new a");
}

TEST_F(MakerTableTest, EditStyleTakesEditKindsNotTableStyles) {
  using Style = vx::TableViewCellEditingStyle;
  struct Case {
    unsigned kind;
    Style expected;
  };
  for (const Case& c : {Case{VXTableViewItemEditInsert, Style::insert}, Case{VXTableViewItemEditDelete, Style::remove},
                        Case{0, Style::insert}, Case{3, Style::insert}}) {
    SCOPED_TRACE(c.kind);
    VXTableViewMaker maker;
    auto row = maker.cell("x");
    row->item()->setEditStyle(Style::insert);
    row->editStyle(c.kind);
    EXPECT_EQ(row->item()->editStyle(), c.expected);
  }
}

TEST_F(MakerTableTest, SectionChainsWriteTheirFields) {
  VXTableViewMaker maker;
  auto red = vx::Color::rgba(1, 0, 0);
  auto blue = vx::Color::rgba(0, 0, 1);
  vx::Dictionary data{{"k", vx::Value(1)}};
  auto s = maker.section("s")->title("T")->height(40)->footerTitle("F")->footerHeight(12)->backgroundColor(red)
               ->data(data)->isFold(true)->isDisplayWhenEditing(false)->section();
  data["k"] = vx::Value(2);
  EXPECT_EQ(s->headerTitle(), "T");
  EXPECT_EQ(s->headerHeight(), 40);
  EXPECT_EQ(s->footerTitle(), "F");
  EXPECT_EQ(s->footerHeight(), 12);
  EXPECT_EQ(s->headerBackgroundColor(), red);
  EXPECT_EQ(s->footerBackgroundColor(), red);
  ASSERT_TRUE(s->data().has_value());
  EXPECT_EQ((*s->data()).at("k").asInt(), 1) << "the section keeps its own copy";
  EXPECT_TRUE(s->isFold());
  EXPECT_FALSE(s->isDisplayWhenEditing());

  auto t = maker.section("t")->headerBackgroundColor(blue)->footerBackgroundColor(red)->headerTitle("H")
               ->headerHeight(9)->name("renamed")->viewName("MakerProbeHeader")->footerClass(
                   &VXMakerTextFooterView::staticClass())->section();
  EXPECT_EQ(t->headerBackgroundColor(), blue);
  EXPECT_EQ(t->footerBackgroundColor(), red);
  EXPECT_EQ(t->headerTitle(), "H");
  EXPECT_EQ(t->headerHeight(), 9);
  EXPECT_EQ(t->name(), "renamed");
  EXPECT_EQ(t->headerClass(), &MakerProbeHeader::staticClass());
  EXPECT_EQ(t->footerClass(), &VXMakerTextFooterView::staticClass());
  EXPECT_EQ(maker.section("u")->viewName("NoSuchView")->section()->headerClass(), nullptr);
}

TEST_F(MakerTableTest, ItemChainsWriteTheirFields) {
  VXTableViewMaker maker;
  maker.cls("probe", "MakerProbeCell");
  int selected = 0;
  auto row = maker.cell("probe")
                 ->height(80)
                 ->accessibilityIdentifier("id")
                 ->rawModel("model")
                 ->isEditable(true)
                 ->isMoveable(true)
                 ->canDeteleNotEdit(false)
                 ->selectBlock([&](const std::shared_ptr<VXTableViewItem>&) { ++selected; })
                 ->deleteBlock([](const std::shared_ptr<VXTableViewItem>&) {})
                 ->insertBlock([](const std::shared_ptr<VXTableViewItem>&) {})
                 ->deleteTitle("Bin")
                 ->customData({{"x", vx::Value(true)}})
                 ->backgroundColor(vx::Color::rgba(0, 1, 0))
                 ->cellClass(&VXSHTitleTableViewCell::staticClass())
                 ->item();
  EXPECT_EQ(row->height(), 80);
  EXPECT_EQ(row->accessibilityIdentifier(), "id");
  EXPECT_EQ(row->rawModel().asString(), "model");
  EXPECT_TRUE(row->isEditable());
  EXPECT_TRUE(row->isMoveable());
  EXPECT_FALSE(row->canDeteleNotEdit());
  ASSERT_TRUE(row->selectBlock());
  row->selectBlock()(row);
  EXPECT_EQ(selected, 1);
  EXPECT_TRUE(row->deleteBlock());
  EXPECT_TRUE(row->insertBlock());
  EXPECT_EQ(row->deleteTitle(), "Bin");
  EXPECT_TRUE(row->customData().at("x").asBool());
  EXPECT_EQ(row->backgroundColor(), vx::Color::rgba(0, 1, 0));
  EXPECT_EQ(row->cellClass(), &VXSHTitleTableViewCell::staticClass());
}

TEST_F(MakerTableTest, KeysBindCellsItemsAndTheBuiltInDatePicker) {
  VXTableViewMaker maker;
  maker.dls("date", 1).dls("nothing", 7).ils("title", "VXSHTitleTableViewItem").ils("ghost", "NoSuchItem");
  EXPECT_EQ(maker.cellMap().at("date"), "VXDatePickerTableViewCell");
  EXPECT_EQ(maker.cellMap().count("nothing"), 0u);
  EXPECT_EQ(maker.cellMap().at("title"), "VXSHTitleTableViewCell");
  EXPECT_EQ(maker.itemMap().at("title"), "VXSHTitleTableViewItem");
  EXPECT_EQ(maker.itemMap().count("ghost"), 0u);

  maker.section("s");
  auto titled = maker.item("title")->rawModel("Name")->item();
  ASSERT_TRUE(std::dynamic_pointer_cast<VXSHTitleTableViewItem>(titled));
  EXPECT_TRUE(titled->isMoveable()) << "the item class's own defaults";
  // An unbound item key adds nothing and its chain changes nothing.
  auto none = maker.item("ghost")->height(99)->rawModel("x");
  EXPECT_EQ(none->item(), nullptr);
  // Date-picker rows use their cell whatever the keys.
  int picked = 0;
  auto dateMaker = maker.datePicker()->selectDate([&](vx::Date) { ++picked; });
  auto date = dateMaker->datePickerItem();
  ASSERT_TRUE(date);
  EXPECT_EQ(date->cellClass(), &VXDatePickerTableViewCell::staticClass());
  EXPECT_EQ(date->height(), 200);
  date->selectDate()(vx::Date{});
  EXPECT_EQ(picked, 1);
  // A key bound with ils serves plain rows too, with the item's cell.
  auto plainRow = maker.cell("title")->item();
  EXPECT_EQ(plainRow->className(), "VXTableViewItem");
  EXPECT_EQ(plainRow->cellClass(), &VXSHTitleTableViewCell::staticClass());
  auto sections = maker.install();
  ASSERT_EQ(sections.size(), 1u);
  EXPECT_EQ(sections[0]->items().size(), 3u);
}

TEST_F(MakerTableTest, SetupReplacesAndAppendKeepsPlacesWithoutReloading) {
  setupGrid(2, 1);
  table_->vx_setup([](VXTableViewMaker& m) {
    m.section("x");
    m.cell("probe")->rawModel("X");
  });
  drain();
  EXPECT_EQ(modelOrder(), "X");
  EXPECT_TRUE(driver_->isShowing("X"));
  EXPECT_FALSE(driver_->isShowing("r0.0"));

  table_->vx_setup([](VXTableViewMaker& m) {
    m.section("a");
    m.cell("probe")->rawModel("A");
    m.section("b");
    m.cell("probe")->rawModel("B");
  });
  drain();
  table_->vx_appendSection([](VXTableViewMaker& m) {
    m.section("a");
    m.cell("probe")->rawModel("A again");
    m.section("c");
    m.cell("probe")->rawModel("C");
  });
  drain();
  EXPECT_EQ(modelOrder(), "A again | B | C");
  // Not reloaded: the table still shows what it showed.
  EXPECT_TRUE(driver_->isShowing("A"));
  EXPECT_FALSE(driver_->isShowing("C"));
  table_->reloadData();
  drain();
  EXPECT_TRUE(driver_->isShowing("A again"));
  EXPECT_TRUE(driver_->isShowing("C"));

  table_->vx_clear();
  drain();
  EXPECT_TRUE(table_->manager()->sections().empty());
  EXPECT_FALSE(driver_->isShowing("B"));
}

TEST_F(MakerTableTest, ConfigRecordsTheBundleAndRegistersBoundCells) {
  EXPECT_EQ(table_->manager()->bundleName(), "kavo");
  table_->vx_config([](VXTableViewMaker& m) { m.ils("title", "VXSHTitleTableViewItem"); }, "scene");
  EXPECT_EQ(table_->manager()->bundleName(), "scene");
  table_->vx_setup([](VXTableViewMaker& m) { m.item("title")->rawModel("Living room"); });
  drain();
  EXPECT_TRUE(std::dynamic_pointer_cast<VXSHTitleTableViewCell>(table_->cellForRowAtIndexPath({0, 0})));
  EXPECT_TRUE(driver_->isShowing("Living room"));
}

}  // namespace
}  // namespace maker_test
