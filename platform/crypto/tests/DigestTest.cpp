#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CryptoTestSupport.h"
#include "vx/crypto/Digest.h"

namespace vx::crypto {
namespace {

using testing::okValue;
using testing::unhex;

struct DigestVector {
  DigestAlgorithm algorithm;
  std::string message;
  const char* digest;
};

const std::vector<DigestVector>& digestVectors() {
  static const std::vector<DigestVector> v = {
      // RFC 1321 test suite.
      {DigestAlgorithm::Md5, "", "d41d8cd98f00b204e9800998ecf8427e"},
      {DigestAlgorithm::Md5, "a", "0cc175b9c0f1b6a831c399e269772661"},
      {DigestAlgorithm::Md5, "abc", "900150983cd24fb0d6963f7d28e17f72"},
      {DigestAlgorithm::Md5, "message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
      {DigestAlgorithm::Md5, "abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
      {DigestAlgorithm::Md5, "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789",
       "d174ab98d277d9f5a5611c2c9f419d9f"},
      {DigestAlgorithm::Md5, "12345678901234567890123456789012345678901234567890123456789012345678901234567890",
       "57edf4a22be3c955ac49da2e2107b67a"},
      // FIPS 180 examples: one block and two blocks.
      {DigestAlgorithm::Sha1, "abc", "a9993e364706816aba3e25717850c26c9cd0d89d"},
      {DigestAlgorithm::Sha1, "abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
       "84983e441c3bd26ebaae4aa1f95129e5e54670f1"},
      {DigestAlgorithm::Sha224, "abc", "23097d223405d8228642a477bda255b32aadbce4bda0b3f7e36c9da7"},
      {DigestAlgorithm::Sha256, "abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
      {DigestAlgorithm::Sha256, "abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
       "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
      {DigestAlgorithm::Sha256, "", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
      {DigestAlgorithm::Sha384, "abc",
       "cb00753f45a35e8bb5a03d699ac65007272c32ab0eded1631a8b605a43ff5bed8086072ba1e7cc2358baeca134c825a7"},
      {DigestAlgorithm::Sha512, "abc",
       "ddaf35a193617abacc417349ae20413112e6fa4e89a97ea20a9eeee64b55d39a"
       "2192992a274fc1a836ba3c23a3feebbd454d4423643ce80e2a9ac94fa54ca49f"},
  };
  return v;
}

TEST(Digests, PublishedVectors) {
  for (const auto& v : digestVectors()) {
    SCOPED_TRACE(v.message + " / " + std::to_string(static_cast<int>(v.algorithm)));
    Bytes d = okValue(digest(v.algorithm, bytesOf(v.message)));
    EXPECT_EQ(hexEncode(d), v.digest);
    EXPECT_EQ(d.size(), digestLength(v.algorithm));
  }
  EXPECT_EQ(hexEncode(okValue(md5(bytesOf("abc")))), "900150983cd24fb0d6963f7d28e17f72");
  EXPECT_EQ(hexEncode(okValue(sha1(bytesOf("abc")))), "a9993e364706816aba3e25717850c26c9cd0d89d");
}

TEST(Digests, IncrementalEqualsOneShotAndRestartsAfterFinish) {
  for (const auto& v : digestVectors()) {
    SCOPED_TRACE(v.message);
    auto created = Digest::create(v.algorithm);
    ASSERT_TRUE(created.ok());
    Digest d = std::move(created).value();
    // Uneven pieces, including an empty one.
    const std::size_t cut = v.message.size() / 3;
    d.update(bytesOf(std::string_view(v.message).substr(0, cut)))
        .update({})
        .update(bytesOf(std::string_view(v.message).substr(cut)));
    EXPECT_EQ(hexEncode(okValue(d.finish())), v.digest);
    d.update(bytesOf(v.message));
    EXPECT_EQ(hexEncode(okValue(d.finish())), v.digest);
  }
}

struct HmacVector {
  const char* name;
  DigestAlgorithm algorithm;
  Bytes key;
  Bytes data;
  const char* mac;  // may be a prefix of the full MAC (truncated test case)
};

Bytes text(std::string_view s) { return toBytes(bytesOf(s)); }

const std::vector<HmacVector>& hmacVectors() {
  static const std::vector<HmacVector> v = {
      // RFC 4231.
      {"4231 case 1", DigestAlgorithm::Sha256, Bytes(20, 0x0b), text("Hi There"),
       "b0344c61d8db38535ca8afceaf0bf12b881dc200c9833da726e9376c2e32cff7"},
      {"4231 case 2", DigestAlgorithm::Sha256, text("Jefe"), text("what do ya want for nothing?"),
       "5bdcc146bf60754e6a042426089575c75a003f089d2739839dec58b964ec3843"},
      {"4231 case 3", DigestAlgorithm::Sha256, Bytes(20, 0xaa), Bytes(50, 0xdd),
       "773ea91e36800e46854db8ebd09181a72959098b3ef8c122d9635514ced565fe"},
      {"4231 case 4", DigestAlgorithm::Sha256, unhex("0102030405060708090a0b0c0d0e0f10111213141516171819"),
       Bytes(50, 0xcd), "82558a389a443c0ea4cc819899f2083a85f0faa3e578f8077a2e3ff46729665b"},
      {"4231 case 5 (truncated)", DigestAlgorithm::Sha256, Bytes(20, 0x0c), text("Test With Truncation"),
       "a3b6167473100ee06e0c796c2955552b"},
      {"4231 case 6", DigestAlgorithm::Sha256, Bytes(131, 0xaa),
       text("Test Using Larger Than Block-Size Key - Hash Key First"),
       "60e431591ee0b67f0d8a26aacbf5b77f8e0bc6213728c5140546040f0ee37f54"},
      {"4231 case 7", DigestAlgorithm::Sha256, Bytes(131, 0xaa),
       text("This is a test using a larger than block-size key and a larger than block-size data. The key needs "
            "to be hashed before being used by the HMAC algorithm."),
       "9b09ffa71b942fcb27635fbcd5b0e944bfdc63644f0713938a7f51535c3a35e2"},
      // RFC 2202.
      {"2202 MD5 case 1", DigestAlgorithm::Md5, Bytes(16, 0x0b), text("Hi There"), "9294727a3638bb1c13f48ef8158bfc9d"},
      {"2202 MD5 case 2", DigestAlgorithm::Md5, text("Jefe"), text("what do ya want for nothing?"),
       "750c783e6ab0b503eaa86e310a5db738"},
      {"2202 SHA-1 case 1", DigestAlgorithm::Sha1, Bytes(20, 0x0b), text("Hi There"),
       "b617318655057264e28bc0b6fb378c8ef146be00"},
      {"2202 SHA-1 case 2", DigestAlgorithm::Sha1, text("Jefe"), text("what do ya want for nothing?"),
       "effcdf6ae5eb2fa2d27416d5f184df9c259a7c79"},
      // An empty key is a key of its own, not "the previous key".
      {"empty key and data", DigestAlgorithm::Sha256, {}, {},
       "b613679a0814d9ec772f95d778c35fc5ff1697c493715653c6c712144292c5ad"},
  };
  return v;
}

TEST(Hmacs, PublishedVectors) {
  // Run twice so that every case also follows another key on the same
  // per-thread context.
  for (int round = 0; round < 2; ++round) {
    for (const auto& v : hmacVectors()) {
      SCOPED_TRACE(v.name);
      Bytes mac = okValue(hmac(v.algorithm, v.key, v.data));
      EXPECT_EQ(mac.size(), digestLength(v.algorithm));
      EXPECT_EQ(hexEncode(mac).substr(0, std::string(v.mac).size()), v.mac);
    }
  }
  EXPECT_EQ(hexEncode(okValue(hmacSha256(hmacVectors()[1].key, hmacVectors()[1].data))), hmacVectors()[1].mac);
}

TEST(Hmacs, IncrementalEqualsOneShotAndKeepsItsKey) {
  for (const auto& v : hmacVectors()) {
    SCOPED_TRACE(v.name);
    auto created = Hmac::create(v.algorithm, v.key);
    ASSERT_TRUE(created.ok());
    Hmac h = std::move(created).value();
    const std::size_t cut = v.data.size() / 2;
    h.update(ByteView(v.data).first(cut)).update(ByteView(v.data).subspan(cut));
    Bytes first = okValue(h.finish());
    EXPECT_EQ(hexEncode(first).substr(0, std::string(v.mac).size()), v.mac);
    // A one-shot call with another key in between must not affect it.
    (void)hmac(v.algorithm, bytesOf("other key"), v.data);
    h.update(v.data);
    EXPECT_EQ(okValue(h.finish()), first);
  }
}

TEST(Digests, OtherLengthsOfTheTable) {
  for (auto [algorithm, length] : std::vector<std::pair<DigestAlgorithm, std::size_t>>{
           {DigestAlgorithm::Sha224, 28}, {DigestAlgorithm::Sha384, 48}, {DigestAlgorithm::Sha512, 64}}) {
    EXPECT_EQ(okValue(hmac(algorithm, bytesOf("k"), bytesOf("m"))).size(), length);
  }
}

}  // namespace
}  // namespace vx::crypto
