// AES-128-GCM and XOR as device protocols use them, and the document-folder
// file helpers.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include "KavoSmartUtil/KavoSmartUtil.h"
#include "vx/sys/Sandbox.h"
#include "../../sys/tests/FileModeTestSupport.h"

namespace {

vx::Bytes bytes(const std::string& text) { return vx::Bytes(text.begin(), text.end()); }

const vx::Bytes kKey = bytes("0123456789abcdef");
const vx::Bytes kNonce = bytes("ABCDEFGHIJKL");

TEST(DeviceCipher, GcmMatchesTheStandardAndRefusesAnyChange) {
  // Ciphertext then 16-byte tag, computed with an independent implementation.
  const vx::Bytes sealed = *vxsdk_dataFromHexString("db92b623131284b2234a674605b44e3579423c64bd");
  EXPECT_EQ(vxsdk_aes128GCMEncryptWithKeyData(bytes("hello"), kKey, kNonce, bytes("hdr")), sealed);
  EXPECT_EQ(vxsdk_aes128GCMDencryptWithKeyData(sealed, kKey, kNonce, bytes("hdr")), bytes("hello"));

  struct Case {
    const char* name;
    vx::Bytes data, key, nonce, aad;
  };
  vx::Bytes tagChanged = sealed;
  tagChanged.back() ^= 1;
  const Case refused[] = {
      {"tag changed", tagChanged, kKey, kNonce, bytes("hdr")},
      {"other additional data", sealed, kKey, kNonce, bytes("hdR")},
      {"other key", sealed, bytes("fedcba9876543210"), kNonce, bytes("hdr")},
      {"shorter than a tag", vx::Bytes(sealed.begin(), sealed.begin() + 15), kKey, kNonce, bytes("hdr")},
      {"nonce not 12 bytes", sealed, kKey, bytes("ABCDEFGHIJK"), bytes("hdr")},
      {"key not 16 bytes", sealed, bytes("0123456789abcde"), kNonce, bytes("hdr")},
  };
  for (const auto& c : refused) {
    SCOPED_TRACE(c.name);
    vx::Error error;
    EXPECT_FALSE(vxsdk_aes128GCMDencryptWithKeyData(c.data, c.key, c.nonce, c.aad, &error));
    EXPECT_FALSE(error.domain().empty());
  }
}

TEST(DeviceCipher, XorRepeatsTheKeyAndIsItsOwnInverse) {
  const vx::Bytes data{0x00, 0xff, 0x10, 0x20, 0x30};
  const vx::Bytes key{0x0f, 0xf0};
  EXPECT_EQ(vxsdk_xorEncodeData(data, key), (vx::Bytes{0x0f, 0x0f, 0x1f, 0xd0, 0x3f}));
  EXPECT_EQ(vxsdk_xorEncodeData(vxsdk_xorEncodeData(data, key), key), data);
  EXPECT_EQ(vxsdk_xorEncodeData(data, {}), data);
}

TEST(DocumentFiles, PathsStayInsideTheDocumentsFolder) {
  vx::TemporarySandbox sandbox;
  const std::string path = vxsdk_getAtDocumentPath("home/list313");
  EXPECT_EQ(std::filesystem::path(path), vx::Sandbox::documents() / "home" / "list313");
  EXPECT_EQ(vxsdk_getAtDocumentPath("/home/x"), (vx::Sandbox::documents() / "home" / "x").string());
  EXPECT_EQ(vxsdk_getAtDocumentPath("../outside"), "");
  EXPECT_EQ(vxsdk_getAtDocumentPath("a/../../outside"), "");

  const std::string folder = vxsdk_getAtDocumentPath("home/deep");
  EXPECT_TRUE(vxsdk_mkdirAtPath(folder));
  EXPECT_TRUE(vxsdk_mkdirAtPath(folder));  // already there
  std::ofstream(folder + "/file") << "x";
  EXPECT_TRUE(vxsdk_delFileAtPath(folder));
  EXPECT_FALSE(std::filesystem::exists(folder));
  EXPECT_TRUE(vxsdk_delFileAtPath(folder));  // nothing left is success
}

// The folders hold the user's data: each new one is for the user alone.
TEST(DocumentFiles, NewFoldersAreForTheUserAlone) {
  vx::TemporarySandbox sandbox;
  const vx::testing::ScopedUmask umask(0);
  ASSERT_TRUE(vxsdk_mkdirAtPath(vxsdk_getAtDocumentPath("home/deep")));
  for (const char* folder : {"home", "home/deep"}) {
    EXPECT_EQ(vx::testing::modeOf(vx::Sandbox::documents() / folder), 0700u) << folder;
  }
}

TEST(DocumentFiles, NoSandboxGivesNoPath) {
  EXPECT_EQ(vxsdk_getAtDocumentPath("x"), "");
  EXPECT_FALSE(vxsdk_mkdirAtPath(""));
  EXPECT_FALSE(vxsdk_delFileAtPath(""));
}

}  // namespace
