#include <gtest/gtest.h>

#include <cstring>
#include <sstream>

#include "VXFoundationKit_iOS/VXCrypto.h"
#include "VXFoundationKit_iOS/VXStringHelpers.h"
#include "vx/crypto/Aes.h"
#include "vx/sys/Keychain.h"
#include "vx/sys/Sandbox.h"

namespace {

vx::Bytes bytes(std::string_view text) { return vx::Bytes(text.begin(), text.end()); }
vx::Bytes fromHex(std::string_view hex) { return *vx_hexToData(hex); }
vx::Bytes counting(std::size_t n, std::uint8_t from = 0) {
  vx::Bytes out(n);
  for (std::size_t i = 0; i < n; ++i) out[i] = static_cast<std::uint8_t>(from + i);
  return out;
}

// ---- Digests and HMACs

TEST(VXDigest, HexDigestsOfTextsAndBytes) {
  EXPECT_EQ(vx_md5String(""), "d41d8cd98f00b204e9800998ecf8427e");
  EXPECT_EQ(vx_md5String("abc"), "900150983cd24fb0d6963f7d28e17f72");
  EXPECT_EQ(vx_sha1String(""), "da39a3ee5e6b4b0d3255bfef95601890afd80709");
  EXPECT_EQ(vx_sha1String("abc"), "a9993e364706816aba3e25717850c26c9cd0d89d");
  EXPECT_EQ(vx_md5String(bytes("abc")), vx_md5String("abc"));
  EXPECT_EQ(vx_sha1String(bytes("abc")), vx_sha1String("abc"));
}

TEST(VXDigest, TypeNumbersOfDigestsAndHmacsDiffer) {
  struct Case {
    std::int64_t type;
    std::optional<std::size_t> digestLength;  // nullopt: not offered
    std::size_t hmacLength;
  } cases[] = {
      {0, std::nullopt, 16}, {1, std::nullopt, 20}, {2, 16, 28}, {3, 20, 32}, {4, 28, 48},
      {5, 32, 64},           {6, 48, 16},           {7, 64, 16}, {9, 16, 16}, {-1, 16, 16},
  };
  const auto data = bytes("what do ya want for nothing?");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.type);
    auto digest = VXDigestImpl::digestWithData(data, c.type);
    ASSERT_EQ(digest.has_value(), c.digestLength.has_value());
    if (digest) {
      EXPECT_EQ(digest->size(), *c.digestLength);
    }
    auto mac = VXDigestImpl::hmacWithData(data, bytes("Jefe"), c.type);
    ASSERT_TRUE(mac);
    EXPECT_EQ(mac->size(), c.hmacLength);
  }
  // Known answers: digest type 5 is SHA-256, HMAC type 3 is HMAC-SHA256, and
  // unknown types fall back to MD5 in both tables.
  EXPECT_EQ(vx_hexString(*VXDigestImpl::digestWithData(bytes("abc"), 5)),
            "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
  EXPECT_EQ(vx_hexString(*vx_hmacWithKey("what do ya want for nothing?", "Jefe", 3)),
            "5bdcc146bf60754e6a042426089575c75a003f089d2739839dec58b964ec3843");
  EXPECT_EQ(vx_hexString(*vx_hmacWithKey("what do ya want for nothing?", "Jefe", 9)),
            "750c783e6ab0b503eaa86e310a5db738");
  EXPECT_EQ(vx_hexString(*VXDigestImpl::digestWithData(bytes("abc"), 9)), vx_md5String("abc"));
}

// ---- AES

TEST(VXAES, KnownAnswersOfBothDefaultConfigurations) {
  const auto plain = fromHex("00112233445566778899aabbccddeeff");
  auto c128 = VXAESImpl::encryptData(plain, counting(16), VXAESConfig::default128Config());
  ASSERT_TRUE(c128);
  ASSERT_EQ(c128->size(), 32u);  // a whole padding block follows
  EXPECT_EQ(vx_hexString(vx::Bytes(c128->begin(), c128->begin() + 16)), "69c4e0d86a7b0430d8cdb78070b4c55a");
  // CBC with the all-zero vector: the first block is the plain AES block.
  auto c256 = VXAESImpl::encryptData(plain, counting(32), VXAESConfig::default256Config());
  ASSERT_TRUE(c256);
  EXPECT_EQ(vx_hexString(vx::Bytes(c256->begin(), c256->begin() + 16)), "8ea2b7ca516745bfeafc49904b496089");
  EXPECT_EQ(VXAESImpl::encryptData(plain, counting(32), VXAESKeySize256), c256);
  EXPECT_EQ(VXAESImpl::decryptData(*c256, counting(32), VXAESKeySize256), plain);
}

TEST(VXAES, KeyTextsAreZeroFilledOrCutToTheKeySize) {
  struct Case {
    const char* key;
    vx::Bytes effectiveKey;
  } cases[] = {
      {"abcde", vx::crypto::zeroFittedKey(bytes("abcde"), 16)},
      {"0123456789abcdefWXYZ", bytes("0123456789abcdef")},
      {"", vx::Bytes(16, 0)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.key);
    auto hex = vx_AES128EncryptWithKey("device password", c.key);
    ASSERT_TRUE(hex);
    auto expected = vx::crypto::aesEcbEncrypt(c.effectiveKey, bytes("device password"), vx::crypto::Padding::Pkcs7);
    EXPECT_EQ(*hex, vx_hexString(expected.value()));
    EXPECT_EQ(vx_AES128DecryptWithKey(*hex, c.key), "device password");
  }
}

TEST(VXAES, TextFormsRoundTripAndAreDeterministic) {
  using TextCipher = std::optional<std::string> (*)(std::string_view, std::string_view);
  const std::pair<TextCipher, TextCipher> forms[] = {{&vx_AES128EncryptWithKey, &vx_AES128DecryptWithKey},
                                                     {&vx_AES256EncryptWithKey, &vx_AES256DecryptWithKey}};
  for (auto [enc, dec] : forms) {
    for (std::string text : {"", "x", "exactly16bytes!!", "中文和 emoji 🙂 mixed text"}) {
      SCOPED_TRACE(text);
      auto once = enc(text, "k3y");
      ASSERT_TRUE(once);
      EXPECT_EQ(enc(text, "k3y"), once);
      EXPECT_EQ(*once, vx_hexString(*vx_hexToData(*once))) << "lower-case hex";
      EXPECT_EQ(dec(*once, "k3y"), text);
    }
  }
}

TEST(VXAES, ConfigurationsAndFailures) {
  const auto key = bytes("0123456789abcdef");
  const auto block = counting(16);
  auto badSize = std::make_shared<VXAESConfig>(2, VXAESModeECB);
  EXPECT_FALSE(VXAESImpl::encryptData(block, key, badSize));
  EXPECT_FALSE(VXAESImpl::decryptData(block, key, badSize));
  EXPECT_FALSE(VXAESImpl::AESOperation(2, block, key, nullptr)) << "unknown operation";
  // A null configuration (also from an unknown key size) is AES-128 ECB.
  EXPECT_EQ(VXAESImpl::encryptData(block, key, nullptr), VXAESImpl::encryptData(block, key, VXAESConfig::default128Config()));
  EXPECT_EQ(VXAESImpl::encryptData(block, key, 7), VXAESImpl::encryptData(block, key, VXAESKeySize128));

  // Any other mode: CBC without padding, whole blocks only.
  auto raw = std::make_shared<VXAESConfig>(VXAESKeySize128, 5);
  auto rawCipher = VXAESImpl::encryptData(block, key, raw);
  ASSERT_TRUE(rawCipher);
  EXPECT_EQ(rawCipher->size(), 16u);
  EXPECT_EQ(VXAESImpl::decryptData(*rawCipher, key, raw), block);
  EXPECT_FALSE(VXAESImpl::encryptData(counting(15), key, raw));

  // CBC with a vector; a short one is filled with zero bytes, not read past.
  auto withIV = std::make_shared<VXAESConfig>(VXAESKeySize128, VXAESModeCBC);
  withIV->setCBCIV(bytes("abc"));
  auto fittedIV = std::make_shared<VXAESConfig>(VXAESKeySize128, VXAESModeCBC);
  fittedIV->setCBCIV(vx::crypto::zeroFittedKey(bytes("abc"), 16));
  auto zeroIV = std::make_shared<VXAESConfig>(VXAESKeySize128, VXAESModeCBC);
  auto cbc = VXAESImpl::encryptData(block, key, withIV);
  ASSERT_TRUE(cbc);
  EXPECT_EQ(VXAESImpl::encryptData(block, key, fittedIV), cbc);
  EXPECT_NE(VXAESImpl::encryptData(block, key, zeroIV), cbc);
  EXPECT_EQ(VXAESImpl::decryptData(*cbc, key, withIV), block);

  // Cipher text that is not whole blocks, text that is not hex, and bytes
  // that are not UTF-8 fail in the text forms.
  EXPECT_FALSE(VXAESImpl::decryptData(counting(17), key, nullptr));
  EXPECT_FALSE(vx_AES128DecryptWithKey("", "k"));
  EXPECT_FALSE(vx_AES128DecryptWithKey("abc", "k"));
  auto notText = vx_AES128EncryptWithKey(vx::Bytes{0xff, 0xfe, 0x00}, "k");
  ASSERT_TRUE(notText);
  EXPECT_FALSE(vx_AES128DecryptWithKey(vx_hexString(*notText), "k"));
  EXPECT_EQ(vx_AES128DecryptWithKey(*notText, "k"), (vx::Bytes{0xff, 0xfe, 0x00}));
}

// ---- Masked key texts

TEST(VXUnmask, UnmasksInPlace) {
  const unsigned char mask = 0x5a;
  char stored[] = {'k' ^ mask, 'e' ^ mask, 'y' ^ mask, '1' ^ mask, 0};
  EXPECT_EQ(vxUnmaskString(stored, mask), "key1");
  EXPECT_STREQ(stored, "key1");
  char empty[] = {0};
  EXPECT_EQ(vxUnmaskString(empty, mask), "");
  char notText[] = {static_cast<char>(0xff ^ mask), 0};
  EXPECT_FALSE(vxUnmaskString(notText, mask));
  EXPECT_FALSE(vxUnmaskString(nullptr, mask));
}

// ---- RSA

std::string pemBody(const std::string& pem) {
  std::istringstream in(pem);
  std::string line, body;
  while (std::getline(in, line)) {
    if (line.rfind("-----", 0) != 0) body += line + "\n";
  }
  return body;
}

class VXRSATest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    key_ = new vx::crypto::RsaPrivateKey(vx::crypto::RsaPrivateKey::generate(2048).value());
    other_ = new vx::crypto::RsaPrivateKey(vx::crypto::RsaPrivateKey::generate(1024).value());
  }
  static void TearDownTestSuite() {
    delete key_;
    delete other_;
  }
  void TearDown() override {
    VXRSAImpl::setKeychainTag({});
    vx::Keychain::resetForTesting();
  }

  static std::string publicPem() { return key_->publicKey().toPem(vx::crypto::RsaKeyEncoding::Standard).value(); }
  static std::string privatePem(vx::crypto::RsaKeyEncoding e) { return key_->toPem(e).value(); }
  static std::shared_ptr<VXRSAConfig> config(std::uint32_t padding, bool withHeader) {
    return std::make_shared<VXRSAConfig>(padding, withHeader);
  }

  static vx::crypto::RsaPrivateKey* key_;
  static vx::crypto::RsaPrivateKey* other_;
  vx::TemporarySandbox sandbox_;
};

vx::crypto::RsaPrivateKey* VXRSATest::key_ = nullptr;
vx::crypto::RsaPrivateKey* VXRSATest::other_ = nullptr;

TEST_F(VXRSATest, KeyTextsInEveryFormRoundTrip) {
  using E = vx::crypto::RsaKeyEncoding;
  struct Case {
    const char* name;
    std::string publicKey;
    std::string privateKey;
    bool withHeader;
  } cases[] = {
      {"PEM blocks, PKCS#1 private", publicPem(), privatePem(E::Pkcs1), true},
      {"PEM blocks, PKCS#8 private", publicPem(), privatePem(E::Standard), true},
      {"bare bodies, PKCS#8 private", pemBody(publicPem()), pemBody(privatePem(E::Standard)), false},
      {"bare bodies, PKCS#1 private", pemBody(publicPem()), pemBody(privatePem(E::Pkcs1)), false},
      {"marker lines inside other text", "key:\n" + publicPem() + "(end)", "key:\n" + privatePem(E::Pkcs1) + "(end)",
       true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    for (std::uint32_t padding : {VXRSAPaddingPKCS1, VXRSAPaddingOAEP}) {
      auto cfg = config(padding, c.withHeader);
      auto hex = vx_hexRSAEncryptWithPublicKey("password digest", c.publicKey, cfg);
      ASSERT_TRUE(hex);
      EXPECT_EQ(hex->size(), 512u);
      EXPECT_EQ(vx_RSADecryptHexWithPrivateKey(*hex, c.privateKey, cfg), "password digest");
      auto b64 = vx_base64RSAEncryptWithPublicKey("token", c.publicKey, cfg);
      ASSERT_TRUE(b64);
      EXPECT_EQ(vx_RSADecryptBase64WithPrivateKey(*b64, c.privateKey, cfg), "token");
    }
  }
}

TEST_F(VXRSATest, LongDataIsCutIntoBlocksAndZeroBytesSurvive) {
  struct Case {
    std::uint32_t padding;
    std::int32_t interval;
    std::size_t plainLength;
    std::size_t cipherLength;
  } cases[] = {
      {VXRSAPaddingPKCS1, 11, 300, 512},  // 245 + 55
      {VXRSAPaddingPKCS1, 11, 245, 256},
      {VXRSAPaddingPKCS1, 11, 246, 512},
      {VXRSAPaddingOAEP, 42, 214, 256},
      {VXRSAPaddingOAEP, 42, 300, 512},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.padding << "/" << c.plainLength);
    auto cfg = config(c.padding, true);
    EXPECT_EQ(cfg->blockInterval(), c.interval);
    vx::Bytes plain = counting(c.plainLength);  // zero bytes at 0 and 256
    plain[1] = 0;
    auto cipher = vx_RSAEncryptWithPublicKey(plain, publicPem(), cfg);
    ASSERT_TRUE(cipher);
    EXPECT_EQ(cipher->size(), c.cipherLength);
    EXPECT_EQ(vx_RSADecryptWithPrivateKey(*cipher, privatePem(vx::crypto::RsaKeyEncoding::Pkcs1), cfg), plain);
  }
  EXPECT_EQ(config(VXRSAPaddingNone, true)->blockInterval(), 0);
  EXPECT_EQ(config(9, true)->blockInterval(), 0);
}

TEST_F(VXRSATest, Failures) {
  const auto pub = publicPem();
  const auto priv = privatePem(vx::crypto::RsaKeyEncoding::Pkcs1);
  const auto cfg = config(VXRSAPaddingPKCS1, true);
  const auto plain = bytes("secret");
  auto cipher = vx_RSAEncryptWithPublicKey(plain, pub, cfg);
  ASSERT_TRUE(cipher);

  EXPECT_FALSE(VXRSAImpl::encryptData({}, pub, cfg));
  EXPECT_FALSE(VXRSAImpl::encryptData(plain, "", cfg));
  EXPECT_FALSE(VXRSAImpl::encryptData(plain, pub, nullptr));
  EXPECT_FALSE(VXRSAImpl::decryptData({}, priv, cfg));
  EXPECT_FALSE(VXRSAImpl::decryptData(*cipher, "", cfg));
  EXPECT_FALSE(VXRSAImpl::decryptData(*cipher, priv, nullptr));
  // Unpadded and unknown paddings are refused.
  for (std::uint32_t padding : {0u, 3u}) {
    EXPECT_FALSE(VXRSAImpl::encryptData(plain, pub, config(padding, true))) << padding;
  }
  // A PEM block while bare Base64 is expected, and a key that is not Base64 of a key.
  EXPECT_FALSE(VXRSAImpl::encryptData(plain, pub, config(VXRSAPaddingPKCS1, false)));
  EXPECT_FALSE(VXRSAImpl::encryptData(plain, "bm90IGEga2V5", cfg));
  // A cut cipher text, and an OAEP block under another key.
  EXPECT_FALSE(VXRSAImpl::decryptData(vx::Bytes(cipher->begin(), cipher->end() - 1), priv, cfg));
  auto oaep = config(VXRSAPaddingOAEP, true);
  auto oaepCipher = VXRSAImpl::encryptData(plain, pub, oaep);
  ASSERT_TRUE(oaepCipher);
  EXPECT_FALSE(VXRSAImpl::decryptData(*oaepCipher, other_->toPem(vx::crypto::RsaKeyEncoding::Pkcs1).value(), oaep));
  // A public key cannot decrypt; the text forms fail on bad hex, Base64 and UTF-8.
  EXPECT_FALSE(VXRSAImpl::_decryptData(*cipher, VXRSAImpl::_createPublicKeyRef(pub, cfg), cfg));
  EXPECT_FALSE(vx_RSADecryptHexWithPrivateKey("", priv, cfg));
  EXPECT_FALSE(vx_RSADecryptBase64WithPrivateKey("", priv, cfg));
  auto notText = vx_RSAEncryptWithPublicKey(vx::Bytes{0xc3, 0x28}, pub, cfg);
  ASSERT_TRUE(notText);
  EXPECT_FALSE(vx_RSADecryptHexWithPrivateKey(vx_hexString(*notText), priv, cfg));
}

TEST_F(VXRSATest, ImportKeepsOnlyTheLastKeyUnderTheTag) {
  auto keychain = vx::Keychain::shared();
  const std::string tag(VXRSAImpl::kDefaultKeychainTag);
  ASSERT_TRUE(VXRSAImpl::_createPublicKeyRef(publicPem(), config(1, true)));
  EXPECT_TRUE(keychain->copy(tag, "public").ok());
  auto stored = keychain->copy(tag, "public").value();
  EXPECT_EQ(stored.data, key_->publicKey().toDer(vx::crypto::RsaKeyEncoding::Pkcs1).value());
  EXPECT_EQ(stored.attributes.at("keyType").asString(), "RSA");

  ASSERT_TRUE(VXRSAImpl::_createPrivateKeyRef(privatePem(vx::crypto::RsaKeyEncoding::Standard), config(1, true)));
  EXPECT_FALSE(keychain->copy(tag, "public").ok()) << "the import deletes the earlier key";
  EXPECT_EQ(keychain->copy(tag, "private").value().data, key_->toDer(vx::crypto::RsaKeyEncoding::Pkcs1).value());

  // The tag is a setting.
  VXRSAImpl::setKeychainTag("another.tag");
  EXPECT_EQ(VXRSAImpl::keychainTag(), "another.tag");
  ASSERT_TRUE(VXRSAImpl::_createPublicKeyRef(publicPem(), config(1, true)));
  EXPECT_TRUE(keychain->copy("another.tag", "public").ok());
  EXPECT_TRUE(keychain->copy(tag, "private").ok()) << "other tags are left alone";
  VXRSAImpl::setKeychainTag("");
  EXPECT_EQ(VXRSAImpl::keychainTag(), VXRSAImpl::kDefaultKeychainTag);
}

TEST_F(VXRSATest, GeneratedPairIsKeptAndWorks) {
  std::unique_ptr<VXRSAKeyRef> pub, priv;
  VXRSAImpl::generateKeyPairWithSize(1024, [&](auto p, auto q) {
    pub = std::move(p);
    priv = std::move(q);
  });
  ASSERT_TRUE(pub && priv);
  EXPECT_FALSE(pub->isPrivate());
  EXPECT_TRUE(priv->isPrivate());
  EXPECT_EQ(pub->blockSize(), 128u);
  auto cfg = VXRSAConfig::defaultConfig();
  auto cipher = VXRSAImpl::_encryptData(bytes("hello"), std::move(pub), cfg);
  ASSERT_TRUE(cipher);
  EXPECT_EQ(VXRSAImpl::_decryptData(*cipher, std::move(priv), cfg), bytes("hello"));
  auto keychain = vx::Keychain::shared();
  EXPECT_TRUE(keychain->copy(VXRSAImpl::kDefaultKeychainTag, "public").ok());
  EXPECT_TRUE(keychain->copy(VXRSAImpl::kDefaultKeychainTag, "private").ok());

  bool called = false;
  VXRSAImpl::generateKeyPairWithSize(100, [&](auto p, auto q) {
    called = true;
    EXPECT_FALSE(p);
    EXPECT_FALSE(q);
  });
  EXPECT_TRUE(called);
}

TEST_F(VXRSATest, StripPublicKeyHeader) {
  using E = vx::crypto::RsaKeyEncoding;
  const auto spki = key_->publicKey().toDer(E::Standard).value();
  const auto pkcs1 = key_->publicKey().toDer(E::Pkcs1).value();
  EXPECT_EQ(VXRSAImpl::_stripPublicKeyHeader(spki), pkcs1);
  // Bytes that are not a SEQUENCE are taken as they are; a bare PKCS#1 key
  // has no algorithm identifier and fails.
  EXPECT_EQ(VXRSAImpl::_stripPublicKeyHeader(vx::Bytes{0x02, 0x01}), (vx::Bytes{0x02, 0x01}));
  EXPECT_FALSE(VXRSAImpl::_stripPublicKeyHeader(pkcs1));
  EXPECT_FALSE(VXRSAImpl::_stripPublicKeyHeader({}));
  // Every cut inside the header fails instead of reading past the end.
  for (std::size_t n = 1; n <= 24; ++n) {
    EXPECT_FALSE(VXRSAImpl::_stripPublicKeyHeader(vx::Bytes(spki.begin(), spki.begin() + n))) << n;
  }
  // A long-form length byte that claims more length bytes than there are.
  EXPECT_FALSE(VXRSAImpl::_stripPublicKeyHeader(vx::Bytes{0x30, 0xff, 0x00}));
}

TEST_F(VXRSATest, StripPrivateKeyHeader) {
  using E = vx::crypto::RsaKeyEncoding;
  const auto pkcs8 = key_->toDer(E::Standard).value();
  const auto pkcs1 = key_->toDer(E::Pkcs1).value();
  EXPECT_EQ(VXRSAImpl::_stripPrivateKeyHeader(pkcs8), pkcs1);
  EXPECT_EQ(VXRSAImpl::_stripPrivateKeyHeader(pkcs1), pkcs1);
  EXPECT_FALSE(VXRSAImpl::_stripPrivateKeyHeader({}));
  // A PKCS#1 key holding 0x04 where PKCS#8 has its octet string is still PKCS#1.
  auto lookalike = pkcs1;
  lookalike[22] = 0x04;
  EXPECT_EQ(VXRSAImpl::_stripPrivateKeyHeader(lookalike), lookalike);
  // Short inputs pass through (they are no PKCS#8); cuts after the octet
  // string tag fail, since the stated length runs past the end.
  EXPECT_EQ(VXRSAImpl::_stripPrivateKeyHeader(vx::Bytes(pkcs8.begin(), pkcs8.begin() + 22)),
            vx::Bytes(pkcs8.begin(), pkcs8.begin() + 22));
  for (std::size_t n : {23u, 24u, 25u, 26u, 27u, 100u}) {
    EXPECT_FALSE(VXRSAImpl::_stripPrivateKeyHeader(vx::Bytes(pkcs8.begin(), pkcs8.begin() + static_cast<long>(n))))
        << n;
  }
  EXPECT_FALSE(VXRSAImpl::_stripPrivateKeyHeader(vx::Bytes(pkcs8.begin(), pkcs8.end() - 1)));
}

}  // namespace
