#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "vx/sys/Collation.h"
#include "vx/sys/Transliterator.h"

namespace vx {
namespace {

std::vector<std::string> latinTitles() {
  std::vector<std::string> titles;
  for (char c = 'A'; c <= 'Z'; ++c) titles.emplace_back(1, c);
  titles.emplace_back("#");
  return titles;
}

TEST(CollatorTest, OrdersTextsAsTheLocaleDoes) {
  const Collator english(Locale("en_US"));
  EXPECT_LT(english.compare("alice", "Ann"), 0);
  EXPECT_LT(english.compare("Ann", "Bob"), 0);
  EXPECT_GT(english.compare("b", "A"), 0);
  EXPECT_EQ(english.compare("same", "same"), 0);
  // Swedish sorts "ä" after "z"; German sorts it with "a".
  EXPECT_LT(Collator(Locale("de_DE")).compare("äpfel", "zebra"), 0);
  EXPECT_GT(Collator(Locale("sv_SE")).compare("äpfel", "zebra"), 0);
  // Chinese sorts by Mandarin reading: 北京 (bei) before 上海 (shang).
  EXPECT_LT(Collator(Locale("zh_CN")).compare("北京", "上海"), 0);
}

TEST(IndexedCollationTest, SectionTitlesPerLocale) {
  EXPECT_EQ(IndexedCollation(Locale("en_US")).sectionTitles(), latinTitles());
  EXPECT_EQ(IndexedCollation(Locale("zh_CN")).sectionTitles(), latinTitles());
  const auto& russian = IndexedCollation(Locale("ru_RU")).sectionTitles();
  EXPECT_EQ(russian.front(), "А");
  EXPECT_NE(std::find(russian.begin(), russian.end(), "Z"), russian.end());  // Latin letters too
  EXPECT_EQ(russian.back(), "#");
}

TEST(IndexedCollationTest, SectionOfEachText) {
  struct Case {
    const char* locale;
    const char* text;
    const char* title;
  } cases[] = {
      {"en_US", "Bob", "B"},     {"en_US", "alice", "A"}, {"en_US", "Émile", "E"}, {"en_US", "123", "#"},
      {"en_US", "", "#"},        {"en_US", "😀", "#"},     {"en_US", "中国", "#"},   {"zh_CN", "中国", "Z"},
      {"zh_CN", "灯", "D"},      {"zh_CN", "行", "X"},     {"zh_CN", "Bob", "B"},   {"zh_CN", "123", "#"},
      {"ru_RU", "Жук", "Ж"},     {"ru_RU", "Bob", "B"},
  };
  for (const Case& c : cases) {
    const IndexedCollation index{Locale(c.locale)};
    EXPECT_EQ(index.sectionTitleForString(c.text), c.title) << c.locale << " " << c.text;
    EXPECT_EQ(index.sectionTitles()[index.sectionForString(c.text)], c.title);
  }
}

TEST(IndexedCollationTest, GroupsAndSortsAList) {
  const IndexedCollation index{Locale("en_US")};
  std::map<std::size_t, std::vector<std::string>> sections;
  for (std::string name : {"Bob", "alice", "Ann"}) sections[index.sectionForString(name)].push_back(name);
  std::vector<std::string> titles;
  for (auto& [section, names] : sections) {
    titles.push_back(index.sectionTitles()[section]);
    std::sort(names.begin(), names.end(), [&](const auto& a, const auto& b) { return index.compare(a, b) < 0; });
  }
  EXPECT_EQ(titles, (std::vector<std::string>{"A", "B"}));
  EXPECT_EQ(sections.begin()->second, (std::vector<std::string>{"alice", "Ann"}));
}

TEST(TransliteratorTest, MandarinToLatin) {
  struct Case {
    const char* text;
    const char* withTones;
    const char* plain;
  } cases[] = {
      {"中国", "zhōng guó", "zhong guo"},
      {"你好世界", "nǐ hǎo shì jiè", "ni hao shi jie"},
      {"绿灯", "lǜ dēng", "lu deng"},
      {"客厅灯abc", "kè tīng dēng abc", "ke ting deng abc"},  // a space before the Latin run too
      {"abc 123", "abc 123", "abc 123"},
      {"", "", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Transliterator::mandarinToLatin(c.text, true), c.withTones) << c.text;
    EXPECT_EQ(Transliterator::mandarinToLatin(c.text, false), c.plain) << c.text;
  }
}

TEST(TransliteratorTest, TransformsById) {
  EXPECT_EQ(Transliterator::stripDiacritics("Émile Zoë ñ"), "Emile Zoe n");
  const auto ascii = Transliterator::withId("Any-Latin; Latin-ASCII");
  ASSERT_TRUE(ascii);
  EXPECT_EQ(ascii->transliterate("Привет"), "Privet");
  EXPECT_FALSE(Transliterator::withId("No-Such-Transform"));
}

}  // namespace
}  // namespace vx
