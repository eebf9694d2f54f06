#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "CountryTestSupport.h"
#include "VXAlertView/VXAlertView.h"
#include "VXFoundationKit_iOS/VXLocalizedBundleManager.h"
#include "VXFoundationKit_iOS/VXStringHelpers.h"
#include "VXOEMConfig_iOS/VXTheme.h"
#include "VXSmartBusinessLibrary/ZDSelectCountryViewController.h"
#include "vx/ui/Animation.h"
#include "vx/ui/Label.h"
#include "vx/ui/NavigationController.h"
#include "vx/ui/Responder.h"
#include "vx/ui/SearchBar.h"
#include "vx/ui/TableView.h"
#include "vx/ui/TableViewCell.h"
#include "vx/ui/TestDriver.h"
#include "vx/ui/Window.h"

namespace country_picker_test {

using vx::testing::CloudAnswer;

class ChoiceRecorder : public ATSelectCountryDelegate {
 public:
  void didSelectCountry(ZDSelectCountryViewController& picker, const ZDCountryModel& model) override {
    (void)picker;
    chosen.push_back(model.countryName);
  }
  std::vector<std::string> chosen;
};

constexpr const char* kCountries = R"([
  {"c": "86", "a": "CN", "n": "China"},
  {"c": "1", "a": "US", "n": "United States"},
  {"c": "56", "a": "CL", "n": "Chile"},
  {"c": "1", "a": "CA", "n": "Canada"},
  {"c": "0", "a": "XX", "n": ""},
  {"c": "886", "a": "TW", "n": "中国台湾"}
])";

class CountryPickerTest : public services_test::CloudFixture {
 protected:
  void SetUp() override {
    CloudFixture::SetUp();
    vx::Window::resetForTesting();
    vx::Animation::resetForTesting();
    vx::Responder::resetFirstResponderForTesting();
    VXTheme::resetForTesting();
    setLanguage("en");
    window_ = std::make_shared<vx::Window>();
    window_->makeKeyAndVisible();
  }
  void TearDown() override {
    navigation_.reset();
    window_.reset();
    vx::Window::resetForTesting();
    vx::Responder::resetFirstResponderForTesting();
    VXTheme::resetForTesting();
    CloudFixture::TearDown();
  }

  // Opens the picker and waits until its list has arrived (or failed).
  std::shared_ptr<ZDSelectCountryViewController> open(CloudAnswer answer, std::size_t expected) {
    cloud_.setAnswer("kavo.m.country.list", std::move(answer));
    auto picker = std::make_shared<ZDSelectCountryViewController>();
    picker->setDelegate(recorder_);
    navigation_ = std::make_shared<vx::NavigationController>(picker);
    window_->setRootViewController(navigation_);
    EXPECT_TRUE(waitFor([&] { return cloud_.callCount("kavo.m.country.list") > 0; }));
    waitFor([&] { return picker->allDataList().size() == expected; }, std::chrono::seconds(expected ? 15 : 1));
    driver_.runUntilIdle();
    window_->layoutIfNeeded();
    return picker;
  }
  static int sections(ZDSelectCountryViewController& picker) { return picker.numberOfSections(*picker.tableView()); }
  static std::vector<std::string> rowsOf(ZDSelectCountryViewController& picker, int section) {
    std::vector<std::string> names;
    auto& table = *picker.tableView();
    for (int row = 0; row < picker.numberOfRowsInSection(table, section); ++row) {
      names.push_back(picker.cellForRowAtIndexPath(table, {section, row})->textLabel()->text());
    }
    return names;
  }

  std::shared_ptr<vx::Window> window_;
  std::shared_ptr<vx::NavigationController> navigation_;
  std::shared_ptr<ChoiceRecorder> recorder_ = std::make_shared<ChoiceRecorder>();
  vx::TestDriver driver_;
};

TEST_F(CountryPickerTest, CountriesAreGroupedUnderTheirFirstLetter) {
  auto picker = open(CloudAnswer::success(vx_jsonSerialization(kCountries)), 6);
  EXPECT_EQ(picker->title(), vx_localized("please_choose_country_first"));
  EXPECT_EQ(picker->letterList(), (std::vector<std::string>{"", "C", "U", "Z"}));
  ASSERT_EQ(sections(*picker), 4);
  auto& table = *picker->tableView();
  EXPECT_EQ(rowsOf(*picker, 0), std::vector<std::string>{""}) << "an empty name has the empty letter";
  EXPECT_EQ(rowsOf(*picker, 1), (std::vector<std::string>{"China", "Chile", "Canada"})) << "the service's order";
  EXPECT_EQ(rowsOf(*picker, 3), std::vector<std::string>{"中国台湾"});
  EXPECT_EQ(picker->titleForHeaderInSection(table, 0), "");
  EXPECT_EQ(picker->titleForHeaderInSection(table, 1), "C");
  EXPECT_EQ(picker->heightForHeaderInSection(table, 1), 25);
  EXPECT_EQ(picker->heightForRowAtIndexPath(table, {1, 0}), 45);
  EXPECT_EQ(picker->sectionIndexTitles(), (std::vector<std::string>{"", "C", "U", "Z"}));

  auto header = picker->viewForHeaderInSection(table, 1);
  ASSERT_TRUE(header);
  EXPECT_EQ(header->frame().size.height, 25);
  std::shared_ptr<vx::Label> headerLabel;
  for (const auto& sub : header->subviews()) {
    if (auto label = std::dynamic_pointer_cast<vx::Label>(sub)) headerLabel = label;
  }
  ASSERT_TRUE(headerLabel);
  EXPECT_EQ(headerLabel->text(), "C");
  EXPECT_EQ(headerLabel->frame().origin.x, 10);

  auto cell = picker->cellForRowAtIndexPath(table, {1, 1});
  EXPECT_EQ(cell->reuseIdentifier(), "Cell");
  EXPECT_EQ(cell->accessibilityIdentifier(), "cell_Chile");
  EXPECT_EQ(picker->cellForRowAtIndexPath(table, {0, 0})->accessibilityIdentifier(), "")
      << "no identifier for an empty name";
  EXPECT_TRUE(driver_.findById("cell_China")) << "the rows are on screen";
  // Out-of-range questions answer empty instead of reading past the lists.
  EXPECT_EQ(picker->numberOfRowsInSection(table, 9), 0);
  EXPECT_EQ(picker->cellForRowAtIndexPath(table, {9, 9})->textLabel()->text(), "");
}

TEST_F(CountryPickerTest, SearchMatchesNameCodeOrAbbreviationIgnoringCase) {
  struct Case {
    const char* typed;
    std::vector<std::string> found;
  } cases[] = {
      {"chi", {"China", "Chile"}},
      {"CHI", {"China", "Chile"}},
      {"86", {"China", "中国台湾"}},
      {"us", {"United States"}},
      {"1", {"United States", "Canada"}},
      {"中国", {"中国台湾"}},
      {"zzz", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    auto picker = open(CloudAnswer::success(vx_jsonSerialization(kCountries)), 6);
    ASSERT_TRUE(driver_.typeText(picker->searchBar(), c.typed).ok());
    EXPECT_TRUE(picker->isSearching());
    auto& table = *picker->tableView();
    EXPECT_EQ(sections(*picker), 1);
    std::vector<std::string> shown = rowsOf(*picker, 0);
    // Results follow the full list, group after group.
    std::vector<std::string> expected;
    for (const auto& model : picker->allDataList()) {
      if (std::find(c.found.begin(), c.found.end(), model.countryName) != c.found.end()) {
        expected.push_back(model.countryName);
      }
    }
    EXPECT_EQ(shown, expected);
    EXPECT_EQ(shown.size(), c.found.size());
    EXPECT_EQ(picker->heightForHeaderInSection(table, 0), 0);
    EXPECT_FALSE(picker->viewForHeaderInSection(table, 0));
    EXPECT_FALSE(picker->sectionIndexTitles()) << "no index while searching";
  }
}

TEST_F(CountryPickerTest, ChoosingTellsTheDelegateAndKeepsThePickerOpen) {
  auto picker = open(CloudAnswer::success(vx_jsonSerialization(kCountries)), 6);
  ASSERT_TRUE(driver_.tap("Chile").ok());
  EXPECT_EQ(recorder_->chosen, std::vector<std::string>{"Chile"});
  EXPECT_EQ(navigation_->topViewController(), picker);

  ASSERT_TRUE(driver_.typeText(picker->searchBar(), "states").ok());
  ASSERT_TRUE(driver_.tap("United States").ok());
  EXPECT_EQ(recorder_->chosen, (std::vector<std::string>{"Chile", "United States"})) << "from the search results";
}

TEST_F(CountryPickerTest, OneLetterGroupHasNoIndexAndAFailedCallNoRows) {
  auto picker = open(CloudAnswer::success(vx_jsonSerialization(
                         R"([{"c": "86", "a": "CN", "n": "China"}, {"c": "56", "a": "CL", "n": "Chile"}])")),
                     2);
  EXPECT_EQ(sections(*picker), 1);
  EXPECT_FALSE(picker->sectionIndexTitles());

  auto failed = open(CloudAnswer::error("SERVER_BUSY", "busy"), 0);
  EXPECT_EQ(sections(*failed), 0);
  EXPECT_TRUE(failed->allDataList().empty());
  EXPECT_TRUE(VXAlertView::shownAlerts().empty()) << "the failure is silent";
}

}  // namespace country_picker_test
