// The ready-made rows: date picker, text field and title.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "MakerTestSupport.h"
#include "VXOEMConfig_iOS/VXTheme.h"
#include "VXOEMConfig_iOS/VXThemeHelpers.h"
#include "VXSmartBusinessLibrary/VXDatePickerTableViewCell.h"
#include "VXSmartBusinessLibrary/VXSHTitleTableViewCell.h"
#include "VXSmartBusinessLibrary/VXTextFieldTableViewCell.h"

namespace maker_test {
namespace {

using ::testing::ElementsAre;

class MakerFormRowTest : public MakerTableTest {
 protected:
  void SetUp() override {
    MakerTableTest::SetUp();
    table_->vx_config([](VXTableViewMaker& m) {
      m.dls("date", 1).ils("field", "VXTextFieldTableViewItem").ils("title", "VXSHTitleTableViewItem");
    });
  }
};

TEST_F(MakerFormRowTest, TheDatePickerShowsTheRowsDateAndReportsTurns) {
  const vx::Date shown{1'700'000'000};
  const vx::Date turned{1'700'003'600};
  std::vector<double> picked;
  table_->vx_setup([&](VXTableViewMaker& m) {
    m.section("s");
    m.datePicker()->selectDate([&](vx::Date date) { picked.push_back(date.secondsSince1970); })->rawModel(shown);
    m.cell("date")->rawModel(shown);  // bound by key, without a block
  });
  drain();
  auto cell = std::dynamic_pointer_cast<VXDatePickerTableViewCell>(table_->cellForRowAtIndexPath({0, 0}));
  ASSERT_TRUE(cell);
  EXPECT_EQ(cell->frame().height(), 200);
  auto picker = cell->picker();
  EXPECT_EQ(picker->date(), shown);
  EXPECT_EQ(picker->datePickerMode(), vx::DatePickerMode::time);
  EXPECT_EQ(picker->preferredDatePickerStyle(), vx::DatePickerStyle::wheels);
  EXPECT_FALSE(picker->highlightsToday());
  ASSERT_TRUE(picker->textColor());
  EXPECT_EQ(picker->textColor()->resolvedColor(), N1(VXTheme::theme()->B6()).resolvedColor());
  EXPECT_EQ(cell->selectionStyle(), vx::TableViewCellSelectionStyle::none);
  EXPECT_TRUE(driver_->isVisible(*picker));

  picker->pickDate(turned);
  drain();
  // The block hears the date the wheel now shows.
  ASSERT_NE(picker->date(), shown);
  EXPECT_THAT(picked, ElementsAre(picker->date().secondsSince1970));

  // Without a block a turn changes nothing in the row.
  auto plain = std::dynamic_pointer_cast<VXDatePickerTableViewCell>(table_->cellForRowAtIndexPath({0, 1}));
  ASSERT_TRUE(plain);
  plain->picker()->pickDate(turned);
  drain();
  EXPECT_EQ(itemAt(0, 1)->rawModel().asDate(), shown);
  EXPECT_EQ(picked.size(), 1u);
}

TEST_F(MakerFormRowTest, TheDatePickerSeparatorsFrameTheSelectionBand) {
  table_->vx_setup([](VXTableViewMaker& m) { m.datePicker()->rawModel(vx::Date{0}); });
  drain();
  auto cell = std::dynamic_pointer_cast<VXDatePickerTableViewCell>(table_->cellForRowAtIndexPath({0, 0}));
  ASSERT_TRUE(cell);
  cell->layoutIfNeeded();
  auto picker = cell->picker();
  picker->layoutIfNeeded();
  EXPECT_EQ(picker->frame(), cell->contentView()->bounds());
  const double middle = picker->bounds().height() / 2;
  for (const auto& [line, offset] : {std::pair{cell->pickerTopLine(), -17.5}, std::pair{cell->pickerBottomLine(), 17.0}}) {
    EXPECT_EQ(line->superview(), picker.get());
    EXPECT_EQ(line->frame().height(), 0.5);
    EXPECT_EQ(line->frame().width(), picker->bounds().width());
    EXPECT_EQ(line->frame().midY(), middle + offset);
    EXPECT_EQ(line->backgroundColor().resolvedColor(), N7(VXTheme::theme()->B6()).resolvedColor());
  }
  cell->setPickerSeparatorColor(nullptr);  // nothing to style
}

TEST_F(MakerFormRowTest, TheTextFieldRowFollowsTypingAndShowsItsContentAgain) {
  table_->vx_setup([](VXTableViewMaker& m) {
    m.section("s");
    m.item("field")->rawModel(vx::Value::dict({{"title", "Name"}, {"content", "Kitchen"}}));
  });
  drain();
  auto row = std::dynamic_pointer_cast<VXTextFieldTableViewItem>(itemAt(0, 0));
  ASSERT_TRUE(row);
  EXPECT_EQ(row->height(), 56);
  EXPECT_TRUE(driver_->isShowing("Name"));
  EXPECT_EQ(row->text(), "Kitchen");
  auto cell = std::dynamic_pointer_cast<VXTextFieldTableViewCell>(table_->cellForRowAtIndexPath({0, 0}));
  ASSERT_TRUE(cell);
  EXPECT_EQ(cell->textField()->text(), "Kitchen");
  cell->layoutIfNeeded();
  EXPECT_EQ(cell->titleLabel()->frame().minX(), 16);
  EXPECT_EQ(cell->titleLabel()->frame().width(), 96);
  EXPECT_EQ(cell->textField()->frame().minX(), 112);
  EXPECT_EQ(cell->textField()->frame().maxX(), cell->contentView()->bounds().width() - 16);

  // Beginning to edit clears the field and puts the row's text back in.
  cell->textField()->resignFirstResponder();
  ASSERT_TRUE(driver_->typeText(cell->textField(), "s").ok());
  EXPECT_EQ(cell->textField()->text(), "Kitchens");
  EXPECT_EQ(row->text(), "Kitchens") << "each key reaches the row at once";
  ASSERT_TRUE(driver_->typeText(cell->textField(), "!").ok());
  EXPECT_EQ(row->text(), "Kitchens!");
  cell->textField()->resignFirstResponder();
  drain();
  EXPECT_EQ(row->text(), "Kitchens!");

  // Shown again, the row shows its model's content and forgets the edit.
  table_->reloadData();
  drain();
  EXPECT_EQ(row->text(), "Kitchen");
  auto again = std::dynamic_pointer_cast<VXTextFieldTableViewCell>(table_->cellForRowAtIndexPath({0, 0}));
  ASSERT_TRUE(again);
  EXPECT_EQ(again->textField()->text(), "Kitchen");
}

TEST_F(MakerFormRowTest, TitleRowsShowTheirTitleAndMoveWithoutADeleteControl) {
  table_->vx_setup([](VXTableViewMaker& m) {
    m.section("s");
    for (const char* title : {"Bedroom", "Hall", "Garage"}) m.item("title")->rawModel(title);
  });
  drain();
  EXPECT_TRUE(driver_->isShowing("Bedroom"));
  auto cell = std::dynamic_pointer_cast<VXSHTitleTableViewCell>(table_->cellForRowAtIndexPath({0, 0}));
  ASSERT_TRUE(cell);
  cell->layoutIfNeeded();
  EXPECT_EQ(cell->titleLabel()->frame().minX(), 16);
  EXPECT_EQ(cell->arrowImageView()->frame().size, (vx::Size{8, 24}));
  EXPECT_EQ(cell->arrowImageView()->frame().maxX(), cell->contentView()->bounds().width() - 16);
  EXPECT_EQ(cell->arrowImageView()->tintColor().resolvedColor(),
            N6(VXTheme::theme()->list_cell_bg_color()).resolvedColor());
  EXPECT_EQ(cell->titleLabel()->textColor().resolvedColor(),
            N1(VXTheme::theme()->list_cell_bg_color()).resolvedColor());

  table_->setEditing(true, false);
  drain();
  EXPECT_EQ(table_->editingStyleForRow({0, 0}), vx::TableViewCellEditingStyle::none);
  EXPECT_TRUE(table_->cellForRowAtIndexPath({0, 0})->showsReorderControl());
  EXPECT_EQ(table_->dragRowToIndexPath({0, 0}, {0, 2}), std::optional(vx::IndexPath{0, 2}));
  EXPECT_EQ(modelOrder(), "Hall Garage Bedroom");
  EXPECT_TRUE(table_->swipeActionsForRow({0, 0}, true).empty());
}

}  // namespace
}  // namespace maker_test
