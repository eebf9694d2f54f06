// QR confirmation: what a scanned token is (hostile tokens included), the
// client's details and the confirmation with the current home.
#include <random>

#include "UsecaseTestSupport.h"
#include "VXLoginModuleBizKit/UseCase/VXQRLoginUsecase.h"
#include "VXLoginModuleBizKit/VXLoginModuleRequestBiz.h"
#include "vx/sys/UserDefaults.h"

namespace vx_usecase_tests {
namespace {

using vx::testing::CloudAnswer;

// 41 characters, then the 10 expiry characters, then 3, then "01".
std::string platformToken(const std::string& expiry, const std::string& ending = "01") {
  return std::string(41, 'a') + expiry + "xyz" + ending;
}

TEST(QRLoginTokenTest, OnlyFiftySixCharactersEndingInZeroOneCarryAnExpiry) {
  struct Case {
    const char* name;
    std::string token;
    bool platform;
    std::int64_t expiry;
  };
  const Case cases[] = {
      {"platform token", platformToken("1700000000"), true, 1700000000},
      {"leading zeros", platformToken("0000000042"), true, 42},
      {"largest ten digits", platformToken("9999999999"), true, 9999999999},
      {"ending 02", platformToken("1700000000", "02"), false, 0},
      {"55 characters", platformToken("1700000000").substr(1), false, 0},
      {"57 characters", "b" + platformToken("1700000000"), false, 0},
      {"empty", "", false, 0},
      {"just the ending", "01", false, 0},
      {"one character", "1", false, 0},
      // Expiry characters that are no plain decimal number: expired.
      {"letters", platformToken("17000000ab"), true, 0},
      {"plus sign", platformToken("+700000000"), true, 0},
      {"minus sign", platformToken("-700000000"), true, 0},
      {"blank", platformToken(" 170000000"), true, 0},
      {"hex", platformToken("0x6553f100"), true, 0},
      {"exponent", platformToken("17000000e9"), true, 0},
      {"NUL inside", platformToken(std::string("17000\0" "0000", 10)), true, 0},
      {"multi-byte characters", std::string(41, 'a') + "\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9" + "xyz01", true, 0},
      {"all 56 digits", std::string(54, '9') + "01", true, 9999999999},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto parsed = VXQRLoginToken::parse(c.token);
    EXPECT_EQ(parsed.isPlatformToken, c.platform);
    EXPECT_EQ(parsed.expiry, c.expiry);
  }
  const auto live = VXQRLoginToken::parse(platformToken("1700000000"));
  EXPECT_TRUE(live.isUnexpiredAt(1699999999.5));
  EXPECT_FALSE(live.isUnexpiredAt(1700000000.0));
  EXPECT_FALSE(VXQRLoginToken::parse(platformToken("17000000ab")).isUnexpiredAt(0));
  EXPECT_FALSE(VXQRLoginToken::parse(platformToken("1700000000", "02")).isUnexpiredAt(0));
}

TEST(QRLoginTokenTest, RandomTokensNeverBreakTheParser) {
  std::mt19937 random(20261218);
  std::uniform_int_distribution<int> byte(0, 255);
  std::uniform_int_distribution<int> length(0, 80);
  for (int round = 0; round < 20000; ++round) {
    std::string token(static_cast<std::size_t>(round % 4 == 0 ? 56 : length(random)), '\0');
    for (auto& c : token) c = static_cast<char>(byte(random));
    if (round % 2 == 0 && token.size() >= 2) token.replace(token.size() - 2, 2, "01");
    const auto parsed = VXQRLoginToken::parse(token);
    ASSERT_EQ(parsed.isPlatformToken, token.size() == 56 && token.ends_with("01")) << round;
    ASSERT_GE(parsed.expiry, 0);
    ASSERT_LE(parsed.expiry, 9999999999);
  }
}

class QRLoginUsecaseTest : public UsecaseTest {
 protected:
  void SetUp() override {
    UsecaseTest::SetUp();
    writeCustomConfig(R"({"appGroupName": "group.com.example.smart"})");
  }
  std::shared_ptr<VXQRLoginUsecase> qr_ = std::make_shared<VXQRLoginUsecase>();
};

TEST_F(QRLoginUsecaseTest, ClientDetailsThenConfirmationWithTheCurrentHome) {
  addEmailAccount();
  signInWithEmail();
  const std::string token = accounts_.mintQrToken("Tablet of the hall");

  Outcome details;
  qr_->fetchQRLoginWithInfo({{"token", vx::Value(token)}}, details.resultSuccess(), details.failure());
  ASSERT_TRUE(finish(details));
  ASSERT_EQ(details.successes, 1) << details.describe();
  EXPECT_EQ(details.result["applicationName"].asString(), "Tablet of the hall");
  EXPECT_EQ(cloud_.lastCall("kavo.m.user.qr.token.info")->postData["token"].asString(), token);

  auto group = qr_->groupUserDefault();
  ASSERT_TRUE(group);
  group->setInteger(123, kVXCurrentHomeIdKey);
  Outcome confirmed;
  qr_->loginPadByQRcode({{"token", vx::Value(token)}}, confirmed.resultSuccess(), confirmed.failure());
  ASSERT_TRUE(finish(confirmed));
  ASSERT_EQ(confirmed.successes, 1) << confirmed.describe();
  const auto call = cloud_.lastCall("kavo.m.user.qr.token.login");
  ASSERT_TRUE(call);
  EXPECT_EQ(call->version, "2.0");
  EXPECT_EQ(call->postData["homeId"].asString(), "123");
  ASSERT_TRUE(accounts_.qrConfirmation(token));
  EXPECT_EQ(accounts_.qrConfirmation(token)->homeId, "123");
  EXPECT_EQ(accounts_.qrConfirmation(token)->uid, user().uid().value_or(""));
}

TEST_F(QRLoginUsecaseTest, WithoutAHomeTheConfirmationSendsZero) {
  cloud_.enqueueAnswer("kavo.m.user.qr.token.login", CloudAnswer::success(vx::Value(true)));
  Outcome confirmed;
  // A number under "token" is taken as its text.
  qr_->loginPadByQRcode({{"token", vx::Value(12345)}}, confirmed.resultSuccess(), confirmed.failure());
  ASSERT_TRUE(finish(confirmed));
  const auto call = cloud_.lastCall("kavo.m.user.qr.token.login");
  ASSERT_TRUE(call);
  EXPECT_EQ(call->postData["homeId"].asString(), "0");
  EXPECT_EQ(call->postData["token"].asString(), "12345");
}

TEST_F(QRLoginUsecaseTest, CodeInfoWithoutATokenSendsNothing) {
  for (const vx::Dictionary& info : {vx::Dictionary{}, vx::Dictionary{{"token", vx::Value("")}},
                                     vx::Dictionary{{"token", vx::Value::array({})}}}) {
    Outcome details;
    qr_->fetchQRLoginWithInfo(info, details.resultSuccess(), details.failure());
    ASSERT_TRUE(finish(details));
    EXPECT_EQ(details.error->code(), kVXQRLoginErrorNoToken);
    Outcome confirmed;
    qr_->loginPadByQRcode(info, confirmed.resultSuccess(), confirmed.failure());
    ASSERT_TRUE(finish(confirmed));
    EXPECT_EQ(confirmed.error->code(), kVXQRLoginErrorNoToken);
  }
  EXPECT_TRUE(cloud_.calls().empty());
}

}  // namespace
}  // namespace vx_usecase_tests
