#include <gtest/gtest.h>

#include "KavoSmartBaseKit/KavoCertificateManager.h"
#include "KavoSmartBaseKit/VXECDHService.h"
#include "vx/runtime/Base64.h"

namespace {

vx::Bytes fromHex(std::string_view hex) {
  vx::Bytes out;
  for (std::size_t i = 0; i + 1 < hex.size(); i += 2) out.push_back(static_cast<std::uint8_t>(std::stoi(std::string(hex.substr(i, 2)), nullptr, 16)));
  return out;
}

TEST(CertificateEcdhTest, TwoPartiesAgreeOnTheSharedSecret) {
  VXECDHService phone, service;
  EXPECT_FALSE(phone.isGenerated());
  const auto phoneKey = vx::base64Decode(*phone.base64EncodedPubKey());
  const auto serviceKey = vx::base64Decode(*service.base64EncodedPubKey());
  ASSERT_TRUE(phoneKey && serviceKey);
  EXPECT_TRUE(phone.isGenerated());
  ASSERT_EQ(phoneKey->size(), 65u);
  EXPECT_EQ(phoneKey->front(), 0x04);
  EXPECT_EQ(vx::base64Decode(*phone.base64EncodedPubKey()), phoneKey);  // kept for the process

  const auto a = phone.ecdhWithServerPubKey(*serviceKey);
  const auto b = service.ecdhWithServerPubKey(*phoneKey);
  ASSERT_TRUE(a && b);
  EXPECT_EQ(a->size(), 32u);
  EXPECT_EQ(*a, *b);
}

TEST(CertificateEcdhTest, RefusesKeysThatAreNotPoints) {
  VXECDHService phone;
  vx::Bytes offCurve(65, 0x01);
  offCurve[0] = 0x04;
  for (const vx::Bytes& key : {vx::Bytes{}, vx::Bytes(64, 0x04), offCurve}) {
    EXPECT_FALSE(phone.ecdhWithServerPubKey(key));
  }
}

TEST(CertificateEcdhTest, CounterModeDecryption) {
  // AES-256-CTR known answer (NIST SP 800-38A, F.5.6).
  const vx::Bytes key = fromHex("603deb1015ca71be2b73aef0857d77811f352c073b6108d72d9810a30914dff4");
  const vx::Bytes iv = fromHex("f0f1f2f3f4f5f6f7f8f9fafbfcfdfeff");
  const vx::Bytes cipher = fromHex("601ec313775789a5b7a7f504bbf3d228f443e3ca4d62b59aca84e990cacaf5c5");
  const vx::Bytes plain = fromHex("6bc1bee22e409f96e93d7e117393172aae2d8a571e03ac9c9eb76fac45af8e51");
  vx::Error error;
  EXPECT_EQ(VXECDHService::aesCTRDecryptData(cipher, iv, key, &error), plain);

  // The counter runs over the whole block: past all-ones it wraps to zero.
  const vx::Bytes ones(16, 0xff);
  const auto twoBlocks = VXECDHService::aesCTRDecryptData(vx::Bytes(32, 0), ones, key, &error);
  const auto fromZero = VXECDHService::aesCTRDecryptData(vx::Bytes(16, 0), vx::Bytes(16, 0), key, &error);
  ASSERT_TRUE(twoBlocks && fromZero);
  EXPECT_TRUE(std::equal(fromZero->begin(), fromZero->end(), twoBlocks->begin() + 16));

  EXPECT_FALSE(VXECDHService::aesCTRDecryptData(cipher, iv, vx::Bytes(16, 1), &error));
  EXPECT_EQ(error.domain(), "kArgumentError key length");
  EXPECT_EQ(error.code(), 16);
}

TEST(CertificateEcdhTest, FingerprintIsLowerCaseHexOfSha256) {
  const std::string abc = "abc";
  EXPECT_EQ(KavoCertificateManager::sha256WithcertData(vx::Bytes(abc.begin(), abc.end())),
            "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
}

}  // namespace
