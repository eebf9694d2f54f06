#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "AlertTestFixture.h"
#include "VXFoundationKit_iOS/VXLocalizedBundleManager.h"
#include "VXOEMConfig_iOS/VXTheme.h"
#include "VXOEMConfig_iOS/VXThemeHelpers.h"

namespace alert_model_test {

// "title:index" for each entry of the action list, in display order.
std::vector<std::string> listOf(const VXAlertView& alert) {
  std::vector<std::string> out;
  for (const auto& action : alert.actions()) out.push_back(action->title + ":" + std::to_string(action->index));
  return out;
}

struct TitleCase {
  const char* name;
  std::uint64_t style;
  std::vector<std::string> titles;
  std::optional<std::string> cancel;
  std::vector<std::string> list;
  std::optional<std::string> heldApart;  // the cancel action kept out of the list
};

class ActionListFromTitles : public alert_fixture::AlertFixture, public ::testing::WithParamInterface<TitleCase> {};

TEST_P(ActionListFromTitles, OrdersAndNumbersTheButtons) {
  const auto& c = GetParam();
  auto alert = VXAlertView::initWithTitle("T", std::nullopt, c.style, c.titles, c.cancel, nullptr);
  EXPECT_EQ(listOf(*alert), c.list);
  if (c.heldApart) {
    ASSERT_TRUE(alert->cancelAction());
    EXPECT_EQ(alert->cancelAction()->title, *c.heldApart);
    EXPECT_EQ(alert->cancelAction()->index, 0);
  } else {
    EXPECT_FALSE(alert->cancelAction()) << "a cancel built from a title in the alert style is only in the list";
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ActionListFromTitles,
    ::testing::Values(TitleCase{"cancelAlone", 0, {}, "C", {"C:0"}, std::nullopt},
                      TitleCase{"rowCancelLeft", 0, {"A"}, "C", {"C:0", "A:1"}, std::nullopt},
                      TitleCase{"stackCancelLast", 0, {"A", "B"}, "C", {"A:1", "B:2", "C:0"}, std::nullopt},
                      TitleCase{"noCancel", 0, {"A", "B"}, std::nullopt, {"A:0", "B:1"}, std::nullopt},
                      TitleCase{"sheetCancelApart", 1, {"A", "B"}, "C", {"A:1", "B:2"}, "C"},
                      TitleCase{"sheetNoCancel", 1, {"A"}, std::nullopt, {"A:0"}, std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

using AlertModel = alert_fixture::AlertFixture;

TEST_F(AlertModel, AddedActionsKeepTheCancelButtonLastAndSheetsCountFromOne) {
  auto cancel = VXAlertAction::actionWithTitle("Cancel", nullptr);
  cancel->setIsCancel(true);
  auto alert = VXAlertView::initSimpleAlertWithTitle("T", std::nullopt, 0);
  alert->addAlertActions({cancel, VXAlertAction::actionWithTitle("A", nullptr),
                          VXAlertAction::actionWithTitle("B", nullptr), VXAlertAction::actionWithTitle("C", nullptr)});
  EXPECT_EQ(listOf(*alert), (std::vector<std::string>{"A:1", "B:2", "C:3", "Cancel:0"}));
  EXPECT_EQ(alert->cancelAction(), cancel);
  EXPECT_EQ(alert->cancelButtonTitle(), "Cancel");

  auto sheet = VXAlertView::initSimpleAlertWithTitle("T", std::nullopt, 1);
  sheet->addAlertAction(VXAlertAction::actionWithTitle("A", nullptr));
  sheet->addAlertAction(VXAlertAction::actionWithTitle("B", nullptr));
  EXPECT_EQ(listOf(*sheet), (std::vector<std::string>{"A:1", "B:2"}));
  auto sheetCancel = VXAlertAction::actionWithTitle("Cancel", nullptr);
  sheetCancel->setIsCancel(true);
  sheet->addAlertAction(sheetCancel);
  EXPECT_EQ(listOf(*sheet), (std::vector<std::string>{"A:2", "B:3"})) << "the cancel action stays apart";
  EXPECT_EQ(sheet->cancelAction(), sheetCancel);

  // A second cancel action replaces the first instead of giving two 0s.
  auto again = VXAlertAction::actionWithTitle("Close", nullptr);
  again->setIsCancel(true);
  alert->addAlertAction(again);
  EXPECT_EQ(listOf(*alert), (std::vector<std::string>{"A:1", "B:2", "C:3", "Close:0"}));
}

TEST_F(AlertModel, DefaultsFollowTheStyleAndTheTheme) {
  auto theme = VXTheme::theme();
  auto alert = VXAlertView::initWithTitle("T", "M", 0, {"A"}, "C", nullptr);
  auto sheet = VXAlertView::initWithTitle("T", "M", 1, {"A"}, "C", nullptr);
  EXPECT_TRUE(alert->initialized());
  EXPECT_FALSE(alert->cancelOnTouch());
  EXPECT_TRUE(sheet->cancelOnTouch());
  EXPECT_EQ(alert->layerCornerRadius(), theme->C2());
  EXPECT_EQ(sheet->layerCornerRadius(), 0);
  EXPECT_TRUE(alert->dismissOnAction());
  EXPECT_EQ(alert->buttonHeight(), 50);
  EXPECT_EQ(alert->width(), 315);
  EXPECT_EQ(sheet->width(), 375) << "the shorter side of the screen";
  alert->setWidth(500);
  EXPECT_EQ(alert->width(), 375) << "never wider than the screen";
  EXPECT_EQ(VXAlertView::suggestWidthWithStyle(0), 315);
  EXPECT_EQ(VXAlertView::suggestWidthWithStyle(1), 375);
  EXPECT_EQ(alert->cancelButtonOffsetY(), 34) << "the bottom safe-area inset of the key window";
  EXPECT_EQ(alert->innerMarginHeight(), 24);
  EXPECT_EQ(sheet->innerMarginHeight(), 20);

  VXAlertAction action;
  EXPECT_EQ(action.title, vx_localized("done"));
  EXPECT_EQ(action.titleColor->resolvedColor(), N1(theme->B4()).resolvedColor());
  EXPECT_EQ(action.backgroundColorHighlighted->resolvedColor(), theme->B4_2().resolvedColor());
  EXPECT_EQ(action.textAligment, 1);

  auto cancel = alert->actions()[0];
  ASSERT_TRUE(cancel->isCancel());
  EXPECT_EQ(cancel->titleColor->resolvedColor(), N2(theme->B4()).resolvedColor());
  EXPECT_EQ(cancel->titleFont(), vx::Font::systemFont(16, vx::FontWeight::semibold));
  EXPECT_EQ(VXAlertView::image1x1WithColor(std::nullopt), nullptr);
  ASSERT_TRUE(VXAlertView::image1x1WithColor(vx::Color::red()));
}

TEST_F(AlertModel, FactoriesPickFontsAndColours) {
  struct Case {
    const char* name;
    std::shared_ptr<VXAlertAction> action;
    vx::Font font;
    bool noneFont;
  };
  const std::vector<Case> cases = {
      {"cancel without font", VXAlertAction::actionWithTitle("C", std::nullopt, std::nullopt, std::nullopt,
                                                             std::nullopt, std::nullopt, nullptr, 0, true),
       vx::Font::systemFont(16, vx::FontWeight::semibold), true},
      {"other without font", VXAlertAction::actionWithTitle("A", std::nullopt, std::nullopt, nullptr),
       vx::Font::systemFont(16), true},
      {"given font", VXAlertAction::actionWithTitle("A", vx::Color::red(), vx::Font::systemFont(12), nullptr),
       vx::Font::systemFont(12), false},
      {"cancel with font", VXAlertAction::actionWithTitle("C", std::nullopt, std::nullopt, std::nullopt,
                                                          std::nullopt, vx::Font::systemFont(13), nullptr, 2, true),
       vx::Font::systemFont(13), false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.action->titleFont(), c.font);
    EXPECT_EQ(c.action->noneFont(), c.noneFont);
  }
  EXPECT_EQ(cases[2].action->titleColor, vx::Color::red());
  EXPECT_EQ(cases[3].action->textAligment, 2);

  auto alert = VXAlertView::initSimpleAlertWithTitle("T", std::nullopt, 0);
  auto top = alert->makeTopActionWithTitle("Edit", nullptr);
  EXPECT_EQ(top->titleFont(), vx::Font::systemFont(14));
  EXPECT_EQ(top->title, "Edit");
}

TEST_F(AlertModel, CancelFontSetterBeforeShowingOnlyReachesAHeldCancelAction) {
  // A sheet holds its cancel action apart: it turns regular, whatever font
  // is passed.
  auto sheet = VXAlertView::initWithTitle("T", std::nullopt, 1, {"A"}, "Cancel", nullptr);
  sheet->setCancleFont(vx::Font::systemFont(30, vx::FontWeight::bold));
  ASSERT_TRUE(sheet->cancelAction());
  EXPECT_EQ(sheet->cancelAction()->titleFont(), vx::Font::systemFont(16));

  // An alert built from a cancel title holds none: nothing changes.
  auto alert = VXAlertView::initWithTitle("T", std::nullopt, 0, {"A"}, "Cancel", nullptr);
  alert->setCancleFont(vx::Font::systemFont(30));
  EXPECT_EQ(alert->actions()[0]->titleFont(), vx::Font::systemFont(16, vx::FontWeight::semibold));
}

TEST_F(AlertModel, ProgressAndTextFieldInitializersKeepTheirArguments) {
  auto progress = VXAlertView::initWithProgressViewAndTitle("Updating", std::nullopt, 0.25f, "25 %", 0, {}, "Hide",
                                                            nullptr);
  EXPECT_EQ(progress->type(), VXAlertViewType::VXAlertViewTypeProgress);
  EXPECT_FLOAT_EQ(progress->progress(), 0.25f);
  EXPECT_EQ(progress->progressLabelText(), "25 %");
  auto fields = VXAlertView::initWithTextFieldAndTitle("Name", std::nullopt, 2, nullptr, {"OK"}, "Cancel", nullptr);
  EXPECT_EQ(fields->type(), VXAlertViewType::VXAlertViewTypeTextField);
  EXPECT_EQ(fields->style(), VXAlertViewStyle::VXAlertViewStyleAlert);
  EXPECT_EQ(fields->numberOfTextFields(), 2u);
}

}  // namespace alert_model_test
