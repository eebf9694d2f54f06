#pragma once
// The security image: a 24-bit BMP picture whose pixel bytes carry a sealed
// list of secret texts. Only a reader holding the image's key text opens it.
//
// Our layout of the pixel bytes (taken row after row as stored, without the
// row padding): "VXSI", one version byte (1), the sealed length as 4 bytes
// big-endian, then the sealed bytes: a 12-byte nonce followed by the
// AES-256-GCM ciphertext and tag of the texts joined by '\n'. The cipher key
// is SHA-256 of kVXSecurityImageKeyContext followed by the key text; the
// magic and version are authenticated too. Pixels after the payload are
// random filler.

#include <string>
#include <string_view>
#include <vector>

#include "vx/runtime/Result.h"
#include "vx/runtime/Value.h"

inline constexpr const char* kVXAppCredentialErrorDomain = "com.kavo.smart.cryption.credentials";

enum VXAppCredentialErrorCode : int {
  // The file or bytes are not a security image of our layout.
  VXAppCredentialErrorNotAnImage = 1,
  // The image does not open with this key text (wrong key or altered bytes).
  VXAppCredentialErrorWrongKey = 2,
  // A credential the start needs is missing or empty.
  VXAppCredentialErrorMissing = 3,
  // The image file cannot be read or written.
  VXAppCredentialErrorFile = 4,
};

// Domain-separation prefix of the image cipher key (our choice).
inline constexpr std::string_view kVXSecurityImageKeyContext = "VXSecurityImage/1\n";

class VXSecurityImage {
 public:
  // A new image holding the texts (none may contain '\n') for the key text.
  static vx::Result<vx::Bytes> make(const std::vector<std::string>& texts, std::string_view keyText);
  // The texts of an image, in their order.
  static vx::Result<std::vector<std::string>> read(const vx::Bytes& image, std::string_view keyText);

  // The same for files; the writer replaces the file atomically.
  static vx::Status writeFile(const std::string& path, const std::vector<std::string>& texts,
                              std::string_view keyText);
  static vx::Result<std::vector<std::string>> readFile(const std::string& path, std::string_view keyText);

  // The credential image of an app: its one text is the hex text of the
  // image secret, sealed with the app key. What a deployment (and a test
  // that starts the SDK) hands to the start as the image path.
  static vx::Status writeAppImageFile(const std::string& path, std::string_view appKey, std::string_view imageSecret);
};
