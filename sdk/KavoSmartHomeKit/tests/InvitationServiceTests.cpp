// The home invitation service against the cloud stand-in on 127.0.0.1: what
// each call sends, how answers are read, that refusals pass on unchanged,
// that the invitee's calls need a code, and that the home data cache is
// never touched.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "KavoSmartHomeKit/VXInvitationService.h"
#include "ServiceTestSupport.h"

namespace homesvc_test {

namespace {

class InvitationServiceTest : public ServiceCloudTest {
 protected:
  std::shared_ptr<VXInvitationService> service_ = std::make_shared<VXInvitationService>();
};

// The home a code opens, as the rendered result of a call.
auto homeValue(CallSink& sink) {
  return [&sink](const std::shared_ptr<const VXHomeModel>& home) {
    sink.value()(home ? vx::Value::dict({{"homeId", home->homeId}, {"name", home->name}}) : vx::Value("none"));
  };
}

VXReinviteRequestModel reinvite(std::optional<std::int64_t> id, bool needMsgContent) {
  VXReinviteRequestModel model;
  model.invitationID = id;
  model.needMsgContent = needMsgContent;
  return model;
}

VXInvitationInfoRequestModel renameRequest(std::optional<std::int64_t> id, std::optional<std::string> name) {
  VXInvitationInfoRequestModel model;
  model.invitationID = id;
  model.name = std::move(name);
  return model;
}

TEST_F(InvitationServiceTest, EachCallSendsItsApiAndPostDataAndPassesRefusalsOn) {
  auto& s = *service_;
  const std::vector<ServiceCall> calls{
      {"create with message",
       [&](CallSink& k) {
         s.createInvitationWithCreateRequestModel(VXCreateInvitationRequestModel{42, true}, k.value(), k.failure());
       },
       "kavo.m.group.invitation.code.add", "1.0", R"({"groupId":42,"isMsgContent":true})",
       R"({"invitationCode":"AB12","invitationMsgContent":"Join with AB12"})",
       R"({"invitationCode":"AB12","invitationMsgContent":"Join with AB12"})"},
      // Without a message the answer is still read; the text stays absent.
      {"create without message",
       [&](CallSink& k) {
         s.createInvitationWithCreateRequestModel(VXCreateInvitationRequestModel{42, false}, k.value(), k.failure());
       },
       "kavo.m.group.invitation.code.add", "1.0", R"({"groupId":42,"isMsgContent":false})",
       R"({"invitationCode":"CD34"})", R"({"invitationCode":"CD34"})"},
      {"renew",
       [&](CallSink& k) {
         s.reinviteInvitationWithReinviteRquestModel(reinvite(900, true), k.value(), k.failure());
       },
       "kavo.m.group.invitation.renew", "1.0", R"({"invitationId":900,"isMsgContent":true})",
       R"({"invitationCode":"EF56"})", R"({"invitationCode":"EF56"})"},
      {"renew without id",
       [&](CallSink& k) {
         s.reinviteInvitationWithReinviteRquestModel(reinvite(std::nullopt, false), k.value(), k.failure());
       },
       "kavo.m.group.invitation.renew", "1.0", R"({"isMsgContent":false})", R"({})", R"({})"},
      // Cancelling reports true whatever the answer holds.
      {"cancel", [&](CallSink& k) { s.cancelInvitationWithInvitationID(900, k.value(), k.failure()); },
       "kavo.m.group.invitation.cancel", "1.0", R"({"invitationId":900})", "false", "true"},
      {"list", [&](CallSink& k) { s.fetchInvitationRecordListWithHomeID(42, k.value(), k.failure()); },
       "kavo.m.group.invitation.list", "1.0", R"({"groupId":42})",
       R"([{"validTime":86400,"invitationId":900,"invitationCode":"AB12","name":"Ann"},7,
           {"invitationID":901,"invitationCode":"GH78"}])",
       R"([{"validTime":86400,"invitationId":900,"invitationCode":"AB12","name":"Ann"},
           {"invitationCode":"GH78"}])"},
      {"rename",
       [&](CallSink& k) {
         s.updateInvitationInfoWithInvitationInfoRequestModel(renameRequest(900, "Bea"), k.value(), k.failure());
       },
       "kavo.m.group.invitation.member.update", "1.0", R"({"invitationId":900,"name":"Bea"})", R"({"x":0})",
       "true"},
      {"home behind a code",
       [&](CallSink& k) { s.fetchInvitationHomeInfoWithInvitationCode("AB12", homeValue(k), k.failure()); },
       "kavo.m.group.invitation.info.get", "1.0", R"({"invitationCode":"AB12"})",
       R"({"groupId":77,"groupName":"Lake house"})", R"({"homeId":77,"name":"Lake house"})"},
      {"join", [&](CallSink& k) { s.joinHomeWithInvitationCode("AB12", k.value(), k.failure()); },
       "kavo.m.group.invitation.member.add", "1.0", R"({"invitationCode":"AB12"})", "null", "true"},
  };
  for (const auto& c : calls) expectCall(c);
  for (const auto& c : calls) expectRefusalPassedOn(c);
}

TEST_F(InvitationServiceTest, AbsentAnswerFieldsStayAbsent) {
  cloud_.setAnswer("kavo.m.group.invitation.code.add", CloudAnswer::success(json(R"({"invitationCode":"CD34"})")));
  cloud_.setAnswer("kavo.m.group.invitation.list",
                   CloudAnswer::success(json(R"([{"invitationID":901,"invitationCode":"GH78"}])")));
  Outcome<const VXInvitationResultModel&> created;
  Outcome<const std::vector<VXInvitationRecordModel>&> listed;
  service_->createInvitationWithCreateRequestModel({42, false}, created.success(), created.failure());
  service_->fetchInvitationRecordListWithHomeID(42, listed.success(), listed.failure());
  ASSERT_TRUE(waitForEnd(created));
  ASSERT_TRUE(waitForEnd(listed));
  ASSERT_EQ(created.successes, 1);
  EXPECT_FALSE(created.value().invitationMsgContent);
  EXPECT_EQ(created.value().invitationCode, "CD34");
  ASSERT_EQ(listed.successes, 1);
  ASSERT_EQ(listed.value().size(), 1u);
  // Only "invitationId" (lower-case d) names the invitation.
  EXPECT_FALSE(listed.value()[0].invitationID);
  EXPECT_EQ(listed.value()[0].validTime, 0);
}

TEST_F(InvitationServiceTest, AHomeAnswerThatIsNoObjectGivesNoRecord) {
  cloud_.setAnswer("kavo.m.group.invitation.info.get", CloudAnswer::success(json(R"(["x"])")));
  CallSink sink;
  service_->fetchInvitationHomeInfoWithInvitationCode("AB12", homeValue(sink), sink.failure());
  ASSERT_TRUE(waitForEnd(sink));
  ASSERT_EQ(sink.successes, 1);
  EXPECT_EQ(sink.result, vx::Value("none"));
}

// Without a code there is nothing to ask: the caller hears so at once and
// nothing reaches the cloud.
TEST_F(InvitationServiceTest, TheInviteeCallsNeedACode) {
  Outcome<const std::shared_ptr<const VXHomeModel>&> info;
  Outcome<bool> join;
  service_->fetchInvitationHomeInfoWithInvitationCode("", info.success(), info.failure());
  service_->joinHomeWithInvitationCode("", join.success(), join.failure());
  service_->joinHomeWithInvitationCode("", nullptr, nullptr);  // no blocks: nothing to call
  drain();
  for (const auto* o : {&info.error, &join.error}) {
    EXPECT_EQ(o->code(), 1501);
    EXPECT_FALSE(o->localizedDescription().empty());
  }
  EXPECT_EQ(info.failures + join.failures, 2);
  EXPECT_EQ(info.successes + join.successes, 0);
  EXPECT_TRUE(cloud_.calls().empty());
}

}  // namespace
}  // namespace homesvc_test
