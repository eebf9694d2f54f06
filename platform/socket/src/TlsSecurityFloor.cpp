#include "vx/socket/TlsSecurityFloor.h"

#include <openssl/ssl.h>
#include <openssl/x509_vfy.h>

namespace vx {

void applyTlsSecurityFloor(SSL_CTX* context) {
  SSL_CTX_set_min_proto_version(context, TLS1_2_VERSION);
  SSL_CTX_set_security_level(context, kTlsSecurityLevel);
}

void applyTlsSecurityFloor(X509_VERIFY_PARAM* param) { X509_VERIFY_PARAM_set_auth_level(param, kTlsSecurityLevel); }

}  // namespace vx
