#include <gtest/gtest.h>

#include <filesystem>

#include "KavoSmartCryption/VXAppCredentials.h"
#include "KavoSmartCryption/VXAppKeyStore.h"
#include "KavoSmartCryption/VXRequestSigner.h"
#include "vx/sys/FileUtil.h"
#include "vx/sys/Sandbox.h"

namespace {

std::string hexOf(const vx::Bytes& bytes) {
  static const char* digits = "0123456789abcdef";
  std::string out;
  for (auto b : bytes) {
    out.push_back(digits[b >> 4]);
    out.push_back(digits[b & 15]);
  }
  return out;
}

class CredentialTest : public ::testing::Test {
 protected:
  void SetUp() override { reset(); }
  void TearDown() override { reset(); }
  static void reset() {
    VXAppKeyStore::sharedInstance()->resetForTesting();
    VXSecurityImageKeyStore::sharedInstance()->resetForTesting();
  }
  std::string path(const char* name) const { return (sandbox_.root() / name).string(); }
  static VXAppKeyStore& store() { return *VXAppKeyStore::sharedInstance(); }
  static VXSecurityImageKeyStore& loader() { return *VXSecurityImageKeyStore::sharedInstance(); }

  vx::TemporarySandbox sandbox_;
};

TEST_F(CredentialTest, ImageRoundTripAndRefusals) {
  const std::vector<std::string> texts = {"6869", "", "third text"};
  auto image = VXSecurityImage::make(texts, "key one");
  ASSERT_TRUE(image.ok());
  ASSERT_EQ(image.value()[0], 'B');
  ASSERT_EQ(image.value()[1], 'M');
  auto read = VXSecurityImage::read(image.value(), "key one");
  ASSERT_TRUE(read.ok());
  EXPECT_EQ(read.value(), texts);

  auto empty = VXSecurityImage::make({}, "k");
  ASSERT_TRUE(empty.ok());
  EXPECT_TRUE(VXSecurityImage::read(empty.value(), "k").value().empty());

  EXPECT_EQ(VXSecurityImage::read(image.value(), "key two").error().code(), VXAppCredentialErrorWrongKey);
  vx::Bytes altered = image.value();
  altered[54 + 20] ^= 1;  // inside the sealed bytes of the first pixel row
  EXPECT_EQ(VXSecurityImage::read(altered, "key one").error().code(), VXAppCredentialErrorWrongKey);

  struct Forgery {
    const char* what;
    std::size_t offset;
    std::uint8_t value;
  };
  const Forgery forgeries[] = {
      {"no BMP signature", 0, 'X'},
      {"not 24 bits per pixel", 28, 32},
      {"compressed", 30, 1},
      {"height beyond the file", 25, 0x7f},
      {"width beyond the file", 21, 0x7f},
      {"pixel data offset beyond the file", 13, 0x7f},
      {"magic", 54, 'Y'},
      {"version", 54 + 4, 2},
      {"sealed length beyond the pixels", 54 + 5, 0x7f},
  };
  for (const auto& f : forgeries) {
    vx::Bytes forged = image.value();
    forged[f.offset] = f.value;
    auto result = VXSecurityImage::read(forged, "key one");
    ASSERT_FALSE(result.ok()) << f.what;
    EXPECT_EQ(result.error().domain(), kVXAppCredentialErrorDomain) << f.what;
  }
  vx::Bytes truncated(image.value().begin(), image.value().begin() + 60);
  EXPECT_FALSE(VXSecurityImage::read(truncated, "key one").ok());
  EXPECT_FALSE(VXSecurityImage::read({}, "key one").ok());

  EXPECT_FALSE(VXSecurityImage::make({"line\nbreak"}, "k").ok()) << "a line break would split a text";
}

TEST_F(CredentialTest, SameTextsGiveDifferentImages) {
  // A fresh nonce per image: two images of one secret share no ciphertext.
  auto a = VXSecurityImage::make({"abc"}, "k"), b = VXSecurityImage::make({"abc"}, "k");
  ASSERT_TRUE(a.ok() && b.ok());
  EXPECT_NE(a.value(), b.value());
}

TEST_F(CredentialTest, StringFromHexText) {
  const std::pair<const char*, std::string> cases[] = {
      {"48656c6c6f", "Hello"},
      {"48656C6C6F", "Hello"},        // upper-case digits are lower-cased first
      {"48 65-6c", "Hel"},            // a character that cannot start a pair is skipped
      {"zz4142", "AB"},
      {"41424", "AB"},                // a last single character is ignored
      {"4g41", std::string("\x04" "A")},  // a pair stops at a character that is no digit
      {"", ""},
      {"4", ""},
      {"ff", ""},                     // not UTF-8: no text
      {"e4bda0e5a5bd", "\xe4\xbd\xa0\xe5\xa5\xbd"},
  };
  for (const auto& [hex, text] : cases) EXPECT_EQ(VXSecurityImageKeyStore::stringFromHexText(hex), text) << hex;
}

TEST_F(CredentialTest, BuiltInDeviceKeysAreTheSettingDefault) {
  auto keys = VXAppCredentialSettings::builtInDeviceKeys();
  ASSERT_TRUE(keys.ok()) << keys.error().localizedDescription();
  // The keys every installation and every device of the local protocol share:
  // they must never change by accident.
  EXPECT_EQ(hexOf(keys.value().sendKey), "4446d1cace389a3bcf399095c9787433");
  EXPECT_EQ(hexOf(keys.value().broadcastKey), "6f7e2e287f8edbbbc5cd627e909d7fd9");
  EXPECT_EQ(hexOf(keys.value().zigbeeActiveKey), "384590b011c591a245f4f7abedc9e1c4");
  EXPECT_EQ(VXAppCredentialSettings::deviceKeys().value(), keys.value());

  const VXDeviceKeys mine{{1}, {2}, {3}};
  VXAppCredentialSettings::setDeviceKeys(mine);
  ASSERT_TRUE(loader().loadDeviceKeys().ok());
  EXPECT_EQ(store().sendKey(), vx::Bytes{1});
  EXPECT_EQ(store().broadcastKey(), vx::Bytes{2});
  EXPECT_EQ(store().zigbeeActiveKey(), vx::Bytes{3});

  VXAppCredentialSettings::setDeviceKeys(VXDeviceKeys{{1}, {}, {3}});
  EXPECT_EQ(loader().loadDeviceKeys().error().code(), VXAppCredentialErrorMissing) << "an empty key is refused";

  VXAppCredentialSettings::setDeviceKeys(std::nullopt);
  ASSERT_TRUE(loader().loadDeviceKeys().ok());
  EXPECT_EQ(store().sendKey(), keys.value().sendKey);
}

TEST_F(CredentialTest, LoadFillsTheStore) {
  const std::string image = path("t_s.bmp");
  ASSERT_TRUE(VXSecurityImage::writeAppImageFile(image, "appkey123", "imgsecret").ok());
  loader().updateBundleId("com.example.app");
  ASSERT_TRUE(loader().loadAppKey("appkey123", "s3cr3t", image).ok());
  EXPECT_TRUE(loader().credentialsLoaded());
  EXPECT_EQ(store().appKey(), "appkey123");
  EXPECT_EQ(store().secretKey(), "s3cr3t");
  EXPECT_EQ(store().secretPicKey(), "imgsecret");
  EXPECT_EQ(store().bundleId(), "com.example.app");
  EXPECT_EQ(store().sendKey(), VXAppCredentialSettings::builtInDeviceKeys().value().sendKey);
  EXPECT_EQ(loader().imageSecretWithAppKey("appkey123", image), "imgsecret");
}

TEST_F(CredentialTest, MissingCredentialsFailClearly) {
  const std::string image = path("t_s.bmp");
  ASSERT_TRUE(VXSecurityImage::writeAppImageFile(image, "appkey123", "imgsecret").ok());
  ASSERT_TRUE(vx::writeFileAtomically(path("junk.bmp"), std::string_view("BM not really")).ok());
  struct Case {
    const char* what;
    std::string appKey, appSecret, bundleId, imagePath;
  };
  const Case cases[] = {
      {"no app key", "", "s3cr3t", "com.example.app", image},
      {"no app secret", "appkey123", "", "com.example.app", image},
      {"no bundle id", "appkey123", "s3cr3t", "", image},
      {"no image file", "appkey123", "s3cr3t", "com.example.app", path("missing.bmp")},
      {"no image path", "appkey123", "s3cr3t", "com.example.app", ""},
      {"image of another app", "otherkey", "s3cr3t", "com.example.app", image},
      {"not an image", "appkey123", "s3cr3t", "com.example.app", path("junk.bmp")},
  };
  for (const auto& c : cases) {
    loader().updateBundleId("com.example.app");
    ASSERT_TRUE(loader().loadAppKey("appkey123", "s3cr3t", image).ok());  // loaded before
    loader().updateBundleId(c.bundleId);
    vx::Status status = loader().loadAppKey(c.appKey, c.appSecret, c.imagePath);
    ASSERT_FALSE(status.ok()) << c.what;
    EXPECT_EQ(status.error().domain(), kVXAppCredentialErrorDomain) << c.what;
    EXPECT_EQ(status.error().code(), VXAppCredentialErrorMissing) << c.what;
    EXPECT_EQ(status.error().localizedDescription().find("s3cr3t"), std::string::npos) << "never the secret itself";
    EXPECT_FALSE(loader().credentialsLoaded()) << c.what << ": a failed load leaves nothing usable";
  }
  EXPECT_EQ(loader().imageSecretWithAppKey("appkey123", path("missing.bmp")), "");
}

TEST_F(CredentialTest, MqttLoginOfAnotherApp) {
  store().setBundleId("com.example.app");
  store().setSecretPicKey("imgsecret");
  EXPECT_EQ(VXSecurityImageKeyStore::mqttUserNameWithAppKey("appkey123", "ignored", "ec0de", "p1", "sid42").value(),
            "p1_appkey123_mb_sid42a6f0f21741f5f386");
  EXPECT_EQ(VXSecurityImageKeyStore::mqttPasswordWithAppKey("appkey123", "s3cr3t", "ec0de", "x", "y").value(),
            "ceeb930e31798759");
  EXPECT_EQ(VXSecurityImageKeyStore::mqttPasswordWithAppKey("appkey123", "", "ec0de", "x", "y").value(),
            "56d06b60cb994905")
      << "an empty app secret drops the third part";
}

TEST_F(CredentialTest, MqttLoginOfTheMakersOwnApp) {
  for (const char* key : {kVXFirstPartyAppKey, kVXFirstPartySigningAppKey}) {
    EXPECT_EQ(VXSecurityImageKeyStore::mqttUserNameWithAppKey(key, "s", "ec0de", "p1", "sid42").value(), "sid42");
    store().setBundleId("a");
    store().setSecretPicKey("b");
    const std::string first = VXSecurityImageKeyStore::mqttPasswordWithAppKey(key, "s", "ec0de", "p", "q").value();
    store().setBundleId("c");
    store().setSecretPicKey("");
    EXPECT_EQ(VXSecurityImageKeyStore::mqttPasswordWithAppKey(key, "other", "ec0de", "p", "q").value(), first);
    EXPECT_EQ(first, "de9d769cc47a4667");
  }
}

TEST_F(CredentialTest, MqttLoginNeedsItsParts) {
  store().setBundleId("com.example.app");
  store().setSecretPicKey("imgsecret");
  using F = vx::Result<std::string> (*)(std::string_view, std::string_view, std::string_view, std::string_view,
                                        std::string_view);
  struct Case {
    const char* what;
    F op;
    const char *appKey, *ecode, *sid;
  };
  const Case cases[] = {
      {"name without app key", &VXSecurityImageKeyStore::mqttUserNameWithAppKey, "", "e", "s"},
      {"name without session", &VXSecurityImageKeyStore::mqttUserNameWithAppKey, "k", "e", ""},
      {"own app name without session", &VXSecurityImageKeyStore::mqttUserNameWithAppKey, kVXFirstPartyAppKey, "e", ""},
      {"name without ecode", &VXSecurityImageKeyStore::mqttUserNameWithAppKey, "k", "", "s"},
      {"password without app key", &VXSecurityImageKeyStore::mqttPasswordWithAppKey, "", "e", "s"},
      {"password without ecode", &VXSecurityImageKeyStore::mqttPasswordWithAppKey, "k", "", "s"},
  };
  for (const auto& c : cases) {
    auto result = c.op(c.appKey, "secret", c.ecode, "p", c.sid);
    ASSERT_FALSE(result.ok()) << c.what;
    EXPECT_EQ(result.error().code(), VXAppCredentialErrorMissing) << c.what;
  }
  store().setSecretPicKey("");
  EXPECT_FALSE(VXSecurityImageKeyStore::mqttPasswordWithAppKey("k", "secret", "e", "p", "s").ok())
      << "no password from an empty image secret";
  store().setSecretPicKey("imgsecret");
  store().setBundleId("");
  EXPECT_FALSE(VXSecurityImageKeyStore::mqttPasswordWithAppKey("k", "secret", "e", "p", "s").ok());
}

}  // namespace
