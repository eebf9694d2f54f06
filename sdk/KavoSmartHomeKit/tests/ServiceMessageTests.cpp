// The message center against the cloud stand-in: what every call sends,
// the records made of the answers, and the attachments built from their
// "attachPics".

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "KavoSmartHomeKit/VXMessageCenterFacade.h"
#include "ServiceTestSupport.h"

namespace homesvc_test {

namespace {

constexpr const char* kMessages =
    R"({"datas":[{"id":"m1","msgType":1,"msgTypeContent":"Alarm","msgContent":"Door open","dateTime":"12-01 10:00",
        "time":1600000000,"icon":"https://c/i.png","hasNotRead":true,"msgSrcId":"dev1","alarmType":4,"homeId":12,
        "homeName":"Home","actionURL":"app://x","contentHeight":40,"attachPicList":[{"url":"ignored"}]},"junk"],
        "totalCount":1})";
constexpr const char* kMessageRecords =
    R"([{"id":"m1","msgType":1,"msgTypeContent":"Alarm","msgContent":"Door open","dateTime":"12-01 10:00",
        "time":1600000000,"icon":"https://c/i.png","hasNotRead":true,"msgSrcId":"dev1","alarmType":4,"homeId":12,
        "homeName":"Home","actionURL":"app://x","contentHeight":40}])";

class ServiceMessageTest : public ServiceCloudTest {
 protected:
  std::vector<ServiceCall> calls() {
    return {
        {"messages of a type",
         [this](CallSink& k) { center_.getMessageListWithType(1, 20, 0, k.value(), k.failure()); },
         "kavo.m.msg.list", "4.0", R"({"msgType":1,"limit":20,"offset":0})", kMessages, kMessageRecords},
        {"messages of one source",
         [this](CallSink& k) { center_.getMessageDetailListWithType(2, "dev1", 10, 5, k.value(), k.failure()); },
         "kavo.m.msg.list", "5.0", R"({"msgType":2,"msgSrcId":"dev1","limit":10,"offset":5})", kMessages,
         kMessageRecords},
        {"all messages, read from the whole answer",
         [this](CallSink& k) { center_.getMessageList(k.value(), k.failure()); }, "kavo.m.msg.list", "2.0", nullptr,
         R"([{"id":"m2","msgType":"3"},7])", R"([{"id":"m2","msgType":3}])"},
        {"one page of messages",
         [this](CallSink& k) { center_.getMessageList(15, 30, k.value(), k.failure()); }, "kavo.m.msg.list", "3.0",
         R"({"limit":15,"offset":30})", kMessages, kMessageRecords},
        {"delete messages", [this](CallSink& k) { center_.deleteMessage({"m1", "m2"}, k.done(), k.failure()); },
         "kavo.m.msg.remove", "1.0", R"({"ids":"m1,m2"})", "true", nullptr},
        {"delete no messages: the empty text",
         [this](CallSink& k) { center_.deleteMessage({}, k.done(), k.failure()); }, "kavo.m.msg.remove", "1.0",
         R"({"ids":""})", "true", nullptr},
        {"delete messages of a type",
         [this](CallSink& k) { center_.deleteMessageWithType(1, {"m1"}, {"s1", "s2"}, k.done(), k.failure()); },
         "kavo.m.msg.remove", "2.0", R"({"msgType":1,"ids":"m1","msgSrcIds":"s1,s2"})", "true", nullptr},
        {"newest message time", [this](CallSink& k) { center_.getMessageMaxTime(k.value(), k.failure()); },
         "kavo.m.msg.maxtime", "1.0", nullptr, "1600000123", "1600000123"},
        {"latest messages, as answered",
         [this](CallSink& k) { center_.getLatestMessageWithSuccess(k.value(), k.failure()); }, "kavo.m.msg.new",
         "1.0", nullptr, R"({"alarm":true,"family":[1]})", R"({"alarm":true,"family":[1]})"},
        {"fetch with a list record",
         [this](CallSink& k) {
           VXMessageListRequestModel request;
           request.msgType = 3;
           request.limit = 20;
           request.offset = 40;
           center_.fetchMessageListWithListRequestModel(request, k.value(), k.failure());
         },
         "kavo.m.msg.list", "4.0", R"({"msgType":3,"limit":20,"offset":40})", kMessages, kMessageRecords},
        {"fetch one source with a detail record",
         [this](CallSink& k) {
           VXMessageDetailListRequestModel request;
           request.msgType = 3;
           request.limit = 20;
           request.msgSrcId = "dev1";
           center_.fetchMessageDetailListWithListRequestModel(request, k.value(), k.failure());
         },
         "kavo.m.msg.list", "5.1", R"({"msgType":3,"limit":20,"offset":0,"msgSrcId":"dev1","keepOrig":true})",
         kMessages, kMessageRecords},
        {"fetch with a detail record without source",
         [this](CallSink& k) {
           center_.fetchMessageDetailListWithListRequestModel(VXMessageDetailListRequestModel{}, k.value(),
                                                              k.failure());
         },
         "kavo.m.msg.list", "5.1", R"({"msgType":0,"limit":0,"offset":0,"keepOrig":true})", R"({"datas":[]})", "[]"},
        {"mark some messages read",
         [this](CallSink& k) {
           VXMessageReadRequestModel request;
           request.msgType = 1;
           request.msgIds = {"m1", "m2"};
           center_.readMessageWithReadRequestModel(request, k.value(), k.failure());
         },
         "kavo.m.msg.read.batch", "1.0", R"({"msgType":1,"ids":"m1,m2"})", "true", "true"},
        {"mark every message of a type read",
         [this](CallSink& k) {
           VXMessageReadRequestModel request;
           request.msgType = 1;
           center_.readMessageWithReadRequestModel(request, k.value(), k.failure());
         },
         "kavo.m.msg.read.all", "1.0", R"({"msgType":1})", "false", "true"},
        {"delete with a record: always true",
         [this](CallSink& k) {
           VXMessageDeleteRequestModel request;
           request.msgType = 2;
           request.msgIds = {"m1", "m2"};
           center_.deleteMessageWithDeleteRequestModel(request, k.value(), k.failure());
         },
         "kavo.m.msg.remove", "2.0", R"({"msgType":2,"ids":"m1,m2","msgSrcIds":""})", "false", "true"},
    };
  }

  VXMessageCenterFacade center_;
};

TEST_F(ServiceMessageTest, EveryCallSendsItsApiVersionAndPostDataAndHandsOnItsRecords) {
  for (const auto& c : calls()) expectCall(c);
}

TEST_F(ServiceMessageTest, EveryCallPassesTheCloudRefusalOnUnchanged) {
  for (const auto& c : calls()) expectRefusalPassedOn(c);
}

TEST_F(ServiceMessageTest, AnswersOfAnotherShapeGiveEmptyListsAndZero) {
  const ServiceCall cases[] = {
      {"type list without datas",
       [this](CallSink& k) { center_.getMessageListWithType(1, 20, 0, k.value(), k.failure()); }, "kavo.m.msg.list",
       "4.0", R"({"msgType":1,"limit":20,"offset":0})", R"([{"id":"m1"}])", "[]"},
      {"datas that is no list", [this](CallSink& k) { center_.getMessageList(1, 0, k.value(), k.failure()); },
       "kavo.m.msg.list", "3.0", R"({"limit":1,"offset":0})", R"({"datas":{"id":"m1"}})", "[]"},
      {"max time that is no number", [this](CallSink& k) { center_.getMessageMaxTime(k.value(), k.failure()); },
       "kavo.m.msg.maxtime", "1.0", nullptr, R"({"t":1})", "0"},
      {"max time beyond 32 bits saturates",
       [this](CallSink& k) { center_.getMessageMaxTime(k.value(), k.failure()); }, "kavo.m.msg.maxtime", "1.0",
       nullptr, "9999999999", "2147483647"},
      {"read answered by nothing",
       [this](CallSink& k) { center_.readMessageWithReadRequestModel(VXMessageReadRequestModel{}, k.value(), k.failure()); },
       "kavo.m.msg.read.all", "1.0", R"({"msgType":0})", "null", "false"},
  };
  for (const auto& c : cases) expectCall(c);
}

TEST_F(ServiceMessageTest, AFetchedMessageCarriesItsAttachments) {
  cloud_.setAnswer("kavo.m.msg.list", "4.0", CloudAnswer::success(json(R"({"datas":[
      {"id":"m1","attachPics":"https://c/a/1.jpg;https://c/a/1.mp4"},{"id":"m2"}]})")));
  std::vector<VXMessageListModel> messages;
  CallSink sink;
  center_.getMessageListWithType(1, 20, 0, [&](const std::vector<VXMessageListModel>& list) {
    messages = list;
    sink.done()();
  }, sink.failure());
  ASSERT_TRUE(waitForEnd(sink));
  ASSERT_EQ(messages.size(), 2u);
  ASSERT_EQ(messages[0].attachPicList.size(), 1u);
  EXPECT_TRUE(messages[0].attachPicList[0].isVideo);
  EXPECT_EQ(messages[0].attachPicList[0].url, "https://c/a/1.mp4");
  EXPECT_EQ(messages[0].attachPicList[0].thumbUrl, "https://c/a/1.jpg");
  EXPECT_TRUE(messages[1].attachPicList.empty());
}

TEST_F(ServiceMessageTest, AbsentBlocksAreNotCalledAndTheCallsAreStillSent) {
  cloud_.setAnswer("kavo.m.msg.read.all", CloudAnswer::success(true));
  cloud_.setAnswer("kavo.m.msg.remove", CloudAnswer::success(true));
  cloud_.setAnswer("kavo.m.msg.maxtime", CloudAnswer::success(5));
  cloud_.setAnswer("kavo.m.msg.list", CloudAnswer::error("NO", "no"));
  center_.readMessageWithReadRequestModel(VXMessageReadRequestModel{}, nullptr, nullptr);
  center_.deleteMessageWithDeleteRequestModel(VXMessageDeleteRequestModel{}, nullptr, nullptr);
  center_.getMessageMaxTime(nullptr, nullptr);
  center_.fetchMessageDetailListWithListRequestModel(VXMessageDetailListRequestModel{}, nullptr, nullptr);
  ASSERT_TRUE(waitFor([&] { return cloud_.calls().size() >= 4; }));
  vx::testing::SdkStandIn::waitForNoRunningCalls();
  drain();
}

TEST_F(ServiceMessageTest, CancelRequestLeavesTheNextCallToANewService) {
  const auto first = center_.messageService();
  center_.cancelRequest();
  const auto second = center_.messageService();
  ASSERT_TRUE(second);
  EXPECT_NE(first, second);
  expectCall(calls()[0]);
}

TEST(ServiceMessageAttachmentTest, AttachPicsBecomeOneAttachmentPerFileName) {
  struct Case {
    const char* attachPics;
    const char* attachments;  // as JSON
  };
  const Case cases[] = {
      {"https://c/a/1.jpg;https://c/a/1.mp4;https://c/a/2.jpg",
       R"([{"isVideo":true,"url":"https://c/a/1.mp4","thumbUrl":"https://c/a/1.jpg"},
           {"isVideo":false,"url":"https://c/a/2.jpg","thumbUrl":"https://c/a/2.jpg"}])"},
      {"https://c/1.mp4;https://c/1.jpg", R"([{"isVideo":true,"url":"https://c/1.mp4","thumbUrl":"https://c/1.jpg"}])"},
      {"https://c/v.mp4", R"([{"isVideo":true,"url":"https://c/v.mp4","thumbUrl":""}])"},
      {";https://c/1.jpg;;https://c/2.png;",
       R"([{"isVideo":false,"url":"https://c/1.jpg","thumbUrl":"https://c/1.jpg"},
           {"isVideo":false,"url":"https://c/2.png","thumbUrl":"https://c/2.png"}])"},
      {"https://c/1.MP4", R"([{"isVideo":false,"url":"https://c/1.MP4","thumbUrl":"https://c/1.MP4"}])"},
      {"https://c/x.tar.mp4", R"([{"isVideo":true,"url":"https://c/x.tar.mp4","thumbUrl":""}])"},
      // The query and fragment are no part of the name; the directory is not
      // compared.
      {"https://c/a/1.jpg?sig=a.mp4;https://c/b/1.mp4#t.jpg",
       R"([{"isVideo":true,"url":"https://c/b/1.mp4#t.jpg","thumbUrl":"https://c/a/1.jpg?sig=a.mp4"}])"},
      {"not an address.jpg;https://c/3.jpg;https://c/",
       R"([{"isVideo":false,"url":"https://c/3.jpg","thumbUrl":"https://c/3.jpg"}])"},
      {"", "[]"},
      {";;", "[]"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.attachPics);
    EXPECT_EQ(vx::writeValue(VXMessageListModel::attachmentsOfAttachPics(c.attachPics)), json(c.attachments));
  }
  // The key "attachPicList" of the JSON is replaced by what "attachPics" names.
  const auto model = VXMessageListModel::modelWithJSON(json(R"({"attachPicList":[{"url":"x"}]})"));
  EXPECT_TRUE(model.attachPicList.empty());
}

}  // namespace
}  // namespace homesvc_test
