#include <gtest/gtest.h>

#include "CryptoTestSupport.h"
#include "vx/crypto/Hex.h"
#include "vx/crypto/Random.h"

namespace vx::crypto {
namespace {

using testing::FailsWith;
using testing::okValue;

TEST(Hex, EncodesLowerCaseAndDecodesEitherCase) {
  const Bytes bytes = {0x00, 0x01, 0x7f, 0x80, 0xab, 0xff};
  EXPECT_EQ(hexEncode(bytes), "00017f80abff");
  EXPECT_EQ(okValue(hexDecode("00017f80abff")), bytes);
  EXPECT_EQ(okValue(hexDecode("00017F80ABFF")), bytes);
  EXPECT_EQ(hexEncode({}), "");
  EXPECT_EQ(okValue(hexDecode("")), Bytes{});
}

TEST(Hex, RejectsAnythingButPairsOfDigits) {
  for (const char* bad : {"0", "abc", "0g", "zz", "0x00", "00 11", " 00", "00\n", "-1"}) {
    SCOPED_TRACE(bad);
    EXPECT_THAT(hexDecode(bad), FailsWith(CryptoErrorCode::InvalidEncoding));
  }
}

TEST(Random, DeliversFreshBytesOfTheAskedLength) {
  EXPECT_EQ(okValue(randomBytes(0)), Bytes{});
  Bytes a = okValue(randomBytes(32));
  Bytes b = okValue(randomBytes(32));
  EXPECT_EQ(a.size(), 32u);
  EXPECT_NE(a, b);  // equal with probability 2^-256
  EXPECT_NE(a, Bytes(32, 0));
}

TEST(ConstantTime, ComparesContentAndLength) {
  const Bytes tag = {1, 2, 3, 4};
  struct Case {
    Bytes other;
    bool equal;
  };
  const Case cases[] = {{{1, 2, 3, 4}, true}, {{1, 2, 3, 5}, false}, {{0, 2, 3, 4}, false},
                        {{1, 2, 3}, false},     {{1, 2, 3, 4, 0}, false}, {{}, false}};
  for (const auto& c : cases) EXPECT_EQ(constantTimeEquals(tag, c.other), c.equal) << hexEncode(c.other);
  EXPECT_TRUE(constantTimeEquals({}, {}));
}

}  // namespace
}  // namespace vx::crypto
