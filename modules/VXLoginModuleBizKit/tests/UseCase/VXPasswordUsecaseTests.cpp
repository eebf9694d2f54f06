// Register, password and guest use cases: the protected password's form,
// checks and settings by the signed-in user's id, resets by account kind,
// the registration announced before the caller hears of it, guests.
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>

#include "KavoSmartBaseKit/KavoUser.h"
#include "UsecaseTestSupport.h"
#include "VXFoundationKit_iOS/VXCrypto.h"
#include "VXLoginModuleBizKit/UseCase/VXAnonymousUsecase.h"
#include "VXLoginModuleBizKit/UseCase/VXAuthCodeUsecase.h"
#include "VXLoginModuleBizKit/UseCase/VXPasswordUsecase.h"
#include "VXLoginModuleBizKit/UseCase/VXRegisterUsecase.h"
#include "vx/runtime/Base64.h"
#include "vx/sys/NotificationCenter.h"

namespace vx_usecase_tests {
namespace {

using vx::testing::CloudAnswer;

// A throw-away RSA key pair: the public half as the cloud sends "pbKey"
// (base64 of the DER SubjectPublicKeyInfo), the private half as PEM.
struct PasswordTestKeys {
  std::string publicKey;
  std::string privateKeyPem;

  // The PEM text without its marker lines and line breaks.
  std::string privateKeyBody() const {
    std::string body;
    std::size_t start = 0;
    while (start < privateKeyPem.size()) {
      auto end = privateKeyPem.find('\n', start);
      if (end == std::string::npos) end = privateKeyPem.size();
      const std::string line = privateKeyPem.substr(start, end - start);
      if (line.rfind("-----", 0) != 0) body += line;
      start = end + 1;
    }
    return body;
  }

  static PasswordTestKeys make() {
    PasswordTestKeys keys;
    EVP_PKEY* key = EVP_RSA_gen(1024);
    if (!key) return keys;
    unsigned char* der = nullptr;
    const int length = i2d_PUBKEY(key, &der);
    if (length > 0) {
      keys.publicKey = vx::base64Encode(vx::Bytes(der, der + length));
      OPENSSL_free(der);
    }
    BIO* bio = BIO_new(BIO_s_mem());
    if (PEM_write_bio_PrivateKey(bio, key, nullptr, nullptr, 0, nullptr, nullptr) == 1) {
      char* data = nullptr;
      const long size = BIO_get_mem_data(bio, &data);
      keys.privateKeyPem.assign(data, static_cast<std::size_t>(size));
    }
    BIO_free(bio);
    EVP_PKEY_free(key);
    return keys;
  }
};

class PasswordUsecaseTest : public UsecaseTest {
 protected:
  std::shared_ptr<VXPasswordUsecase> passwords_ = std::make_shared<VXPasswordUsecase>();

  Outcome check(bool byUserName, const std::string& password) {
    Outcome outcome;
    if (byUserName) {
      passwords_->oldCheckPassword(password, outcome.boolSuccess(), outcome.failure());
    } else {
      passwords_->checkPassword(password, outcome.boolSuccess(), outcome.failure());
    }
    EXPECT_TRUE(finish(outcome));
    return outcome;
  }
  void expectNoPlainPassword(const std::string& password) {
    for (const auto& call : cloud_.calls()) {
      EXPECT_EQ(call.postDataText.find(password), std::string::npos) << call.api << " carries the password";
      EXPECT_EQ(call.postDataText.find(vx_md5String(std::string_view(password))), std::string::npos)
          << call.api << " carries the bare digest";
    }
  }
};

TEST_F(PasswordUsecaseTest, ProtectedPasswordIsTheMd5HexSealedUnderTheTokenKey) {
  const auto keys = PasswordTestKeys::make();
  ASSERT_FALSE(keys.publicKey.empty());
  const auto sealed = VXPasswordUsecase::protectedPassword(kPassword, keys.publicKey);
  ASSERT_TRUE(sealed);
  EXPECT_EQ(sealed->size(), 256u) << "one 1024-bit block as hex";
  EXPECT_EQ(sealed->find_first_not_of("0123456789abcdef"), std::string::npos) << "lower-case hex";
  EXPECT_EQ(vx_RSADecryptHexWithPrivateKey(*sealed, keys.privateKeyBody()), vx_md5String(std::string_view(kPassword)));
  // Padding is random: the same password never seals the same way twice.
  EXPECT_NE(VXPasswordUsecase::protectedPassword(kPassword, keys.publicKey), sealed);

  for (const std::string& key : {std::string(), std::string("not a key"), keys.publicKey.substr(0, 40)}) {
    SCOPED_TRACE(key);
    EXPECT_FALSE(VXPasswordUsecase::protectedPassword(kPassword, key));
  }
}

TEST_F(PasswordUsecaseTest, ChecksAskATokenForTheSignedInUserAndSendOnlyTheSealedPassword) {
  const auto account = addEmailAccount();
  signInWithEmail();
  struct Case {
    const char* name;
    bool byUserName;
    const char* tokenApi;
  };
  for (const auto& c : {Case{"by user id", false, "kavo.m.user.password.check.token.create"},
                        Case{"by user name", true, "kavo.m.user.username.token.get"}}) {
    SCOPED_TRACE(c.name);
    cloud_.clearCalls();
    const Outcome right = check(c.byUserName, kPassword);
    EXPECT_EQ(right.successes, 1) << right.describe();
    EXPECT_EQ(right.result, vx::Value(true));
    const auto token = cloud_.lastCall(c.tokenApi);
    ASSERT_TRUE(token);
    EXPECT_EQ(token->version, "2.0");
    if (c.byUserName) {
      // The user id stands in for the name, never the address or number.
      EXPECT_EQ(token->postData["username"].asString(), account.uid);
      EXPECT_EQ(token->postData["isUid"], vx::Value(true));
      EXPECT_EQ(token->postData["countryCode"].asString(), kCountry);
    } else {
      EXPECT_EQ(token->postData["uid"].asString(), account.uid);
    }
    const auto checkCall = cloud_.lastCall("kavo.m.user.password.check");
    ASSERT_TRUE(checkCall);
    EXPECT_EQ(checkCall->postData["ifencrypt"].asInt(), 1);
    EXPECT_FALSE(checkCall->postData["token"].asString().empty());

    const Outcome wrong = check(c.byUserName, "Wrong-1");
    EXPECT_EQ(wrong.failures, 1);
    EXPECT_EQ(wrong.code(), vx::testing::kCloudAccountsWrongPasswordCode);
    expectNoPlainPassword(kPassword);
    expectNoPlainPassword("Wrong-1");
  }
}

TEST_F(PasswordUsecaseTest, FailedOrUnusableTokenEndsTheCheckBeforeItIsSent) {
  addEmailAccount();
  signInWithEmail();
  struct Case {
    const char* name;
    CloudAnswer answer;
  };
  const Case cases[] = {
      {"refused", CloudAnswer::error("1500", "down")},
      {"key that is no key", CloudAnswer::success(vx::Value::dict({{"pbKey", vx::Value("abc")}, {"token", vx::Value("t")}}))},
      {"no token", CloudAnswer::success(vx::Value::dict({{"pbKey", vx::Value(PasswordTestKeys::make().publicKey)}}))},
      {"answer that is no record", CloudAnswer::success(vx::Value("x"))},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    cloud_.clearCalls();
    cloud_.enqueueAnswer("kavo.m.user.password.check.token.create", c.answer);
    const Outcome outcome = check(false, kPassword);
    EXPECT_EQ(outcome.failures, 1);
    EXPECT_EQ(cloud_.callCount("kavo.m.user.password.check"), 0u);
  }
}

TEST_F(PasswordUsecaseTest, WithoutASignedInUserNothingIsAskedForAToken) {
  const Outcome outcome = check(false, kPassword);
  ASSERT_EQ(outcome.failures, 1);
  EXPECT_EQ(outcome.error->code(), kVXPasswordUsecaseErrorNotSignedIn);
  EXPECT_TRUE(cloud_.calls().empty());
}

TEST_F(PasswordUsecaseTest, PasswordAfterABindingIsSetForTheSignedInUserWhateverTheCountry) {
  const auto account = addEmailAccount();
  signInWithEmail();
  for (const char* countryCode : {"49", "86"}) {
    SCOPED_TRACE(countryCode);
    VXAuthCodeDataModel data;
    data.setPassword("New-Sesame-1");
    data.setCountryCode(countryCode);
    data.setViewType(VXAuthCodeViewTypeBindAccount);
    Outcome outcome;
    passwords_->settingPasswordWithData(data, outcome.boolSuccess(), outcome.failure());
    ASSERT_TRUE(finish(outcome));
    EXPECT_EQ(outcome.successes, 1) << outcome.describe();
    const auto call = cloud_.lastCall("kavo.m.user.uid.passwd.set");
    ASSERT_TRUE(call);
    EXPECT_EQ(call->postData["uid"].asString(), account.uid);
    EXPECT_EQ(call->postData["ifencrypt"].asInt(), 1);
    EXPECT_FALSE(call->postData.contains("countryCode"));
  }
  EXPECT_EQ(accounts_.account(account.uid)->passwordDigest, vx_md5String(std::string_view("New-Sesame-1")));
  expectNoPlainPassword("New-Sesame-1");
}

TEST_F(PasswordUsecaseTest, ResetGoesByMailWheneverTheAccountHasAnAt) {
  struct Case {
    std::string account;
    const char* api;
  };
  const Case cases[] = {
      {"ana@example.com", "kavo.m.user.email.password.reset"},
      {"x@y", "kavo.m.user.email.password.reset"},
      {"15550001111", "kavo.m.user.mobile.passwd.reset"},
      {"ana.example.com", "kavo.m.user.mobile.passwd.reset"},
  };
  const auto keys = PasswordTestKeys::make();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.account);
    cloud_.clearCalls();
    cloud_.clearAnswers();
    cloud_.enqueueAnswer("kavo.m.user.username.token.get",
                         CloudAnswer::success(vx::Value::dict({{"pbKey", vx::Value(keys.publicKey)},
                                                               {"token", vx::Value("t-1")}})));
    cloud_.enqueueAnswer("kavo.m.user.email.password.reset", CloudAnswer::success(vx::Value(true)));
    cloud_.enqueueAnswer("kavo.m.user.mobile.passwd.reset", CloudAnswer::success(vx::Value(true)));
    Outcome outcome;
    passwords_->resetPasswordWithAccount(c.account, std::string("AZ"), kCountry, "123456", "New-Sesame-1",
                                         outcome.boolSuccess(), outcome.failure());
    ASSERT_TRUE(finish(outcome));
    EXPECT_EQ(outcome.successes, 1) << outcome.describe();
    EXPECT_EQ(cloud_.callCount(c.api), 1u);
    EXPECT_EQ(cloud_.callCount("kavo.m.user.email.password.reset") +
                  cloud_.callCount("kavo.m.user.mobile.passwd.reset"),
              1u);
  }
}

TEST_F(PasswordUsecaseTest, FlowOutsideTheTableAnswersNothing) {
  VXAuthCodeDataModel data;
  data.setAccount(kEmail);
  data.setPassword(kPassword);
  data.setViewType(5);
  Outcome outcome;
  passwords_->settingPasswordWithData(data, outcome.boolSuccess(), outcome.failure());
  settle();
  EXPECT_EQ(outcome.calls(), 0);
  EXPECT_TRUE(cloud_.calls().empty());
}

TEST_F(PasswordUsecaseTest, RegistrationIsAnnouncedBeforeTheCallerHearsOfIt) {
  std::vector<std::string> order;
  auto token = vx::NotificationCenter::defaultCenter().addObserver(
      "VXUserDidRegisterSuccessNotification", [&](const vx::Notification&) { order.push_back("announced"); });
  auto codes = std::make_shared<VXAuthCodeUsecase>();
  VXAuthCodeDataModel data;
  data.setAccount(kEmail);
  data.setCountryCode(kCountry);
  data.setPassword(kPassword);
  data.setViewType(VXAuthCodeViewTypeRegister);
  Outcome sent;
  codes->getAuthCodeWithData(data, sent.success(), sent.failure());
  ASSERT_TRUE(finish(sent));
  data.setAuthcode(accounts_.lastCode(kEmail));

  // A refused registration announces nothing.
  cloud_.enqueueAnswer("kavo.m.user.username.register", CloudAnswer::error("1506", "taken"));
  Outcome refused;
  passwords_->settingPasswordWithData(data, refused.boolSuccess(), refused.failure());
  ASSERT_TRUE(finish(refused));
  EXPECT_EQ(refused.code(), "1506");
  EXPECT_TRUE(order.empty());

  Outcome registered;
  passwords_->settingPasswordWithData(data, [&](bool) { order.push_back("caller"); ++registered.successes; },
                                      registered.failure());
  ASSERT_TRUE(finish(registered));
  ASSERT_EQ(registered.successes, 1) << registered.describe();
  EXPECT_TRUE(user().isLogin());
  EXPECT_EQ(order, (std::vector<std::string>{"announced", "caller"}));
  token.remove();
}

TEST_F(PasswordUsecaseTest, GuestIsCreatedCompletedAndAnnouncedOnlyOnceComplete) {
  auto guests = std::make_shared<VXAnonymousUsecase>();
  Outcome created;
  guests->registerWithCountryCode(kCountry, created.success(), created.failure());
  ASSERT_TRUE(finish(created));
  ASSERT_EQ(created.successes, 1) << created.describe();
  EXPECT_TRUE(guests->isAnonymousUser());
  EXPECT_EQ(cloud_.lastCall("kavo.m.user.guest.register")->postData["nickName"].asString(),
            VXAnonymousUsecase::deviceName());

  int completions = 0;
  auto token = vx::NotificationCenter::defaultCenter().addObserver(
      "VXUserDidCompleteInfoNotification", [&](const vx::Notification&) { ++completions; });
  guests->anonymousCompleteUserInfo();
  EXPECT_EQ(completions, 0) << "still a guest";

  VXAuthCodeDataModel data;
  data.setAccount(kEmail);
  data.setCountryCode(kCountry);
  data.setPassword(kPassword);
  data.setViewType(VXAuthCodeViewTypeCompleteInfo);
  auto codes = std::make_shared<VXAuthCodeUsecase>();
  Outcome sent;
  codes->getAuthCodeWithData(data, sent.success(), sent.failure());
  ASSERT_TRUE(finish(sent));
  ASSERT_EQ(sent.successes, 1) << sent.describe();
  data.setAuthcode(accounts_.lastCode(kEmail));
  Outcome completed;
  passwords_->settingPasswordWithData(data, completed.boolSuccess(), completed.failure());
  ASSERT_TRUE(finish(completed));
  ASSERT_EQ(completed.successes, 1) << completed.describe();
  EXPECT_FALSE(guests->isAnonymousUser());
  guests->anonymousCompleteUserInfo();
  EXPECT_EQ(completions, 1);
  token.remove();
}

}  // namespace
}  // namespace vx_usecase_tests
