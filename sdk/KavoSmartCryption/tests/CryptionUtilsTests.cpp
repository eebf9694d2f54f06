#include <gtest/gtest.h>

#include <cmath>

#include "KavoSmartCryption/VXCryptionUtils.h"

namespace {

TEST(Utf8Repair, ReplacesBadSequencesAsAWhole) {
  struct Case {
    const char* what;
    vx::Bytes in;
    vx::Bytes out;
  };
  const Case cases[] = {
      {"empty", {}, {}},
      {"ascii", {0x41, 0x42}, {0x41, 0x42}},
      {"bad two-byte sequence", {0x41, 0xC3, 0x28, 0x42}, {0x41, 0xEF, 0xBF, 0xBD, 0x42}},
      {"cut at the end", {0x41, 0xE2, 0x82}, {0x41}},
      {"valid three-byte", {0xE2, 0x82, 0xAC}, {0xE2, 0x82, 0xAC}},
      {"valid four-byte", {0xF0, 0x9F, 0x98, 0x80}, {0xF0, 0x9F, 0x98, 0x80}},
      {"lone continuation", {0x80, 0x41}, {0xEF, 0xBF, 0xBD, 0x41}},
      {"FE and FF", {0xFE, 0xFF}, {0xEF, 0xBF, 0xBD, 0xEF, 0xBF, 0xBD}},
      {"overlong form", {0xC0, 0x80, 0x41}, {0xEF, 0xBF, 0xBD, 0x41}},
      {"surrogate", {0xED, 0xA0, 0x80}, {0xEF, 0xBF, 0xBD}},
      {"five-byte lead", {0xF8, 0x88, 0x80, 0x80, 0x80, 0x41}, {0xEF, 0xBF, 0xBD, 0x41}},
      {"five-byte lead cut", {0x41, 0xF8, 0x88}, {0x41}},
  };
  for (const auto& c : cases) EXPECT_EQ(vx_dataRepairingInvalidUTF8(c.in), c.out) << c.what;
}

TEST(Utf8Repair, LongInputCrossesTheBufferUnchanged) {
  vx::Bytes in;
  for (int i = 0; i < 3000; ++i) {
    in.insert(in.end(), {0xE2, 0x82, 0xAC});
  }
  EXPECT_EQ(vx_dataRepairingInvalidUTF8(in), in);
}

TEST(Utf8Repair, StringForm) {
  const vx::Bytes valid{'h', 0xC3, 0xA9};
  EXPECT_EQ(vx_utf8StringRepairingInvalid(valid), "h\xC3\xA9");
  const vx::Bytes bad{0x41, 0xC3, 0x28, 0x42};
  EXPECT_EQ(vx_utf8StringRepairingInvalid(bad), "A\xEF\xBF\xBD" "B");
}

TEST(CryptionUtils, AesKeyIsTheTextZeroFittedTo16Bytes) {
  const vx::Bytes data{'h', 'e', 'l', 'l', 'o'};
  auto shortKey = vx_aes128EcbEncryptWithKey(data, "abc");
  auto padded = vx_aes128EcbEncryptWithKey(data, std::string_view("abc\0\0\0\0\0\0\0\0\0\0\0\0\0", 16));
  ASSERT_TRUE(shortKey && padded);
  EXPECT_EQ(*shortKey, *padded);
  EXPECT_EQ(shortKey->size(), 16u);
  auto longKey = vx_aes128EcbEncryptWithKey(data, "0123456789abcdefIGNORED");
  EXPECT_EQ(*longKey, *vx_aes128EcbEncryptWithKey(data, "0123456789abcdef"));
  EXPECT_EQ(*vx_aes128EcbEncryptWithKey(data, "abc", "iv has no effect"), *shortKey);
  EXPECT_EQ(vx_aes128EcbDecryptWithKey(*shortKey, "abc"), std::optional<vx::Bytes>(data));
  EXPECT_FALSE(vx_aes128EcbEncryptWithKey(data, ""));
  EXPECT_FALSE(vx_aes128EcbDecryptWithKey(vx::Bytes{1, 2, 3}, "abc")) << "not whole blocks";
}

TEST(CryptionUtils, TextForms) {
  EXPECT_EQ(vx_hmacSHA256HexWithKey("The quick brown fox jumps over the lazy dog", "key"),
            "f7bc83f430538424b13298e6aa6fb143ef4d59a14946175997479dbc2d1a3cd8");
  const std::uint8_t bytes[] = {0x00, 0xAB, 0x7F};
  EXPECT_EQ(vx_hexStringOfBytes(bytes, 3), "00ab7f");
  EXPECT_EQ(vx_hexStringOfBytes(nullptr, 0), "");
  EXPECT_EQ(vx_JSONText({{"b", vx::Value(1)}, {"a", vx::Value("x")}}), std::optional<std::string>(R"({"a":"x","b":1})"));
  EXPECT_FALSE(vx_JSONText({{"nan", vx::Value(std::nan(""))}}));
  auto pretty = vx_JSONTextWithOptions({{"a", vx::Value(1)}}, VXJSONWritingPrettyPrinted);
  ASSERT_TRUE(pretty.ok());
  EXPECT_NE(pretty.value().find('\n'), std::string::npos);
}

}  // namespace
