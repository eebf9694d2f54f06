#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "CryptoTestSupport.h"
#include "vx/crypto/Aes.h"

namespace vx::crypto {
namespace {

using testing::FailsWith;
using testing::okValue;
using testing::unhex;
using testing::operator+;

// NIST SP 800-38A, appendix F: the same four plaintext blocks under each mode.
const Bytes kNistPlaintext = unhex(
    "6bc1bee22e409f96e93d7e117393172a ae2d8a571e03ac9c9eb76fac45af8e51"
    "30c81c46a35ce411e5fbc1191a0a52ef f69f2445df4f9b17ad2b417be66c3710");
const Bytes kKey128 = unhex("2b7e151628aed2a6abf7158809cf4f3c");
const Bytes kKey192 = unhex("8e73b0f7da0e6452c810f32b809079e562f8ead2522c6b7b");
const Bytes kKey256 = unhex("603deb1015ca71be2b73aef0857d77811f352c073b6108d72d9810a30914dff4");
const Bytes kCbcIv = unhex("000102030405060708090a0b0c0d0e0f");
const Bytes kCtrCounter = unhex("f0f1f2f3f4f5f6f7f8f9fafbfcfdfeff");

enum class Mode { Ecb, Cbc, Ctr };

struct NistVector {
  const char* name;
  Mode mode;
  Bytes key;
  Bytes iv;
  Bytes ciphertext;
};

const std::vector<NistVector>& nistVectors() {
  static const std::vector<NistVector> vectors = {
      {"ECB-AES128", Mode::Ecb, kKey128, {},
       unhex("3ad77bb40d7a3660a89ecaf32466ef97 f5d3d58503b9699de785895a96fdbaaf"
             "43b1cd7f598ece23881b00e3ed030688 7b0c785e27e8ad3f8223207104725dd4")},
      {"ECB-AES192", Mode::Ecb, kKey192, {},
       unhex("bd334f1d6e45f25ff712a214571fa5cc 974104846d0ad3ad7734ecb3ecee4eef"
             "ef7afd2270e2e60adce0ba2face6444e 9a4b41ba738d6c72fb16691603c18e0e")},
      {"ECB-AES256", Mode::Ecb, kKey256, {},
       unhex("f3eed1bdb5d2a03c064b5a7e3db181f8 591ccb10d410ed26dc5ba74a31362870"
             "b6ed21b99ca6f4f9f153e7b1beafed1d 23304b7a39f9f3ff067d8d8f9e24ecc7")},
      {"CBC-AES128", Mode::Cbc, kKey128, kCbcIv,
       unhex("7649abac8119b246cee98e9b12e9197d 5086cb9b507219ee95db113a917678b2"
             "73bed6b8e3c1743b7116e69e22229516 3ff1caa1681fac09120eca307586e1a7")},
      {"CBC-AES256", Mode::Cbc, kKey256, kCbcIv,
       unhex("f58c4c04d6e5f1ba779eabfb5f7bfbd6 9cfc4e967edb808d679f777bc6702c7d"
             "39f23369a9d9bacfa530e26304231461 b2eb05e2c39be9fcda6c19078c6a9d1b")},
      {"CTR-AES128", Mode::Ctr, kKey128, kCtrCounter,
       unhex("874d6191b620e3261bef6864990db6ce 9806f66b7970fdff8617187bb9fffdff"
             "5ae4df3edbd5d35e5b4f09020db03eab 1e031dda2fbe03d1792170a0f3009cee")},
      {"CTR-AES256", Mode::Ctr, kKey256, kCtrCounter,
       unhex("601ec313775789a5b7a7f504bbf3d228 f443e3ca4d62b59aca84e990cacaf5c5"
             "2b0930daa23de94ce87017ba2d84988d dfc9c58db67aada613c2dd08457941a6")},
  };
  return vectors;
}

Result<Bytes> encrypt(const NistVector& v, ByteView data, Padding padding = Padding::None) {
  switch (v.mode) {
    case Mode::Ecb: return aesEcbEncrypt(v.key, data, padding);
    case Mode::Cbc: return aesCbcEncrypt(v.key, v.iv, data, padding);
    case Mode::Ctr: return aesCtr(v.key, v.iv, data);
  }
  return Bytes{};
}

Result<Bytes> decrypt(const NistVector& v, ByteView data, Padding padding = Padding::None) {
  switch (v.mode) {
    case Mode::Ecb: return aesEcbDecrypt(v.key, data, padding);
    case Mode::Cbc: return aesCbcDecrypt(v.key, v.iv, data, padding);
    case Mode::Ctr: return aesCtr(v.key, v.iv, data);
  }
  return Bytes{};
}

TEST(AesBlockModes, PublishedVectorsBothDirections) {
  for (const auto& v : nistVectors()) {
    SCOPED_TRACE(v.name);
    EXPECT_EQ(okValue(encrypt(v, kNistPlaintext)), v.ciphertext);
    EXPECT_EQ(okValue(decrypt(v, v.ciphertext)), kNistPlaintext);
  }
}

TEST(AesBlockModes, CounterModeTakesPartialBlocks) {
  const auto& v = nistVectors()[5];  // CTR-AES128
  ByteView head = ByteView(kNistPlaintext).first(37);
  EXPECT_EQ(okValue(aesCtr(v.key, v.iv, head)), Bytes(v.ciphertext.begin(), v.ciphertext.begin() + 37));
  EXPECT_EQ(okValue(aesCtr(v.key, v.iv, {})), Bytes{});
}

TEST(AesBlockModes, Pkcs7AddsOneToSixteenBytesOfPadding) {
  // Cipher text is the plain length rounded up to a block, plus a whole
  // block when it is already a multiple of 16.
  const std::vector<std::pair<std::size_t, std::size_t>> lengths = {
      {0, 16}, {1, 16}, {15, 16}, {16, 32}, {17, 32}, {31, 32}, {32, 48}, {64, 80}};
  for (const auto& v : nistVectors()) {
    if (v.mode == Mode::Ctr) continue;
    for (auto [plain, cipher] : lengths) {
      SCOPED_TRACE(std::string(v.name) + " plain length " + std::to_string(plain));
      Bytes data(plain, 0x5a);
      Bytes ct = okValue(encrypt(v, data, Padding::Pkcs7));
      EXPECT_EQ(ct.size(), cipher);
      EXPECT_EQ(okValue(decrypt(v, ct, Padding::Pkcs7)), data);
    }
  }
}

TEST(AesBlockModes, Pkcs7PaddingBlockIsSixteenTimesSixteen) {
  for (const auto& v : nistVectors()) {
    if (v.mode == Mode::Ctr) continue;
    SCOPED_TRACE(v.name);
    Bytes padded = okValue(encrypt(v, kNistPlaintext, Padding::Pkcs7));
    ASSERT_EQ(padded.size(), kNistPlaintext.size() + 16);
    EXPECT_TRUE(std::equal(v.ciphertext.begin(), v.ciphertext.end(), padded.begin()));
    EXPECT_EQ(okValue(decrypt(v, padded, Padding::None)), kNistPlaintext + Bytes(16, 0x10));
  }
}

TEST(AesBlockModes, BadPaddingIsReportedNotReturned) {
  // A last block that decrypts to ...00 has no valid PKCS#7 padding.
  Bytes zeroBlock = okValue(aesEcbEncrypt(kKey128, Bytes(16, 0), Padding::None));
  EXPECT_THAT(aesEcbDecrypt(kKey128, zeroBlock, Padding::Pkcs7), FailsWith(CryptoErrorCode::BadPadding));
  Bytes cbcZero = okValue(aesCbcEncrypt(kKey256, kCbcIv, Bytes(32, 0), Padding::None));
  EXPECT_THAT(aesCbcDecrypt(kKey256, kCbcIv, cbcZero, Padding::Pkcs7), FailsWith(CryptoErrorCode::BadPadding));
  // The thread's context is usable again right after the failure.
  EXPECT_EQ(okValue(aesEcbDecrypt(kKey128, nistVectors()[0].ciphertext, Padding::None)), kNistPlaintext);
}

TEST(AesBlockModes, WrongKeyFailsThePaddingCheck) {
  Bytes ct = okValue(aesCbcEncrypt(kKey128, kCbcIv, bytesOf("a secret message"), Padding::Pkcs7));
  Bytes otherKey = kKey128;
  otherKey[0] ^= 1;
  EXPECT_THAT(aesCbcDecrypt(otherKey, kCbcIv, ct, Padding::Pkcs7), FailsWith(CryptoErrorCode::BadPadding));
}

TEST(AesBlockModes, ArgumentErrors) {
  const Bytes block(16, 1);
  struct Case {
    const char* name;
    Result<Bytes> result;
    CryptoErrorCode code;
  };
  const Case cases[] = {
      {"ECB empty key", aesEcbEncrypt({}, block, Padding::Pkcs7), CryptoErrorCode::InvalidKeyLength},
      {"ECB 15-byte key", aesEcbEncrypt(Bytes(15, 1), block, Padding::Pkcs7), CryptoErrorCode::InvalidKeyLength},
      {"ECB 17-byte key", aesEcbDecrypt(Bytes(17, 1), block, Padding::None), CryptoErrorCode::InvalidKeyLength},
      {"CBC 33-byte key", aesCbcEncrypt(Bytes(33, 1), kCbcIv, block, Padding::Pkcs7),
       CryptoErrorCode::InvalidKeyLength},
      {"CTR 20-byte key", aesCtr(Bytes(20, 1), kCtrCounter, block), CryptoErrorCode::InvalidKeyLength},
      {"CBC 15-byte IV", aesCbcEncrypt(kKey128, Bytes(15, 0), block, Padding::Pkcs7),
       CryptoErrorCode::InvalidIvLength},
      {"CBC no IV", aesCbcDecrypt(kKey128, {}, block, Padding::None), CryptoErrorCode::InvalidIvLength},
      {"CTR 12-byte counter", aesCtr(kKey128, Bytes(12, 0), block), CryptoErrorCode::InvalidIvLength},
      {"ECB no padding, partial block", aesEcbEncrypt(kKey128, Bytes(15, 1), Padding::None),
       CryptoErrorCode::InvalidInputLength},
      {"CBC no padding, partial block", aesCbcEncrypt(kKey128, kCbcIv, Bytes(17, 1), Padding::None),
       CryptoErrorCode::InvalidInputLength},
      {"ECB decrypt partial block", aesEcbDecrypt(kKey128, Bytes(17, 1), Padding::Pkcs7),
       CryptoErrorCode::InvalidInputLength},
      {"CBC decrypt nothing with padding", aesCbcDecrypt(kKey128, kCbcIv, {}, Padding::Pkcs7),
       CryptoErrorCode::InvalidInputLength},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_THAT(c.result, FailsWith(c.code));
  }
}

TEST(AesBlockModes, NoPaddingTakesEmptyInput) {
  EXPECT_EQ(okValue(aesEcbEncrypt(kKey128, {}, Padding::None)), Bytes{});
  EXPECT_EQ(okValue(aesCbcDecrypt(kKey128, kCbcIv, {}, Padding::None)), Bytes{});
}

TEST(AesKeys, ZeroFittedKeyPadsOrCutsVisibly) {
  EXPECT_EQ(zeroFittedKey(bytesOf("12345"), 16), Bytes({'1', '2', '3', '4', '5', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
  EXPECT_EQ(zeroFittedKey(bytesOf("abcdefghijklmnopqrst"), 16), toBytes(bytesOf("abcdefghijklmnop")));
  EXPECT_EQ(zeroFittedKey({}, 32), Bytes(32, 0));
}

TEST(AesBlockModes, ConcurrentCallersGetCorrectResults) {
  // Each thread keeps a cipher context of its own; interleaving key sizes
  // and modes in several threads must never mix state.
  constexpr int kThreads = 4;
  constexpr int kRounds = 200;
  std::vector<int> failures(kThreads, 0);
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([t, &failures] {
      for (int i = 0; i < kRounds; ++i) {
        const auto& v = nistVectors()[static_cast<std::size_t>(t + i) % nistVectors().size()];
        auto ct = encrypt(v, kNistPlaintext);
        auto pt = decrypt(v, v.ciphertext);
        if (!ct.ok() || ct.value() != v.ciphertext || !pt.ok() || pt.value() != kNistPlaintext) ++failures[t];
      }
    });
  }
  for (auto& th : threads) th.join();
  EXPECT_EQ(failures, std::vector<int>(kThreads, 0));
}

}  // namespace
}  // namespace vx::crypto
