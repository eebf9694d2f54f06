// The home kit's records read from cloud answers: key alternatives, lenient
// conversions, missing and wrong-typed fields, lists that skip what is not
// an object, and the request records' starting values.

#include <gtest/gtest.h>

#include <string>

#include "HomeObjectTestSupport.h"
#include "KavoSmartHomeKit/VXAddMemberRequestModel.h"
#include "KavoSmartHomeKit/VXHomeMemberModel.h"
#include "KavoSmartHomeKit/VXHomeModel.h"
#include "KavoSmartHomeKit/VXInvitationModel.h"
#include "KavoSmartHomeKit/VXRoomModel.h"
#include "KavoSmartHomeKit/VXWeatherModel.h"

using homeobj_test::json;

namespace {

struct HomeCase {
  const char* name;
  const char* answer;
  std::int64_t homeId;
  std::string homeName;
  double latitude;
  std::uint64_t dealStatus;
  bool admin;
};

class ModelHomeRecordTest : public ::testing::TestWithParam<HomeCase> {};

TEST_P(ModelHomeRecordTest, ReadsTheHomeFromItsAnswerShape) {
  const auto& c = GetParam();
  auto home = VXHomeModel::modelWithJSON(json(c.answer));
  ASSERT_TRUE(home) << c.name;
  EXPECT_EQ(home->homeId, c.homeId) << c.name;
  EXPECT_EQ(home->name, c.homeName) << c.name;
  EXPECT_DOUBLE_EQ(home->latitude, c.latitude) << c.name;
  EXPECT_EQ(home->dealStatus, c.dealStatus) << c.name;
  EXPECT_EQ(home->admin, c.admin) << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    Shapes, ModelHomeRecordTest,
    ::testing::Values(
        HomeCase{"gid and name", R"({"gid":7,"name":"Flat","lat":30.27,"dealStatus":2,"admin":true})", 7, "Flat",
                 30.27, 2, true},
        HomeCase{"groupId and groupName", R"({"groupId":7,"groupName":"Flat","lat":30.27,"dealStatus":2,"admin":true})",
                 7, "Flat", 30.27, 2, true},
        HomeCase{"location list id", R"({"id":9,"name":"Cabin"})", 9, "Cabin", 0, 0, false},
        HomeCase{"gid wins over id", R"({"id":9,"gid":7,"groupId":8})", 7, "", 0, 0, false},
        HomeCase{"name wins over groupName", R"({"gid":1,"groupName":"B","name":"A"})", 1, "A", 0, 0, false},
        HomeCase{"numbers as text, flag as word", R"({"gid":"12","lat":"45.5","dealStatus":"1","admin":"true"})", 12,
                 "", 45.5, 1, true},
        HomeCase{"a number for the name becomes its text", R"({"gid":3,"name":404})", 3, "404", 0, 0, false},
        HomeCase{"wrong types leave defaults", R"({"gid":[1],"name":{"x":1},"lat":"north","dealStatus":"many","admin":"maybe"})",
                 0, "", 0, 0, false},
        HomeCase{"nulls leave defaults", R"({"gid":null,"name":null,"lat":null})", 0, "", 0, 0, false},
        HomeCase{"empty object", R"({})", 0, "", 0, 0, false}),
    [](const auto& info) {
      std::string name = info.param.name;
      for (auto& ch : name) {
        if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
      }
      return name;
    });

TEST(ModelHomeRecordTest, EveryFieldHasItsKeyAndKeysNoFieldNamesAreIgnored) {
  auto home = VXHomeModel::modelWithJSON(json(R"({"gid":-5,"name":"N","geoName":"Town","lat":1.5,"lon":-2.25,
      "background":"https://b/p.png","displayOrder":3,"role":-1,"dealStatus":2,"nickName":"nick","admin":1,
      "ownerId":"someone","rooms":[]})"));
  ASSERT_TRUE(home);
  EXPECT_EQ(home->homeId, -5);
  EXPECT_EQ(home->geoName, "Town");
  EXPECT_DOUBLE_EQ(home->longitude, -2.25);
  EXPECT_EQ(home->backgroundUrl, "https://b/p.png");
  EXPECT_EQ(home->displayOrder, 3);
  EXPECT_EQ(home->role, kVXHomeRoleCustom);
  EXPECT_EQ(home->nickName, "nick");
  EXPECT_TRUE(home->admin);
  // Written back with the first key of each field.
  const auto written = home->toJSON();
  EXPECT_EQ(written["gid"].asInt(), -5);
  EXPECT_FALSE(written.contains("ownerId"));
  auto again = VXHomeModel::modelWithJSON(written);
  ASSERT_TRUE(again);
  EXPECT_TRUE(vx::recordEqual(*home, *again));
}

TEST(ModelHomeRecordTest, ListsKeepOrderAndSkipWhatIsNotAnObject) {
  EXPECT_FALSE(VXHomeModel::modelWithJSON(json(R"([{"gid":1}])")));
  EXPECT_FALSE(VXHomeModel::modelWithJSON(json(R"("home")")));
  EXPECT_TRUE(VXHomeModel::modelListWithJSON(json(R"({"gid":1})")).empty());

  const auto homes = VXHomeModel::modelListWithJSON(json(R"([{"gid":3},7,null,"x",{"gid":1},[]])"));
  ASSERT_EQ(homes.size(), 2u);
  EXPECT_EQ(homes[0]->homeId, 3);
  EXPECT_EQ(homes[1]->homeId, 1);

  const auto rooms = VXRoomModel::modelListWithJSON(json(R"([{"id":4,"name":"Kitchen"},true,{"id":"5"}])"));
  ASSERT_EQ(rooms.size(), 2u);
  EXPECT_EQ(rooms[1]->roomId, 5);

  const auto members = VXHomeMemberModel::modelListWithJSON(json(R"([1,{"id":2}])"));
  ASSERT_EQ(members.size(), 1u);
  EXPECT_EQ(members[0]->memberId, 2);
}

TEST(ModelRoomRecordTest, BackgroundFillsTheIconAndAMissingOrderIsZero) {
  auto room = VXRoomModel::modelWithJSON(json(R"({"id":12,"name":"Hall","background":"https://x/r.png"})"));
  ASSERT_TRUE(room);
  EXPECT_EQ(room->roomId, 12);
  EXPECT_EQ(room->name, "Hall");
  EXPECT_EQ(room->iconUrl, "https://x/r.png");
  EXPECT_EQ(room->displayOrder, 0);
  // "roomId" is not the room's key in answers.
  auto other = VXRoomModel::modelWithJSON(json(R"({"roomId":12,"displayOrder":"4"})"));
  ASSERT_TRUE(other);
  EXPECT_EQ(other->roomId, 0);
  EXPECT_EQ(other->displayOrder, 4);
}

TEST(ModelMemberRecordTest, ReadsTheMemberListEntry) {
  auto member = VXHomeMemberModel::modelWithJSON(json(R"({"id":"9001","headPic":"https://p/h.png","name":"Ann",
      "role":1,"gid":77,"mobile":"86-1","username":"ann@x","uid":"u-1","dealStatus":2,"admin":true})"));
  ASSERT_TRUE(member);
  EXPECT_EQ(member->memberId, 9001);
  EXPECT_EQ(member->headPic, "https://p/h.png");
  EXPECT_EQ(member->role, kVXHomeRoleAdministrator);
  EXPECT_EQ(member->homeId, 77);
  EXPECT_EQ(member->mobile, "86-1");
  EXPECT_EQ(member->userName, "ann@x");
  EXPECT_EQ(member->uid, "u-1");
  EXPECT_EQ(member->dealStatus, kVXHomeDealStatusJoined);
  EXPECT_TRUE(member->isAdmin);
}

TEST(ModelMemberRecordTest, UserNameIsReadOnlyFromTheAllLowerCaseKey) {
  auto member = VXHomeMemberModel::modelWithJSON(json(R"({"id":1,"userName":"Ann","isAdmin":true})"));
  ASSERT_TRUE(member);
  EXPECT_TRUE(member->userName.empty());
  EXPECT_FALSE(member->isAdmin);
}

TEST(ModelMemberRecordTest, RolesAndDealStatusesMeanWhatTheScreensTest) {
  struct Case {
    std::int64_t role;
    bool administrator;
  };
  for (const auto& c : {Case{2, true}, Case{1, true}, Case{0, false}, Case{-1, false}, Case{-999, false}}) {
    EXPECT_EQ(vxHomeRoleIsAdministrator(c.role), c.administrator) << c.role;
  }
  struct Status {
    std::uint64_t dealStatus;
    bool pending;
    bool joined;
  };
  for (const auto& c : {Status{0, true, false}, Status{1, true, false}, Status{2, false, true}, Status{3, false, false}}) {
    EXPECT_EQ(vxHomeDealStatusIsPending(c.dealStatus), c.pending) << c.dealStatus;
    EXPECT_EQ(vxHomeDealStatusIsJoined(c.dealStatus), c.joined) << c.dealStatus;
  }
}

TEST(ModelRequestRecordTest, FreshRequestRecordsStartAsTheirCallsExpect) {
  VXUpdateMemberRequestModel update;
  EXPECT_EQ(update.role, kVXHomeRoleUnchanged);
  EXPECT_FALSE(update.hasRoleChange());
  EXPECT_FALSE(update.name);
  EXPECT_FALSE(update.headPic);
  for (std::int64_t role : {-1, 0, 1, 2}) {
    update.role = role;
    EXPECT_TRUE(update.hasRoleChange()) << role;
  }
  update.role = 3;
  EXPECT_FALSE(update.hasRoleChange());

  VXAddMemberRequestModel add;
  EXPECT_EQ(add.role, 0);
  EXPECT_FALSE(add.autoAccept);
  EXPECT_FALSE(add.name || add.account || add.countryCode || add.headPic);
}

TEST(ModelInvitationRecordTest, ReadsInvitationAnswers) {
  const auto result = VXInvitationResultModel::modelWithJSON(json(R"({"invitationCode":"AB12"})"));
  EXPECT_FALSE(result.invitationMsgContent);
  EXPECT_EQ(result.invitationCode, "AB12");
  const auto full = VXInvitationResultModel::modelWithJSON(json(R"({"invitationCode":"C","invitationMsgContent":"Join!"})"));
  EXPECT_EQ(full.invitationMsgContent, "Join!");
  EXPECT_FALSE(VXInvitationResultModel::modelWithJSON(json(R"(["AB12"])")).invitationCode);

  const auto records = VXInvitationRecordModel::modelListWithJSON(json(R"([
      {"validTime":72,"invitationId":55,"invitationCode":"X1","name":"Bob"},
      "skip",
      {"invitationID":56,"invitationCode":"X2","validTime":"9"}])"));
  ASSERT_EQ(records.size(), 2u);
  EXPECT_EQ(records[0].validTime, 72);
  EXPECT_EQ(records[0].invitationID, 55);
  EXPECT_EQ(records[0].name, "Bob");
  // The capital-D key is not the invitation id.
  EXPECT_FALSE(records[1].invitationID);
  EXPECT_EQ(records[1].invitationCode, "X2");
  EXPECT_EQ(records[1].validTime, 9);
}

TEST(ModelWeatherRecordTest, ReadsTheSketchAndTheDashboardValues) {
  const auto sketch = VXWeatherSketchModel::modelWithJSON(
      json(R"({"condition":"Sunny","iconUrl":"i","inIconUrl":"j","city":"Hangzhou","mark":"good","temp":23})"));
  ASSERT_TRUE(sketch);
  EXPECT_EQ(sketch->condition, "Sunny");
  EXPECT_EQ(sketch->inIconUrl, "j");
  EXPECT_EQ(sketch->city, "Hangzhou");
  EXPECT_EQ(sketch->temp, "23");
  EXPECT_FALSE(VXWeatherSketchModel::modelWithJSON(json(R"([1])")));

  const auto values = VXWeatherDetailModel::modelListWithJSON(json(R"([
      {"icon":"a","name":"Temperature","unit":"C","id":"31","show":1,"value":"21","metaValue":"21.4",
       "fieldName":"temp","roomName":"Hall"},
      5,
      {"id":32,"show":"false","fieldName":"humidity"}])"));
  ASSERT_EQ(values.size(), 2u);
  EXPECT_EQ(values[0].objId, 31);
  EXPECT_TRUE(values[0].show);
  EXPECT_EQ(values[0].metaValue, "21.4");
  EXPECT_EQ(values[0].roomName, "Hall");
  EXPECT_EQ(values[1].objId, 32);
  EXPECT_FALSE(values[1].show);
  EXPECT_EQ(values[1].fieldName, "humidity");
  EXPECT_TRUE(VXWeatherDetailModel::modelListWithJSON(json(R"({"id":1})")).empty());
}

TEST(ModelWeatherRecordTest, OptionsCarryOnlyTheUnitsThatAreGiven) {
  struct Case {
    std::uint64_t temperature, pressure, windspeed;
    const char* options;  // null: no "options" at all
  };
  for (const auto& c : {Case{0, 0, 0, nullptr}, Case{1, 0, 0, R"({"tempUnit":1})"},
                        Case{0, 4, 2, R"({"pressureUnit":4,"windspeedUnit":2})"},
                        Case{2, 3, 5, R"({"tempUnit":2,"pressureUnit":3,"windspeedUnit":5})"}}) {
    VXWeatherOptionModel option;
    option.temperatureUnit = c.temperature;
    option.pressureUnit = c.pressure;
    option.windspeedUnit = c.windspeed;
    const auto options = option.requestOptions();
    if (!c.options) {
      EXPECT_FALSE(options);
    } else {
      ASSERT_TRUE(options);
      EXPECT_EQ(vx::Value(*options), json(c.options));
    }
  }
  VXWeatherOptionModel fromJson;
  ASSERT_TRUE(vx::readRecord(json(R"({"temperatureUnit":1,"limit":"6"})"), fromJson));
  EXPECT_EQ(fromJson.temperatureUnit, 1u);
  EXPECT_EQ(fromJson.limit, 6);
}

}  // namespace
