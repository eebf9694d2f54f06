#pragma once
// For tests of the TLS security floor that every client of the program
// shares (sockets, the MQTT transport over them, the HTTP client): server
// certificates of a chosen RSA key size and signature digest, issued by a
// throw-away RSA authority, and a loopback TLS server that presents them.
//
// The server stands for a weak peer, so its own context is at security
// level 0 and presents whatever it is given; the test server of the fixtures
// under testing/ rightly refuses to. After the handshake it answers the first
// request of a connection with a fixed HTTP reply, and otherwise waits for
// the client to hang up.

#include <netinet/in.h>
#include <openssl/bn.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/rand.h>
#include <openssl/ssl.h>
#include <openssl/x509v3.h>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace vx::tlsfloor {

// One row of the table every client is tested against.
struct Grade {
  const char* name;
  int leafRsaBits;
  const char* digest;  // OpenSSL name of the digest the authority signs the leaf with
  bool acceptable;
};

inline const std::vector<Grade>& grades() {
  static const std::vector<Grade> table = {
      {"RSA-768 key", 768, "SHA256", false},
      {"RSA-1024 key", 1024, "SHA256", false},
      {"SHA-1 signature", 2048, "SHA1", false},
      {"MD5 signature", 2048, "MD5", false},
      {"RSA-2048 key, SHA-256 signature", 2048, "SHA256", true},
  };
  return table;
}

struct Identity {
  std::string caPem;
  std::string leafPem;
  std::vector<std::uint8_t> leafDer;
  std::string keyPem;
};

namespace detail {

struct KeyFree {
  void operator()(EVP_PKEY* key) const { EVP_PKEY_free(key); }
};
struct CertFree {
  void operator()(X509* cert) const { X509_free(cert); }
};
struct BioFree {
  void operator()(BIO* bio) const { BIO_free(bio); }
};
using KeyPtr = std::unique_ptr<EVP_PKEY, KeyFree>;
using CertPtr = std::unique_ptr<X509, CertFree>;
using BioPtr = std::unique_ptr<BIO, BioFree>;

// RSA keys take a while to make: one per size for the whole test run.
inline EVP_PKEY* rsaKey(int bits, int slot = 0) {
  static std::mutex mutex;
  static std::map<std::pair<int, int>, KeyPtr> keys;
  std::lock_guard lock(mutex);
  auto& key = keys[{bits, slot}];
  if (!key) key.reset(EVP_RSA_gen(static_cast<unsigned>(bits)));
  return key.get();
}

inline std::string pemOf(X509* cert) {
  BioPtr bio(BIO_new(BIO_s_mem()));
  PEM_write_bio_X509(bio.get(), cert);
  char* data = nullptr;
  const long length = BIO_get_mem_data(bio.get(), &data);
  return std::string(data, static_cast<std::size_t>(length));
}

inline std::vector<std::uint8_t> derOf(X509* cert) {
  std::vector<std::uint8_t> der(static_cast<std::size_t>(std::max(i2d_X509(cert, nullptr), 0)));
  unsigned char* out = der.data();
  i2d_X509(cert, &out);
  return der;
}

inline std::string pemOf(EVP_PKEY* key) {
  BioPtr bio(BIO_new(BIO_s_mem()));
  PEM_write_bio_PrivateKey(bio.get(), key, nullptr, nullptr, 0, nullptr, nullptr);
  char* data = nullptr;
  const long length = BIO_get_mem_data(bio.get(), &data);
  return std::string(data, static_cast<std::size_t>(length));
}

inline void addExtension(X509* cert, X509* issuer, int nid, const char* value) {
  X509V3_CTX ctx;
  X509V3_set_ctx_nodb(&ctx);
  X509V3_set_ctx(&ctx, issuer, cert, nullptr, nullptr, 0);
  if (X509_EXTENSION* extension = X509V3_EXT_conf_nid(nullptr, &ctx, nid, value)) {
    X509_add_ext(cert, extension, -1);
    X509_EXTENSION_free(extension);
  }
}

inline CertPtr makeCertificate(EVP_PKEY* key, const char* commonName, X509* issuer) {
  CertPtr cert(X509_new());
  X509_set_version(cert.get(), 2);
  unsigned char serial[8];
  RAND_bytes(serial, sizeof serial);
  serial[0] &= 0x7F;
  BIGNUM* number = BN_bin2bn(serial, sizeof serial, nullptr);
  BN_to_ASN1_INTEGER(number, X509_get_serialNumber(cert.get()));
  BN_free(number);
  X509_gmtime_adj(X509_getm_notBefore(cert.get()), -86400L);
  X509_gmtime_adj(X509_getm_notAfter(cert.get()), 30 * 86400L);
  X509_set_pubkey(cert.get(), key);
  X509_NAME* name = X509_get_subject_name(cert.get());
  X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>(commonName), -1, -1, 0);
  X509_set_issuer_name(cert.get(), issuer ? X509_get_subject_name(issuer) : name);
  return cert;
}

}  // namespace detail

// A leaf for 127.0.0.1 and "localhost" with a key of the grade's size,
// signed with its digest by an RSA-2048 authority (whose own self-signature
// no client checks: it is the anchor).
inline Identity makeIdentity(const Grade& grade) {
  using namespace detail;
  EVP_PKEY* caKey = rsaKey(2048, 1);
  EVP_PKEY* leafKey = rsaKey(grade.leafRsaBits);
  CertPtr ca = makeCertificate(caKey, "tls floor test CA", nullptr);
  addExtension(ca.get(), ca.get(), NID_basic_constraints, "critical,CA:TRUE");
  addExtension(ca.get(), ca.get(), NID_key_usage, "critical,keyCertSign,cRLSign");
  X509_sign(ca.get(), caKey, EVP_sha256());
  CertPtr leaf = makeCertificate(leafKey, "localhost", ca.get());
  addExtension(leaf.get(), ca.get(), NID_basic_constraints, "critical,CA:FALSE");
  addExtension(leaf.get(), ca.get(), NID_ext_key_usage, "serverAuth");
  addExtension(leaf.get(), ca.get(), NID_subject_alt_name, "DNS:localhost,IP:127.0.0.1");
  X509_sign(leaf.get(), caKey, EVP_get_digestbyname(grade.digest));
  ERR_clear_error();
  return {pemOf(ca.get()), pemOf(leaf.get()), derOf(leaf.get()), pemOf(leafKey)};
}

// The loopback TLS server; one connection at a time.
class Peer {
 public:
  static constexpr const char* kReply = "HTTP/1.1 200 OK\r\nContent-Length: 2\r\nConnection: close\r\n\r\nok";

  explicit Peer(const Identity& identity) {
    context_ = SSL_CTX_new(TLS_server_method());
    SSL_CTX_set_security_level(context_, 0);
    detail::BioPtr certBio(BIO_new_mem_buf(identity.leafPem.data(), static_cast<int>(identity.leafPem.size())));
    detail::BioPtr keyBio(BIO_new_mem_buf(identity.keyPem.data(), static_cast<int>(identity.keyPem.size())));
    detail::CertPtr cert(PEM_read_bio_X509(certBio.get(), nullptr, nullptr, nullptr));
    detail::KeyPtr key(PEM_read_bio_PrivateKey(keyBio.get(), nullptr, nullptr, nullptr));
    ready_ = cert && key && SSL_CTX_use_certificate(context_, cert.get()) == 1 &&
             SSL_CTX_use_PrivateKey(context_, key.get()) == 1;
    listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    ready_ = ready_ && ::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
             ::listen(listener_, 8) == 0 &&
             ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length) == 0 && ::pipe(wake_) == 0;
    port_ = ntohs(address.sin_port);
    ERR_clear_error();
    if (ready_) thread_ = std::thread([this] { run(); });
  }

  ~Peer() {
    if (thread_.joinable()) {
      const char stop = 's';
      (void)::write(wake_[1], &stop, 1);
      thread_.join();
    }
    for (int fd : {listener_, wake_[0], wake_[1]}) {
      if (fd >= 0) ::close(fd);
    }
    SSL_CTX_free(context_);
  }
  Peer(const Peer&) = delete;
  Peer& operator=(const Peer&) = delete;

  bool ready() const { return ready_; }
  std::uint16_t port() const { return port_; }
  // Handshakes that completed, and requests that were answered.
  int handshakes() const { return handshakes_.load(); }
  int requests() const { return requests_.load(); }

 private:
  void run() {
    sigset_t pipe;  // a client that hangs up mid-answer must not end the test process
    sigemptyset(&pipe);
    sigaddset(&pipe, SIGPIPE);
    pthread_sigmask(SIG_BLOCK, &pipe, nullptr);
    for (;;) {
      pollfd watched[2] = {{listener_, POLLIN, 0}, {wake_[0], POLLIN, 0}};
      if (::poll(watched, 2, -1) < 0) continue;
      if (watched[1].revents) return;
      const int fd = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
      if (fd >= 0) serve(fd);
    }
  }

  void serve(int fd) {
    timeval bound{5, 0};  // a client that neither talks nor hangs up cannot hold the peer
    setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &bound, sizeof bound);
    setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &bound, sizeof bound);
    SSL* ssl = SSL_new(context_);
    SSL_set_fd(ssl, fd);
    if (SSL_accept(ssl) == 1) {
      ++handshakes_;
      std::string request;
      char buffer[4096];
      int n = 0;
      while (request.find("\r\n\r\n") == std::string::npos && (n = SSL_read(ssl, buffer, sizeof buffer)) > 0) {
        request.append(buffer, static_cast<std::size_t>(n));
      }
      if (request.find("\r\n\r\n") != std::string::npos) {
        ++requests_;
        SSL_write(ssl, kReply, static_cast<int>(std::char_traits<char>::length(kReply)));
        SSL_shutdown(ssl);
      }
    }
    SSL_free(ssl);
    ::close(fd);
    ERR_clear_error();
  }

  SSL_CTX* context_ = nullptr;
  bool ready_ = false;
  int listener_ = -1;
  int wake_[2] = {-1, -1};
  std::uint16_t port_ = 0;
  std::atomic<int> handshakes_{0};
  std::atomic<int> requests_{0};
  std::thread thread_;
};

}  // namespace vx::tlsfloor
