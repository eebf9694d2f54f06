// The account answers the login facade reads, on any input: the password
// token ("pbKey", "token"), the e-mail and phone sign-in results, the region
// list and the SMS white list. The first byte picks the call; the rest is
// the token answer and the call's answer, separated by the first line break.
// Nothing may crash, each call ends at most once, and the stored session
// changes only to a whole session from an e-mail sign-in.
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "KavoSmartBaseKit/KavoSmartUser.h"
#include "KavoSmartBaseKit/KavoUser.h"
#include "KavoSmartBaseKit/VXApiRequest.h"
#include "VXLoginModuleBizKit/VXLoginModuleBiz.h"
#include "VXLoginModuleBizKit/VXLoginModuleRequestBiz.h"
#include "vx/runtime/Json.h"
#include "vx/sys/DispatchQueue.h"
#include "vx/sys/RunLoop.h"
#include "vx/sys/Sandbox.h"

namespace {

struct LoginAnswersSetup {
  LoginAnswersSetup() { vx::DispatchQueue::setRunAllOnMainForTesting(true); }
  vx::TemporarySandbox sandbox;  // sessions are stored only here
};

// A JSON answer, or the transport failing when the text is not JSON.
vx::Result<vx::Value> loginAnswerOf(const std::string& text) {
  auto parsed = vx::parseJson(text);
  if (parsed.ok()) return parsed.value();
  return vx::Error(kKavoSmartSDKErrorDomain, 1500, "network_error");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static LoginAnswersSetup setup;
  if (size == 0) return 0;
  const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
  const std::size_t split = text.find('\n');
  const std::string tokenText = split == std::string::npos ? std::string() : text.substr(0, split);
  const std::string answerText = split == std::string::npos ? text : text.substr(split + 1);

  VXApiRequest::setTransport([tokenText, answerText](const VXApiCall& call, VXApiTransportCompletion done) {
    done(loginAnswerOf(call.apiName == "kavo.m.user.username.token.get" ? tokenText : answerText));
  });
  KavoUser::resetWithUserInfo(vx::Value(vx::Dictionary{{"sid", vx::Value("kept")}, {"uid", vx::Value("u0")}}), 6);
  VXLoginModuleBiz::resetForTesting();

  auto request = std::make_shared<VXLoginModuleRequestBiz>();
  int ended = 0;
  bool succeeded = false;
  auto success = [&] {
    ++ended;
    succeeded = true;
  };
  auto failure = [&](const vx::Error&) { ++ended; };
  const int call = data[0] % 5;
  switch (call) {
    case 0:
      request->loginByEmail("49", "a@example.test", "Secret123", success, failure);
      break;
    case 1:
      request->loginByPhone("86", "13800138000", "Secret123", std::string("123456"), success, failure);
      break;
    case 2:
      request->regionListWithCountryCode(
          "49", [&](const std::vector<VXRegionModel>&) { success(); }, failure);
      break;
    case 3:
      request->getWhiteListWhoCanSendMobileCodeSuccess([&](const std::vector<std::string>&) { success(); },
                                                       failure);
      break;
    default:
      request->getAuthCodeTwiceLoginVertifyWithCountryCode(
          "49", "a@example.test", "Secret123", [&](const vx::Value&) { success(); }, failure);
      break;
  }
  vx::RunLoop::main().runUntilIdle();
  VXApiRequest::setTransport(nullptr);

  if (ended > 1) std::abort();
  // Only the white list may end without a block (an answer without a list).
  if (ended == 0 && call != 3) std::abort();
  auto user = KavoSmartUser::sharedInstance();
  const bool replaced = user->sid() != std::optional<std::string>("kept");
  if (replaced && !(call == 0 && succeeded)) std::abort();
  if (replaced && (!user->isLogin() || user->sid().value_or("").empty())) std::abort();
  if (call == 1 && succeeded && !VXLoginModuleBiz::cacheInfoSid()) std::abort();
  return 0;
}
