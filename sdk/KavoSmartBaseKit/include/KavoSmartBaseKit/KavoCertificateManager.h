#pragma once
// Certificate pinning of the cloud connections. For each cloud domain the
// manager keeps the SHA-256 fingerprints of the server certificates the cloud
// may present, and answers for every TLS connection of the API client whether
// the presented server certificate is acceptable. It is asked only after the
// network layer has verified the chain and the host name against the trusted
// roots, so pinning only ever adds to that check: every way in which it lets
// a connection through (no entry for the host, an entry near its end, pinning
// switched off) still leaves a verified peer.
//
// The list comes from the certificate service over a key agreement
// (VXECDHService), is stored encrypted, and is fetched again when a pinned
// certificate is near its end or a fingerprint does not match.
//
// Analytics: each decision and fetch posts "KavoSmartAPMEventNotification"
// for the analytics service, which batches these events.

#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "KavoSmartBaseKit/VXECDHService.h"
#include "vx/net/Http.h"
#include "vx/runtime/Class.h"
#include "vx/runtime/Error.h"
#include "vx/runtime/Object.h"
#include "vx/runtime/Record.h"
#include "vx/sys/NotificationCenter.h"

namespace vx {
class HttpClient;
}

// --- Analytics events as the analytics service takes them --------------------
// Posted with no object; the user info carries the keys below.
inline constexpr const char* kKavoSmartAPMEventNotification = "KavoSmartAPMEventNotification";
inline constexpr const char* kKavoSmartAPMEventKey = "event";            // event id text
inline constexpr const char* kKavoSmartAPMAttributesKey = "attributes";  // dictionary
inline constexpr const char* kKavoSmartAPMInfosKey = "infos";            // dictionary
inline constexpr const char* kKavoSmartAPMEventIdKey = "eventId";        // identifier text
inline constexpr const char* kKavoSmartAPMLimitKey = "limit";            // batch size
inline constexpr const char* kKavoSmartAPMHandlerKey = "handler";        // KavoSmartAPMBatchHandler

// The "handler" of a batched event: turns the collected batch into what is
// uploaded.
class KavoSmartAPMBatchHandler : public vx::Object {
  VX_DECLARE_CLASS(KavoSmartAPMBatchHandler, vx::Object)
 public:
  using Block = std::function<vx::Value(const vx::Array& batch)>;
  KavoSmartAPMBatchHandler() = default;
  explicit KavoSmartAPMBatchHandler(Block block) : block_(std::move(block)) {}
  vx::Value operator()(const vx::Array& batch) const { return block_ ? block_(batch) : vx::Value(batch); }

 private:
  Block block_;
};

// --- The pinned list -----------------------------------------------------------
struct VXCertificateEntryModel {
  std::string sha256;  // hex of the SHA-256 of the certificate's DER bytes, any case
  double eTime = 0;    // end of the certificate's validity, seconds since 1970
  static const vx::RecordTable<VXCertificateEntryModel>& recordTable();
  VX_RECORD_EQUALITY(VXCertificateEntryModel)
};

struct VXCertificateModel {
  std::string domain;  // matched exactly
  std::vector<VXCertificateEntryModel> certs;

  // The fingerprints in lower case.
  std::vector<std::string> sha256s() const;
  // Some certificate ends within 30 days of the shared clock's wall time
  // (or has ended).
  bool isOutOfDate() const;

  static const vx::RecordTable<VXCertificateModel>& recordTable();
  VX_RECORD_EQUALITY(VXCertificateModel)
};

using VXCertificateMap = std::map<std::string, VXCertificateModel, std::less<>>;

// Names the manager reads and writes, and where the service is. The store
// keys and resource names keep their historical values as defaults.
struct KavoCertificateSettings {
  std::string storeKey = "kCertificateKey_V2";       // standard user defaults
  std::string legacyStoreKey = "kCertificateKey";    // removed at creation
  std::string packagedListName = "cerficate_v2";     // in the SDK's resource bundle
  std::string legacyPackagedListName = "cerficate_v1";
  // "https://host:port" of the certificate service, for the release
  // environment (env 2) and for the others.
  std::string releaseServiceAddress;
  std::string preReleaseServiceAddress;
  // The AES-256 key text of the stored and packaged lists (32 characters);
  // empty: the SDK cache key (vxSDKCacheKey), shared with the DNS cache.
  std::string cacheKey;
  std::string effectiveCacheKey() const;

  // The built-in values.
  static const KavoCertificateSettings& defaults();
};

inline constexpr const char* kKavoCertificateManagerSetNowDataNotification =
    "KavoCertificateManagerSetNowDataNotification";
// Standard user-defaults switch that turns pinning off, read in debug mode only.
inline constexpr const char* kKavoCloseSSLPinningKey = "CloseSSLPinning";
inline constexpr const char* kKavoCertificateServicePath = "/v2/certs_query";
inline constexpr const char* kKavoCertificateEventId = "3a8f49d5860fcb92b0d4e5bf4c3cb574";
inline constexpr const char* kKavoCertificateEventTag = "API_TAG_Certificate";
inline constexpr std::int64_t kKavoCertificateEventLimit = 30;
// Answer-check errors of the exchange.
inline constexpr const char* kKavoCertificateErrorDomain = "com.kavo.smart.basekit";

// Event types of sendWithType.
enum KavoCertificateEvent : int {
  KavoCertificateEventNoEntry = 1,
  KavoCertificateEventMatched = 2,
  KavoCertificateEventMismatch = 3,
  KavoCertificateEventOutOfDate = 4,
  KavoCertificateEventFetched = 5,
  KavoCertificateEventFetchFailed = 6,
};

class KavoCertificateManager : public vx::Object {
  VX_DECLARE_CLASS(KavoCertificateManager, vx::Object)
 public:
  using Completion = std::function<void(const VXCertificateMap& certificates)>;
  using Failure = std::function<void(const std::optional<vx::Error>& error)>;

  // The one manager, created on first use: removes the legacy data, loads
  // the pinned list and listens for the set-now-data notification.
  static std::shared_ptr<KavoCertificateManager> sharedInstance();
  // Does nothing more than creating the shared instance did.
  void setup() {}

  // Settings apply to managers created afterwards (the shared one included
  // after resetForTesting).
  static KavoCertificateSettings settings();
  static void setSettings(KavoCertificateSettings settings);
  // Drops the shared instance and restores the built-in settings.
  static void resetForTesting();

  // The pinning decision for a server whose chain has been verified for
  // `host`: false refuses the connection.
  bool isLegalWithHost(std::string_view host, const vx::ServerTrust& serverTrust);

  // Starts one fetch unless one is in flight.
  void updateCertificate();
  // Reloads the pinned list from storage (or the packaged list).
  void fetchCertificate();
  // One exchange with the certificate service. Exactly one of the blocks
  // runs, once, on the manager's network queue.
  void getCertificatesWithComplete(Completion complete, Failure failure);
  // Encrypts and stores the list.
  void saveCerts(const std::vector<VXCertificateModel>& certs);
  // Marks every pinned certificate as ending now (in memory only).
  void setNowData();
  // Posts one certificate event on the main queue.
  void sendWithType(int type, std::optional<std::string> host);

  static std::string sha256WithcertData(const vx::Bytes& data);

  VXCertificateMap certifates() const;
  bool isRequestCertificate() const { return isRequestCertificate_.load(); }
  const std::shared_ptr<VXECDHService>& ecdhService();

  KavoCertificateManager();
  ~KavoCertificateManager() override;

 private:
  void start();
  void replaceCertificates(VXCertificateMap certificates);
  void finishFetch(const Failure& failure, std::optional<vx::Error> error);
  void handleServiceAnswer(const vx::HttpResponse& response, std::optional<vx::Error> error,
                           const Completion& complete, const Failure& failure);
  std::string serviceUrl() const;
  vx::HttpClient& httpClient();

  const KavoCertificateSettings settings_;
  mutable std::mutex mutex_;  // guards certifates_, ecdhService_ and client_
  VXCertificateMap certifates_;
  std::shared_ptr<VXECDHService> ecdhService_;
  std::unique_ptr<vx::HttpClient> client_;
  // Read and set on the network worker's and the queue's threads.
  std::atomic<bool> isRequestCertificate_{false};
};
