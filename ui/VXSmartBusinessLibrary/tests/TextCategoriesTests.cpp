#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "PopupThemeFixture.h"
#include "VXSmartBusinessLibrary/VXBarItemCategories.h"
#include "VXSmartBusinessLibrary/VXTextCategories.h"
#include "vx/sys/Locale.h"
#include "vx/ui/Font.h"
#include "vx/ui/Label.h"

namespace text_test {

using Groups = std::vector<std::vector<std::string>>;

TEST(TextReading, KeepsNonEmptyLinesAndTheirBreaks) {
  struct Case {
    const char* receiver;
    const char* text;
  };
  const Case cases[] = {
      {"a\n\nb", "a\nb"},
      {"a\nb\n", "a\nb\n"},      // a trailing empty line leaves a final line feed
      {"\n\na", "a"},            // leading empty lines leave nothing
      {"a\r\nb", "a\nb"},        // carriage returns go
      {"one line", "one line"},
      {" \n", " \n"},            // a line of spaces is not empty
      {"", ""},
      {"\r\n\r\n", ""},
  };
  const auto font = vx::Font::systemFont(15);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.receiver);
    const auto text = textWithfont(c.receiver, font, 1);
    EXPECT_EQ(text.string(), c.text);
  }
}

TEST(TextReading, WholeTextTakesTheFontAndTheLineHeightOfItsScaleType) {
  const auto font = vx::Font::systemFont(10);
  struct Case {
    std::int64_t scaleType;
    double multiple;
  };
  for (const auto& c : {Case{1, 1.6}, Case{2, 1.4}, Case{0, 1.5}, Case{3, 1.5}, Case{-1, 1.5}}) {
    SCOPED_TRACE(c.scaleType);
    const auto style = vx_readingTextStyle(font, c.scaleType);
    EXPECT_DOUBLE_EQ(style.lineHeightMultiple, c.multiple);
    EXPECT_DOUBLE_EQ(style.lineHeight, c.multiple * 10);
    EXPECT_DOUBLE_EQ(style.baselineOffset, (c.multiple * 10 - font.lineHeight()) / 4);
    EXPECT_DOUBLE_EQ(style.kern, -0.5);

    const auto text = textWithfont("a\n\nb", font, c.scaleType);
    ASSERT_EQ(text.runs().size(), 1u) << "one style over the whole text";
    const auto& attributes = text.runs().front().attributes;
    ASSERT_TRUE(attributes.font);
    EXPECT_EQ(*attributes.font, font);
    ASSERT_TRUE(attributes.paragraphStyle);
    // Line pitch = the font's own line height + the spacing.
    EXPECT_NEAR(font.lineHeight() + attributes.paragraphStyle->lineSpacing,
                std::max(style.lineHeight, font.lineHeight()), 1e-9);
  }
}

TEST(TextReading, ALabelSetsItsLinesTheReadingHeightApart) {
  const auto font = vx::Font::systemFont(15);
  auto label = std::make_shared<vx::Label>();
  label->setNumberOfLines(0);
  auto heightOf = [&](const char* text) {
    label->setAttributedText(textWithfont(text, font, 1));
    return label->sizeThatFits({300, 1000}).height;
  };
  const double one = heightOf("first line");
  const double three = heightOf("first line\n\nsecond line\nthird line");
  EXPECT_NEAR((three - one) / 2, vx_readingTextStyle(font, 1).lineHeight, 0.5);
}

TEST(TextCleanUp, RemovesLineBreaksAndAnswersNothingForNoText) {
  EXPECT_EQ(removeSpaceAndNewline("a\r\nb c\n"), std::optional<std::string>("ab c"));
  EXPECT_EQ(removeSpaceAndNewline("\n"), std::optional<std::string>(""));
  EXPECT_EQ(removeSpaceAndNewline(""), std::nullopt);
  EXPECT_EQ(removeSpaceAndNewline(vx::Value("x\ny")), std::optional<std::string>("xy"));
  EXPECT_EQ(removeSpaceAndNewline(vx::Value(12)), std::nullopt);
  EXPECT_EQ(removeSpaceAndNewline(vx::Value()), std::nullopt);
  EXPECT_EQ(removeSpaceAndNewline(vx::Value("")), std::nullopt);
}

TEST(TextGrouping, GroupsPartsByStep) {
  struct Case {
    const char* receiver;
    const char* separator;
    std::int64_t step;
    std::optional<Groups> groups;
  };
  const Case cases[] = {
      {"1,2,3,4,5", ",", 2, Groups{{"1", "2"}, {"3", "4"}, {"5"}}},
      {"1,2,3,4", ",", 2, Groups{{"1", "2"}, {"3", "4"}}},
      {"1,2,3", ",", 5, Groups{{"1", "2", "3"}}},
      {"1,2,3", ",", 1, Groups{{"1"}, {"2"}, {"3"}}},
      {"abc", ";", 1, Groups{{"abc"}}},          // separator absent: one group
      {"a,,b,", ",", 2, Groups{{"a", ""}, {"b", ""}}},  // empty parts count
      {"a--b--c", "--", 2, Groups{{"a", "b"}, {"c"}}},  // longer separators
      {"", ",", 2, std::nullopt},
      {"1,2", "", 2, std::nullopt},
      {"1,2", ",", 0, std::nullopt},
      {"1,2", ",", -3, std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.receiver) + " / " + c.separator + " / " + std::to_string(c.step));
    EXPECT_EQ(vx_getGroupedWithSplit(c.receiver, c.separator, c.step), c.groups);
  }
}

class SaveItemTest : public widgets_test::ThemedWidgetTest {
 protected:
  void TearDown() override {
    vx::Locale::setPreferredLanguages({});
    ThemedWidgetTest::TearDown();
  }
  // Packages the platform layer's texts with a German "Save".
  void packagePlatformTexts() {
    const auto bundle = sandbox_->root() / "bundle";
    const auto folder = bundle / (std::string(kVXPlatformStringsBundleName) + ".bundle") / "de.lproj";
    std::filesystem::create_directories(folder);
    std::ofstream(folder / "Localizable.strings") << "\"Save\" = \"Speichern\";\n";
    vx::Bundle::resetForTesting();
    vx::Bundle::setMainBundlePath(bundle.string());
  }
};

TEST_F(SaveItemTest, TitleFallsBackToThePlatformsSaveInThePrimaryButtonColour) {
  vx::Locale::setPreferredLanguages({"de"});
  struct Case {
    bool packaged;
    std::optional<std::string> title;
    std::string shown;
  };
  for (const auto& c : {Case{false, std::nullopt, "Save"}, Case{false, "Done", "Done"},
                        Case{true, std::nullopt, "Speichern"}, Case{true, "", ""}}) {
    SCOPED_TRACE(c.shown);
    if (c.packaged) packagePlatformTexts();
    const auto item = saveItem(c.title);
    ASSERT_TRUE(item);
    EXPECT_EQ(item->normalTitle(), std::optional<std::string>(c.shown));
    ASSERT_TRUE(item->normalTintColor());
    widgets_test::expectSameColor(*item->normalTintColor(), VXTheme::theme()->primary_button_bg_color());
  }
}

}  // namespace text_test
