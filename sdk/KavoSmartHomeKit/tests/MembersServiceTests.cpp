// The home members service against the cloud stand-in on 127.0.0.1, with
// pictures PUT to a plain HTTP server on 127.0.0.1: what each call sends,
// what success receives, that refusals pass on unchanged, the picture key,
// and what happens before any call when a call cannot be made.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "KavoSmartHomeKit/VXHomeMemberService.h"
#include "KavoSmartHomeKit/VXUploadService.h"
#include "ServiceTestSupport.h"
#include "vx/testing/LoopbackHttpServer.h"
#include "vx/ui/Image.h"

namespace homesvc_test {
using vx::testing::HttpServerRequest;
using vx::testing::HttpServerResponse;
using vx::testing::LoopbackHttpServer;

namespace {

class MembersServiceTest : public ServiceCloudTest {
 protected:
  void SetUp() override {
    ServiceCloudTest::SetUp();
    storage_.setFallback([](const HttpServerRequest&) { return HttpServerResponse::text("", 200); });
    ASSERT_TRUE(storage_.start().ok());
  }
  void TearDown() override {
    storage_.stop();
    ServiceCloudTest::TearDown();
  }

  static vx::ImageRef picture() { return vx::Image::withColor(vx::Color::rgba(0, 0, 1, 1), {2, 2}); }
  // The cloud signs uploads to the storage server at `path`.
  void signUploadsTo(const std::string& path) {
    cloud_.setAnswer("kavo.m.storage.upload.sign", "2.0",
                     CloudAnswer::success(vx::Value::dict(
                         {{"url", storage_.url(path + "?sig=1")}, {"headers", vx::Dictionary{}}})));
  }

  std::shared_ptr<VXHomeMemberService> service_ = std::make_shared<VXHomeMemberService>();
  LoopbackHttpServer storage_{LoopbackHttpServer::Scheme::Http};
};

// The member ids of a list, as the rendered result of a call.
auto memberIds(CallSink& sink) {
  return [&sink](const std::vector<std::shared_ptr<VXHomeMemberModel>>& members) {
    vx::Array ids;
    for (const auto& m : members) ids.emplace_back(m->memberId);
    sink.value()(vx::Value(std::move(ids)));
  };
}

VXUpdateMemberRequestModel updateRequest(std::int64_t role, std::optional<std::string> name = std::nullopt) {
  VXUpdateMemberRequestModel request;
  request.memberId = 5;
  request.role = role;
  request.name = std::move(name);
  return request;
}

TEST_F(MembersServiceTest, EachCallSendsItsApiAndPostDataAndPassesRefusalsOn) {
  auto& s = *service_;
  const std::vector<ServiceCall> calls{
      {"add by account", [&](CallSink& k) { s.addHomeMemberWithHomeId(42, "86", "ann@x", "Ann", true, k.done(), k.failure()); },
       "kavo.m.group.member.add", "2.0",
       R"({"groupId":42,"countryCode":"86","userAccount":"ann@x","name":"Ann","admin":true})", "9001", nullptr},
      {"add without picture",
       [&](CallSink& k) { s.addHomeMemberWithHomeId(42, "Ann", nullptr, "", "ann@x", false, k.value(), k.failure()); },
       "kavo.m.group.member.add", "3.0", R"({"groupId":42,"name":"Ann","userAccount":"ann@x","admin":false})", "9001",
       R"({"memberId":9001,"headPic":""})"},
      {"list", [&](CallSink& k) { s.getHomeMemberListWithHomeId(42, memberIds(k), k.failure()); },
       "kavo.m.group.member.get", "2.0", R"({"groupId":42})", R"([{"id":1},"junk",{"id":2,"username":"b"}])",
       "[1,2]"},
      {"name", [&](CallSink& k) { s.updateHomeMemberNameWithMemberId(5, "Bo", false, k.done(), k.failure()); },
       "kavo.m.group.member.update", "2.0", R"({"id":5,"name":"Bo","admin":false})", "true", nullptr},
      {"remark name",
       [&](CallSink& k) { s.updateHomeMemberRemarkNameWithMemberId(5, "Bo", true, k.done(), k.failure()); },
       "kavo.m.group.member.update", "3.0", R"({"id":5,"name":"Bo","admin":true})", "true", nullptr},
      {"info with picture text",
       [&](CallSink& k) { s.updateHomeMemberInfoWithMemberId(5, "Bo", "x/y.png", true, k.done(), k.failure()); },
       "kavo.m.group.member.update", "3.0", R"({"id":5,"name":"Bo","headPic":"x/y.png","admin":true})", "true",
       nullptr},
      {"admin", [&](CallSink& k) { s.updateHomeMemberAdminWithMemberId(5, true, k.done(), k.failure()); },
       "kavo.m.group.member.update", "3.0", R"({"id":5,"admin":true})", "true", nullptr},
      {"request with only the member",
       [&](CallSink& k) {
         s.updateHomeMemberInfoWithMemberRequestModel(updateRequest(kVXHomeRoleUnchanged), k.done(), k.failure());
       },
       "kavo.m.group.member.update", "3.2", R"({"id":5})", "true", nullptr},
      {"request role out of range",
       [&](CallSink& k) { s.updateHomeMemberInfoWithMemberRequestModel(updateRequest(3), k.done(), k.failure()); },
       "kavo.m.group.member.update", "3.2", R"({"id":5})", "true", nullptr},
      {"request custom role and name",
       [&](CallSink& k) {
         s.updateHomeMemberInfoWithMemberRequestModel(updateRequest(-1, ""), k.done(), k.failure());
       },
       "kavo.m.group.member.update", "3.2", R"({"id":5,"name":"","role":-1})", "true", nullptr},
      {"remove", [&](CallSink& k) { s.removeHomeMemberWithMemberId(5, k.done(), k.failure()); },
       "kavo.m.group.member.remove", "3.0", R"({"id":5})", "true", nullptr},
      {"room rights", [&](CallSink& k) { s.getAuthRoomListWithHomeId(42, 5, k.value(), k.failure()); },
       "kavo.m.auth.room.list", "1.0", R"({"ownerId":42,"memberId":5})", R"({"rooms":[{"id":1,"auth":true}]})",
       R"({"rooms":[{"id":1,"auth":true}]})"},
      {"scene rights", [&](CallSink& k) { s.getAuthSceneListWithHomeID(42, 5, k.value(), k.failure()); },
       "kavo.m.auth.rule.list", "1.0", R"({"ownerId":42,"memberId":5})", R"(["r1"])", R"(["r1"])"},
      {"save rooms",
       [&](CallSink& k) {
         s.saveAuthRoomListWithHomeId(42, 5, vx::Array{vx::Value(11), vx::Value(12)}, k.value(), k.failure());
       },
       "kavo.m.auth.room.save", "1.0", R"({"ownerId":42,"memberId":5,"rooms":"[\n    11,\n    12\n]"})", "true",
       "true"},
      {"save no rooms", [&](CallSink& k) { s.saveAuthRoomListWithHomeId(42, 5, vx::Array{}, k.value(), k.failure()); },
       "kavo.m.auth.room.save", "1.0", R"({"ownerId":42,"memberId":5,"rooms":"[]"})", "true", "true"},
      {"save scenes",
       [&](CallSink& k) { s.saveAuthSceneListWithHomeId(42, 5, vx::Array{vx::Value("r1")}, k.value(), k.failure()); },
       "kavo.m.auth.rule.save", "1.0", R"({"ownerId":42,"memberId":5,"ruleIds":"[\n    \"r1\"\n]"})", "true",
       "true"},
  };
  for (const auto& c : calls) expectCall(c);
  for (const auto& c : calls) expectRefusalPassedOn(c);
}

TEST_F(MembersServiceTest, AnAbsentSuccessBlockIsNotCalledAndNothingBreaks) {
  cloud_.setAnswer("kavo.m.group.member.add", "3.0", CloudAnswer::success(vx::Value(1)));
  Outcome<const vx::Dictionary&> failureOnly;
  service_->addHomeMemberWithHomeId(42, "Ann", nullptr, "", "ann@x", false, nullptr, failureOnly.failure());
  service_->getHomeMemberListWithHomeId(42, nullptr, nullptr);
  ASSERT_TRUE(waitFor([&] { return cloud_.callCount("kavo.m.group.member.get") == 1; }));
  vx::testing::SdkStandIn::waitForNoRunningCalls();
  drain();
  EXPECT_EQ(failureOnly.ended(), 0);
  EXPECT_EQ(cloud_.callCount("kavo.m.group.member.add"), 1u);
}

TEST(MembersPictureKeyTest, TheFileKeyIsTheTextAfterTheLastSlash) {
  const std::vector<std::pair<std::string, std::string>> cases{
      {"/a/b/c.png", "c.png"}, {"c.png", "c.png"}, {"a/b/", ""}, {"", ""}, {"/x.png", "x.png"}};
  for (const auto& [key, fileKey] : cases) EXPECT_EQ(VXHomeMemberService::pictureFileKey(key), fileKey) << key;
}

struct PictureCase {
  const char* name;
  std::function<void(VXHomeMemberService&, CallSink&)> call;
  const char* api;
  const char* version;
  const char* post;    // with the picture's file key "c.png"
  const char* result;  // null: no value
};

TEST_F(MembersServiceTest, PicturesAreUploadedFirstAndOnlyTheirFileKeyIsSent) {
  signUploadsTo("/avatars/b/c.png");
  const auto pic = picture();
  const std::vector<PictureCase> cases{
      {"add", [&](VXHomeMemberService& s, CallSink& k) {
         s.addHomeMemberWithHomeId(42, "Cat", pic, "1", "cat@x", false, k.value(), k.failure());
       },
       "kavo.m.group.member.add", "3.0",
       R"({"groupId":42,"name":"Cat","countryCode":"1","userAccount":"cat@x","admin":false,"headPic":"c.png"})",
       R"({"memberId":77,"headPic":"c.png"})"},
      {"picture", [&](VXHomeMemberService& s, CallSink& k) {
         s.updateHomeMemberHeadPicWithMemberId(5, pic, true, k.done(), k.failure());
       },
       "kavo.m.group.member.update", "3.0", R"({"id":5,"headPic":"c.png","admin":true})", nullptr},
      {"request", [&](VXHomeMemberService& s, CallSink& k) {
         VXUpdateMemberRequestModel request = updateRequest(1, "Cat");
         request.headPic = pic;
         s.updateHomeMemberInfoWithMemberRequestModel(request, k.done(), k.failure());
       },
       "kavo.m.group.member.update", "3.2", R"({"id":5,"name":"Cat","role":1,"headPic":"c.png"})", nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    cloud_.clearCalls();
    cloud_.setAnswer(c.api, c.version, CloudAnswer::success(vx::Value(77)));
    const auto putsBefore = storage_.receivedRequests().size();
    CallSink sink;
    c.call(*service_, sink);
    ASSERT_TRUE(waitForEnd(sink));
    ASSERT_EQ(sink.successes, 1) << sink.error.description();
    EXPECT_TRUE(sink.onMainThread);
    EXPECT_EQ(lastPost(c.api, c.version), json(c.post));
    if (c.result) {
      EXPECT_TRUE(containsValue(sink.result, json(c.result)));
    }
    // The picture went as PNG under a new "<UUID>.png" name.
    const auto sign = lastPost("kavo.m.storage.upload.sign", "2.0");
    EXPECT_EQ(sign["biz"], vx::Value("memberavatar"));
    EXPECT_EQ(sign["type"], vx::Value("image"));
    const std::string fileName = sign["uploadFileName"].asString();
    ASSERT_EQ(fileName.size(), 40u) << fileName;
    EXPECT_EQ(fileName.substr(36), ".png");
    EXPECT_EQ(std::count(fileName.begin(), fileName.end(), '-'), 4);
    EXPECT_TRUE(std::none_of(fileName.begin(), fileName.begin() + 36, [](char ch) { return std::islower(ch); }));
    const auto puts = storage_.receivedRequests();
    ASSERT_EQ(puts.size(), putsBefore + 1);
    EXPECT_EQ(puts.back().body.substr(1, 3), "PNG");
  }

  Outcome<const std::string&> upload;
  service_->uploadImage(pic, upload.success(), upload.failure());
  ASSERT_TRUE(waitForEnd(upload));
  ASSERT_EQ(upload.successes, 1);
  EXPECT_EQ(upload.value(), "c.png");
}

TEST_F(MembersServiceTest, AKeyEndingInASlashSendsAnEmptyPictureKey) {
  signUploadsTo("/avatars/");
  cloud_.setAnswer("kavo.m.group.member.add", "3.0", CloudAnswer::success(vx::Value(3)));
  Outcome<const vx::Dictionary&> outcome;
  service_->addHomeMemberWithHomeId(42, "Cat", picture(), "", "cat@x", false, outcome.success(), outcome.failure());
  ASSERT_TRUE(waitForEnd(outcome));
  ASSERT_EQ(outcome.successes, 1);
  EXPECT_EQ(lastPost("kavo.m.group.member.add", "3.0")["headPic"], vx::Value(""));
}

TEST_F(MembersServiceTest, AFailedUploadFailsTheCallAndSendsNoMemberCall) {
  cloud_.setAnswer("kavo.m.storage.upload.sign", CloudAnswer::error("SIGN_REFUSED", "no storage"));
  Outcome<const vx::Dictionary&> add;
  Outcome<> update;
  service_->addHomeMemberWithHomeId(42, "Cat", picture(), "", "cat@x", false, add.success(), add.failure());
  service_->updateHomeMemberHeadPicWithMemberId(5, picture(), false, update.success(), update.failure());
  ASSERT_TRUE(waitForEnd(add));
  ASSERT_TRUE(waitForEnd(update));
  for (const vx::Error* e : {&add.error, &update.error}) expectCloudError(*e, "SIGN_REFUSED", "no storage");
  EXPECT_EQ(add.successes + update.successes, 0);
  EXPECT_EQ(cloud_.callCount("kavo.m.group.member.add"), 0u);
  EXPECT_EQ(cloud_.callCount("kavo.m.group.member.update"), 0u);
}

TEST_F(MembersServiceTest, ACallThatCannotBeMadeFailsBeforeAnyCall) {
  Outcome<> missingPicture;
  Outcome<const std::string&> missingUpload;
  Outcome<const vx::Value&> notJson;
  service_->updateHomeMemberHeadPicWithMemberId(5, nullptr, false, missingPicture.success(), missingPicture.failure());
  service_->uploadImage(nullptr, missingUpload.success(), missingUpload.failure());
  // Bytes are no JSON: the writer's own error, nothing sent.
  service_->saveAuthSceneListWithHomeId(42, 5, vx::Array{vx::Value(vx::Bytes{1, 2})}, notJson.success(),
                                        notJson.failure());
  drain();
  ASSERT_EQ(missingPicture.failures, 1);
  ASSERT_EQ(missingUpload.failures, 1);
  for (const vx::Error* e : {&missingPicture.error, &missingUpload.error}) {
    EXPECT_EQ(e->code(), 1501);
    EXPECT_FALSE(e->localizedDescription().empty());
  }
  ASSERT_EQ(notJson.failures, 1);
  EXPECT_EQ(notJson.error.domain(), vx::kJsonErrorDomain);
  EXPECT_EQ(missingPicture.successes + missingUpload.successes + notJson.successes, 0);
  EXPECT_TRUE(cloud_.calls().empty());
}

// A member screen may close while its picture uploads: no member call goes
// out for it, and the caller still hears back.
TEST_F(MembersServiceTest, AServiceReleasedDuringItsUploadSendsNoMemberCall) {
  cloud_.setAnswer("kavo.m.storage.upload.sign", "2.0",
                   CloudAnswer::success(vx::Value::dict({{"url", storage_.url("/a/c.png?sig=1")}})));
  Outcome<> outcome;
  service_->updateHomeMemberHeadPicWithMemberId(5, picture(), false, outcome.success(), outcome.failure());
  service_.reset();
  ASSERT_TRUE(waitForEnd(outcome));
  EXPECT_EQ(outcome.successes, 0);
  ASSERT_EQ(outcome.failures, 1);
  EXPECT_EQ(outcome.error.code(), VXUploadService::uploaderReleasedError().code());
  EXPECT_EQ(cloud_.callCount("kavo.m.group.member.update"), 0u);
}

}  // namespace
}  // namespace homesvc_test
