#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "VXTaskLibrary/VXAsyncOperation.h"
#include "vx/sys/Clock.h"
#include "vx/sys/RunLoop.h"

namespace async_operation_test {

using Log = std::vector<std::string>;

// Records its hooks; optionally replaces the reported error or keeps
// running after start (finishing only when told).
class RecordingOperation : public VXAsyncOperation {
 public:
  explicit RecordingOperation(Log& log) : log_(log) {}
  bool finishOnStart = true;
  std::optional<VXOperationError> replacement;

 protected:
  void willStart() override { log_.push_back("willStart"); }
  void didStart() override {
    log_.push_back("didStart");
    if (finishOnStart) VXAsyncOperation::didStart();
  }
  void willCancel() override { log_.push_back("willCancel"); }
  void didCancel() override { log_.push_back("didCancel"); }
  VXOperationError willFinish(const VXOperationError& error) override {
    log_.push_back("willFinish");
    return replacement ? *replacement : error;
  }
  void didFinish() override { log_.push_back("didFinish"); }

 private:
  Log& log_;
};

struct Outcome {
  int calls = 0;
  VXOperationResult result;
  VXOperationError error;
};

VXCallbackOperation::FinishCallback recordInto(Outcome& outcome) {
  return [&outcome](const VXOperationResult& result, const VXOperationError& error) {
    ++outcome.calls;
    outcome.result = result;
    outcome.error = error;
  };
}

std::int64_t codeOf(const VXOperationError& error) { return error ? error->code() : 0; }

class AsyncOperationTest : public ::testing::Test {
 protected:
  void SetUp() override { vx::RunLoop::main().resetForTesting(); }
  void TearDown() override { vx::RunLoop::main().resetForTesting(); }
  Log log;
  Outcome outcome;
};

TEST_F(AsyncOperationTest, PlainOperationFinishesAsSoonAsItStarts) {
  auto operation = std::make_shared<RecordingOperation>(log);
  operation->setFinishCallback(recordInto(outcome));
  EXPECT_FALSE(operation->isExecuting() || operation->isFinished() || operation->isCancelled());
  EXPECT_TRUE(operation->isAsynchronous());
  operation->start();
  EXPECT_EQ(log, (Log{"willStart", "didStart", "willFinish", "didFinish"}));
  EXPECT_EQ(outcome.calls, 1);
  EXPECT_TRUE(outcome.result.isNull());
  EXPECT_FALSE(outcome.error);
  EXPECT_TRUE(operation->isFinished());
  EXPECT_FALSE(operation->isExecuting());
  EXPECT_FALSE(operation->finishCallback()) << "cleared before it was called";
}

TEST_F(AsyncOperationTest, StartingACancelledOperationFinishesWithCodeOne) {
  auto operation = std::make_shared<RecordingOperation>(log);
  operation->setFinishCallback(recordInto(outcome));
  operation->cancel();
  operation->start();
  EXPECT_EQ(log, (Log{"willCancel", "didCancel", "willFinish", "didFinish"}));
  EXPECT_EQ(outcome.calls, 1);
  EXPECT_EQ(outcome.error->domain(), kVXTaskOperationErrorDomain);
  EXPECT_EQ(codeOf(outcome.error), 1);
  EXPECT_TRUE(operation->isFinished());
  EXPECT_TRUE(operation->isCancelled());
  // The first step recorded the thread.
  EXPECT_EQ(operation->threadInfo()->name(), "cancel");
  EXPECT_EQ(operation->getRunningThread(), VXThread::mainThread());
}

// Repeated or late calls are ignored; the callback fires once.
TEST_F(AsyncOperationTest, RepeatedCallsAreIgnored) {
  struct Case {
    const char* name;
    std::function<void(RecordingOperation&)> calls;
    Log expected;
  };
  const Case cases[] = {
      {"start while running",
       [](RecordingOperation& op) {
         op.start();
         op.start();
         op.finish(VXOperationResult(1));
       },
       {"willStart", "didStart", "willFinish", "didFinish"}},
      {"finish twice",
       [](RecordingOperation& op) {
         op.start();
         op.finish(VXOperationResult(1));
         op.finish(VXOperationResult(2), VXTaskOperationMakeError(VXTaskOperationError::cancelled));
       },
       {"willStart", "didStart", "willFinish", "didFinish"}},
      {"cancel twice while running",
       [](RecordingOperation& op) {
         op.start();
         op.cancel();
         op.cancel();
         op.finish(VXOperationResult(1));
       },
       {"willStart", "didStart", "willCancel", "didCancel", "willFinish", "didFinish"}},
      {"cancel and start after finishing",
       [](RecordingOperation& op) {
         op.start();
         op.finish(VXOperationResult(1));
         op.cancel();
         op.start();
       },
       {"willStart", "didStart", "willFinish", "didFinish"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    log.clear();
    outcome = {};
    auto operation = std::make_shared<RecordingOperation>(log);
    operation->finishOnStart = false;
    operation->setFinishCallback(recordInto(outcome));
    c.calls(*operation);
    EXPECT_EQ(log, c.expected);
    EXPECT_EQ(outcome.calls, 1);
    EXPECT_EQ(outcome.result.asInt(), 1);
    EXPECT_FALSE(operation->isCancelled() && !operation->isFinished());
  }
}

TEST_F(AsyncOperationTest, WillFinishCanReplaceTheReportedError) {
  auto operation = std::make_shared<RecordingOperation>(log);
  operation->replacement = VXOperationError(vx::Error("mine", 42));
  operation->setFinishCallback(recordInto(outcome));
  operation->start();
  EXPECT_EQ(outcome.error->domain(), "mine");
  EXPECT_EQ(codeOf(outcome.error), 42);
}

// Changes are announced by hand: will-change in order, did-change in
// reverse; finishing announces both keys around one change, with the
// callback called inside before "isFinished" turns YES.
TEST_F(AsyncOperationTest, FlagChangesAreAnnouncedToObservers) {
  auto operation = std::make_shared<RecordingOperation>(log);
  operation->finishOnStart = false;
  Log notices;
  for (const char* key : {"isExecuting", "isFinished", "isCancelled"}) {
    operation->observe(key, [&notices, key](vx::Object&, const vx::Value& before, const vx::Value& after) {
      notices.push_back(std::string(key) + " " + (before.asBool() ? "1" : "0") + ">" + (after.asBool() ? "1" : "0"));
    });
  }
  operation->setFinishCallback([&](const VXOperationResult&, const VXOperationError&) {
    notices.push_back(std::string("callback finished=") + (operation->isFinished() ? "1" : "0"));
  });
  operation->start();
  operation->cancel();
  operation->finish(VXOperationResult());
  EXPECT_EQ(notices, (Log{"isExecuting 0>1", "isCancelled 0>1", "callback finished=0", "isFinished 0>1",
                          "isExecuting 1>0"}));
}

// ---- Wrapping

TEST_F(AsyncOperationTest, WrappedBlockFinishesTheWrapperWhenItReturns) {
  bool ran = false;
  auto wrapper = VXWrappedOperation::initWithBlock([&] { ran = true; });
  wrapper->setFinishCallback(recordInto(outcome));
  wrapper->start();
  EXPECT_TRUE(ran);
  EXPECT_EQ(outcome.calls, 1);
  EXPECT_TRUE(outcome.result.isNull());
  EXPECT_FALSE(outcome.error);
  EXPECT_TRUE(wrapper->internalOperation()->isFinished());
}

TEST_F(AsyncOperationTest, CancellingARunningWrapperCancelsTheWrappedOperation) {
  std::shared_ptr<VXWrappedOperation> wrapper;
  wrapper = VXWrappedOperation::initWithBlock([&] { wrapper->cancel(); });
  wrapper->setFinishCallback(recordInto(outcome));
  wrapper->start();
  EXPECT_TRUE(wrapper->internalOperation()->isCancelled());
  EXPECT_EQ(outcome.calls, 1);
  EXPECT_EQ(codeOf(outcome.error), 1);
}

TEST_F(AsyncOperationTest, WrappedCallbackOperationKeepsItsOwnCallbackAndPassesItsOutcome) {
  auto inner = std::make_shared<RecordingOperation>(log);
  inner->finishOnStart = false;
  Log order;
  inner->setFinishCallback([&](const VXOperationResult& result, const VXOperationError&) {
    order.push_back("inner " + result.asString());
  });
  auto wrapper = VXWrappedOperation::initWithOperation(inner);
  wrapper->setFinishCallback([&](const VXOperationResult& result, const VXOperationError& error) {
    order.push_back("wrapper " + result.asString() + " " + std::to_string(codeOf(error)));
  });
  wrapper->start();
  EXPECT_TRUE(wrapper->isExecuting());
  inner->finish(VXOperationResult("lamp on"), vx::Error("device", 7));
  EXPECT_EQ(order, (Log{"inner lamp on", "wrapper lamp on 7"}));
  EXPECT_TRUE(wrapper->isFinished());
}

TEST_F(AsyncOperationTest, WrapperOfNothingFinishesAtOnceAndWrapperGoneBeforeItsOperation) {
  auto empty = VXWrappedOperation::initWithOperation(nullptr);
  empty->setFinishCallback(recordInto(outcome));
  empty->start();
  EXPECT_EQ(outcome.calls, 1);
  EXPECT_FALSE(outcome.error);

  // The wrapped plain operation outlives its wrapper: finishing it later
  // reaches nobody and breaks nothing.
  auto inner = std::make_shared<VXBlockOperation>([] {});
  {
    auto wrapper = VXWrappedOperation::initWithOperation(inner);
    wrapper->setFinishCallback(recordInto(outcome));
  }
  inner->start();
  EXPECT_TRUE(inner->isFinished());
  EXPECT_EQ(outcome.calls, 1);
}

TEST_F(AsyncOperationTest, PlainOperationsStartAndCancelLikeThePlatformOnes) {
  int runs = 0;
  auto operation = VXBlockOperation::blockOperationWithBlock([&] { ++runs; });
  Log notices;
  operation->observe("isFinished", [&](vx::Object& o, const vx::Value&, const vx::Value& now) {
    notices.push_back(std::string("finished ") + (now.asBool() ? "1" : "0") + " read " +
                      (o.valueForKey("isFinished").asBool() ? "1" : "0"));
  });
  operation->start();
  operation->start();
  EXPECT_EQ(runs, 1);
  EXPECT_EQ(notices, Log{"finished 1 read 1"});

  auto cancelled = VXBlockOperation::blockOperationWithBlock([&] { ++runs; });
  cancelled->cancel();
  cancelled->start();
  EXPECT_EQ(runs, 1);
  EXPECT_TRUE(cancelled->isFinished());
  EXPECT_TRUE(cancelled->valueForKey("isCancelled").asBool());
}

}  // namespace async_operation_test
