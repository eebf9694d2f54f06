// The code use cases: which call and code type each purpose sends, the
// binding path chosen by the account, the SMS refusal's message, the code
// check, and the one-pending-request rule every use case keeps.
#include "UsecaseTestSupport.h"
#include "VXFoundationKit_iOS/VXLocalizedBundleManager.h"
#include "VXLoginModuleBizKit/UseCase/VXAuthCodeUsecase.h"
#include "VXLoginModuleBizKit/UseCase/VXCloudAppUsecase.h"
#include "VXLoginModuleBizKit/UseCase/VXVerifyCodeUsecase.h"

namespace vx_usecase_tests {
namespace {

using vx::testing::CloudAnswer;
using namespace std::chrono_literals;

class AuthCodeUsecaseTest : public UsecaseTest {
 protected:
  VXAuthCodeDataModel record(std::int64_t viewType, const std::string& account) {
    VXAuthCodeDataModel data;
    data.setAccount(account);
    data.setCountryCode(kCountry);
    data.setRegion("AZ");
    data.setViewType(viewType);
    return data;
  }
  Outcome send(const VXAuthCodeDataModel& data) {
    Outcome outcome;
    codes_->getAuthCodeWithData(data, outcome.success(), outcome.failure());
    EXPECT_TRUE(finish(outcome));
    return outcome;
  }

  std::shared_ptr<VXAuthCodeUsecase> codes_ = std::make_shared<VXAuthCodeUsecase>();
};

TEST_F(AuthCodeUsecaseTest, EachPurposeSendsItsCodeTypeAndRegion) {
  addEmailAccount();
  signInWithEmail();
  const std::string ownRegion = user().regionCode().value_or("");
  ASSERT_FALSE(ownRegion.empty());
  ASSERT_NE(ownRegion, "AZ");
  struct Case {
    std::int64_t viewType;
    std::int64_t codeType;
    std::string server;  // the region sent
  };
  const Case cases[] = {
      {VXAuthCodeViewTypeRegister, 1, "AZ"},
      // A guest completes the account where it lives, whatever the record says.
      {VXAuthCodeViewTypeCompleteInfo, 5, ownRegion},
      {VXAuthCodeViewTypeChangePassword, 3, "AZ"},
      {VXAuthCodeViewTypeChangeBindAccount, 7, "AZ"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.viewType);
    cloud_.enqueueAnswer("kavo.m.user.username.code.get", CloudAnswer::success(vx::Value(true)));
    const Outcome outcome = send(record(c.viewType, "new@example.com"));
    EXPECT_EQ(outcome.successes, 1) << outcome.describe();
    const auto call = cloud_.lastCall("kavo.m.user.username.code.get");
    ASSERT_TRUE(call);
    EXPECT_EQ(call->version, "3.0");
    EXPECT_EQ(call->postData["codeType"].asInt(), c.codeType);
    EXPECT_EQ(call->postData["server"].asString(), c.server);
    EXPECT_EQ(call->postData["username"].asString(), "new@example.com");
    EXPECT_EQ(call->postData["countryCode"].asString(), kCountry);
  }
  EXPECT_EQ(codes_->authcodeImpDic().at(VXAuthCodeViewTypeBindAccountForVas), "getBindAccountAuthCodeForVar");
}

TEST_F(AuthCodeUsecaseTest, BindingCodeGoesByMailWheneverTheAccountHasAnAt) {
  struct Case {
    std::string account;
    const char* api;
  };
  const Case cases[] = {
      {"ana@example.com", "kavo.m.user.email.bind.code.send"},
      {"12@34", "kavo.m.user.email.bind.code.send"},
      {"@", "kavo.m.user.email.bind.code.send"},
      {"15550001111", "kavo.m.user.bind.mobile.sendcode"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.account);
    cloud_.clearCalls();
    cloud_.enqueueAnswer("kavo.m.user.email.bind.code.send", CloudAnswer::success(vx::Value(true)));
    cloud_.enqueueAnswer("kavo.m.user.bind.mobile.sendcode", CloudAnswer::success(vx::Value(true)));
    send(record(VXAuthCodeViewTypeBindAccount, c.account));
    EXPECT_EQ(cloud_.callCount(c.api), 1u);
    EXPECT_EQ(cloud_.callCount("kavo.m.user.email.bind.code.send") +
                  cloud_.callCount("kavo.m.user.bind.mobile.sendcode"),
              1u);
  }
}

TEST_F(AuthCodeUsecaseTest, SmsRefusalForTheCountryCarriesTheLimitMessage) {
  // Russia receives no SMS codes in the stand-in's list.
  VXAuthCodeDataModel data = record(VXAuthCodeViewTypeBindAccount, "9161234567");
  data.setCountryCode("7");
  const Outcome outcome = send(data);
  ASSERT_EQ(outcome.failures, 1);
  EXPECT_EQ(outcome.error->code(), kVXAuthCodeErrorSmsNotOffered);
  EXPECT_EQ(outcome.error->localizedDescription(), vx_localized("vx_message_limit"));
  EXPECT_EQ(cloud_.callCount("kavo.m.user.bind.mobile.sendcode"), 0u);
}

TEST_F(AuthCodeUsecaseTest, ValueAddedBindingCodeAndOtherRefusalsPassUnchanged) {
  cloud_.enqueueAnswer("kavo.m.user.vas.bind.mobile.sendcode", CloudAnswer::error("1506", "taken"));
  const Outcome outcome = send(record(VXAuthCodeViewTypeBindAccountForVas, kMobile));
  EXPECT_EQ(outcome.code(), "1506");
  const auto call = cloud_.lastCall("kavo.m.user.vas.bind.mobile.sendcode");
  ASSERT_TRUE(call);
  EXPECT_EQ(call->postData["mobile"].asString(), kMobile);
  EXPECT_EQ(call->postData["countryCode"].asString(), kCountry);
}

TEST_F(AuthCodeUsecaseTest, PurposeOutsideTheTablesSendsNothingAndNeverAnswers) {
  Outcome sent;
  codes_->getAuthCodeWithData(record(9, kEmail), sent.success(), sent.failure());
  auto verify = std::make_shared<VXVerifyCodeUsecase>();
  Outcome checked;
  // No verify purpose 6: a value-added binding is verified as a binding.
  verify->verifyAuthCodeWithData(record(VXAuthCodeViewTypeBindAccountForVas, kMobile), checked.boolSuccess(),
                                 checked.failure());
  settle();
  EXPECT_EQ(sent.calls(), 0);
  EXPECT_EQ(checked.calls(), 0);
  EXPECT_TRUE(cloud_.calls().empty());
  EXPECT_FALSE(codes_->isRequestPending());
  EXPECT_FALSE(verify->isRequestPending());
}

TEST_F(AuthCodeUsecaseTest, CodeCheckAnswersYesOrTheWrongCodeMessage) {
  ASSERT_EQ(send(record(VXAuthCodeViewTypeRegister, kEmail)).successes, 1);
  const auto code = accounts_.lastCode(kEmail);
  ASSERT_TRUE(code);
  auto verify = std::make_shared<VXVerifyCodeUsecase>();
  struct Case {
    std::string code;
    bool right;
  };
  for (const Case& c : {Case{*code == "000000" ? "111111" : "000000", false}, Case{*code, true}}) {
    SCOPED_TRACE(c.code);
    VXAuthCodeDataModel data = record(VXAuthCodeViewTypeRegister, kEmail);
    data.setAuthcode(c.code);
    Outcome checked;
    verify->verifyAuthCodeWithData(data, checked.boolSuccess(), checked.failure());
    ASSERT_TRUE(finish(checked));
    const auto call = cloud_.lastCall("kavo.m.user.username.code.verify");
    ASSERT_TRUE(call);
    EXPECT_FALSE(call->postData.contains("server")) << "registration is checked without a region";
    EXPECT_EQ(call->postData["codeType"].asInt(), 1);
    if (c.right) {
      EXPECT_EQ(checked.successes, 1) << checked.describe();
      EXPECT_EQ(checked.result, vx::Value(true));
    } else if (checked.failures == 1 && checked.error->code() == 0) {
      // The cloud answered "no": the message, no cloud code.
      EXPECT_EQ(checked.error->localizedDescription(), vx_localized("login_error_verify_code"));
    } else {
      // Or the cloud refused the code outright: its error as it came.
      EXPECT_EQ(checked.failures, 1);
      EXPECT_NE(checked.code(), "(success)");
    }
  }
  // The cloud's plain "no" becomes the message, never a success.
  cloud_.enqueueAnswer("kavo.m.user.username.code.verify", CloudAnswer::success(vx::Value(false)));
  VXAuthCodeDataModel data = record(VXAuthCodeViewTypeChangePassword, kEmail);
  data.setAuthcode("123456");
  Outcome no;
  verify->verifyAuthCodeWithData(data, no.boolSuccess(), no.failure());
  ASSERT_TRUE(finish(no));
  ASSERT_EQ(no.failures, 1);
  EXPECT_EQ(no.error->code(), 0);
  EXPECT_EQ(no.error->localizedDescription(), vx_localized("login_error_verify_code"));
}

// ---- One pending request per use case

TEST_F(AuthCodeUsecaseTest, SecondRequestForgetsTheFirstAndGetsOnlyItsOwnAnswer) {
  // The first request's answer comes late and is a refusal; the second's
  // comes at once and is a success. Then the reverse order.
  struct Case {
    const char* name;
    CloudAnswer first;
    CloudAnswer second;
    int secondSuccesses;
  };
  const Case cases[] = {
      {"first answer arrives last", CloudAnswer::error("1520", "first").after(300ms),
       CloudAnswer::success(vx::Value(true)), 1},
      {"first answer arrives first", CloudAnswer::success(vx::Value(true)),
       CloudAnswer::error("1520", "second").after(300ms), 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Each request gets the answer meant for it whichever reaches the
    // stand-in first.
    cloud_.setHandler("kavo.m.user.username.code.get", [&c](const vx::testing::CloudCall& call) {
      return call.postData["username"].asString() == "first@example.com" ? c.first : c.second;
    });
    Outcome first;
    Outcome second;
    codes_->getAuthCodeWithData(record(VXAuthCodeViewTypeRegister, "first@example.com"), first.success(),
                                first.failure());
    codes_->getAuthCodeWithData(record(VXAuthCodeViewTypeRegister, "second@example.com"), second.success(),
                                second.failure());
    ASSERT_TRUE(finish(second));
    settle();
    EXPECT_EQ(cloud_.callCount("kavo.m.user.username.code.get"), 2u);
    EXPECT_EQ(first.calls(), 0) << "the forgotten caller hears nothing";
    EXPECT_EQ(second.calls(), 1) << "answered once";
    EXPECT_EQ(second.successes, c.secondSuccesses) << "with its own answer";
    EXPECT_FALSE(codes_->isRequestPending());
    cloud_.clearCalls();
  }
}

TEST_F(AuthCodeUsecaseTest, LateAnswerAfterCancelOrReleaseIsDropped) {
  cloud_.enqueueAnswer("kavo.m.user.username.code.get", CloudAnswer::success(vx::Value(true)).after(200ms));
  Outcome cancelled;
  codes_->getAuthCodeWithData(record(VXAuthCodeViewTypeRegister, kEmail), cancelled.success(), cancelled.failure());
  codes_->cancelRequest();
  EXPECT_FALSE(codes_->isRequestPending());

  cloud_.enqueueAnswer("kavo.op.user.capp.list", CloudAnswer::success(vx::Value::array({})).after(200ms));
  Outcome released;
  auto cloudApps = std::make_shared<VXCloudAppUsecase>();
  cloudApps->getCloudAppBindListWithSuccess([&released](const vx::Array&) { ++released.successes; },
                                            released.failure());
  std::weak_ptr<VXCloudAppUsecase> gone = cloudApps;
  vx::RunLoop::main().runUntilIdle();  // the call is on its way
  cloudApps.reset();
  EXPECT_TRUE(gone.expired()) << "the call in flight does not keep the use case";

  settle();
  EXPECT_EQ(cloud_.callCount("kavo.m.user.username.code.get"), 1u);
  EXPECT_EQ(cloud_.callCount("kavo.op.user.capp.list"), 1u);
  EXPECT_EQ(cancelled.calls(), 0);
  EXPECT_EQ(released.calls(), 0);
}

TEST_F(AuthCodeUsecaseTest, DoneOperationsFinishTheRequestInForceOnce) {
  Outcome outcome;
  cloud_.enqueueAnswer("kavo.m.user.username.code.get", CloudAnswer::success(vx::Value(true)).after(200ms));
  codes_->getAuthCodeWithData(record(VXAuthCodeViewTypeRegister, kEmail), outcome.success(), outcome.failure());
  codes_->doneFailure(vx::Error("test", 7));
  codes_->doneSuccess();
  codes_->doneFailure(vx::Error("test", 8));
  settle();
  EXPECT_EQ(outcome.failures, 1);
  EXPECT_EQ(outcome.successes, 0);
  EXPECT_EQ(outcome.error->code(), 7);
}

}  // namespace
}  // namespace vx_usecase_tests
