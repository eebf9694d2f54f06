#include "vx/sys/InstallationSecret.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "vx/crypto/Digest.h"
#include "vx/sys/Keychain.h"
#include "vx/sys/Sandbox.h"

namespace vx {
namespace {

class InstallationSecretTest : public ::testing::Test {
 protected:
  void SetUp() override { Keychain::resetForTesting(); }
  void TearDown() override { Keychain::resetForTesting(); }

  TemporarySandbox sandbox;
};

TEST_F(InstallationSecretTest, MadeOnceAndKeptInTheKeychain) {
  const Bytes secret = installationSecret("com.test.store", "one");
  ASSERT_EQ(secret.size(), 32u);
  EXPECT_EQ(installationSecret("com.test.store", "one"), secret);
  EXPECT_EQ(Keychain::shared()->copy("com.test.store", "one").value().data, secret);
  EXPECT_NE(installationSecret("com.test.store", "two"), secret) << "one secret per account";

  // An item that cannot be a secret of ours is replaced by a new secret.
  ASSERT_TRUE(Keychain::shared()->update("com.test.store", "one", {.data = Bytes{1, 2, 3}, .attributes = {}}).ok());
  const Bytes replaced = installationSecret("com.test.store", "one");
  EXPECT_EQ(replaced.size(), 32u);
  EXPECT_NE(replaced, secret);
}

// Data sealed at the first use must still open after every other first use.
TEST_F(InstallationSecretTest, FirstUsesAtOnceAgreeOnOneSecret) {
  constexpr int kThreads = 8;
  std::vector<Bytes> seen(kThreads);
  std::atomic<int> ready{0};
  std::vector<std::thread> threads;
  for (int i = 0; i < kThreads; ++i) {
    threads.emplace_back([&, i] {
      ++ready;
      while (ready < kThreads) std::this_thread::yield();
      seen[static_cast<std::size_t>(i)] = installationSecret("com.test.store", "raced");
    });
  }
  for (auto& thread : threads) thread.join();
  const Bytes kept = installationSecret("com.test.store", "raced");
  for (const auto& secret : seen) EXPECT_EQ(secret, kept);
}

TEST_F(InstallationSecretTest, BoundKeyIsTheMacOfTheMaterialUnderTheSecret) {
  const Bytes key = installationBoundKey("built-in key", "com.test.store", "one", 16);
  const Bytes secret = installationSecret("com.test.store", "one");
  const Bytes mac = crypto::hmacSha256(secret, crypto::bytesOf("built-in key")).value();
  EXPECT_EQ(key, Bytes(mac.begin(), mac.begin() + 16));
  EXPECT_EQ(installationBoundKey("built-in key", "com.test.store", "one", 32), mac);
  EXPECT_NE(installationBoundKey("other key", "com.test.store", "one", 16), key);

  // Another installation (another secret) gets another key from the same material.
  ASSERT_TRUE(Keychain::shared()->remove("com.test.store", "one").ok());
  EXPECT_NE(installationBoundKey("built-in key", "com.test.store", "one", 16), key);

  EXPECT_TRUE(installationBoundKey("built-in key", "com.test.store", "one", 0).empty());
  EXPECT_TRUE(installationBoundKey("built-in key", "com.test.store", "one", 33).empty());
}

}  // namespace
}  // namespace vx
