#include "vx/sys/PropertyList.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "vx/runtime/Object.h"
#include "vx/testing/SourcePath.h"

namespace vx {
namespace {

std::string plistFixture(const char* name) {
  return (vx::testing::sourcePath(__FILE__).parent_path() / "data" / "plist" / name).string();
}

// The document both fixture files hold (the binary one also has a UID).
Value sampleDocument() {
  return Value::dict({
      {"name", "Kavo ☀"},
      {"count", 42},
      {"negative", -7},
      {"ratio", 0.25},
      {"enabled", true},
      {"disabled", false},
      {"when", Date{1577934245.0}},  // 2020-01-02T03:04:05Z
      {"blob", Bytes{0x00, 0x01, 0xFE, 0xFF}},
      {"list", Value::array({1, "two", Value::array({3.5})})},
      {"empty", Dictionary{}},
  });
}

PropertyListError errorCode(const Result<Value>& r) { return static_cast<PropertyListError>(r.error().code()); }

// Builds binary property lists object by object, for shapes no writer makes
// (cycles, shared references, deep chains). References are two bytes wide.
class BinaryBuilder {
 public:
  std::size_t add(std::vector<std::uint8_t> object) {
    objects_.push_back(std::move(object));
    return objects_.size() - 1;
  }
  static std::vector<std::uint8_t> array(const std::vector<std::size_t>& refs) {
    std::vector<std::uint8_t> out;
    if (refs.size() < 15) {
      out.push_back(static_cast<std::uint8_t>(0xA0 | refs.size()));
    } else {
      out = {0xAF, 0x11, static_cast<std::uint8_t>(refs.size() >> 8), static_cast<std::uint8_t>(refs.size())};
    }
    for (std::size_t r : refs) {
      out.push_back(static_cast<std::uint8_t>(r >> 8));
      out.push_back(static_cast<std::uint8_t>(r));
    }
    return out;
  }
  std::string build(std::size_t top) const {
    std::string out = "bplist00";
    std::vector<std::size_t> offsets;
    for (const auto& object : objects_) {
      offsets.push_back(out.size());
      out.append(object.begin(), object.end());
    }
    const std::size_t table = out.size();
    for (std::size_t offset : offsets) {
      for (int k = 3; k >= 0; --k) out.push_back(static_cast<char>((offset >> (8 * k)) & 0xFF));
    }
    std::string trailer(32, '\0');
    trailer[6] = 4;  // offset width
    trailer[7] = 2;  // reference width
    auto put64 = [&](std::size_t at, std::uint64_t v) {
      for (int k = 0; k < 8; ++k) trailer[at + k] = static_cast<char>((v >> (8 * (7 - k))) & 0xFF);
    };
    put64(8, objects_.size());
    put64(16, top);
    put64(24, table);
    return out + trailer;
  }

 private:
  std::vector<std::vector<std::uint8_t>> objects_;
};

TEST(PropertyListTest, ReadsHandWrittenXml) {
  PropertyListFormat format = PropertyListFormat::Binary;
  Result<Value> doc = PropertyList::readFile(plistFixture("sample.xml"), &format);
  ASSERT_TRUE(doc) << doc.error().description();
  EXPECT_EQ(format, PropertyListFormat::Xml);
  Value expected = sampleDocument();
  expected.set("name", "Kavo & friends ☀");
  expected.set("none", Array{});
  EXPECT_EQ(doc.value(), expected) << doc.value().description();
}

TEST(PropertyListTest, ReadsBinaryFromAnotherWriterWithUid) {
  PropertyListFormat format = PropertyListFormat::Xml;
  Result<Value> doc = PropertyList::readFile(plistFixture("sample.bplist"), &format);
  ASSERT_TRUE(doc) << doc.error().description();
  EXPECT_EQ(format, PropertyListFormat::Binary);
  Value expected = sampleDocument();
  expected.set("uid", Value::dict({{"CF$UID", 7}}));
  EXPECT_EQ(doc.value(), expected) << doc.value().description();
}

TEST(PropertyListTest, RoundTripsEveryTypeInBothForms) {
  Value doc = sampleDocument();
  doc.set("big", Value(std::int64_t{1} << 40));
  doc.set("min", Value(std::numeric_limits<std::int64_t>::min()));
  doc.set("unicode key ✓", "value\twith\nbreaks <&>");
  doc.set("nested", Value::dict({{"deeper", Value::array({Value::array({}), Dictionary{}})}}));
  for (PropertyListFormat format : {PropertyListFormat::Xml, PropertyListFormat::Binary}) {
    SCOPED_TRACE(format == PropertyListFormat::Xml ? "xml" : "binary");
    Result<Bytes> bytes = PropertyList::serialize(doc, format);
    ASSERT_TRUE(bytes) << bytes.error().description();
    PropertyListFormat detected{};
    Result<Value> back = PropertyList::parse(bytes.value(), &detected);
    ASSERT_TRUE(back) << back.error().description();
    EXPECT_EQ(detected, format);
    EXPECT_EQ(back.value(), doc) << back.value().description();
  }
}

TEST(PropertyListTest, BinaryKeepsFractionalDatesAndTopLevelScalars) {
  for (const Value& value : {Value(Date{1700000000.5}), Value(Date{-1000.25}), Value("just text"), Value(3)}) {
    Result<Bytes> bytes = PropertyList::serialize(value, PropertyListFormat::Binary);
    ASSERT_TRUE(bytes);
    Result<Value> back = PropertyList::parse(bytes.value());
    ASSERT_TRUE(back);
    EXPECT_EQ(back.value(), value) << back.value().description();
  }
}

TEST(PropertyListTest, RefusesValuesWithoutPropertyListForm) {
  auto nested = Value::array({});
  for (int i = 0; i < kPropertyListMaxDepth + 5; ++i) nested = Value::array({nested});
  struct Case {
    const char* name;
    Value value;
    PropertyListError expected;
  } cases[] = {
      {"null", Value(), PropertyListError::Unsupported},
      {"object", Value(std::make_shared<Object>()), PropertyListError::Unsupported},
      {"null inside a dict", Value::dict({{"k", Value()}}), PropertyListError::Unsupported},
      {"invalid UTF-8", Value(std::string("\xC3\x28")), PropertyListError::Unsupported},
      {"NUL in text", Value(std::string("a\0b", 3)), PropertyListError::Unsupported},
      {"NUL in key", Value::dict({{std::string("k\0", 2), 1}}), PropertyListError::Unsupported},
      {"date beyond range", Value(Date{1e12}), PropertyListError::Unsupported},
      {"too deep", nested, PropertyListError::TooDeep},
  };
  for (const Case& c : cases) {
    for (PropertyListFormat format : {PropertyListFormat::Xml, PropertyListFormat::Binary}) {
      Result<Bytes> r = PropertyList::serialize(c.value, format);
      ASSERT_FALSE(r) << c.name;
      EXPECT_EQ(r.error().domain(), kPropertyListErrorDomain);
      EXPECT_EQ(static_cast<PropertyListError>(r.error().code()), c.expected) << c.name;
    }
  }
}

TEST(PropertyListTest, BadInputGivesErrors) {
  Result<Bytes> good = PropertyList::serialize(sampleDocument(), PropertyListFormat::Binary);
  ASSERT_TRUE(good);
  const std::string binary(good.value().begin(), good.value().end());

  std::string badTrailer = binary;
  badTrailer[badTrailer.size() - 26] = 0;  // offset width 0

  std::string badTable = binary;
  badTable[badTable.size() - 8] = static_cast<char>(0xFF);  // offset table beyond the data

  std::string deepXml = "<plist><array>";
  for (int i = 0; i < 1000; ++i) deepXml += "<array>";
  // Closing tags hidden in comments must not hide the nesting.
  std::string commentedXml = "<plist>";
  for (int i = 0; i < 1000; ++i) commentedXml += "<array><!-- </array> -->";

  BinaryBuilder deep;
  for (std::size_t i = 0; i < 1000; ++i) deep.add(BinaryBuilder::array({i + 1}));
  deep.add(BinaryBuilder::array({}));

  BinaryBuilder cycle;
  cycle.add(BinaryBuilder::array({1}));
  cycle.add(BinaryBuilder::array({0}));

  // Each level refers to the next one 16 times: tiny on disk, 16^8 nodes
  // once every reference is copied.
  BinaryBuilder laughs;
  for (std::size_t level = 0; level < 8; ++level) {
    laughs.add(BinaryBuilder::array(std::vector<std::size_t>(16, level + 1)));
  }
  laughs.add({0x09});  // true

  BinaryBuilder missing;
  missing.add(BinaryBuilder::array({5}));

  // Dictionaries: {key: true} with keys the reading library cannot take.
  auto dictWithKey = [](std::vector<std::uint8_t> key) {
    BinaryBuilder b;
    b.add({0xD1, 0x00, 0x01, 0x00, 0x02});
    b.add(std::move(key));
    b.add({0x09});
    return b.build(0);
  };

  struct Case {
    const char* name;
    std::string input;
    PropertyListError expected;
  } cases[] = {
      {"empty", "", PropertyListError::Malformed},
      {"plain text", "hello", PropertyListError::Malformed},
      {"truncated xml", "<?xml version=\"1.0\"?><plist><dict><key>a</key>", PropertyListError::Malformed},
      {"not a plist element", "<html><body/></html>", PropertyListError::Malformed},
      {"binary header only", "bplist00", PropertyListError::Malformed},
      {"truncated binary", binary.substr(0, binary.size() / 2), PropertyListError::Malformed},
      {"bad trailer", badTrailer, PropertyListError::Malformed},
      {"offset table outside", badTable, PropertyListError::Malformed},
      {"reference to a missing object", missing.build(0), PropertyListError::Malformed},
      {"number as a key", dictWithKey({0x10, 0x01}), PropertyListError::Malformed},
      {"UTF-16 key holding U+0000", dictWithKey({0x62, 0x00, 0x41, 0x00, 0x00}), PropertyListError::Malformed},
      {"cycle", cycle.build(0), PropertyListError::Malformed},
      {"deep xml", deepXml, PropertyListError::TooDeep},
      {"deep xml behind comments", commentedXml, PropertyListError::TooDeep},
      {"deep binary", deep.build(0), PropertyListError::TooDeep},
      {"shared references", laughs.build(0), PropertyListError::TooLarge},
  };
  for (const Case& c : cases) {
    Result<Value> r = PropertyList::parse(std::string_view(c.input));
    ASSERT_FALSE(r) << c.name << " gave " << r.value().description();
    EXPECT_EQ(r.error().domain(), kPropertyListErrorDomain);
    EXPECT_EQ(errorCode(r), c.expected) << c.name << ": " << r.error().description();
  }
}

// A 0 byte inside the text of a property list would end it early for the
// reading library: what follows the 0 byte would be dropped unseen (an
// integer read short, two keys read as one). Such input is refused instead.
TEST(PropertyListTest, ZeroBytesInTextAreRefusedNotCut) {
  using namespace std::string_literals;
  auto binaryOf = [](std::vector<std::vector<std::uint8_t>> objects) {
    BinaryBuilder b;
    for (auto& object : objects) b.add(std::move(object));
    return b.build(0);
  };
  struct Case {
    const char* name;
    std::string input;
  } cases[] = {
      {"xml integer", "<plist><integer>1\0"s "2</integer></plist>"s},
      {"xml after the document", "<plist><string>a</string></plist>\0<dict>"s},
      {"xml key", "<plist><dict><key>a\0b</key><true/></dict></plist>"s},
      {"xml text", "<plist><string>p\0q</string></plist>"s},
      {"binary ASCII text", binaryOf({{0x53, 'p', 0x00, 'q'}})},
      {"binary ASCII text in an array", binaryOf({{0xA1, 0x00, 0x01}, {0x53, 'p', 0x00, 'q'}})},
      {"binary ASCII text ending in 0", binaryOf({{0x52, 'p', 0x00}})},
      {"binary UTF-16 text", binaryOf({{0x63, 0x00, 'p', 0x00, 0x00, 0x00, 'q'}})},
      {"binary ASCII key", binaryOf({{0xD1, 0x00, 0x01, 0x00, 0x02}, {0x53, 'a', 0x00, 'b'}, {0x09}})},
      {"binary keys that would read as one",
       binaryOf({{0xD2, 0x00, 0x01, 0x00, 0x02, 0x00, 0x03, 0x00, 0x03}, {0x53, 'a', 0x00, 'b'}, {0x53, 'a', 0x00, 'c'},
                 {0x09}})},
  };
  for (const Case& c : cases) {
    Result<Value> r = PropertyList::parse(std::string_view(c.input));
    if (r) {
      ADD_FAILURE() << c.name << " gave " << r.value().description();
      continue;
    }
    EXPECT_EQ(r.error().domain(), kPropertyListErrorDomain) << c.name;
    EXPECT_EQ(errorCode(r), PropertyListError::Malformed) << c.name << ": " << r.error().description();
    EXPECT_NE(r.error().description().find("NUL character"), std::string::npos) << c.name << ": "
                                                                                 << r.error().description();
  }
}

TEST(PropertyListTest, Utf16KeysAndTextsAreRead) {
  BinaryBuilder b;
  b.add({0xD1, 0x00, 0x01, 0x00, 0x02});
  b.add({0x62, 0x00, 'k', 0x00, 0xE9});          // "ké"
  b.add({0x62, 0xD8, 0x3D, 0xDE, 0x00});          // "😀"
  Result<Value> r = PropertyList::parse(std::string_view(b.build(0)));
  ASSERT_TRUE(r) << r.error().description();
  EXPECT_EQ(r.value(), Value::dict({{"ké", "😀"}}));
}

TEST(PropertyListTest, SharedReferencesWithinLimitsAreRead) {
  BinaryBuilder shared;
  shared.add(BinaryBuilder::array({1, 1, 1}));
  shared.add({0x51, 'x'});  // the one-character ASCII string "x"
  Result<Value> r = PropertyList::parse(std::string_view(shared.build(0)));
  ASSERT_TRUE(r) << r.error().description();
  EXPECT_EQ(r.value(), Value::array({"x", "x", "x"}));
}

TEST(PropertyListTest, MissingFileIsAnError) {
  Result<Value> r = PropertyList::readFile(plistFixture("no-such-file.plist"));
  ASSERT_FALSE(r);
  EXPECT_EQ(errorCode(r), PropertyListError::FileUnreadable);
}

}  // namespace
}  // namespace vx
