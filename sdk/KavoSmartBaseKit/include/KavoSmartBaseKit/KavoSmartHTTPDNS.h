#pragma once
// HTTP DNS: the cloud host names resolved to IP addresses through the cloud's
// own DNS service, so that connections can go to an address while the host
// name stays the TLS name. A lookup never waits for the network: it answers
// from the records held and starts a background query when a host is unknown
// or its record is stale. A host whose address failed is marked degraded and
// is then used by name for the rest of the process run.
//
// Records persist, encrypted, in the standard user defaults; a stale record
// is served while its refresh runs.

#include <chrono>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "vx/net/Http.h"
#include "vx/net/HttpClient.h"
#include "vx/runtime/Record.h"
#include "vx/runtime/Value.h"

// The answer of the DNS service for one host.
struct VXDnsRecordModel {
  std::string host;  // always the key the record was stored under
  std::vector<std::string> Ips;
  std::int64_t ttl = 0;      // seconds
  double requestTime = 0;    // seconds since 2001-01-01, when the answer arrived
  bool degradation = false;  // set only by callers; never persisted
  static const vx::RecordTable<VXDnsRecordModel>& recordTable();
  VX_RECORD_EQUALITY(VXDnsRecordModel)
};

// Deployment configuration of the DNS service and the texts the cache is
// kept under; replaceable as a whole (defaultSettings()).
struct VXHTTPDNSSettings {
  // Region code -> DNS server addresses, each the base64 text of an address
  // ("1.2.3.4", or "127.0.0.1:8443" with a port). One is chosen at random per
  // query; a region without servers sends no query.
  std::map<std::string, std::vector<std::string>, std::less<>> dnsServers;
  // Host name of the DNS service: the "host" header of the query and the
  // name its certificate is checked for.
  std::string serviceHost;
  // Path of the query.
  std::string queryPath = "/v1/dns_query";
  std::chrono::milliseconds timeout{15000};
  // User-defaults key of the encrypted cache, and the older one removed.
  std::string cacheStoreKey = "KavoDNSDomainDataKey_V2";
  std::string legacyCacheStoreKey = "KavoDNSDomainDataKey";
};

// The key of the SDK's own encrypted caches (this DNS cache and the pinned
// certificate lists): a 32-character text kept scrambled in the program and
// unscrambled at first use. Setting an empty text restores the built-in one.
std::string vxSDKCacheKey();
void vxSetSDKCacheKey(std::string key);

// The trust check of a DNS query: the certificate must be valid for the
// request's "host" header, else for originDomain, else for the address's
// host. The network layer verifies the chain for the "host" header's name
// when it connects to an address; this check accepts only a chain verified
// for the chosen name.
class VXSessionTrustDelegate {
 public:
  std::string originDomain() const;
  void setOriginDomain(std::string originDomain);
  // The name a request's server must be valid for (empty: none).
  std::string domainForRequest(const vx::HttpRequest& request) const;
  // Whether a verified server trust is valid for the name.
  static bool evaluateServerTrust(const vx::ServerTrust& trust, std::string_view domain);

 private:
  mutable std::mutex mutex_;
  std::string originDomain_;
};

class KavoSmartHTTPDNS {
 public:
  // Created on first use; the creation removes the older cache entry and
  // loads the persisted records.
  static const std::shared_ptr<KavoSmartHTTPDNS>& sharedInstance();
  // Makes the shared instance the API client's host resolver (the SDK start
  // does it): addresses built without a configured base address then go to
  // an HTTP DNS address of their host, and a failed address is degraded.
  static void installApiHostResolver();
  KavoSmartHTTPDNS();
  ~KavoSmartHTTPDNS();
  KavoSmartHTTPDNS(const KavoSmartHTTPDNS&) = delete;
  KavoSmartHTTPDNS& operator=(const KavoSmartHTTPDNS&) = delete;

  // One IP for a host name or address text, kept for that text until an
  // answer drops it; none while unknown, degraded or without addresses.
  std::optional<std::string> getIpWithHost(std::string_view host);
  // The host's addresses (stale ones included, with a refresh started); none
  // when degraded, or unknown (a query is started).
  std::optional<std::vector<std::string>> getIpsByHostAsync(std::string_view host);
  // Resolves the hosts of the entries in one query.
  void setPreResolveHosts(const std::vector<std::string>& hosts);
  // Queries the hosts that are not already being asked for.
  void resolveIpWithHosts(const std::vector<std::string>& hosts);
  void setDegradationWithHost(std::string_view host, bool enable);
  bool isDegradated(std::string_view host) const;
  bool cachedIPEnabled() const;
  // With true, loads the persisted records.
  void setCachedIPEnabled(bool enabled);
  // The host part of an address text, the text itself without one, none for
  // an empty text.
  static std::optional<std::string> formatterHost(std::string_view text);
  // A DNS server address of the current region, none for an unknown region.
  std::optional<std::string> dnsServerIp() const;
  // Adds entries (host -> record object) to the persisted cache.
  void updateCacheData(const vx::Dictionary& entries);

  // The current record of a host.
  std::optional<VXDnsRecordModel> recordForHost(std::string_view host) const;

  static VXHTTPDNSSettings settings();
  static void setSettings(VXHTTPDNSSettings settings);
  static const VXHTTPDNSSettings& defaultSettings();

  // Drops records, choices and in-flight marks, and the settings (tests).
  // Queries still queued or running are ended; their answers are ignored.
  void resetForTesting();

 private:
  struct State;
  std::shared_ptr<State> state_;
};
