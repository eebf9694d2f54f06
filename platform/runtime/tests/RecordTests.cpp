// Record field tables: reading with alternative keys, key paths and lenient
// conversions, writing, equality and archiving.
#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "vx/runtime/Json.h"
#include "vx/runtime/Record.h"
#include "vx/runtime/ValueArchive.h"

namespace {

enum class RoomKind { Living, Bedroom, Kitchen };

struct TestRoom {
  std::int64_t roomId = 0;
  std::string name;
  RoomKind kind = RoomKind::Living;

  static const vx::RecordTable<TestRoom>& recordTable() {
    static const vx::RecordTable<TestRoom> table(
        "TestRoom", {
                        vx::field(&TestRoom::roomId, {"roomId", "id"}),
                        vx::field(&TestRoom::name, "name"),
                        vx::field(&TestRoom::kind, "kind",
                                  vx::EnumNames<RoomKind>{{RoomKind::Living, "living"},
                                                          {RoomKind::Bedroom, "bedroom"},
                                                          {RoomKind::Kitchen, "kitchen"}}),
                    });
    return table;
  }
  VX_RECORD_EQUALITY(TestRoom)
};

struct TestHome {
  std::int64_t homeId = 0;
  std::string name;
  double latitude = 0;
  double longitude = 0;
  bool admin = false;
  std::optional<std::string> background;
  std::vector<TestRoom> rooms;
  std::map<std::string, int> counts;
  vx::Value extra;
  vx::Date created;
  int untouched = 99;  // not in the table

  static const vx::RecordTable<TestHome>& recordTable() {
    static const vx::RecordTable<TestHome> table(
        "TestHome", {
                        vx::field(&TestHome::homeId, {"homeId", "gid", "id"}),
                        vx::field(&TestHome::name, "name"),
                        vx::field(&TestHome::latitude, "geo.lat"),
                        vx::field(&TestHome::longitude, "geo.lon"),
                        vx::field(&TestHome::admin, "admin"),
                        vx::field(&TestHome::background, "background"),
                        vx::field(&TestHome::rooms, "rooms"),
                        vx::field(&TestHome::counts, "counts"),
                        vx::field(&TestHome::extra, "extra"),
                        vx::field(&TestHome::created, "created"),
                    });
    return table;
  }
  VX_RECORD_EQUALITY(TestHome)
};

// A derived record: the base's fields, then its own.
struct TestSharedHome : TestHome {
  std::string owner;
  static const vx::RecordTable<TestSharedHome>& recordTable() {
    static const vx::RecordTable<TestSharedHome> table("TestSharedHome", TestHome::recordTable(),
                                                       {vx::field(&TestSharedHome::owner, "owner")});
    return table;
  }
};

vx::Value json(std::string_view text) {
  auto parsed = vx::parseJson(text);
  EXPECT_TRUE(parsed.ok()) << text;
  return parsed.ok() ? parsed.value() : vx::Value();
}

TEST(RecordTest, ReadsKeysKeyPathsAndNestedRecords) {
  auto home = vx::recordFromValue<TestHome>(json(R"({
      "gid": "1001", "name": 7, "geo": {"lat": "30.5", "lon": 120},
      "admin": "true", "background": "bg.png",
      "rooms": [{"id": 1, "name": "A", "kind": "bedroom"}, "junk", {"roomId": "2", "kind": 2}],
      "counts": {"a": "3"}, "extra": {"k": [1]}, "created": 1700000000})"));
  ASSERT_TRUE(home.ok());
  const TestHome& h = home.value();
  EXPECT_EQ(h.homeId, 1001);
  EXPECT_EQ(h.name, "7");
  EXPECT_EQ(h.latitude, 30.5);
  EXPECT_EQ(h.longitude, 120.0);
  EXPECT_TRUE(h.admin);
  EXPECT_EQ(h.background, "bg.png");
  ASSERT_EQ(h.rooms.size(), 2u);  // the non-dictionary element is dropped
  EXPECT_EQ(h.rooms[0], (TestRoom{1, "A", RoomKind::Bedroom}));
  EXPECT_EQ(h.rooms[1].roomId, 2);
  EXPECT_EQ(h.rooms[1].kind, RoomKind::Kitchen);  // a number reads as the enum's value
  EXPECT_EQ(h.counts, (std::map<std::string, int>{{"a", 3}}));
  EXPECT_EQ(h.extra, json(R"({"k": [1]})"));
  EXPECT_EQ(h.created, vx::Date{1700000000});
  EXPECT_EQ(h.untouched, 99);
}

TEST(RecordTest, FirstPresentAlternativeKeyWins) {
  struct Case {
    const char* json;
    std::int64_t expected;
  };
  for (const Case& c : std::vector<Case>{
           {R"({"homeId": 1, "gid": 2, "id": 3})", 1},
           {R"({"gid": 2, "id": 3})", 2},
           {R"({"id": 3})", 3},
           {R"({"homeId": null, "gid": 2})", 0},  // present, even as null
           {R"({})", -1},
       }) {
    TestHome home;
    home.homeId = -1;
    ASSERT_TRUE(vx::readRecord(json(c.json), home));
    EXPECT_EQ(home.homeId, c.expected) << c.json;
  }
}

TEST(RecordTest, MissingKeysKeepValuesNullResetsThem) {
  TestHome home;
  home.name = "kept";
  home.background = "old";
  home.latitude = 5;
  ASSERT_TRUE(vx::readRecord(json(R"({"background": null, "geo": "not a dictionary", "admin": "perhaps"})"), home));
  EXPECT_EQ(home.name, "kept");
  EXPECT_EQ(home.background, std::nullopt);
  EXPECT_EQ(home.latitude, 5);  // the path is not there
  EXPECT_FALSE(home.admin);     // unconvertible text leaves the default

  EXPECT_FALSE(vx::readRecord(vx::Value("text"), home));
  auto failed = vx::recordFromValue<TestHome>(vx::Value::array({}));
  ASSERT_FALSE(failed.ok());
  EXPECT_EQ(failed.error().domain(), vx::kRecordErrorDomain);
}

TEST(RecordTest, WritesFirstKeysPathsAndLeavesOutEmptyOptionals) {
  TestHome home;
  home.homeId = 5;
  home.name = "Home";
  home.latitude = 1.5;
  home.rooms = {{1, "A", RoomKind::Kitchen}};
  vx::Value written = vx::recordToValue(home);
  EXPECT_EQ(written["homeId"], vx::Value(5));
  EXPECT_FALSE(written.contains("gid"));
  EXPECT_EQ(written["geo"]["lat"], vx::Value(1.5));
  EXPECT_FALSE(written.contains("background"));
  EXPECT_FALSE(written.contains("extra"));  // a null Value is left out too
  EXPECT_EQ(written["rooms"], json(R"([{"roomId": 1, "name": "A", "kind": "kitchen"}])"));
  EXPECT_TRUE(written["created"].isDate());

  // What was written reads back equal.
  auto back = vx::recordFromValue<TestHome>(written);
  ASSERT_TRUE(back.ok());
  EXPECT_EQ(back.value(), home);
}

TEST(RecordTest, EqualityComparesTableFieldsOnly) {
  TestHome a;
  a.rooms = {{1, "A", RoomKind::Living}};
  TestHome b = a;  // an ordinary copy
  EXPECT_EQ(a, b);
  b.untouched = 0;
  EXPECT_EQ(a, b);
  b.rooms[0].name = "B";
  EXPECT_NE(a, b);
  b = a;
  b.background = "";
  EXPECT_NE(a, b);  // empty and absent differ
}

TEST(RecordTest, DerivedRecordUsesBaseFieldsToo) {
  auto shared = vx::recordFromValue<TestSharedHome>(json(R"({"id": 8, "name": "N", "owner": "o"})"));
  ASSERT_TRUE(shared.ok());
  EXPECT_EQ(shared.value().homeId, 8);
  EXPECT_EQ(shared.value().owner, "o");
  EXPECT_EQ(vx::recordToValue(shared.value())["owner"], vx::Value("o"));
  TestSharedHome other = shared.value();
  other.owner = "p";
  EXPECT_FALSE(vx::recordEqual(shared.value(), other));
}

TEST(RecordTest, ArchiveRoundTripKeepsEveryField) {
  TestHome home;
  home.homeId = 42;
  home.name = "Ünïcode ✓";
  home.latitude = 0.1;
  home.admin = true;
  home.background = "bg";
  home.rooms = {{1, "A", RoomKind::Bedroom}, {2, "B", RoomKind::Kitchen}};
  home.counts = {{"x", -1}};
  home.extra = vx::Value::dict({{"bytes", vx::Value(vx::Bytes{0, 255})}, {"when", vx::Value(vx::Date{1.5})}});
  home.created = vx::Date{1700000000.25};

  auto archived = vx::archiveRecord(home);
  ASSERT_TRUE(archived.ok());
  auto back = vx::unarchiveRecord<TestHome>(archived.value());
  ASSERT_TRUE(back.ok()) << back.error().description();
  EXPECT_EQ(back.value(), home);
  EXPECT_TRUE(back.value().extra["bytes"].isBytes());
}

TEST(RecordTest, BadArchivesAreErrors) {
  auto room = vx::archiveRecord(TestRoom{1, "A", RoomKind::Living});
  ASSERT_TRUE(room.ok());

  // Another record type.
  auto wrongType = vx::unarchiveRecord<TestHome>(room.value());
  ASSERT_FALSE(wrongType.ok());
  EXPECT_EQ(wrongType.error().code(), static_cast<int>(vx::ArchiveError::WrongRecordType));

  // A valid archive that does not hold a record.
  auto plain = vx::archiveValue(vx::Value::array({1}));
  ASSERT_TRUE(plain.ok());
  EXPECT_EQ(vx::unarchiveRecord<TestRoom>(plain.value()).error().code(),
            static_cast<int>(vx::ArchiveError::Malformed));

  // Every truncation of a good archive fails cleanly.
  const vx::Bytes& good = room.value();
  for (std::size_t n = 0; n < good.size(); ++n) {
    auto truncated = vx::unarchiveRecord<TestRoom>(std::span(good.data(), n));
    EXPECT_FALSE(truncated.ok()) << "length " << n;
  }
}

}  // namespace
