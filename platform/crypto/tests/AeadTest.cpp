#include <gtest/gtest.h>

#include <vector>

#include "CryptoTestSupport.h"
#include "vx/crypto/Aes.h"

namespace vx::crypto {
namespace {

using testing::FailsWith;
using testing::okValue;
using testing::unhex;
using testing::operator+;

enum class Aead { Gcm, Ccm };

Result<Bytes> seal(Aead mode, ByteView key, ByteView nonce, ByteView plaintext, ByteView aad, std::size_t tagLength) {
  return mode == Aead::Gcm ? aesGcmEncrypt(key, nonce, plaintext, aad, tagLength)
                           : aesCcmEncrypt(key, nonce, plaintext, aad, tagLength);
}

Result<Bytes> open(Aead mode, ByteView key, ByteView nonce, ByteView sealed, ByteView aad, std::size_t tagLength) {
  return mode == Aead::Gcm ? aesGcmDecrypt(key, nonce, sealed, aad, tagLength)
                           : aesCcmDecrypt(key, nonce, sealed, aad, tagLength);
}

struct AeadVector {
  const char* name;
  Aead mode;
  Bytes key;
  Bytes nonce;
  Bytes aad;
  Bytes plaintext;
  Bytes sealed;  // ciphertext followed by the tag
  std::size_t tagLength;
};

// The 60-byte plaintext of the GCM test cases 4 to 6 and 16 is the 64-byte
// one without its last four bytes.
const Bytes kGcmPlain64 = unhex(
    "d9313225f88406e5a55909c5aff5269a 86a7a9531534f7da2e4c303d8a318a72"
    "1c3c0c95956809532fcf0e2449a6b525 b16aedf5aa0de657ba637b391aafd255");
const Bytes kGcmPlain60(kGcmPlain64.begin(), kGcmPlain64.end() - 4);
const Bytes kGcmAad = unhex("feedfacedeadbeeffeedfacedeadbeefabaddad2");
const Bytes kGcmKey128 = unhex("feffe9928665731c6d6a8f9467308308");
const Bytes kGcmKey256 = kGcmKey128 + kGcmKey128;
const Bytes kGcmNonce = unhex("cafebabefacedbaddecaf888");

// SP 800-38C appendix C, example 4: 65536 bytes of AAD counting 00..ff.
Bytes ccmExample4Aad() {
  Bytes aad(65536);
  for (std::size_t i = 0; i < aad.size(); ++i) aad[i] = static_cast<std::uint8_t>(i);
  return aad;
}

const std::vector<AeadVector>& vectors() {
  static const std::vector<AeadVector> v = {
      // The GCM specification's test cases (McGrew and Viega).
      {"GCM case 1", Aead::Gcm, Bytes(16, 0), Bytes(12, 0), {}, {}, unhex("58e2fccefa7e3061367f1d57a4e7455a"), 16},
      {"GCM case 2", Aead::Gcm, Bytes(16, 0), Bytes(12, 0), {}, Bytes(16, 0),
       unhex("0388dace60b6a392f328c2b971b2fe78 ab6e47d42cec13bdf53a67b21257bddf"), 16},
      {"GCM case 3", Aead::Gcm, kGcmKey128, kGcmNonce, {}, kGcmPlain64,
       unhex("42831ec2217774244b7221b784d0d49c e3aa212f2c02a4e035c17e2329aca12e"
             "21d514b25466931c7d8f6a5aac84aa05 1ba30b396a0aac973d58e091473f5985"
             "4d5c2af327cd64a62cf35abd2ba6fab4"),
       16},
      {"GCM case 4", Aead::Gcm, kGcmKey128, kGcmNonce, kGcmAad, kGcmPlain60,
       unhex("42831ec2217774244b7221b784d0d49c e3aa212f2c02a4e035c17e2329aca12e"
             "21d514b25466931c7d8f6a5aac84aa05 1ba30b396a0aac973d58e091"
             "5bc94fbc3221a5db94fae95ae7121a47"),
       16},
      {"GCM case 5 (8-byte nonce)", Aead::Gcm, kGcmKey128, unhex("cafebabefacedbad"), kGcmAad, kGcmPlain60,
       unhex("61353b4c2806934a777ff51fa22a4755 699b2a714fcdc6f83766e5f97b6c7423"
             "73806900e49f24b22b097544d4896b42 4989b5e1ebac0f07c23f4598"
             "3612d2e79e3b0785561be14aaca2fccb"),
       16},
      {"GCM case 6 (60-byte nonce)", Aead::Gcm, kGcmKey128,
       unhex("9313225df88406e555909c5aff5269aa 6a7a9538534f7da1e4c303d2a318a728"
             "c3c0c95156809539fcf0e2429a6b5254 16aedbf5a0de6a57a637b39b"),
       kGcmAad, kGcmPlain60,
       unhex("8ce24998625615b603a033aca13fb894 be9112a5c3a211a8ba262a3cca7e2ca7"
             "01e4a9a4fba43c90ccdcb281d48c7c6f d62875d2aca417034c34aee5"
             "619cc5aefffe0bfa462af43c1699d050"),
       16},
      {"GCM case 4, 12-byte tag", Aead::Gcm, kGcmKey128, kGcmNonce, kGcmAad, kGcmPlain60,
       unhex("42831ec2217774244b7221b784d0d49c e3aa212f2c02a4e035c17e2329aca12e"
             "21d514b25466931c7d8f6a5aac84aa05 1ba30b396a0aac973d58e091"
             "5bc94fbc3221a5db94fae95a"),
       12},
      {"GCM case 13", Aead::Gcm, Bytes(32, 0), Bytes(12, 0), {}, {}, unhex("530f8afbc74536b9a963b4f1c4cb738b"), 16},
      {"GCM case 14", Aead::Gcm, Bytes(32, 0), Bytes(12, 0), {}, Bytes(16, 0),
       unhex("cea7403d4d606b6e074ec5d3baf39d18 d0d1c8a799996bf0265b98b5d48ab919"), 16},
      {"GCM case 15", Aead::Gcm, kGcmKey256, kGcmNonce, {}, kGcmPlain64,
       unhex("522dc1f099567d07f47f37a32a84427d 643a8cdcbfe5c0c97598a2bd2555d1aa"
             "8cb08e48590dbb3da7b08b1056828838 c5f61e6393ba7a0abcc9f662898015ad"
             "b094dac5d93471bdec1a502270e3cc6c"),
       16},
      {"GCM case 16", Aead::Gcm, kGcmKey256, kGcmNonce, kGcmAad, kGcmPlain60,
       unhex("522dc1f099567d07f47f37a32a84427d 643a8cdcbfe5c0c97598a2bd2555d1aa"
             "8cb08e48590dbb3da7b08b1056828838 c5f61e6393ba7a0abcc9f662"
             "76fc6ece0f4e1768cddf8853bb2d551b"),
       16},
      // NIST SP 800-38C appendix C.
      {"CCM example 1", Aead::Ccm, unhex("404142434445464748494a4b4c4d4e4f"), unhex("10111213141516"),
       unhex("0001020304050607"), unhex("20212223"), unhex("7162015b 4dac255d"), 4},
      {"CCM example 2", Aead::Ccm, unhex("404142434445464748494a4b4c4d4e4f"), unhex("1011121314151617"),
       unhex("000102030405060708090a0b0c0d0e0f"), unhex("202122232425262728292a2b2c2d2e2f"),
       unhex("d2a1f0e051ea5f62081a7792073d593d 1fc64fbfaccd"), 6},
      {"CCM example 3", Aead::Ccm, unhex("404142434445464748494a4b4c4d4e4f"), unhex("101112131415161718191a1b"),
       unhex("000102030405060708090a0b0c0d0e0f10111213"),
       unhex("202122232425262728292a2b2c2d2e2f3031323334353637"),
       unhex("e3b201a9f5b71a7a9b1ceaeccd97e70b6176aad9a4428aa5 484392fbc1b09951"), 8},
      {"CCM example 4", Aead::Ccm, unhex("404142434445464748494a4b4c4d4e4f"), unhex("101112131415161718191a1b1c"),
       ccmExample4Aad(), unhex("202122232425262728292a2b2c2d2e2f303132333435363738393a3b3c3d3e3f"),
       unhex("69915dad1e84c6376a68c2967e4dab615ae0fd1faec44cc484828529463ccf72"
             "b4ac6bec93e8598e7f0dadbcea5b"),
       14},
  };
  return v;
}

TEST(AesAead, PublishedVectorsBothDirections) {
  for (const auto& v : vectors()) {
    SCOPED_TRACE(v.name);
    EXPECT_EQ(okValue(seal(v.mode, v.key, v.nonce, v.plaintext, v.aad, v.tagLength)), v.sealed);
    EXPECT_EQ(okValue(open(v.mode, v.key, v.nonce, v.sealed, v.aad, v.tagLength)), v.plaintext);
  }
}

TEST(AesAead, AnyAlterationFailsAuthentication) {
  for (const auto& v : vectors()) {
    SCOPED_TRACE(v.name);
    auto flipped = [](Bytes b, std::size_t at) {
      b[at] ^= 0x01;
      return b;
    };
    // First byte (ciphertext, or tag when there is no ciphertext) and last byte (tag).
    EXPECT_THAT(open(v.mode, v.key, v.nonce, flipped(v.sealed, 0), v.aad, v.tagLength),
                FailsWith(CryptoErrorCode::AuthenticationFailed));
    EXPECT_THAT(open(v.mode, v.key, v.nonce, flipped(v.sealed, v.sealed.size() - 1), v.aad, v.tagLength),
                FailsWith(CryptoErrorCode::AuthenticationFailed));
    EXPECT_THAT(open(v.mode, v.key, flipped(v.nonce, 0), v.sealed, v.aad, v.tagLength),
                FailsWith(CryptoErrorCode::AuthenticationFailed));
    EXPECT_THAT(open(v.mode, flipped(v.key, 0), v.nonce, v.sealed, v.aad, v.tagLength),
                FailsWith(CryptoErrorCode::AuthenticationFailed));
    const Bytes otherAad = v.aad.empty() ? Bytes{0} : flipped(v.aad, v.aad.size() - 1);
    EXPECT_THAT(open(v.mode, v.key, v.nonce, v.sealed, otherAad, v.tagLength),
                FailsWith(CryptoErrorCode::AuthenticationFailed));
  }
}

TEST(AesAead, TagLengthsRoundTrip) {
  const Bytes key(16, 7);
  const Bytes message = toBytes(bytesOf("frame payload"));
  const std::vector<std::pair<Aead, std::vector<std::size_t>>> lengths = {
      {Aead::Gcm, {4, 8, 12, 13, 14, 15, 16}}, {Aead::Ccm, {4, 6, 8, 10, 12, 14, 16}}};
  for (const auto& [mode, tags] : lengths) {
    for (std::size_t tag : tags) {
      SCOPED_TRACE(std::string(mode == Aead::Gcm ? "GCM" : "CCM") + " tag " + std::to_string(tag));
      const Bytes nonce(12, 3);
      Bytes sealed = okValue(seal(mode, key, nonce, message, {}, tag));
      EXPECT_EQ(sealed.size(), message.size() + tag);
      EXPECT_EQ(okValue(open(mode, key, nonce, sealed, {}, tag)), message);
    }
  }
}

TEST(AesAead, GcmShortTagIsPrefixOfFullTag) {
  const auto& full = vectors()[3];  // case 4
  Bytes short8 = okValue(aesGcmEncrypt(full.key, full.nonce, full.plaintext, full.aad, 8));
  EXPECT_EQ(short8, Bytes(full.sealed.begin(), full.sealed.end() - 8));
}

// CCM of an empty message is the CBC-MAC of the first block B0 masked with the
// encryption of counter block A0 (SP 800-38C), computed here from the block cipher.
TEST(AesAead, CcmEmptyMessageMatchesTheDefinition) {
  const Bytes key = unhex("404142434445464748494a4b4c4d4e4f");
  const Bytes nonce = unhex("10111213141516171819 1a1b1c");  // 13 bytes: 2-byte length field
  constexpr std::size_t kTag = 8;
  Bytes b0 = Bytes{static_cast<std::uint8_t>(8 * ((kTag - 2) / 2) + 1)} + nonce + Bytes{0, 0};
  Bytes a0 = Bytes{1} + nonce + Bytes{0, 0};
  Bytes t = okValue(aesEcbEncrypt(key, b0, Padding::None));
  Bytes s0 = okValue(aesEcbEncrypt(key, a0, Padding::None));
  Bytes expected(kTag);
  for (std::size_t i = 0; i < kTag; ++i) expected[i] = t[i] ^ s0[i];

  Bytes sealed = okValue(aesCcmEncrypt(key, nonce, {}, {}, kTag));
  EXPECT_EQ(sealed, expected);
  EXPECT_EQ(okValue(aesCcmDecrypt(key, nonce, sealed, {}, kTag)), Bytes{});
  sealed[0] ^= 1;
  EXPECT_THAT(aesCcmDecrypt(key, nonce, sealed, {}, kTag), FailsWith(CryptoErrorCode::AuthenticationFailed));
}

TEST(AesAead, FailureLeavesTheNextOperationIntact) {
  // A forged frame must not disturb the frames that follow on the same thread.
  const auto& v = vectors()[3];
  Bytes forged = v.sealed;
  forged.back() ^= 0x80;
  for (int i = 0; i < 3; ++i) {
    EXPECT_THAT(aesGcmDecrypt(v.key, v.nonce, forged, v.aad), FailsWith(CryptoErrorCode::AuthenticationFailed));
    EXPECT_EQ(okValue(aesGcmDecrypt(v.key, v.nonce, v.sealed, v.aad)), v.plaintext);
    EXPECT_EQ(okValue(aesGcmEncrypt(v.key, v.nonce, v.plaintext, v.aad, 12)),
              Bytes(v.sealed.begin(), v.sealed.end() - 4));
  }
}

TEST(AesAead, ArgumentErrors) {
  const Bytes key(16, 1);
  const Bytes data(20, 2);
  struct Case {
    const char* name;
    Result<Bytes> result;
    CryptoErrorCode code;
  };
  const Case cases[] = {
      {"GCM 17-byte key", aesGcmEncrypt(Bytes(17, 1), Bytes(12, 0), data), CryptoErrorCode::InvalidKeyLength},
      {"GCM empty nonce", aesGcmEncrypt(key, {}, data), CryptoErrorCode::InvalidIvLength},
      {"GCM 129-byte nonce", aesGcmDecrypt(key, Bytes(129, 0), data), CryptoErrorCode::InvalidIvLength},
      {"GCM 3-byte tag", aesGcmEncrypt(key, Bytes(12, 0), data, {}, 3), CryptoErrorCode::InvalidTagLength},
      {"GCM 10-byte tag", aesGcmEncrypt(key, Bytes(12, 0), data, {}, 10), CryptoErrorCode::InvalidTagLength},
      {"GCM 17-byte tag", aesGcmDecrypt(key, Bytes(12, 0), data, {}, 17), CryptoErrorCode::InvalidTagLength},
      {"GCM input shorter than tag", aesGcmDecrypt(key, Bytes(12, 0), Bytes(15, 0)),
       CryptoErrorCode::InvalidInputLength},
      {"CCM 31-byte key", aesCcmEncrypt(Bytes(31, 1), Bytes(13, 0), data, {}, 8), CryptoErrorCode::InvalidKeyLength},
      {"CCM 6-byte nonce", aesCcmEncrypt(key, Bytes(6, 0), data, {}, 8), CryptoErrorCode::InvalidIvLength},
      {"CCM 14-byte nonce", aesCcmDecrypt(key, Bytes(14, 0), data, {}, 8), CryptoErrorCode::InvalidIvLength},
      {"CCM odd tag", aesCcmEncrypt(key, Bytes(13, 0), data, {}, 5), CryptoErrorCode::InvalidTagLength},
      {"CCM 2-byte tag", aesCcmEncrypt(key, Bytes(13, 0), data, {}, 2), CryptoErrorCode::InvalidTagLength},
      {"CCM 18-byte tag", aesCcmDecrypt(key, Bytes(13, 0), data, {}, 18), CryptoErrorCode::InvalidTagLength},
      {"CCM input shorter than tag", aesCcmDecrypt(key, Bytes(13, 0), Bytes(7, 0), {}, 8),
       CryptoErrorCode::InvalidInputLength},
      {"CCM message too long for a 13-byte nonce", aesCcmEncrypt(key, Bytes(13, 0), Bytes(65536, 0), {}, 8),
       CryptoErrorCode::InvalidInputLength},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_THAT(c.result, FailsWith(c.code));
  }
  // The largest message a 13-byte nonce allows.
  EXPECT_TRUE(aesCcmEncrypt(key, Bytes(13, 0), Bytes(65535, 0), {}, 8).ok());
}

TEST(AesCmac, PublishedVectors) {
  // RFC 4493 (AES-128) and SP 800-38B appendix D (AES-256), over prefixes of
  // the SP 800-38A plaintext.
  const Bytes message = unhex(
      "6bc1bee22e409f96e93d7e117393172a ae2d8a571e03ac9c9eb76fac45af8e51"
      "30c81c46a35ce411e5fbc1191a0a52ef f69f2445df4f9b17ad2b417be66c3710");
  const Bytes key128 = unhex("2b7e151628aed2a6abf7158809cf4f3c");
  const Bytes key256 = unhex("603deb1015ca71be2b73aef0857d77811f352c073b6108d72d9810a30914dff4");
  struct Case {
    const Bytes& key;
    std::size_t length;
    const char* mac;
  };
  const Case cases[] = {
      {key128, 0, "bb1d6929e95937287fa37d129b756746"},  {key128, 16, "070a16b46b4d4144f79bdd9dd04a287c"},
      {key128, 40, "dfa66747de9ae63030ca32611497c827"}, {key128, 64, "51f0bebf7e3b9d92fc49741779363cfe"},
      {key256, 0, "028962f61b7bf89efc6b551f4667d983"},  {key256, 16, "28a7023f452e8f82bd4bf28d8c37c35c"},
      {key256, 40, "aaf3d8f1de5640c232f5b169b9c911e6"}, {key256, 64, "e1992190549f6ed5696a2c056c315410"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("key " + std::to_string(c.key.size()) + " length " + std::to_string(c.length));
    EXPECT_EQ(hexEncode(okValue(aesCmac(c.key, ByteView(message).first(c.length)))), c.mac);
  }
  EXPECT_THAT(aesCmac(Bytes(15, 0), message), FailsWith(CryptoErrorCode::InvalidKeyLength));
}

}  // namespace
}  // namespace vx::crypto
