#include "vx/sys/InstallationSecret.h"

#include <mutex>

#include "vx/crypto/Digest.h"
#include "vx/crypto/Random.h"
#include "vx/sys/Keychain.h"

namespace vx {

namespace {

constexpr std::size_t kInstallationSecretLength = 32;
constexpr std::size_t kMaxBoundKeyLength = 32;  // one HMAC-SHA256

}  // namespace

Bytes installationSecret(std::string_view service, std::string_view account) {
  // Two first uses in this process must not make two secrets, the later
  // replacing the one the earlier already sealed data with.
  static std::mutex makingSecrets;
  std::lock_guard lock(makingSecrets);
  auto keychain = Keychain::shared();
  auto item = keychain->copy(service, account);
  if (item.ok() && item.value().data.size() == kInstallationSecretLength) return std::move(item).value().data;
  auto secret = crypto::randomBytes(kInstallationSecretLength);
  if (!secret.ok()) return {};
  // An item of the wrong size is no secret of ours: it is replaced.
  if (item.ok()) (void)keychain->remove(service, account);
  if (!keychain->add({std::string(service), std::string(account), secret.value(), {}}).ok()) {
    // Another process may have made it first.
    if (auto other = keychain->copy(service, account);
        other.ok() && other.value().data.size() == kInstallationSecretLength) {
      return std::move(other).value().data;
    }
  }
  return std::move(secret).value();
}

Bytes installationBoundKey(std::string_view keyMaterial, std::string_view service, std::string_view account,
                           std::size_t length) {
  if (length == 0 || length > kMaxBoundKeyLength) return {};
  const Bytes secret = installationSecret(service, account);
  if (secret.empty()) return {};
  auto mac = crypto::hmacSha256(secret, crypto::bytesOf(keyMaterial));
  if (!mac.ok()) return {};
  return Bytes(mac.value().begin(), mac.value().begin() + static_cast<std::ptrdiff_t>(length));
}

}  // namespace vx
