#include "KavoSmartBaseKit/KavoSmartHTTPDNS.h"

#include <algorithm>

#include "KavoSmartBaseKit/KavoApi.h"
#include "KavoSmartBaseKit/VXApiURLRequest.h"
#include "KavoSmartBaseKit/VXAppEnvConfig.h"
#include "KavoSmartBaseKit/VXSDKLog.h"
#include "KavoSmartUtil/VXSDKCrypto.h"
#include "KavoSmartUtil/VXSDKLogUtils.h"
#include "vx/runtime/Base64.h"
#include "vx/runtime/Json.h"
#include "vx/sys/Clock.h"
#include "vx/sys/DispatchQueue.h"
#include "vx/sys/Random.h"
#include "vx/sys/UserDefaults.h"

namespace {

constexpr const char* kDnsLogTag = "KavoSmartBaseKit";
// Seconds from 1970-01-01 to 2001-01-01, the reference of record times.
constexpr double kReferenceDateOffset = 978307200.0;
// Analytics events of the queries.
constexpr const char* kEventQueryStarted = "301a414324c7170052c396188fdccd6d";
constexpr const char* kEventQueryFailed = "eb9988834a16c4cc847f98121cdaa150";
constexpr const char* kEventQueryAnswered = "c12048e3c9e74f809e2400e37313f9d3";

double absoluteTimeNow() { return vx::Clock::shared()->wallTime().secondsSince1970 - kReferenceDateOffset; }

std::string b64(std::string_view text) {
  return vx::base64Encode(reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
}

VXHTTPDNSSettings makeDefaultSettings() {
  VXHTTPDNSSettings s;
  s.serviceHost = "h1.kavo-dns.example";
  // Deployment addresses (documentation ranges: never reachable by accident).
  s.dnsServers[kVXRegionCodeAY] = {b64("192.0.2.10")};
  s.dnsServers[kVXRegionCodeAZ] = {b64("192.0.2.20"), b64("192.0.2.21")};
  s.dnsServers[kVXRegionCodeEU] = {b64("198.51.100.30"), b64("198.51.100.31")};
  s.dnsServers[kVXRegionCodeIN] = {b64("203.0.113.40"), b64("203.0.113.41")};
  return s;
}

struct DnsSettingsHolder {
  std::mutex mutex;
  std::optional<VXHTTPDNSSettings> settings;
};

DnsSettingsHolder& dnsSettings() {
  static DnsSettingsHolder holder;
  return holder;
}

// The host of an address text ("https://h:1/p" -> "h"); none without a
// scheme and host.
std::optional<std::string> hostOfAddress(std::string_view text) {
  const auto scheme = text.find("://");
  if (scheme == std::string_view::npos || scheme == 0) return std::nullopt;
  std::string_view rest = text.substr(scheme + 3);
  rest = rest.substr(0, rest.find_first_of("/?#"));
  if (const auto at = rest.rfind('@'); at != std::string_view::npos) rest = rest.substr(at + 1);
  if (!rest.empty() && rest.front() == '[') {
    const auto close = rest.find(']');
    if (close == std::string_view::npos) return std::nullopt;
    rest = rest.substr(1, close - 1);
  } else {
    rest = rest.substr(0, rest.find(':'));
  }
  if (rest.empty()) return std::nullopt;
  return std::string(rest);
}

// The host a caller's text names: its host part, else the text itself.
std::string hostOfCallerText(std::string_view text) {
  auto host = hostOfAddress(text);
  return host ? *host : std::string(text);
}

vx::Array textArray(const std::vector<std::string>& texts) {
  vx::Array out;
  for (const auto& t : texts) out.emplace_back(t);
  return out;
}

std::string listText(const std::vector<std::string>& texts) { return vx::toJson(vx::Value(textArray(texts))); }

// A record object of an answer (or of the cache) with only the addresses
// kept in "Ips". Any other entry (a host name, or a text with a port, user
// info or path) would be pasted into API addresses in place of the host.
vx::Value withAddressesOnly(const vx::Value& record) {
  const vx::Value* ips = record.isDictionary() ? record.find("Ips") : nullptr;
  if (!ips || !ips->isArray()) return record;
  vx::Array kept;
  for (const auto& ip : ips->asArray()) {
    if (ip.isString() && vxApiIsIpLiteral(ip.asString())) kept.push_back(ip);
  }
  vx::Dictionary out = record.asDictionary();
  out.insert_or_assign("Ips", vx::Value(std::move(kept)));
  return vx::Value(std::move(out));
}

}  // namespace

// ---- record ----

const vx::RecordTable<VXDnsRecordModel>& VXDnsRecordModel::recordTable() {
  static const vx::RecordTable<VXDnsRecordModel> table("VXDnsRecordModel",
                                                      {
                                                          vx::field(&VXDnsRecordModel::host, "host"),
                                                          vx::field(&VXDnsRecordModel::Ips, "Ips"),
                                                          vx::field(&VXDnsRecordModel::ttl, "ttl"),
                                                          vx::field(&VXDnsRecordModel::requestTime, "requestTime"),
                                                          vx::field(&VXDnsRecordModel::degradation, "degradation"),
                                                      });
  return table;
}

// ---- trust check ----

std::string VXSessionTrustDelegate::originDomain() const {
  std::lock_guard lock(mutex_);
  return originDomain_;
}

void VXSessionTrustDelegate::setOriginDomain(std::string originDomain) {
  std::lock_guard lock(mutex_);
  originDomain_ = std::move(originDomain);
}

std::string VXSessionTrustDelegate::domainForRequest(const vx::HttpRequest& request) const {
  if (auto host = request.header("host"); host && !host->empty()) return *host;
  if (auto origin = originDomain(); !origin.empty()) return origin;
  return hostOfAddress(request.url).value_or("");
}

bool VXSessionTrustDelegate::evaluateServerTrust(const vx::ServerTrust& trust, std::string_view domain) {
  // The chain reaching here was verified by the network layer for
  // trust.hostName; it is only good for the name we expect.
  if (domain.empty()) return !trust.hostName.empty();
  auto lower = [](std::string_view s) {
    std::string out(s);
    std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return std::tolower(c); });
    return out;
  };
  return lower(trust.hostName) == lower(domain);
}

// ---- the resolver ----

struct KavoSmartHTTPDNS::State : std::enable_shared_from_this<State> {
  mutable std::mutex mutex;
  bool cachedIPEnabled = false;
  std::map<std::string, VXDnsRecordModel, std::less<>> records;
  std::map<std::string, std::string, std::less<>> hostRandomIpMapping;
  std::map<std::string, bool, std::less<>> domainRequestList;
  // Bumped by resetForTesting: queries of an earlier epoch are neither sent
  // nor answered into the records and marks that replaced theirs.
  std::uint64_t epoch = 0;
  std::shared_ptr<vx::HttpClient> client;
  std::shared_ptr<VXSessionTrustDelegate> trustDelegate = std::make_shared<VXSessionTrustDelegate>();

  std::shared_ptr<vx::HttpClient> httpClient();
  bool isCurrent(std::uint64_t queryEpoch) const;
  void query(std::vector<std::string> hosts, std::string server, std::uint64_t queryEpoch);
  void handleAnswer(const std::vector<std::string>& hosts, const std::string& server, const vx::Value& params,
                    const vx::HttpResponse& response, const std::optional<vx::Error>& error);
  void endQuery(const std::vector<std::string>& hosts);
  void storeRecords(const vx::Dictionary& answer, double now);
  vx::Dictionary readCache() const;
  void loadCache();
  void updateCacheData(const vx::Dictionary& entries);
};

std::shared_ptr<vx::HttpClient> KavoSmartHTTPDNS::State::httpClient() {
  std::lock_guard lock(mutex);
  if (!client) {
    // Answers arrive on a serial queue of their own, one after another.
    std::weak_ptr<VXSessionTrustDelegate> weakDelegate = trustDelegate;
    client = std::make_shared<vx::HttpClient>(
        vx::DispatchQueue::serial("com.kavo.smart.httpdns"), [weakDelegate](const vx::ServerTrust& trust) {
          auto delegate = weakDelegate.lock();
          if (!delegate) return false;
          vx::HttpRequest expected;
          const std::string serviceHost = KavoSmartHTTPDNS::settings().serviceHost;
          if (!serviceHost.empty()) expected.setHeader("host", serviceHost);
          expected.url = "https://" + trust.hostName;
          return VXSessionTrustDelegate::evaluateServerTrust(trust, delegate->domainForRequest(expected));
        });
  }
  return client;
}

const std::shared_ptr<KavoSmartHTTPDNS>& KavoSmartHTTPDNS::sharedInstance() {
  static const std::shared_ptr<KavoSmartHTTPDNS> instance = std::make_shared<KavoSmartHTTPDNS>();
  return instance;
}

void KavoSmartHTTPDNS::installApiHostResolver() {
  // Weak, so a call ending while statics are destroyed finds no resolver
  // and goes by host name.
  std::weak_ptr<KavoSmartHTTPDNS> dns = sharedInstance();
  VXApiHostResolver resolver;
  resolver.getIpWithHost = [dns](const std::string& host) {
    auto instance = dns.lock();
    return instance ? instance->getIpWithHost(host).value_or(std::string()) : std::string();
  };
  resolver.isDegradated = [dns](const std::string& host) {
    auto instance = dns.lock();
    return !instance || instance->isDegradated(host);
  };
  resolver.setDegradationWithHost = [dns](const std::string& host, bool enable) {
    if (auto instance = dns.lock()) instance->setDegradationWithHost(host, enable);
  };
  KavoApi::setHostResolver(std::move(resolver));
}

KavoSmartHTTPDNS::KavoSmartHTTPDNS() : state_(std::make_shared<State>()) {
  vx::UserDefaults::standard()->removeObjectForKey(settings().legacyCacheStoreKey);
  setCachedIPEnabled(true);
}

KavoSmartHTTPDNS::~KavoSmartHTTPDNS() = default;

VXHTTPDNSSettings KavoSmartHTTPDNS::settings() {
  std::lock_guard lock(dnsSettings().mutex);
  return dnsSettings().settings ? *dnsSettings().settings : defaultSettings();
}

void KavoSmartHTTPDNS::setSettings(VXHTTPDNSSettings settings) {
  std::lock_guard lock(dnsSettings().mutex);
  dnsSettings().settings = std::move(settings);
}

const VXHTTPDNSSettings& KavoSmartHTTPDNS::defaultSettings() {
  static const VXHTTPDNSSettings settings = makeDefaultSettings();
  return settings;
}

std::optional<std::string> KavoSmartHTTPDNS::formatterHost(std::string_view text) {
  if (text.empty()) return std::nullopt;
  return hostOfCallerText(text);
}

std::optional<VXDnsRecordModel> KavoSmartHTTPDNS::recordForHost(std::string_view host) const {
  std::lock_guard lock(state_->mutex);
  auto it = state_->records.find(host);
  if (it == state_->records.end()) return std::nullopt;
  return it->second;
}

std::optional<std::vector<std::string>> KavoSmartHTTPDNS::getIpsByHostAsync(std::string_view text) {
  if (text.empty()) return std::nullopt;
  const std::string host = hostOfCallerText(text);
  auto record = recordForHost(host);
  if (record && record->degradation) return std::nullopt;
  if (record && !record->Ips.empty()) {
    // Exactly at the end of its lifetime a record is still fresh.
    if (absoluteTimeNow() - record->requestTime > static_cast<double>(record->ttl)) {
      VXSDKLogInfo(kDnsLogTag, "The host %s ips is unavailable, will update.", host.c_str());
      resolveIpWithHosts({host});
    }
    return record->Ips;
  }
  resolveIpWithHosts({host});
  return std::nullopt;
}

std::optional<std::string> KavoSmartHTTPDNS::getIpWithHost(std::string_view text) {
  auto ips = getIpsByHostAsync(text);
  if (!ips || ips->empty()) return std::nullopt;
  std::string ip;
  {
    // The choice sticks to the caller's text until an answer drops the IP.
    std::lock_guard lock(state_->mutex);
    auto it = state_->hostRandomIpMapping.find(text);
    if (it != state_->hostRandomIpMapping.end() && !it->second.empty() &&
        std::find(ips->begin(), ips->end(), it->second) != ips->end()) {
      ip = it->second;
    } else {
      const std::uint32_t pick = static_cast<std::uint32_t>(vx::Random::shared()->next());
      ip = (*ips)[pick % ips->size()];
      state_->hostRandomIpMapping.insert_or_assign(std::string(text), ip);
    }
  }
  if (ip.empty()) return std::nullopt;
  return ip;
}

void KavoSmartHTTPDNS::setPreResolveHosts(const std::vector<std::string>& hosts) {
  std::vector<std::string> names;
  for (const auto& entry : hosts) {
    if (auto host = formatterHost(entry)) names.push_back(*host);
  }
  resolveIpWithHosts(names);
}

std::optional<std::string> KavoSmartHTTPDNS::dnsServerIp() const {
  const std::string region = VXAppEnvConfig::regionCode();
  const VXHTTPDNSSettings s = settings();
  auto it = s.dnsServers.find(region);
  if (it == s.dnsServers.end() || it->second.empty()) {
    VXSDKLogWarn(kDnsLogTag, "! Unknow region %s", region.c_str());
    return std::nullopt;
  }
  const auto& servers = it->second;
  // With two servers the lowest bit of a random number chooses.
  const std::uint32_t pick = static_cast<std::uint32_t>(vx::Random::shared()->next());
  const std::string& encoded = servers.size() == 2 ? servers[pick & 1u] : servers[pick % servers.size()];
  auto decoded = vx::base64Decode(encoded);
  if (!decoded || decoded->empty()) {
    VXSDKLogWarn(kDnsLogTag, "! DNS server address of region %s unreadable", region.c_str());
    return std::nullopt;
  }
  return std::string(decoded->begin(), decoded->end());
}

void KavoSmartHTTPDNS::resolveIpWithHosts(const std::vector<std::string>& hosts) {
  std::vector<std::string> asked;
  std::uint64_t epoch = 0;
  {
    std::lock_guard lock(state_->mutex);
    epoch = state_->epoch;
    for (const auto& host : hosts) {
      auto& inFlight = state_->domainRequestList[host];
      if (!inFlight && std::find(asked.begin(), asked.end(), host) == asked.end()) asked.push_back(host);
      inFlight = true;
    }
  }
  if (asked.empty()) return;
  auto server = dnsServerIp();
  if (!server) {
    // No query will clear these marks; without them the hosts could be asked
    // for again once the region is known.
    state_->endQuery(asked);
    return;
  }
  VXSDKLogInfo(kDnsLogTag, "fetch hosts %s ip with server ip %s", listText(asked).c_str(), server->c_str());
  VXSDKLogUtils::vxsdk_eventWithType(kEventQueryStarted, {});
  std::weak_ptr<State> weak = state_;
  vx::DispatchQueue::global()->async([weak, asked = std::move(asked), server = std::move(*server), epoch]() mutable {
    if (auto state = weak.lock()) state->query(std::move(asked), std::move(server), epoch);
  });
}

bool KavoSmartHTTPDNS::State::isCurrent(std::uint64_t queryEpoch) const {
  std::lock_guard lock(mutex);
  return epoch == queryEpoch;
}

void KavoSmartHTTPDNS::State::query(std::vector<std::string> hosts, std::string server, std::uint64_t queryEpoch) {
  if (!isCurrent(queryEpoch)) return;
  const VXHTTPDNSSettings s = KavoSmartHTTPDNS::settings();
  vx::Array params;
  for (const auto& host : hosts) params.push_back(vx::Value::dict({{"domain", vx::Value(host)}}));
  vx::HttpRequest request;
  request.url = "https://" + server + s.queryPath;
  request.method = "POST";
  if (!s.serviceHost.empty()) request.setHeader("host", s.serviceHost);
  request.setHeader("Content-Type", "application/json");
  const std::string body = vx::toJson(vx::Value(params));
  request.body.assign(body.begin(), body.end());
  request.timeout = s.timeout;
  std::weak_ptr<State> weak = weak_from_this();
  httpClient()->send(std::move(request), [weak, hosts, server, params = vx::Value(std::move(params)), queryEpoch](
                                              vx::HttpResponse response, std::optional<vx::Error> error) {
    auto state = weak.lock();
    if (state && state->isCurrent(queryEpoch)) state->handleAnswer(hosts, server, params, response, error);
  });
}

void KavoSmartHTTPDNS::State::handleAnswer(const std::vector<std::string>& hosts, const std::string& server,
                                           const vx::Value& params, const vx::HttpResponse& response,
                                           const std::optional<vx::Error>& error) {
  // The hosts' marks are cleared before the closing log record, so whoever
  // reads that record as the end of the query can ask for them again.
  if (error) {
    endQuery(hosts);
    VXSDKLogError(kDnsLogTag, "- query dns error %s", error->localizedDescription().c_str());
    VXSDKLogUtils::vxsdk_eventWithType(kEventQueryFailed, {{"host", vx::Value(server)},
                                                           {"params", params},
                                                           {"error", vx::Value(error->localizedDescription())},
                                                           {"errorCode", vx::Value(error->code())}});
    return;
  }
  auto parsed = vx::parseJson(std::string_view(reinterpret_cast<const char*>(response.body.data()),
                                               response.body.size()));
  const vx::Value result = parsed.ok() ? parsed.value() : vx::Value();
  if (result.isDictionary()) {
    VXSDKLogUtils::vxsdk_eventWithType(kEventQueryAnswered,
                                       {{"host", vx::Value(server)}, {"params", params}, {"result", result}});
    const double now = absoluteTimeNow();
    storeRecords(result.asDictionary(), now);
    vx::Dictionary cacheUpdate;
    for (const auto& [host, value] : result.asDictionary()) {
      if (!value.isDictionary()) continue;
      vx::Dictionary entry = withAddressesOnly(value).asDictionary();
      entry.insert_or_assign("requestTime", vx::Value(now));
      cacheUpdate.insert_or_assign(host, vx::Value(std::move(entry)));
    }
    if (!cacheUpdate.empty()) updateCacheData(cacheUpdate);
  }
  endQuery(hosts);
  VXSDKLogInfo(kDnsLogTag, "- query dns %s", vx::toJson(result).c_str());
}

void KavoSmartHTTPDNS::State::endQuery(const std::vector<std::string>& hosts) {
  std::lock_guard lock(mutex);
  for (const auto& host : hosts) domainRequestList.insert_or_assign(host, false);
}

void KavoSmartHTTPDNS::State::storeRecords(const vx::Dictionary& answer, double now) {
  std::lock_guard lock(mutex);
  for (const auto& [host, value] : answer) {
    // Filtered here too, for caches written before answers were.
    auto record = vx::recordFromValue<VXDnsRecordModel>(withAddressesOnly(value));
    if (!record.ok() || host.empty()) continue;
    record.value().host = host;
    if (now >= 0) record.value().requestTime = now;
    // A new answer replaces the record, and with it any degradation.
    record.value().degradation = false;
    records.insert_or_assign(host, std::move(record.value()));
  }
}

vx::Dictionary KavoSmartHTTPDNS::State::readCache() const {
  const VXHTTPDNSSettings s = KavoSmartHTTPDNS::settings();
  auto stored = vx::UserDefaults::standard()->dataForKey(s.cacheStoreKey);
  if (!stored) return {};
  auto plain = vxsdk_aes256DecryptWithKey(*stored, vxSDKCacheKey());
  if (!plain) return {};
  auto parsed = vx::parseJson(std::string_view(reinterpret_cast<const char*>(plain->data()), plain->size()));
  if (!parsed.ok() || !parsed.value().isDictionary()) return {};
  return parsed.value().asDictionary();
}

void KavoSmartHTTPDNS::State::loadCache() {
  VXSDKLogInfo(kDnsLogTag, "Init dns cache");
  // Stored records keep their old request time, so a stale one is refreshed
  // at its first lookup.
  constexpr double kKeepStoredTime = -1;
  storeRecords(readCache(), kKeepStoredTime);
}

void KavoSmartHTTPDNS::State::updateCacheData(const vx::Dictionary& entries) {
  if (entries.empty()) return;
  vx::Dictionary cache = readCache();
  for (const auto& [host, entry] : entries) cache.insert_or_assign(host, entry);
  const std::string text = vx::toJson(vx::Value(std::move(cache)));
  auto sealed = vxsdk_aes256EncryptWithKey(vx::Bytes(text.begin(), text.end()), vxSDKCacheKey());
  if (!sealed) return;
  auto defaults = vx::UserDefaults::standard();
  defaults->setObject(vx::Value(std::move(*sealed)), KavoSmartHTTPDNS::settings().cacheStoreKey);
  defaults->synchronize();
}

void KavoSmartHTTPDNS::updateCacheData(const vx::Dictionary& entries) { state_->updateCacheData(entries); }

void KavoSmartHTTPDNS::setDegradationWithHost(std::string_view host, bool enable) {
  std::lock_guard lock(state_->mutex);
  if (auto it = state_->records.find(host); it != state_->records.end()) it->second.degradation = enable;
}

bool KavoSmartHTTPDNS::isDegradated(std::string_view host) const {
  std::lock_guard lock(state_->mutex);
  auto it = state_->records.find(host);
  return it != state_->records.end() && it->second.degradation;
}

bool KavoSmartHTTPDNS::cachedIPEnabled() const {
  std::lock_guard lock(state_->mutex);
  return state_->cachedIPEnabled;
}

void KavoSmartHTTPDNS::setCachedIPEnabled(bool enabled) {
  {
    std::lock_guard lock(state_->mutex);
    state_->cachedIPEnabled = enabled;
  }
  if (enabled) state_->loadCache();
}

void KavoSmartHTTPDNS::resetForTesting() {
  std::shared_ptr<vx::HttpClient> client;
  {
    std::lock_guard lock(state_->mutex);
    state_->records.clear();
    state_->hostRandomIpMapping.clear();
    state_->domainRequestList.clear();
    ++state_->epoch;
    client = std::move(state_->client);
  }
  // Ends the old client's transfers outside the lock.
  client.reset();
  std::lock_guard lock(dnsSettings().mutex);
  dnsSettings().settings.reset();
}
