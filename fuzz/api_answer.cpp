// The cloud client's answer check and decoding on any input: a body that is
// parsed and checked as a call's answer, and a plaintext that arrives sealed
// correctly (so the decryption and the inner parse see it). Nothing may
// crash, and exactly one block ends each call.
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

#include "KavoSmartBaseKit/KavoApi.h"
#include "KavoSmartBaseKit/VXApiURLRequest.h"
#include "KavoSmartCryption/VXAppKeyStore.h"
#include "KavoSmartCryption/VXCloudSigning.h"
#include "KavoSmartCryption/VXRequestSigner.h"
#include "vx/runtime/Json.h"
#include "vx/sys/RunLoop.h"
#include "vx/sys/Sandbox.h"

namespace {

struct Setup {
  Setup() {
    auto store = VXAppKeyStore::sharedInstance();
    store->setBundleId("com.kavo.fuzz");
    store->setSecretPicKey("fuzzpic");
    store->setSecretKey("fuzzsecret");
  }
  vx::TemporarySandbox sandbox;  // a refused session writes only here
};

void check(const vx::Value& body) {
  auto request = VXApiURLRequest::requestWithApiName("kavo.m.fuzz", "1.0");
  auto api = KavoApi::create();
  int ended = 0;
  api->setHandlers([&](const vx::Value&) { ++ended; }, [&](const vx::Error&) { ++ended; });
  api->handleSuccess(request, body);
  vx::RunLoop::main().runUntilIdle();
  if (ended != 1) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static Setup setup;
  if (size == 0) return 0;
  const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
  if (data[0] & 1) {
    // The input as the answer's body.
    auto parsed = vx::parseJson(text);
    if (parsed.ok()) check(parsed.value());
    return 0;
  }
  // The input as the plaintext of a correctly signed "result".
  const std::string key = VXRequestSigner::postDataKeyWithEcode("", "");
  auto cipher = vxCloudEncryptText(text, key);
  if (!cipher) return 0;
  vx::Dictionary sealed{{"t", vx::Value(static_cast<std::int64_t>(data[0]))}, {"result", vx::Value(*cipher)}};
  sealed["sign"] = vx::Value(vxCloudAnswerSign(*cipher, data[0], key));
  check(vx::Value(sealed));
  return 0;
}
