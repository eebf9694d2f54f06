#include <gtest/gtest.h>

#include <vector>

#include "CryptoTestSupport.h"
#include "vx/crypto/P256.h"

namespace vx::crypto {
namespace {

using testing::FailsWith;
using testing::okValue;
using testing::unhex;
using testing::operator+;

// RFC 5903, section 8.1: ECDH on the 256-bit random curve.
const Bytes kInitiatorScalar = unhex("C88F01F510D9AC3F70A292DAA2316DE544E9AAB8AFE84049C62A9C57862D1433");
const Bytes kInitiatorPublic = unhex(
    "DAD0B65394221CF9B051E1FECA5787D098DFE637FC90B9EF945D0C3772581180"
    "5271A0461CDB8252D61F1C456FA3E59AB1F45B33ACCF5F58389E0577B8990BB3");
const Bytes kResponderScalar = unhex("C6EF9C5D78AE012A011164ACB397CE2088685D8F06BF9BE0B283AB46476BEE53");
const Bytes kResponderPublic = unhex(
    "D12DFB5289C8D4F81208B70270398C342296970A0BCCB74C736FC7554494BF63"
    "56FBF3CA366CC23E8157854C13C58D6AAC23F046ADA30F8353E74F33039872AB");
const Bytes kSharedX = unhex("D6840F6B42F6EDAFD13116E0E12565202FEF8E9ECE7DCE03812464D04B9442DE");

TEST(P256, PublishedKeyAgreement) {
  auto initiator = P256PrivateKey::fromScalar(kInitiatorScalar);
  auto responder = P256PrivateKey::fromScalar(kResponderScalar);
  ASSERT_TRUE(initiator.ok() && responder.ok());
  EXPECT_EQ(initiator.value().publicKey().toRaw(), kInitiatorPublic);
  EXPECT_EQ(responder.value().publicKey().toX962(), Bytes{0x04} + kResponderPublic);

  auto peer = P256PublicKey::fromRaw(kResponderPublic);
  ASSERT_TRUE(peer.ok());
  EXPECT_EQ(okValue(initiator.value().sharedSecret(peer.value())), kSharedX);
  EXPECT_EQ(okValue(responder.value().sharedSecret(initiator.value().publicKey())), kSharedX);
}

TEST(P256, GeneratedPairsAgreeAndDifferFromOthers) {
  auto a = P256PrivateKey::generate();
  auto b = P256PrivateKey::generate();
  auto c = P256PrivateKey::generate();
  ASSERT_TRUE(a.ok() && b.ok() && c.ok());
  // The public key goes through its wire form, as it does between phone and device.
  auto bSeenByA = P256PublicKey::fromX962(b.value().publicKey().toX962());
  auto aSeenByB = P256PublicKey::fromRaw(a.value().publicKey().toRaw());
  ASSERT_TRUE(bSeenByA.ok() && aSeenByB.ok());
  Bytes ab = okValue(a.value().sharedSecret(bSeenByA.value()));
  EXPECT_EQ(ab.size(), kP256SharedSecretLength);
  EXPECT_EQ(ab, okValue(b.value().sharedSecret(aSeenByB.value())));
  EXPECT_NE(ab, okValue(c.value().sharedSecret(bSeenByA.value())));
  EXPECT_NE(a.value().publicKey().toRaw(), b.value().publicKey().toRaw());
}

TEST(P256, ExportForms) {
  auto key = P256PrivateKey::fromScalar(kInitiatorScalar);
  ASSERT_TRUE(key.ok());
  Bytes x962 = key.value().publicKey().toX962();
  ASSERT_EQ(x962.size(), kP256X962Length);
  EXPECT_EQ(x962[0], 0x04);
  EXPECT_EQ(Bytes(x962.begin() + 1, x962.end()), key.value().publicKey().toRaw());
}

TEST(P256, RejectsInvalidPoints) {
  // The field prime p; a coordinate equal to it is out of range.
  const Bytes p = unhex("FFFFFFFF00000001000000000000000000000000FFFFFFFFFFFFFFFFFFFFFFFF");
  Bytes offCurve = kInitiatorPublic;
  offCurve.back() ^= 0x01;
  Bytes xPlusP = kInitiatorPublic;  // x + p does not fit, so use x = p with the original y
  std::copy(p.begin(), p.end(), xPlusP.begin());
  struct Case {
    const char* name;
    Result<P256PublicKey> result;
    CryptoErrorCode code;
  };
  const Case cases[] = {
      {"empty", P256PublicKey::fromX962({}), CryptoErrorCode::InvalidKeyLength},
      {"point at infinity", P256PublicKey::fromX962(Bytes{0x00}), CryptoErrorCode::InvalidKeyLength},
      {"compressed", P256PublicKey::fromX962(Bytes{0x02} + Bytes(kInitiatorPublic.begin(), kInitiatorPublic.begin() + 32)),
       CryptoErrorCode::InvalidKeyLength},
      {"raw given as X9.62", P256PublicKey::fromX962(Bytes{0x04} + Bytes(kInitiatorPublic.begin(), kInitiatorPublic.end() - 1)),
       CryptoErrorCode::InvalidKeyLength},
      {"X9.62 given as raw", P256PublicKey::fromRaw(Bytes{0x04} + kInitiatorPublic), CryptoErrorCode::InvalidKeyLength},
      {"wrong prefix", P256PublicKey::fromX962(Bytes{0x06} + kInitiatorPublic), CryptoErrorCode::InvalidKey},
      {"off the curve", P256PublicKey::fromRaw(offCurve), CryptoErrorCode::InvalidKey},
      {"coordinate out of range", P256PublicKey::fromRaw(xPlusP), CryptoErrorCode::InvalidKey},
      {"all zero", P256PublicKey::fromRaw(Bytes(64, 0)), CryptoErrorCode::InvalidKey},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_THAT(c.result, FailsWith(c.code));
  }
}

TEST(P256, RejectsScalarsOutOfRange) {
  const Bytes order = unhex("FFFFFFFF00000000FFFFFFFFFFFFFFFFBCE6FAADA7179E84F3B9CAC2FC632551");
  Bytes orderMinusOne = order;
  orderMinusOne.back() -= 1;
  EXPECT_THAT(P256PrivateKey::fromScalar(Bytes(32, 0)), FailsWith(CryptoErrorCode::InvalidKey));
  EXPECT_THAT(P256PrivateKey::fromScalar(order), FailsWith(CryptoErrorCode::InvalidKey));
  EXPECT_THAT(P256PrivateKey::fromScalar(Bytes(32, 0xff)), FailsWith(CryptoErrorCode::InvalidKey));
  EXPECT_THAT(P256PrivateKey::fromScalar(Bytes(31, 1)), FailsWith(CryptoErrorCode::InvalidKeyLength));
  EXPECT_TRUE(P256PrivateKey::fromScalar(orderMinusOne).ok());
  EXPECT_TRUE(P256PrivateKey::fromScalar(Bytes(31, 0) + Bytes{1}).ok());
}

}  // namespace
}  // namespace vx::crypto
