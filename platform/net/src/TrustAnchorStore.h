#pragma once
// The trust store every connection verifies against: the system roots plus
// the process-wide extra anchors. Parsing the system bundle costs tens of
// milliseconds, so it is parsed once per process, and the store is built once
// per "anchor generation" (each change of the extra anchors starts a new
// one) and shared, by reference, by every connection of that generation.

#include <openssl/x509.h>

#include <cstdint>
#include <memory>

namespace vx::net_detail {

struct X509StoreFree {
  void operator()(X509_STORE* store) const noexcept { X509_STORE_free(store); }
};
using X509StorePtr = std::unique_ptr<X509_STORE, X509StoreFree>;

// A new reference to the store of the current generation; null when it cannot
// be built. The store is never changed once handed out: an anchor change
// builds a new one, so a removed anchor reaches no later connection.
X509StorePtr currentTrustStore();

// Increases with every change of the extra anchors.
std::uint64_t trustGeneration();

}  // namespace vx::net_detail
