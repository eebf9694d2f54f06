// Batch calls: entries fixed when added, one batch call, results in order,
// the session and time side effects of entries applied once.
#include <gtest/gtest.h>

#include "ApiCloudTestSupport.h"
#include "KavoSmartBaseKit/VXBatchApiRequest.h"
#include "vx/sys/NotificationCenter.h"

namespace {

using vx::testing::CloudAnswer;

class BatchApiTest : public ApiCloudTest {
 protected:
  struct BatchOutcome {
    int successes = 0;
    int failures = 0;
    std::vector<VXApiResultModel> results;
    vx::Error error;
  };
  void send(const std::shared_ptr<VXBatchApiRequest>& batch, BatchOutcome& out) {
    batch->sendRequest(
        {},
        [&out](const std::vector<VXApiResultModel>& results) {
          ++out.successes;
          out.results = results;
        },
        [&out](const vx::Error& e) {
          ++out.failures;
          out.error = e;
        });
    waitFor([&] { return out.successes + out.failures > 0; });
    waitFor([] { return VXURLSessionManager::manager().runningTaskCount() == 0; });
    drain();
  }
};

TEST_F(BatchApiTest, ResultsInEntryOrderWithSessionExpiryAppliedOnce) {
  signIn("sid-b", "ecode-b");
  cloud_.setAnswer("kavo.m.device.ref.info.list", CloudAnswer::success(vx::Value::array({1})));
  cloud_.setAnswer("kavo.m.product.standard.config.list", CloudAnswer::error("1510", "expired"));
  cloud_.setAnswer("kavo.m.device.product.ref.list", CloudAnswer::success(vx::Value("third")));
  auto batch = std::make_shared<VXBatchApiRequest>();
  const vx::Dictionary ids{{"productIds", vx::Value("p1,p2")}};
  EXPECT_TRUE(batch->addApiRequest("kavo.m.device.ref.info.list", ids, "5.4"));
  EXPECT_TRUE(batch->addApiRequest("kavo.m.product.standard.config.list", ids, "1.0"));
  EXPECT_FALSE(batch->addApiRequest("kavo.m.product.standard.config.list", ids, "1.0")) << "duplicate";
  EXPECT_TRUE(batch->addApiRequest("kavo.m.product.standard.config.list", {{"productIds", vx::Value("p3")}}, "1.0"))
      << "other post data is another entry";
  EXPECT_TRUE(batch->addApiRequest("kavo.m.device.product.ref.list", ids, "1.0"));
  EXPECT_EQ(batch->entryCount(), 4u);

  int invalidations = 0;
  auto token = vx::NotificationCenter::defaultCenter().addObserver(
      kKavoSmartUserNotificationUserSessionInvalid, [&](const vx::Notification&) { ++invalidations; });
  BatchOutcome out;
  send(batch, out);

  ASSERT_EQ(out.successes, 1) << out.error.description();
  ASSERT_EQ(out.results.size(), 4u);
  EXPECT_TRUE(out.results[0].success);
  EXPECT_FALSE(out.results[1].success);
  ASSERT_TRUE(out.results[1].error());
  EXPECT_EQ(out.results[1].error()->code(), 1510);
  EXPECT_TRUE(out.results[3].success);
  EXPECT_EQ(invalidations, 1) << "two expired entries, one notification";
  EXPECT_FALSE(KavoUser::isLogin());
  EXPECT_EQ(batch->entryCount(), 0u) << "a list answer forgets the entries";
  EXPECT_EQ(cloud_.callCount(kVXBatchApiName), 1u);
  EXPECT_EQ(cloud_.lastCall("kavo.m.device.ref.info.list")->postData, vx::Value(ids));
}

TEST_F(BatchApiTest, AnswerThatIsNotAListKeepsTheEntries) {
  cloud_.setAnswer(kVXBatchApiName, CloudAnswer::success(vx::Value::dict({{"not", "a list"}})));
  auto batch = std::make_shared<VXBatchApiRequest>();
  batch->addApiRequest("kavo.m.a", {}, "1.0");
  BatchOutcome out;
  send(batch, out);
  EXPECT_EQ(out.failures, 1);
  EXPECT_EQ(out.error.domain(), kVXBaseKitErrorDomain);
  EXPECT_EQ(out.error.code(), kVXBaseKitErrorResponseType);
  EXPECT_EQ(batch->entryCount(), 1u);
}

TEST(ApiResultModel, ReadFromAnEntryAnswer) {
  VXApiResultModel model;
  ASSERT_TRUE(vx::readRecord(
      vx::Value::dict({{"success", false}, {"a", "kavo.m.x"}, {"t", 12.5}, {"errorCode", "1504"}, {"errorMsg", "m"}}),
      model));
  EXPECT_EQ(model.apiName, "kavo.m.x");
  EXPECT_DOUBLE_EQ(model.time, 12.5);
  ASSERT_TRUE(model.error());
  EXPECT_EQ(model.error()->code(), 1504);
  VXApiResultModel copy = model;
  EXPECT_EQ(copy, model);
  auto archived = vx::archiveRecord(model);
  ASSERT_TRUE(archived.ok());
  EXPECT_EQ(vx::unarchiveRecord<VXApiResultModel>(archived.value()).value(), model);
}

}  // namespace
