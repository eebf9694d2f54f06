// Device and group sharing against the cloud stand-in: what every call
// sends, and how its answer reaches the caller.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

#include "KavoSmartHomeKit/VXShareService.h"
#include "ServiceTestSupport.h"

namespace homesvc_test {

namespace {

class ServiceShareTest : public ServiceCloudTest {
 protected:
  std::vector<ServiceCall> calls() {
    return {
        {"share devices with an account",
         [this](CallSink& k) { share_.addShareWithHomeId(42, "86", "a@b.c", {"d1", "d2"}, k.value(), k.failure()); },
         "kavo.m.sharing.member.add", "2.0",
         R"({"groupId":42,"countryCode":"86","userAccount":"a@b.c","devIds":["d1","d2"],"devGroupIds":[],
             "autoSharing":false})",
         R"({"relationId":"77","receiverName":"Ann","username":"someone-else","headPic":"http://p"})",
         R"({"id":77,"receivedName":"Ann","username":"a@b.c","headPic":""})"},
        {"share one device with an account",
         [this](CallSink& k) { share_.addDeviceShareWithHomeId(42, "86", "a@b.c", "d1", k.value(), k.failure()); },
         "kavo.m.sharing.device.account.add", "2.0",
         R"({"groupId":42,"countryCode":"86","userAccount":"a@b.c","devIds":["d1"]})",
         R"({"relationId":78,"receiverName":"Bo"})", R"({"id":78,"receivedName":"Bo","username":"a@b.c"})"},
        {"share devices from a request record",
         [this](CallSink& k) {
           VXDeviceShareRequestModel model;
           model.homeID = 42;
           model.userAccount = "555";
           model.devIds = {"d1", "d3"};
           share_.addDeviceShareWithRequestModel(model, k.value(), k.failure());
         },
         "kavo.m.sharing.device.account.add", "2.0", R"({"groupId":42,"userAccount":"555","devIds":["d1","d3"]})",
         R"({"relationId":"79"})", R"({"id":79,"receivedName":"","username":"555"})"},
        {"add devices to a relation",
         [this](CallSink& k) { share_.addShareWithMemberId(42, {"d4"}, k.done(), k.failure()); },
         "kavo.m.sharing.device.batch.add", "1.0", R"({"relationId":"42","devIds":["d4"]})", "true", nullptr},
        {"share a group with an account",
         [this](CallSink& k) { share_.addGroupShareToMemberWithHomeId(42, "1", "x@y.z", "g9", k.value(), k.failure()); },
         "kavo.m.sharing.device.group.account.add", "2.0",
         R"({"groupId":42,"countryCode":"1","userAccount":"x@y.z","devGroupId":"g9","autoSharing":false})",
         R"({"relationId":5,"extra":[1]})", R"({"relationId":5,"extra":[1]})"},
        {"invite to a device share",
         [this](CallSink& k) { share_.inviteShareWithCountryCode("86", "a@b.c", "d1", k.value(), k.failure()); },
         "kavo.m.sharing.invite", "1.0", R"({"countryCode":"86","userAccount":"a@b.c","resId":"d1","resType":1})",
         R"("9001")", "9001"},
        {"accept a device share",
         [this](CallSink& k) { share_.confirmInviteShareWithShareId(9001, k.done(), k.failure()); }, "kavo.m.sharing.accept",
         "1.0", R"({"id":9001})", "true", nullptr},
        {"accounts the user shares with",
         [this](CallSink& k) { share_.getShareMemberListWithHomeId(42, k.value(), k.failure()); },
         "kavo.m.sharing.member.list", "1.0", R"({"groupId":42})",
         R"([{"id":1,"receivedName":"R","memberName":"M","username":"u1","headPic":"h1"},"junk",
             {"id":"2","memberName":"M2"}])",
         R"([{"id":1,"receivedName":"R","username":"u1","headPic":"h1"},{"id":2,"receivedName":"M2"}])"},
        {"detail of an account the user shares with",
         [this](CallSink& k) { share_.getShareMemberDetailWithMemberId(42, k.value(), k.failure()); },
         "kavo.m.sharing.member.detail.get", "2.0", R"({"relationId":"42"})",
         R"({"mobile":"139","nameWithoutRemark":"Ann","remarkName":"Sis","autoSharing":true,"devices":[
             {"id":"d1","name":"Lamp","iconUrl":"i","share":true,"room":"Hall","homeName":"Home"},7]})",
         R"({"mobile":"139","nameWithoutRemark":"Ann","remarkName":"Sis","autoSharing":true,"devices":[
             {"id":"d1","name":"Lamp","iconUrl":"i","share":true,"room":"Hall","homeName":"Home"}]})"},
        {"rename an account the user shares with",
         [this](CallSink& k) { share_.renameShareMemberNameWithMemberId(42, "Sis", k.done(), k.failure()); },
         "kavo.m.sharing.member.name.update", "1.0", R"({"relationId":"42","name":"Sis"})", "true", nullptr},
        {"remove an account the user shares with",
         [this](CallSink& k) { share_.removeShareMemberWithMemberId(42, k.done(), k.failure()); },
         "kavo.m.sharing.member.remove", "1.0", R"({"relationId":"42"})", "true", nullptr},
        {"remove one shared device",
         [this](CallSink& k) { share_.removeDeviceShareWithMemberId(42, "d1", k.done(), k.failure()); },
         "kavo.m.sharing.device.remove", "1.0", R"({"relationId":"42","devId":"d1"})", "true", nullptr},
        {"accounts a device is shared with",
         [this](CallSink& k) { share_.getDeviceShareMemberListWithDevId("d1", k.value(), k.failure()); },
         "kavo.m.sharing.device.member.list", "1.0", R"({"devId":"d1"})", R"([{"id":3,"username":"u3"}])",
         R"([{"id":3,"username":"u3"}])"},
        {"accounts a group is shared with",
         [this](CallSink& k) { share_.getGroupShareMemberListWithGroupId("g9", k.value(), k.failure()); },
         "kavo.m.sharing.device.group.member.list", "1.0", R"({"devGroupId":"g9"})", R"([{"id":4}])",
         R"([{"id":4}])"},
        {"remove a group share",
         [this](CallSink& k) { share_.removeGroupShareWithRelationId(42, "g9", k.done(), k.failure()); },
         "kavo.m.sharing.device.group.remove", "1.0", R"({"relationId":"42","devGroupId":"g9"})", "true", nullptr},
        {"accounts that share with the user",
         [this](CallSink& k) { share_.getReceiveMemberListWithSuccess(k.value(), k.failure()); }, "kavo.m.sharing.sharer.list",
         "2.0", nullptr, R"([{"id":5,"memberName":"Owner"}])", R"([{"id":5,"receivedName":"Owner"}])"},
        {"detail of an account that shares with the user",
         [this](CallSink& k) { share_.getReceiveMemberDetailWithMemberId(42, k.value(), k.failure()); },
         "kavo.m.sharing.sharer.detail.get", "1.0", R"({"relationId":"42"})",
         R"({"mobile":"138","nameWithoutRemark":"Ow","devices":[{"id":"d8","share":1}]})",
         R"({"mobile":"138","nameWithoutRemark":"Ow","remarkName":"","devices":[{"id":"d8","share":true}]})"},
        {"rename an account that shares with the user",
         [this](CallSink& k) { share_.renameReceiveShareMemberNameWithMemberId(42, "Boss", k.done(), k.failure()); },
         "kavo.m.sharing.sharer.name.update", "1.0", R"({"relationId":"42","name":"Boss"})", "true", nullptr},
        {"remove an account that shares with the user",
         [this](CallSink& k) { share_.removeReceiveShareMemberWithMemberId(42, k.done(), k.failure()); },
         "kavo.m.sharing.sharer.remove", "1.0", R"({"relationId":"42"})", "true", nullptr},
        {"remove a device shared to the user",
         [this](CallSink& k) { share_.removeReceiveDeviceShareWithDevId("d8", k.done(), k.failure()); },
         "kavo.m.sharing.sharer.remove.res", "1.0", R"({"resId":"d8"})", "true", nullptr},
        {"remove a group shared to the user",
         [this](CallSink& k) { share_.removeShareGroupWithGroupId("g7", k.value(), k.failure()); },
         "kavo.m.sharing.sharer.remove.res", "1.0", R"({"resId":"g7","resType":"device_group"})", "true", "true"},
        {"owner of a device shared to the user",
         [this](CallSink& k) { share_.getShareInfoWithDevId("d8", k.value(), k.failure()); },
         "kavo.m.sharing.sharer.resowner.find", "1.0", R"({"resId":"d8"})",
         R"({"name":"Ow","mobile":"138","email":"o@w.x","other":1})", R"({"name":"Ow","mobile":"138","email":"o@w.x"})"},
        {"owner of a group shared to the user",
         [this](CallSink& k) { share_.getShareGroupFromInfoWithGroupId("g7", k.value(), k.failure()); },
         "kavo.m.sharing.sharer.resowner.find", "1.0", R"({"resId":"g7","resType":"device_group"})",
         R"({"name":"Ow","groupName":"G"})", R"({"name":"Ow","groupName":"G"})"},
    };
  }

  VXShareService share_;
};

TEST_F(ServiceShareTest, EveryCallSendsItsApiVersionAndPostDataAndHandsOnItsAnswer) {
  for (const auto& c : calls()) expectCall(c);
}

TEST_F(ServiceShareTest, EveryCallPassesTheCloudRefusalOnUnchanged) {
  for (const auto& c : calls()) expectRefusalPassedOn(c);
}

TEST_F(ServiceShareTest, AbsentTextsLeaveTheirKeysOut) {
  const ServiceCall cases[] = {
      {"account share without a country code",
       [this](CallSink& k) { share_.addShareWithHomeId(7, "", "a@b.c", {}, k.value(), k.failure()); },
       "kavo.m.sharing.member.add", "2.0",
       R"({"groupId":7,"userAccount":"a@b.c","devIds":[],"devGroupIds":[],"autoSharing":false})", "{}",
       R"({"id":0,"username":"a@b.c"})"},
      {"request record without country code or account",
       [this](CallSink& k) {
         VXDeviceShareRequestModel model;
         model.homeID = 7;
         share_.addDeviceShareWithRequestModel(model, k.value(), k.failure());
       },
       "kavo.m.sharing.device.account.add", "2.0", R"({"groupId":7,"devIds":[]})", "{}", R"({"username":""})"},
      {"request record with an empty country code sends it",
       [this](CallSink& k) {
         VXDeviceShareRequestModel model;
         model.homeID = 7;
         model.countryCode = "";
         model.userAccount = "u";
         share_.addDeviceShareWithRequestModel(model, k.value(), k.failure());
       },
       "kavo.m.sharing.device.account.add", "2.0", R"({"groupId":7,"countryCode":"","userAccount":"u","devIds":[]})",
       "{}", R"({"username":"u"})"},
      {"rename without a name", [this](CallSink& k) { share_.renameShareMemberNameWithMemberId(-3, "", k.done(), k.failure()); },
       "kavo.m.sharing.member.name.update", "1.0", R"({"relationId":"-3"})", "true", nullptr},
  };
  for (const auto& c : cases) expectCall(c);
}

TEST_F(ServiceShareTest, MalformedAnswersGiveEmptyRecordsAndLists) {
  const ServiceCall cases[] = {
      {"member list answered by an object",
       [this](CallSink& k) { share_.getShareMemberListWithHomeId(1, k.value(), k.failure()); },
       "kavo.m.sharing.member.list", "1.0", R"({"groupId":1})", R"({"id":1})", "[]"},
      {"sharer list answered by nothing useful",
       [this](CallSink& k) { share_.getReceiveMemberListWithSuccess(k.value(), k.failure()); },
       "kavo.m.sharing.sharer.list", "2.0", nullptr, R"("none")", "[]"},
      {"detail answered by a list",
       [this](CallSink& k) { share_.getShareMemberDetailWithMemberId(1, k.value(), k.failure()); },
       "kavo.m.sharing.member.detail.get", "2.0", R"({"relationId":"1"})", "[1,2]",
       R"({"devices":[],"mobile":"","autoSharing":false})"},
      {"detail whose devices are not a list",
       [this](CallSink& k) { share_.getReceiveMemberDetailWithMemberId(1, k.value(), k.failure()); },
       "kavo.m.sharing.sharer.detail.get", "1.0", R"({"relationId":"1"})", R"({"devices":"d1","mobile":5})",
       R"({"devices":[],"mobile":"5"})"},
      {"added member answered by a number",
       [this](CallSink& k) { share_.addDeviceShareWithHomeId(1, "", "acc", "d", k.value(), k.failure()); },
       "kavo.m.sharing.device.account.add", "2.0", R"({"groupId":1,"userAccount":"acc","devIds":["d"]})", "12",
       R"({"id":0,"receivedName":"","username":"acc"})"},
      {"share id answered by text that is no number",
       [this](CallSink& k) { share_.inviteShareWithCountryCode("", "acc", "d", k.value(), k.failure()); },
       "kavo.m.sharing.invite", "1.0", R"({"userAccount":"acc","resId":"d","resType":1})", R"("abc")", "0"},
  };
  for (const auto& c : cases) expectCall(c);
}

TEST_F(ServiceShareTest, AbsentBlocksAreNotCalledAndTheCallIsStillSent) {
  cloud_.setAnswer("kavo.m.sharing.member.list", CloudAnswer::success(json("[]")));
  cloud_.setAnswer("kavo.m.sharing.member.remove", CloudAnswer::error("GONE", "gone"));
  share_.getShareMemberListWithHomeId(1, nullptr, nullptr);
  share_.removeShareMemberWithMemberId(1, nullptr, nullptr);
  ASSERT_TRUE(waitFor([&] { return cloud_.callCount("kavo.m.sharing.member.remove") == 1; }));
  vx::testing::SdkStandIn::waitForNoRunningCalls();
  drain();
  EXPECT_EQ(cloud_.callCount("kavo.m.sharing.member.list"), 1u);
}

TEST_F(ServiceShareTest, OneRequestObjectServesEveryCall) {
  const auto first = share_.request();
  ASSERT_TRUE(first);
  EXPECT_EQ(share_.request(), first);
}

TEST(ServiceShareDeviceModelTest, EqualityAndHashFollowAllSixFields) {
  VXShareDeviceModel device;
  device.iconUrl = "i";
  device.devId = "d1";
  device.name = "Lamp";
  device.share = true;
  device.roomName = "Hall";
  device.homeName = "Home";
  const VXShareDeviceModel copy = device;
  EXPECT_EQ(copy, device);
  EXPECT_EQ(copy.hash(), device.hash());

  const std::function<void(VXShareDeviceModel&)> changes[] = {
      [](auto& d) { d.iconUrl = "j"; },  [](auto& d) { d.devId = "d2"; },    [](auto& d) { d.name = "Fan"; },
      [](auto& d) { d.share = false; },  [](auto& d) { d.roomName = "Bed"; }, [](auto& d) { d.homeName = "Cabin"; },
  };
  std::unordered_set<VXShareDeviceModel> seen{device};
  for (const auto& change : changes) {
    VXShareDeviceModel other = device;
    change(other);
    EXPECT_FALSE(other == device);
    seen.insert(other);
  }
  EXPECT_EQ(seen.size(), 7u);
}

}  // namespace
}  // namespace homesvc_test
