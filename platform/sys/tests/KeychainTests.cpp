#include "vx/sys/Keychain.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "FileModeTestSupport.h"
#include "vx/runtime/Object.h"
#include "vx/sys/Sandbox.h"

namespace vx {
namespace {

using testing::modeOf;

bool failsWith(const Status& status, KeychainError code) {
  return !status.ok() && status.error().domain() == kKeychainErrorDomain &&
         status.error().code() == static_cast<int>(code);
}

class KeychainTest : public ::testing::Test {
 protected:
  void SetUp() override { Keychain::resetForTesting(); }
  void TearDown() override { Keychain::resetForTesting(); }

  TemporarySandbox sandbox;
  std::shared_ptr<Keychain> keychain = Keychain::shared();
  const KeychainItem token{"com.app.session", "alice", Bytes{1, 2, 3}, {{"label", "Session"}, {"accessGroup", "grp"}}};
};

TEST_F(KeychainTest, AddCopyUpdateRemove) {
  ASSERT_TRUE(keychain->add(token).ok());
  auto copied = keychain->copy("com.app.session", "alice");
  ASSERT_TRUE(copied.ok());
  EXPECT_EQ(copied.value().data, token.data);
  EXPECT_EQ(copied.value().attributes, token.attributes);

  ASSERT_TRUE(keychain->update("com.app.session", "alice", {.data = Bytes{9}, .attributes = {{"label", Value()}, {"kind", 2}}}).ok());
  copied = keychain->copy("com.app.session", "alice");
  EXPECT_EQ(copied.value().data, (Bytes{9}));
  EXPECT_EQ(copied.value().attributes, (Dictionary{{"accessGroup", "grp"}, {"kind", 2}}));

  ASSERT_TRUE(keychain->update("com.app.session", "alice", {.data = std::nullopt, .attributes = {{"kind", 3}}}).ok());
  EXPECT_EQ(keychain->copy("com.app.session", "alice").value().data, (Bytes{9}));  // data untouched

  ASSERT_TRUE(keychain->remove("com.app.session", "alice").ok());
  EXPECT_FALSE(keychain->copy("com.app.session", "alice").ok());
}

TEST_F(KeychainTest, ReportsDuplicatesAndMissingItems) {
  ASSERT_TRUE(keychain->add(token).ok());
  EXPECT_TRUE(failsWith(keychain->add(token), KeychainError::DuplicateItem));

  KeychainItem otherAccount = token;
  otherAccount.account = "bob";
  EXPECT_TRUE(keychain->add(otherAccount).ok());  // the key is (service, account)

  EXPECT_TRUE(failsWith(keychain->update("com.app.session", "carol", {}), KeychainError::ItemNotFound));
  EXPECT_TRUE(failsWith(keychain->remove("nope", "alice"), KeychainError::ItemNotFound));
  auto missing = keychain->copy("com.app.session", "carol");
  ASSERT_FALSE(missing.ok());
  EXPECT_EQ(missing.error().code(), static_cast<int>(KeychainError::ItemNotFound));
}

TEST_F(KeychainTest, RefusesAttributesThatCannotBeStored) {
  struct Thing : Object {};
  KeychainItem bad = token;
  bad.attributes["ref"] = Value(std::make_shared<Thing>());
  EXPECT_TRUE(failsWith(keychain->add(bad), KeychainError::InvalidValue));
  EXPECT_FALSE(keychain->copy(token.service, token.account).ok());
}

TEST_F(KeychainTest, RemoveAllClearsOneService) {
  for (const char* account : {"public", "private"}) {
    ASSERT_TRUE(keychain->add({"rsa.tag", account, Bytes{1}, {}}).ok());
  }
  ASSERT_TRUE(keychain->add(token).ok());
  EXPECT_EQ(keychain->removeAll("rsa.tag").value(), 2u);
  EXPECT_EQ(keychain->removeAll("rsa.tag").value(), 0u);
  EXPECT_FALSE(keychain->copy("rsa.tag", "public").ok());
  EXPECT_TRUE(keychain->copy(token.service, token.account).ok());
}

TEST_F(KeychainTest, PersistsInAPrivateFileAcrossRestarts) {
  ASSERT_TRUE(keychain->add(token).ok());
  EXPECT_EQ(keychain->path(), Sandbox::library() / "keychain.json");
  EXPECT_EQ(modeOf(keychain->path()), 0600u);
  auto lockFile = keychain->path();
  lockFile += ".lock";
  EXPECT_EQ(modeOf(lockFile), 0600u);

  auto restarted = Keychain::open(keychain->path());
  auto copied = restarted->copy(token.service, token.account);
  ASSERT_TRUE(copied.ok());
  EXPECT_EQ(copied.value().data, token.data);
  EXPECT_EQ(copied.value().attributes, token.attributes);

  // A second instance (another process) sees removals too.
  ASSERT_TRUE(restarted->remove(token.service, token.account).ok());
  EXPECT_FALSE(keychain->copy(token.service, token.account).ok());
}

TEST_F(KeychainTest, SharedKeychainBelongsToTheSandboxRoot) {
  ASSERT_TRUE(keychain->add(token).ok());
  {
    TemporarySandbox other;
    EXPECT_FALSE(Keychain::shared()->copy(token.service, token.account).ok());
  }
  EXPECT_TRUE(Keychain::shared()->copy(token.service, token.account).ok());
}

}  // namespace
}  // namespace vx
