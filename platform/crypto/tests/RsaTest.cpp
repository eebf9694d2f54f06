#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "CryptoTestSupport.h"
#include "ForeignRsaKey.h"
#include "vx/crypto/Rsa.h"

namespace vx::crypto {
namespace {

using testing::FailsWith;
using testing::okValue;
using testing::unhex;
using testing::operator+;

// A ciphertext and a signature another tool made with the foreign key.
using testkeys::kForeignPrivatePem;
using testkeys::kForeignPublicPem;
const Bytes kForeignPlain = toBytes(bytesOf(std::string_view("plain\0text", 10)));
const Bytes kForeignCiphertext = unhex(
    "073079dba7eef4deddec763ccd60fa1a6e9bb20a94f3902b2588a9cba6238b87c947347c1cdb0c446ffc8d743f5a45b7"
    "c210fc0c920e0e466426b85e16827f20472e0d3ff4a915d94177ccd664806cfbc7dc6ca7afea48acd8ca6be8ef89edfb"
    "19cf7c01bea8b878d739f9b8c550f9fe8f8491e2d95cad7eef4ff0019c637d17");
const Bytes kForeignSignature = unhex(
    "b06c414728f35bd7f04937d9ae1ed18a33e1e3353945443a3676b9d55029c1dcfaa1ba1ebc5f240232eb8dd8d7f63c6b"
    "142834c8aef9e3cac5ce021ff35c2af524c471a8c3e52f78b6096b61cf4778871a5d78a707bb16b0d973f62ad6d69ab4"
    "0eab508a2c136e359890ff3d092b16e4b4feca334bb39c6969d9b1da260bf16e");

// Generating keys is slow, so the suite makes two once.
class Rsa : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    key2048_.emplace(std::move(RsaPrivateKey::generate(2048)).value());
    other2048_.emplace(std::move(RsaPrivateKey::generate(2048)).value());
  }
  static void TearDownTestSuite() {
    key2048_.reset();
    other2048_.reset();
  }
  static const RsaPrivateKey& key() { return *key2048_; }
  static const RsaPrivateKey& other() { return *other2048_; }

  static std::optional<RsaPrivateKey> key2048_;
  static std::optional<RsaPrivateKey> other2048_;
};
std::optional<RsaPrivateKey> Rsa::key2048_;
std::optional<RsaPrivateKey> Rsa::other2048_;

std::string bodyOnly(const std::string& pem, const char* lineBreak) {
  // The Base64 lines without the marker lines, joined with `lineBreak`.
  std::string out;
  std::size_t start = pem.find('\n') + 1;
  for (std::size_t end; (end = pem.find('\n', start)) != std::string::npos; start = end + 1) {
    std::string line = pem.substr(start, end - start);
    if (line.rfind("-----", 0) == 0) break;
    out += line + lineBreak;
  }
  return out;
}

TEST_F(Rsa, ReadsKeysWrittenByAnotherTool) {
  auto priv = RsaPrivateKey::fromPem(kForeignPrivatePem);
  auto pub = RsaPublicKey::fromPem(kForeignPublicPem);
  ASSERT_TRUE(priv.ok() && pub.ok());
  EXPECT_EQ(priv.value().sizeInBytes(), 128u);
  EXPECT_EQ(okValue(priv.value().decrypt(kForeignCiphertext, RsaPadding::Pkcs1v15)), kForeignPlain);
  EXPECT_TRUE(pub.value().verifySha256(bytesOf("signed message"), kForeignSignature).ok());
  // PKCS#1 v1.5 signatures are deterministic.
  EXPECT_EQ(okValue(priv.value().signSha256(bytesOf("signed message"))), kForeignSignature);
  EXPECT_EQ(okValue(priv.value().publicKey().toPem(RsaKeyEncoding::Standard)), kForeignPublicPem);
  EXPECT_EQ(okValue(priv.value().toPem(RsaKeyEncoding::Pkcs1)), kForeignPrivatePem);
}

TEST_F(Rsa, ImportsEveryEncodingAndForm) {
  const Bytes publicSpki = okValue(key().publicKey().toDer(RsaKeyEncoding::Standard));
  const Bytes privatePkcs8 = okValue(key().toDer(RsaKeyEncoding::Standard));
  // The standard forms carry the rsaEncryption algorithm identifier; PKCS#1 does not.
  const Bytes rsaEncryptionId = unhex("300d06092a864886f70d0101010500");
  auto containsId = [&](const Bytes& der) {
    return std::search(der.begin(), der.end(), rsaEncryptionId.begin(), rsaEncryptionId.end()) != der.end();
  };
  EXPECT_TRUE(containsId(publicSpki));
  EXPECT_TRUE(containsId(privatePkcs8));

  for (RsaKeyEncoding encoding : {RsaKeyEncoding::Standard, RsaKeyEncoding::Pkcs1}) {
    SCOPED_TRACE(encoding == RsaKeyEncoding::Standard ? "standard" : "PKCS#1");
    const Bytes publicDer = okValue(key().publicKey().toDer(encoding));
    const Bytes privateDer = okValue(key().toDer(encoding));
    EXPECT_EQ(containsId(publicDer), encoding == RsaKeyEncoding::Standard);
    const std::string publicPem = okValue(key().publicKey().toPem(encoding));
    const std::string privatePem = okValue(key().toPem(encoding));

    const std::vector<std::pair<std::string, Result<RsaPublicKey>>> publicForms = {
        {"DER", RsaPublicKey::fromDer(publicDer)},
        {"PEM", RsaPublicKey::fromPem(publicPem)},
        {"PEM with CR LF and indentation", RsaPublicKey::fromPem("  " + bodyOnly(publicPem, "\r\n\t"))},
        {"PEM body on one line", RsaPublicKey::fromPem(bodyOnly(publicPem, ""))},
        {"PEM with text around", RsaPublicKey::fromPem("key follows\n" + publicPem + "trailer")},
    };
    for (const auto& [name, imported] : publicForms) {
      SCOPED_TRACE(name);
      ASSERT_TRUE(imported.ok()) << imported.error().description();
      EXPECT_EQ(okValue(imported.value().toDer(RsaKeyEncoding::Standard)), publicSpki);
    }
    const std::vector<std::pair<std::string, Result<RsaPrivateKey>>> privateForms = {
        {"DER", RsaPrivateKey::fromDer(privateDer)},
        {"PEM", RsaPrivateKey::fromPem(privatePem)},
        {"PEM body only", RsaPrivateKey::fromPem(bodyOnly(privatePem, "\n"))},
    };
    for (const auto& [name, imported] : privateForms) {
      SCOPED_TRACE(name);
      ASSERT_TRUE(imported.ok()) << imported.error().description();
      EXPECT_EQ(okValue(imported.value().toDer(RsaKeyEncoding::Standard)), privatePkcs8);
    }
  }
}

TEST_F(Rsa, RejectsWhatIsNoKey) {
  const Bytes spki = okValue(key().publicKey().toDer(RsaKeyEncoding::Standard));
  const Bytes pkcs8 = okValue(key().toDer(RsaKeyEncoding::Standard));
  const std::string pem = okValue(key().publicKey().toPem(RsaKeyEncoding::Standard));
  struct PublicCase {
    const char* name;
    Result<RsaPublicKey> result;
    CryptoErrorCode code;
  };
  const PublicCase publicCases[] = {
      {"empty", RsaPublicKey::fromDer({}), CryptoErrorCode::InvalidKey},
      {"garbage", RsaPublicKey::fromDer(Bytes(64, 0x30)), CryptoErrorCode::InvalidKey},
      {"truncated", RsaPublicKey::fromDer(ByteView(spki).first(spki.size() - 1)), CryptoErrorCode::InvalidKey},
      {"trailing byte", RsaPublicKey::fromDer(spki + Bytes{0}), CryptoErrorCode::InvalidKey},
      {"private key", RsaPublicKey::fromDer(pkcs8), CryptoErrorCode::InvalidKey},
      {"PKCS#1 private key", RsaPublicKey::fromDer(okValue(key().toDer(RsaKeyEncoding::Pkcs1))),
       CryptoErrorCode::InvalidKey},
      {"PEM without END", RsaPublicKey::fromPem(pem.substr(0, pem.find("-----END"))), CryptoErrorCode::InvalidKey},
      {"PEM with a bad character", RsaPublicKey::fromPem("MIIB*IjAN"), CryptoErrorCode::InvalidEncoding},
      {"PEM cut mid-group", RsaPublicKey::fromPem(bodyOnly(pem, "").substr(1)), CryptoErrorCode::InvalidEncoding},
      {"empty PEM", RsaPublicKey::fromPem(" \n"), CryptoErrorCode::InvalidKey},
  };
  for (const auto& c : publicCases) {
    SCOPED_TRACE(c.name);
    EXPECT_THAT(c.result, FailsWith(c.code));
  }
  const std::string encryptedPem =
      "-----BEGIN RSA PRIVATE KEY-----\nProc-Type: 4,ENCRYPTED\nDEK-Info: AES-128-CBC,00112233445566778899AABBCCDDEEFF\n\n" +
      bodyOnly(okValue(key().toPem(RsaKeyEncoding::Pkcs1)), "\n") + "-----END RSA PRIVATE KEY-----\n";
  EXPECT_THAT(RsaPrivateKey::fromPem(encryptedPem), FailsWith(CryptoErrorCode::InvalidKey));
  EXPECT_THAT(RsaPrivateKey::fromDer(spki), FailsWith(CryptoErrorCode::InvalidKey));
  EXPECT_THAT(RsaPrivateKey::generate(512), FailsWith(CryptoErrorCode::InvalidKeyLength));
}

TEST_F(Rsa, SingleBlockRoundTripsAtTheSizeLimit) {
  for (RsaPadding padding : {RsaPadding::Pkcs1v15, RsaPadding::OaepSha1, RsaPadding::OaepSha256}) {
    const std::size_t max = rsaMaxPlaintextLength(key().sizeInBytes(), padding);
    SCOPED_TRACE("max " + std::to_string(max));
    for (std::size_t length : {std::size_t{0}, std::size_t{1}, max}) {
      Bytes plain(length, 0);
      for (std::size_t i = 0; i < length; i += 3) plain[i] = static_cast<std::uint8_t>(i);
      Bytes ct = okValue(key().publicKey().encrypt(plain, padding));
      EXPECT_EQ(ct.size(), 256u);
      EXPECT_EQ(okValue(key().decrypt(ct, padding)), plain);
    }
    EXPECT_THAT(key().publicKey().encrypt(Bytes(max + 1, 1), padding), FailsWith(CryptoErrorCode::InvalidInputLength));
  }
  EXPECT_EQ(rsaMaxPlaintextLength(256, RsaPadding::Pkcs1v15), 245u);
  EXPECT_EQ(rsaMaxPlaintextLength(256, RsaPadding::OaepSha1), 214u);
  EXPECT_EQ(rsaMaxPlaintextLength(256, RsaPadding::OaepSha256), 190u);
}

// Unpadded RSA is the bare power m^e mod n of the plaintext read as a
// number: the vector was computed that way, outside any crypto library.
TEST_F(Rsa, UnpaddedIsTheBarePowerOfThePlaintext) {
  auto imported = RsaPrivateKey::fromPem(kForeignPrivatePem);
  ASSERT_TRUE(imported.ok());
  const RsaPrivateKey& priv = imported.value();
  const RsaPublicKey pub = priv.publicKey();
  const Bytes expected = unhex(
      "b9a83c4bee60981aaaa03bdd7970e52903fdc126e551f1feb4388e7b5dfbd6fe40399bdabea665fa73e51514f25c9673"
      "9a187a66aa1a02503e96a66b414fc0aef149e3ed60ce53a13ffe754ff34aa4b02c4b034e40b6f08b38a908c1d45c0963"
      "4e0d563cdeb1b385acd0e28149fbea7d6d2c26b464020e5ed6e05c5189608110");
  const Bytes ct = okValue(pub.encrypt(kForeignPlain, RsaPadding::None));
  EXPECT_EQ(ct, expected);
  EXPECT_EQ(okValue(pub.encrypt(kForeignPlain, RsaPadding::None)), ct) << "the same plaintext, the same ciphertext";

  // Decryption gives the whole block: the zero fill, then the plaintext.
  const Bytes block = okValue(priv.decrypt(ct, RsaPadding::None));
  ASSERT_EQ(block.size(), 128u);
  EXPECT_EQ(Bytes(block.end() - static_cast<std::ptrdiff_t>(kForeignPlain.size()), block.end()), kForeignPlain);
  EXPECT_TRUE(std::all_of(block.begin(), block.end() - static_cast<std::ptrdiff_t>(kForeignPlain.size()),
                          [](std::uint8_t b) { return b == 0; }));

  EXPECT_EQ(rsaMaxPlaintextLength(128, RsaPadding::None), 127u);
  EXPECT_TRUE(pub.encrypt(Bytes(127, 0xff), RsaPadding::None).ok()) << "below the modulus, whatever the bytes";
  EXPECT_THAT(pub.encrypt(Bytes(128, 0x01), RsaPadding::None), FailsWith(CryptoErrorCode::InvalidInputLength));
  EXPECT_THAT(rsaEncryptChunked(pub, kForeignPlain, RsaPadding::None),
              FailsWith(CryptoErrorCode::UnsupportedAlgorithm));
  EXPECT_THAT(rsaDecryptChunked(priv, ct, RsaPadding::None), FailsWith(CryptoErrorCode::UnsupportedAlgorithm));
}

TEST_F(Rsa, DecryptionFailures) {
  Bytes ct = okValue(key().publicKey().encrypt(bytesOf("password digest"), RsaPadding::Pkcs1v15));
  EXPECT_THAT(other().decrypt(ct, RsaPadding::Pkcs1v15), FailsWith(CryptoErrorCode::BadPadding));
  EXPECT_THAT(key().decrypt(ct, RsaPadding::OaepSha1), FailsWith(CryptoErrorCode::BadPadding));
  EXPECT_THAT(key().decrypt(ByteView(ct).first(255), RsaPadding::Pkcs1v15),
              FailsWith(CryptoErrorCode::InvalidInputLength));
  EXPECT_THAT(key().decrypt({}, RsaPadding::Pkcs1v15), FailsWith(CryptoErrorCode::InvalidInputLength));
}

TEST_F(Rsa, ChunkedMessagesKeepEveryByte) {
  // Lengths around the 245-byte chunk of a 2048-bit key with PKCS#1 v1.5.
  struct Case {
    std::size_t length;
    std::size_t blocks;
  };
  const Case cases[] = {{0, 0}, {1, 1}, {245, 1}, {246, 2}, {300, 2}, {490, 2}, {491, 3}};
  for (const auto& c : cases) {
    SCOPED_TRACE("length " + std::to_string(c.length));
    // Zero bytes everywhere that matters: at the start, at chunk edges and a
    // whole chunk of them.
    Bytes plain(c.length, 0);
    for (std::size_t i = 0; i < c.length; ++i) {
      if (i % 7 == 3 && (i < 245 || i >= 300)) plain[i] = static_cast<std::uint8_t>(i);
    }
    Bytes ct = okValue(rsaEncryptChunked(key().publicKey(), plain, RsaPadding::Pkcs1v15));
    EXPECT_EQ(ct.size(), c.blocks * 256);
    EXPECT_EQ(okValue(rsaDecryptChunked(key(), ct, RsaPadding::Pkcs1v15)), plain);
  }
}

TEST_F(Rsa, ChunkedWithOaep) {
  Bytes plain(500, 0);
  plain[499] = 1;
  Bytes ct = okValue(rsaEncryptChunked(key().publicKey(), plain, RsaPadding::OaepSha256));
  EXPECT_EQ(ct.size(), 3u * 256);  // 190 bytes per block
  EXPECT_EQ(okValue(rsaDecryptChunked(key(), ct, RsaPadding::OaepSha256)), plain);
}

TEST_F(Rsa, ChunkedFailures) {
  Bytes ct = okValue(rsaEncryptChunked(key().publicKey(), Bytes(300, 9), RsaPadding::Pkcs1v15));
  EXPECT_THAT(rsaDecryptChunked(key(), ByteView(ct).first(ct.size() - 1), RsaPadding::Pkcs1v15),
              FailsWith(CryptoErrorCode::InvalidInputLength));
  Bytes damaged = ct;
  damaged[300] ^= 0xff;  // inside the second block
  EXPECT_THAT(rsaDecryptChunked(key(), damaged, RsaPadding::Pkcs1v15), FailsWith(CryptoErrorCode::BadPadding));
  EXPECT_THAT(rsaDecryptChunked(other(), ct, RsaPadding::Pkcs1v15), FailsWith(CryptoErrorCode::BadPadding));
}

TEST_F(Rsa, SignaturesVerifyOnlyForTheSameMessageAndKey) {
  const Bytes message = toBytes(bytesOf("request body"));
  Bytes signature = okValue(key().signSha256(message));
  EXPECT_EQ(signature.size(), 256u);
  EXPECT_TRUE(key().publicKey().verifySha256(message, signature).ok());

  Bytes alteredSignature = signature;
  alteredSignature[10] ^= 1;
  struct Case {
    const char* name;
    Status status;
  };
  const Case cases[] = {
      {"other message", key().publicKey().verifySha256(bytesOf("request bodY"), signature)},
      {"altered signature", key().publicKey().verifySha256(message, alteredSignature)},
      {"short signature", key().publicKey().verifySha256(message, ByteView(signature).first(255))},
      {"empty signature", key().publicKey().verifySha256(message, {})},
      {"other key", other().publicKey().verifySha256(message, signature)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_THAT(c.status, FailsWith(CryptoErrorCode::SignatureInvalid));
  }
}

}  // namespace
}  // namespace vx::crypto
