// The session-key agreement of 3.4 and 3.5 links on fixed vectors. The
// expected bytes were computed once outside this code base, with the openssl
// command-line tool (3.0), from
//   K = "0123456789abcdef"  (hex 30313233343536373839616263646566)
//   A = "6F9619FF-8B86-D0"  (the app nonce: 16 characters of a UUID's text)
//   B = b0b1b2b3b4b5b6b7b8b9babbbcbdbebf  (the device nonce)
// as follows (ECB is the AES without IV of the frames, PKCS#7 padded):
//   AES(A, K)        openssl enc -aes-128-ecb -K $K -in A.bin
//   A' (3.5)         the first block of it: openssl enc -aes-128-ecb -K $K -nopad -in A.bin
//   HMAC(x)          openssl dgst -sha256 -mac HMAC -macopt hexkey:$K x.bin
//   AES(HMAC(B), K)  openssl enc -aes-128-ecb -K $K -in hmacB.bin
//   S (3.4)          openssl enc -aes-128-ecb -K $K -nopad on A xor B
//   S (3.5)          the GCM ciphertext of X = A' xor B under nonce A'[0..11]
//                    is X xor AES_K(A'[0..11] || 00000002) (GCM counts its
//                    CTR stream from block 2), so:
//                    openssl enc -aes-128-ctr -K $K -iv <A'[0..11]>00000002 on X
//                    (cross-checked with an AES-GCM library: same 16 bytes).
// So a fault in the kit's arithmetic, or in the crypto layer under it, that
// both ends of the tests would share shows here.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "KavoSmartSocketChannelKit/KavoSmartSocketSessionKey.h"
#include "LanTestSupport.h"

namespace lan_test {
namespace {

struct SessionKeyVector {
  const char* lpv;
  bool gcm;
  const char* startPayload;  // command 3: AES(A, K)
  const char* aPrime;        // A as both sides use it
  const char* deviceProof;   // HMAC_K(A'), what command 4 must carry after B
  const char* finish;        // command 5's payload: AES(HMAC_K(B), K) in 3.4, HMAC_K(B) in 3.5
  const char* sessionKey;    // S
};

const vx::Bytes kVectorKey = bytesOf("0123456789abcdef");
const vx::Bytes kVectorA = bytesOf("6F9619FF-8B86-D0");
const vx::Bytes kVectorB = fromHex("b0b1b2b3b4b5b6b7b8b9babbbcbdbebf");
constexpr const char* kVectorStart = "7526ae2170268062ffdae930e88e071a377222e061a924c591cd9c27ea163ed4";
constexpr const char* kVectorHmacB = "774702313b2da446dfde48698fda2fe7e180e88e8df7d615442a3dcec9b929aa";

const std::vector<SessionKeyVector>& sessionKeyVectors() {
  static const std::vector<SessionKeyVector> vectors = {
      {"3.4", false, kVectorStart, "36463936313946462d384238362d4430",
       "fa2f54b9360a237677518f751317f3bd990664c5dc2508158ff8e2a1704d647e",
       "645e9a3e7f19734a2932372e0ceb0d1e4e2199e497b605b6e9486095f2021440377222e061a924c591cd9c27ea163ed4",
       "dce4e6b8c2ca2606d16059c1fe27501f"},
      {"3.5", true, kVectorStart, "7526ae2170268062ffdae930e88e071a",
       "9a2fc6aa5fa3c7894e64ea99eaaaa42d64fc2c4f0d5308cf70ad35918a40bba5", kVectorHmacB,
       "f044dafd38957902728c3dbde3f26e49"},
  };
  return vectors;
}

TEST(LanSessionKey, EveryStepMatchesTheFixedVectorsOfItsVersion) {
  for (const auto& v : sessionKeyVectors()) {
    SCOPED_TRACE(v.lpv);
    // The start message is the same AES(A, K) in both versions; only the envelope differs.
    const auto start = KavoSmartSocketSessionKey::encryptedNonce(kVectorA, kVectorKey);
    ASSERT_TRUE(start.has_value());
    EXPECT_EQ(hexOf(*start), v.startPayload);

    const auto aPrime = KavoSmartSocketSessionKey::sharedNonce(kVectorA, kVectorKey, v.gcm);
    ASSERT_TRUE(aPrime.has_value());
    EXPECT_EQ(hexOf(*aPrime), v.aPrime);
    EXPECT_EQ(hexOf(KavoSmartSocketSessionKey::proof(*aPrime, kVectorKey)), v.deviceProof);

    // What the channel sends as command 5, built as the channel builds it.
    const vx::Bytes macB = KavoSmartSocketSessionKey::proof(kVectorB, kVectorKey);
    EXPECT_EQ(hexOf(macB), kVectorHmacB);
    EXPECT_EQ(hexOf(v.gcm ? macB : aes(kVectorKey, macB)), v.finish);

    const auto s = KavoSmartSocketSessionKey::derive(*aPrime, kVectorB, kVectorKey, v.gcm);
    ASSERT_TRUE(s.has_value());
    EXPECT_EQ(hexOf(*s), v.sessionKey);
  }
}

// Wrong lengths give no key rather than a key of the wrong size or one read
// past the end of a short buffer.
TEST(LanSessionKey, InputsOfTheWrongLengthGiveNothing) {
  const vx::Bytes shortNonce(15, 0x11);
  const vx::Bytes longNonce(17, 0x11);
  for (const bool gcm : {false, true}) {
    SCOPED_TRACE(gcm ? "3.5" : "3.4");
    EXPECT_FALSE(KavoSmartSocketSessionKey::sharedNonce(shortNonce, kVectorKey, gcm).has_value());
    EXPECT_FALSE(KavoSmartSocketSessionKey::derive(shortNonce, kVectorB, kVectorKey, gcm).has_value());
    EXPECT_FALSE(KavoSmartSocketSessionKey::derive(kVectorA, longNonce, kVectorKey, gcm).has_value());
    EXPECT_FALSE(KavoSmartSocketSessionKey::derive(kVectorA, kVectorB, bytesOf("short-key"), gcm).has_value());
  }
  EXPECT_FALSE(KavoSmartSocketSessionKey::encryptedNonce(shortNonce, kVectorKey).has_value());
  EXPECT_FALSE(KavoSmartSocketSessionKey::encryptedNonce(kVectorA, bytesOf("short-key")).has_value());
}

// Each agreement starts from its own nonce: a recorded answer of an earlier
// agreement cannot prove the key again.
TEST(LanSessionKey, NoncesAreFreshAndFullLength) {
  const vx::Bytes first = KavoSmartSocketSessionKey::newNonce();
  const vx::Bytes second = KavoSmartSocketSessionKey::newNonce();
  EXPECT_EQ(first.size(), KavoSmartSocketSessionKey::kNonceLength);
  EXPECT_EQ(second.size(), KavoSmartSocketSessionKey::kNonceLength);
  EXPECT_NE(first, second);
}

}  // namespace
}  // namespace lan_test
