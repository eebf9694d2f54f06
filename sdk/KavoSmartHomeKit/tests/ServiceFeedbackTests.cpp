// Feedback against the cloud stand-in: what every call sends, the time of
// an added message, and the records made of the answers.

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

#include "KavoSmartHomeKit/VXFeedbackFacade.h"
#include "ServiceTestSupport.h"

namespace homesvc_test {

namespace {

class ServiceFeedbackTest : public ServiceCloudTest {
 protected:
  void SetUp() override {
    ServiceCloudTest::SetUp();
    // Rounds up to ...001 (and stays there for 0.9 s).
    clock_->setWallTime(vx::Date{1'600'000'000.6});
  }

  std::vector<ServiceCall> calls() {
    return {
        {"subjects", [this](CallSink& k) { feedback_.getFeedbackTypeList(k.value(), k.failure()); },
         "s.m.feedback.typelist", "1.0", nullptr,
         R"([{"type":"Devices","list":[{"hdId":"h1","hdType":2,"title":"Lamp"},"x"]},"junk"])",
         R"([{"type":"Devices","list":[{"hdId":"h1","hdType":2,"title":"Lamp"}]}])"},
        {"talks", [this](CallSink& k) { feedback_.getFeedbackTalkList(k.value(), k.failure()); },
         "s.m.feedback.talklist", "1.0", nullptr,
         R"([{"dateTime":"2026-12-01","hdId":"h1","hdType":"3","title":"t","content":"c"}])",
         R"([{"dateTime":"2026-12-01","hdId":"h1","hdType":3,"title":"t","content":"c"}])"},
        {"messages of a talk",
         [this](CallSink& k) { feedback_.getFeedbackList("h1", 2, k.value(), k.failure()); },
         "s.m.feedback.dialog.list", "1.0", R"({"hdId":"h1","hdType":2,"limit":"100","ctime":""})",
         R"({"list":[{"type":1,"ctime":1600000000.5,"id":9,"content":"hi"},{"type":2,"id":"10"}],"hasNext":false})",
         R"([{"type":1,"ctime":1600000000.5,"id":9,"content":"hi"},{"type":2,"id":10}])"},
        {"add a message",
         [this](CallSink& k) { feedback_.addFeedback("It hums", "h1", 2, "me@x.y", k.done(), k.failure()); },
         "s.m.feedback.dialog.add", "2.0",
         R"({"content":"It hums","hdId":"h1","hdType":2,"ctime":"1600000001","contact":"me@x.y"})", "true", nullptr},
        {"add a message without contact: the empty text is sent",
         [this](CallSink& k) { feedback_.addFeedback("It hums", "h1", 2, "", k.done(), k.failure()); },
         "s.m.feedback.dialog.add", "2.0",
         R"({"content":"It hums","hdId":"h1","hdType":2,"ctime":"1600000001","contact":""})", "true", nullptr},
        {"add through the council",
         [this](CallSink& k) {
           feedback_.addFeedback("It hums", "h1", 2, std::optional<std::string>("me"), "uu-1", "EU", k.done(),
                                 k.failure());
         },
         "kavo.council.feedback.add", "1.0",
         R"({"jsonInput":{"hdId":"h1","hdType":2,"content":"It hums","contact":"me","uuid":"uu-1","region":"EU"}})",
         "true", nullptr},
        {"add through the council without contact",
         [this](CallSink& k) {
           feedback_.addFeedback("It hums", "h1", 2, std::nullopt, "uu-1", "EU", k.done(), k.failure());
         },
         "kavo.council.feedback.add", "1.0",
         R"({"jsonInput":{"hdId":"h1","hdType":2,"content":"It hums","uuid":"uu-1","region":"EU"}})", "true", nullptr},
        {"add through the council with an empty contact",
         [this](CallSink& k) {
           feedback_.addFeedback("It hums", "h1", 2, std::optional<std::string>(""), "", "", k.done(), k.failure());
         },
         "kavo.council.feedback.add", "1.0", R"({"jsonInput":{"hdId":"h1","hdType":2,"content":"It hums","contact":""}})",
         "true", nullptr},
    };
  }

  VXFeedbackFacade feedback_;
};

TEST_F(ServiceFeedbackTest, EveryCallSendsItsApiVersionAndPostDataAndHandsOnItsRecords) {
  for (const auto& c : calls()) expectCall(c);
}

TEST_F(ServiceFeedbackTest, EveryCallPassesTheCloudRefusalOnUnchanged) {
  for (const auto& c : calls()) expectRefusalPassedOn(c);
}

TEST_F(ServiceFeedbackTest, AnswersOfAnotherShapeGiveEmptyLists) {
  const ServiceCall cases[] = {
      {"talk without a list", [this](CallSink& k) { feedback_.getFeedbackList("h1", 2, k.value(), k.failure()); },
       "s.m.feedback.dialog.list", "1.0", R"({"hdId":"h1","hdType":2,"limit":"100","ctime":""})", R"({"total":0})",
       "[]"},
      {"talk answered by a list", [this](CallSink& k) { feedback_.getFeedbackList("", 0, k.value(), k.failure()); },
       "s.m.feedback.dialog.list", "1.0", R"({"hdType":0,"limit":"100","ctime":""})", R"([{"id":1}])", "[]"},
      {"subjects answered by an object", [this](CallSink& k) { feedback_.getFeedbackTypeList(k.value(), k.failure()); },
       "s.m.feedback.typelist", "1.0", nullptr, R"({"type":"x"})", "[]"},
  };
  for (const auto& c : cases) expectCall(c);
}

TEST_F(ServiceFeedbackTest, AddsWithinOneSecondSendTheSameRoundedServerTime) {
  cloud_.setAnswer("s.m.feedback.dialog.add", CloudAnswer::success(true));
  std::vector<std::string> sent;
  for (const double wall : {1'600'000'000.6, 1'600'000'001.4}) {
    clock_->setWallTime(vx::Date{wall});
    CallSink sink;
    feedback_.addFeedback("x", "h", 1, "", sink.done(), sink.failure());
    ASSERT_TRUE(waitForEnd(sink));
    sent.push_back(lastPost("s.m.feedback.dialog.add", "2.0")["ctime"].asString());
  }
  EXPECT_EQ(sent, (std::vector<std::string>{"1600000001", "1600000001"}));
}

TEST_F(ServiceFeedbackTest, CancelRequestForgetsTheServiceButLetsItsRunningCallsEnd) {
  cloud_.setAnswer("s.m.feedback.talklist", CloudAnswer::success(json(R"([{"hdId":"late"}])")).after(
                                                std::chrono::milliseconds(100)));
  const auto first = feedback_.feedbackService();
  CallSink running;
  feedback_.getFeedbackTalkList(running.value(), running.failure());
  feedback_.cancelRequest();
  const auto second = feedback_.feedbackService();
  ASSERT_TRUE(second);
  EXPECT_NE(first, second);
  ASSERT_TRUE(waitForEnd(running));
  EXPECT_EQ(running.successes, 1);
  EXPECT_TRUE(containsValue(running.result, json(R"([{"hdId":"late"}])")));

  auto own = std::make_shared<VXFeedbackService>();
  feedback_.setFeedbackService(own);
  EXPECT_EQ(feedback_.feedbackService(), own);
  feedback_.cancelRequest();
  expectCall(calls()[0]);
}

}  // namespace
}  // namespace homesvc_test
