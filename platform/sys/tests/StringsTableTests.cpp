#include "vx/sys/StringsTable.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "vx/sys/PropertyList.h"

namespace vx {
namespace {

using Pairs = std::vector<std::pair<std::string, std::string>>;

Dictionary toDictionary(const Pairs& pairs) {
  Dictionary d;
  for (const auto& [k, v] : pairs) d[k] = Value(v);
  return d;
}

std::string utf16(std::u16string_view text, bool bigEndian, bool mark) {
  std::string out;
  auto put = [&](char16_t u) {
    const char hi = static_cast<char>(u >> 8), lo = static_cast<char>(u & 0xFF);
    out += bigEndian ? std::string{hi, lo} : std::string{lo, hi};
  };
  if (mark) put(0xFEFF);
  for (char16_t u : text) put(u);
  return out;
}

TEST(StringsTableTest, ParsesTables) {
  struct Case {
    const char* name;
    std::string input;
    Pairs expected;
  } cases[] = {
      {"one pair", R"("greeting" = "Hello";)", {{"greeting", "Hello"}}},
      {"empty input", "", {}},
      {"only space and comments", " \n/* nothing */\n// here\n\t", {}},
      {"comments between tokens", "/* a */ \"k\" /* b */ = // c\n \"v\" /* d */ ;", {{"k", "v"}}},
      {"comment markers inside a string are text", R"("k" = "a /* b */ // c";)", {{"k", "a /* b */ // c"}}},
      {"simple escapes", R"("k" = "q\" s\\ n\n t\t r\r a\a";)", {{"k", "q\" s\\ n\n t\t r\r a\a"}}},
      {"unicode escapes", R"("k" = "caf\U00e9 \u4f60";)", {{"k", "café 你"}}},
      {"surrogate pair escape", R"("k" = "\UD83D\UDE00";)", {{"k", "😀"}}},
      {"lone surrogate escape", R"("k" = "\UD83Dx";)", {{"k", "\xEF\xBF\xBDx"}}},
      {"short hex escape", R"("k" = "\U41!";)", {{"k", "A!"}}},
      {"octal escape", R"("k" = "\101\60";)", {{"k", "A0"}}},
      {"unknown escape is the character", R"("k" = "\q";)", {{"k", "q"}}},
      {"unquoted words", "key_1 = value.2-x;\nother=$a/b:c;", {{"key_1", "value.2-x"}, {"other", "$a/b:c"}}},
      {"single quotes", R"('it' = 'say "hi"';)", {{"it", "say \"hi\""}}},
      {"key alone maps to itself", R"("Cancel";)", {{"Cancel", "Cancel"}}},
      {"last of a repeated key wins", R"("k" = "1"; "k" = "2";)", {{"k", "2"}}},
      {"raw line break in a value", "\"k\" = \"line 1\nline 2\";", {{"k", "line 1\nline 2"}}},
      {"UTF-8 mark and text", "\xEF\xBB\xBF\"ключ\" = \"значение\";", {{"ключ", "значение"}}},
      {"empty key and value", R"("" = "";)", {{"", ""}}},
  };
  for (const Case& c : cases) {
    Result<Dictionary> r = StringsTable::parse(c.input);
    ASSERT_TRUE(r) << c.name << ": " << r.error().description();
    EXPECT_EQ(r.value(), toDictionary(c.expected)) << c.name << ": " << Value(r.value()).description();
  }
}

TEST(StringsTableTest, ReportsTheLineOfAnError) {
  struct Case {
    const char* name;
    std::string input;
    StringsTableError code;
    std::int64_t line;
  } cases[] = {
      {"missing semicolon", "\"a\" = \"b\";\n\"c\" = \"d\"\n\"e\" = \"f\";", StringsTableError::Syntax, 2},
      {"missing semicolon at the end", "\"a\" = \"b\"", StringsTableError::Syntax, 1},
      {"missing value", "\n\"a\" = ;", StringsTableError::Syntax, 2},
      {"missing equals", "\"a\" \"b\";", StringsTableError::Syntax, 1},
      {"stray character", "\"a\" = \"b\";\n\n@", StringsTableError::Syntax, 3},
      {"unterminated string names its first line", "\"a\" = \"b\";\n\n\"c\" = \"d;\n\n", StringsTableError::Syntax,
       3},
      {"unterminated comment names its first line", "\n/* never closed\n\n", StringsTableError::Syntax, 2},
      {"backslash at the very end", "\"a\" = \"b\\", StringsTableError::Syntax, 1},
      {"invalid UTF-8", "\"a\" = \"b\";\n\"c\" = \"\xC3\x28\";", StringsTableError::Encoding, 2},
      {"odd UTF-16 length", "\xFF\xFE\"", StringsTableError::Encoding, 1},
      {"unpaired UTF-16 surrogate", utf16(u"\"a\" = \"\xD800\";", false, true), StringsTableError::Encoding, 1},
  };
  for (const Case& c : cases) {
    Result<Dictionary> r = StringsTable::parse(c.input);
    ASSERT_FALSE(r) << c.name;
    EXPECT_EQ(r.error().domain(), kStringsTableErrorDomain);
    EXPECT_EQ(static_cast<StringsTableError>(r.error().code()), c.code) << c.name;
    EXPECT_EQ(r.error().userInfo().at("line").asInt(), c.line) << c.name << ": " << r.error().description();
  }
}

TEST(StringsTableTest, ReadsUtf16InBothByteOrders) {
  const std::u16string text = u"/* Grüße */\n\"greeting\" = \"Grüße 😀\";";
  const Dictionary expected = toDictionary({{"greeting", "Grüße 😀"}});
  for (bool bigEndian : {false, true}) {
    for (bool mark : {true, false}) {
      Result<Dictionary> r = StringsTable::parse(utf16(text, bigEndian, mark));
      ASSERT_TRUE(r) << bigEndian << mark << ": " << r.error().description();
      EXPECT_EQ(r.value(), expected);
    }
  }
}

TEST(StringsTableTest, ReadsTablesCompiledToPropertyLists) {
  const Value compiled = Value::dict({{"a", "A"}, {"b", "B"}, {"n", 5}});
  for (PropertyListFormat format : {PropertyListFormat::Binary, PropertyListFormat::Xml}) {
    Result<Bytes> bytes = PropertyList::serialize(compiled, format);
    ASSERT_TRUE(bytes);
    Result<Dictionary> r = StringsTable::parse(std::string(bytes.value().begin(), bytes.value().end()));
    ASSERT_TRUE(r) << r.error().description();
    // Only texts belong in a strings table.
    EXPECT_EQ(r.value(), toDictionary({{"a", "A"}, {"b", "B"}}));
  }
  Result<Bytes> array = PropertyList::serialize(Value::array({"a"}), PropertyListFormat::Binary);
  ASSERT_TRUE(array);
  Result<Dictionary> r = StringsTable::parse(std::string(array.value().begin(), array.value().end()));
  ASSERT_FALSE(r);
  EXPECT_EQ(static_cast<StringsTableError>(r.error().code()), StringsTableError::NotATable);
}

TEST(StringsTableTest, MissingFileIsAnError) {
  Result<Dictionary> r = StringsTable::readFile("/nonexistent/Localizable.strings");
  ASSERT_FALSE(r);
  EXPECT_EQ(static_cast<StringsTableError>(r.error().code()), StringsTableError::FileUnreadable);
}

}  // namespace
}  // namespace vx
