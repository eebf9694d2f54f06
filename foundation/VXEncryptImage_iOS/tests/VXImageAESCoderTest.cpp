#include "VXEncryptImage_iOS/VXImageAESCoder.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "vx/crypto/Hex.h"
#include "vx/ui/Color.h"

namespace {

vx::Bytes bytes(std::string_view text) { return vx::Bytes(text.begin(), text.end()); }
vx::Bytes hex(std::string_view text) { return vx::crypto::hexDecode(text).value(); }
vx::Bytes counting(std::size_t n) {
  vx::Bytes out(n);
  for (std::size_t i = 0; i < n; ++i) out[i] = static_cast<std::uint8_t>(i * 7 + 3);
  return out;
}

// Cipher texts computed independently with a stock AES-CBC tool.
struct GoldenCase {
  const char* name;
  std::string key;
  std::string plain;
  const char* iv;
  const char* cipher;
};

void PrintTo(const GoldenCase& c, std::ostream* os) { *os << c.name; }

class MediaLayoutGolden : public ::testing::TestWithParam<GoldenCase> {};

TEST_P(MediaLayoutGolden, EncryptsToTheLayoutByteForByte) {
  const auto& c = GetParam();
  auto out = VXImageAESCoder::encrypt(bytes(c.plain), c.key, hex(c.iv));
  ASSERT_TRUE(out.ok()) << out.error().description();
  const vx::Bytes& data = out.value();
  ASSERT_EQ(data.size(), 64 + std::string_view(c.cipher).size() / 2);
  vx::Bytes header(data.begin(), data.begin() + 64);
  vx::Bytes expectedHeader(64, 0);
  auto iv = hex(c.iv);
  std::copy(iv.begin(), iv.end(), expectedHeader.begin() + 4);
  expectedHeader[20] = static_cast<std::uint8_t>(c.plain.size());  // little-endian length, rest zero
  EXPECT_EQ(header, expectedHeader);
  EXPECT_EQ(vx::crypto::hexEncode(vx::Bytes(data.begin() + 64, data.end())), c.cipher);

  auto plain = VXImageAESCoder::decryptWithData(data, c.key);
  ASSERT_TRUE(plain);
  EXPECT_EQ(*plain, bytes(c.plain));
}

INSTANTIATE_TEST_SUITE_P(
    Keys, MediaLayoutGolden,
    ::testing::Values(
        // 16 ASCII bytes: AES-128 with the key as it is; 16 plain bytes get a whole padding block.
        GoldenCase{"aes128_block", "0123456789abcdef", "kavo picture 16b", "000102030405060708090a0b0c0d0e0f",
                   "4891133d92b6536cecacb6384f79c558677b53aa6bf58c25ae9edab6d0d32440"},
        // 17 bytes: AES-256 with 15 zero bytes after the key; 15 plain bytes fit one block.
        GoldenCase{"aes256_zero_filled", "0123456789abcdefg", "fifteen bytes!!", "f0f1f2f3f4f5f6f7f8f9fafbfcfdfeff",
                   "c2c84020bd5f0e056e55b3799484f83a"},
        // 12 characters but 24 UTF-8 bytes: the bytes decide, so AES-256.
        GoldenCase{"utf8_bytes_count", "ключключключ", "kavo", "000102030405060708090a0b0c0d0e0f",
                   "a6041f3427f1f73a51186480655a888d"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(VXImageAESCoder, RoundTripsWithFreshVectorsAndZeroReservedBytes) {
  for (std::size_t size : {1u, 15u, 16u, 17u, 4096u, 200001u}) {
    auto plain = counting(size);
    auto a = VXImageAESCoder::encryptData(plain, "picture-key");
    auto b = VXImageAESCoder::encryptData(plain, "picture-key");
    ASSERT_TRUE(a && b) << size;
    EXPECT_EQ(a->size(), 64 + (size / 16 + 1) * 16) << size;
    EXPECT_NE(vx::Bytes(a->begin() + 4, a->begin() + 20), vx::Bytes(b->begin() + 4, b->begin() + 20))
        << "every encryption takes a new vector";
    EXPECT_TRUE(std::all_of(a->begin(), a->begin() + 4, [](auto v) { return v == 0; }));
    EXPECT_TRUE(std::all_of(a->begin() + 24, a->begin() + 64, [](auto v) { return v == 0; }));
    const std::uint32_t length = (*a)[20] | (*a)[21] << 8 | (*a)[22] << 16 | static_cast<std::uint32_t>((*a)[23]) << 24;
    EXPECT_EQ(length, size);
    EXPECT_EQ(VXImageAESCoder::decryptWithData(*a, "picture-key"), plain) << size;
  }
}

TEST(VXImageAESCoder, LengthFieldIsNotCheckedOnRead) {
  auto data = VXImageAESCoder::encryptData(bytes("hello"), "k").value();
  data[20] = 0xEE;
  data[0] = 0x55;
  data[40] = 0x66;
  EXPECT_EQ(VXImageAESCoder::decryptWithData(data, "k"), bytes("hello"));
}

struct BadInputCase {
  const char* name;
  vx::Bytes data;
  std::string key;
  VXImageAESCoderError expected;
};

TEST(VXImageAESCoder, BadInputFailsWithAReason) {
  const auto good = VXImageAESCoder::encryptData(counting(40), "right key").value();
  vx::Bytes truncated(good.begin(), good.end() - 5);
  vx::Bytes badPadding = good;
  badPadding.back() ^= 0x5A;
  std::vector<BadInputCase> cases = {
      {"empty", {}, "right key", VXImageAESCoderErrorShortData},
      {"header only", vx::Bytes(good.begin(), good.begin() + 64), "right key", VXImageAESCoderErrorShortData},
      {"short header", vx::Bytes(good.begin(), good.begin() + 30), "right key", VXImageAESCoderErrorShortData},
      {"cipher not whole blocks", truncated, "right key", VXImageAESCoderErrorCipher},
      {"empty key", good, "", VXImageAESCoderErrorBadKey},
      {"33-byte key", good, std::string(33, 'k'), VXImageAESCoderErrorBadKey},
      {"17 characters of 34 bytes", good, "ключключключключк", VXImageAESCoderErrorBadKey},
  };
  for (const auto& c : cases) {
    auto out = VXImageAESCoder::decrypt(c.data, c.key);
    ASSERT_FALSE(out.ok()) << c.name;
    EXPECT_EQ(out.error().domain(), kVXImageAESCoderErrorDomain) << c.name;
    EXPECT_EQ(out.error().code(), c.expected) << c.name;
    EXPECT_FALSE(out.error().localizedDescription().empty()) << c.name;
    EXPECT_FALSE(VXImageAESCoder::decryptWithData(c.data, c.key)) << c.name;
  }
  // A damaged last block or a wrong key is caught by the padding check only
  // most of the time (the layout carries no MAC, and the IV is random): when
  // it is, the reason is the cipher; the picture never comes back either way.
  const std::vector<BadInputCase> garbled = {
      {"bad padding", badPadding, "right key", VXImageAESCoderErrorCipher},
      {"wrong key", good, "wrong key", VXImageAESCoderErrorCipher},
  };
  for (const auto& c : garbled) {
    auto out = VXImageAESCoder::decrypt(c.data, c.key);
    if (out.ok()) {
      EXPECT_NE(out.value(), counting(40)) << c.name;
    } else {
      EXPECT_EQ(out.error().code(), c.expected) << c.name;
    }
  }
}

TEST(VXImageAESCoder, EncryptionRefusesWhatTheLayoutCannotCarry) {
  EXPECT_FALSE(VXImageAESCoder::encryptData({}, "key"));
  EXPECT_FALSE(VXImageAESCoder::encryptData(bytes("x"), ""));
  EXPECT_FALSE(VXImageAESCoder::encryptData(bytes("x"), std::string(33, 'a')));
  EXPECT_TRUE(VXImageAESCoder::encryptData(bytes("x"), std::string(32, 'a')));
  EXPECT_EQ(VXImageAESCoder::encrypt(bytes("x"), "key", vx::Bytes(8, 0)).error().code(), VXImageAESCoderErrorBadIV);
  EXPECT_FALSE(VXImageAESCoder::vx_aesOperation(2, bytes("x"), bytes("key"), vx::Bytes(16, 0)));
}

TEST(VXImageAESCoder, ImagesRoundTripThroughTheLayout) {
  auto opaque = vx::Image::withColor(vx::Color::rgba(0.2, 0.4, 0.6, 1), {8, 6});
  auto clear = vx::Image::withColor(vx::Color::rgba(1, 0, 0, 0.5), {4, 4});
  for (const vx::ImageRef& image : std::vector<vx::ImageRef>{opaque, clear}) {
    auto encrypted = VXImageAESCoder::encryptImageWithImage(image, "img-key");
    ASSERT_TRUE(encrypted);
    auto back = VXImageAESCoder::decryptImageWithData(*encrypted, "img-key");
    ASSERT_TRUE(back);
    EXPECT_EQ(back->pixelWidth(), image->pixelWidth());
    EXPECT_EQ(back->pixelHeight(), image->pixelHeight());
    EXPECT_EQ(back->scale(), 1);
    EXPECT_FALSE(VXImageAESCoder::decryptImageWithData(*encrypted, "other-key"));
  }
  // Transparent pictures keep their alpha (PNG); opaque ones go as JPEG.
  auto plain = VXImageAESCoder::decryptWithData(*VXImageAESCoder::encryptImageWithImage(clear, "k"), "k").value();
  EXPECT_EQ(plain[0], 0x89);
  plain = VXImageAESCoder::decryptWithData(*VXImageAESCoder::encryptImageWithImage(opaque, "k"), "k").value();
  EXPECT_EQ(plain[0], 0xFF);
  // Plain bytes that are no picture give no image.
  EXPECT_FALSE(VXImageAESCoder::decryptImageWithData(*VXImageAESCoder::encryptData(bytes("not a picture"), "k"), "k"));
  EXPECT_FALSE(VXImageAESCoder::encryptImageWithImage(nullptr, "k"));
}

TEST(VXImageAESCoderRegistry, RegistersReplacesAndRemoves) {
  const std::string path = "https://img.example.test/registry/a.jpg";
  EXPECT_FALSE(VXImageAESCoder::encryptKeyForImagePath(path));
  VXImageAESCoder::setEncryptKey("k1", path);
  VXImageAESCoder::setEncryptKey("k2", path);
  EXPECT_EQ(VXImageAESCoder::encryptKeyForImagePath(path), "k2");
  EXPECT_EQ(VXImageAESCoder::encryptKeyMap().at(path), "k2");
  VXImageAESCoder::setEncryptKey(std::nullopt, path);
  EXPECT_FALSE(VXImageAESCoder::encryptKeyForImagePath(path));
  EXPECT_EQ(VXImageAESCoder::encryptKeyMap().count(path), 0u);

  VXImageAESCoder::setEncryptKey("ignored", "");
  EXPECT_FALSE(VXImageAESCoder::encryptKeyForImagePath(""));
  EXPECT_EQ(VXImageAESCoder::encryptKeyMap().count(""), 0u);
}

TEST(VXImageAESCoderRegistry, WritersAndReadersOnManyThreads) {
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([t] {
      for (int i = 0; i < 500; ++i) {
        const std::string path = "thread" + std::to_string(t) + "/" + std::to_string(i % 10);
        VXImageAESCoder::setEncryptKey("key" + std::to_string(i), path);
        auto key = VXImageAESCoder::encryptKeyForImagePath(path);
        EXPECT_TRUE(key && key->rfind("key", 0) == 0);
        (void)VXImageAESCoder::encryptKeyMap();
      }
    });
  }
  for (auto& thread : threads) thread.join();
}

}  // namespace
