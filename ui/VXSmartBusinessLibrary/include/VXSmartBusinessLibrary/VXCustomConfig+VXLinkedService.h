#pragma once
// Addresses of the maker's web pages that link the application to three
// outside voice and automation services, one page per application and
// language: "https://<web host>/customapp/<service>/<app key>?lang=<language>".
// The release host serves the release environment (env 2) and the test host
// every other one; both are deployment settings.

#include <string>
#include <string_view>

class VXCustomConfig;

inline constexpr std::string_view kVXEchoUrlPathFormat = "/customapp/echo/%@?lang=%@";
inline constexpr std::string_view kVXGoogleHomeUrlPathFormat = "/customapp/nest/%@?lang=%@";
inline constexpr std::string_view kVXIftttUrlPathFormat = "/customapp/ifttt/%@?lang=%@";

struct VXLinkedServiceHosts {
  std::string releaseHost = "h5.kavo-cloud.example";
  std::string testHost = "h5-test.kavo-cloud.example";

  static VXLinkedServiceHosts current();
  static void setCurrent(VXLinkedServiceHosts hosts);
  static void resetForTesting();
};

std::string getEchoUrl(const VXCustomConfig& config);
std::string getGoogleHomeUrl(const VXCustomConfig& config);
std::string getIftttUrl(const VXCustomConfig& config);
