#include <gtest/gtest.h>

#include <optional>
#include <random>
#include <string>

#include "VXSmartBusinessLibrary/ZDWebViewController.h"
#include "web/ZDWebURL.h"

namespace web_url_test {

using zd_web::URLParts;

TEST(WebURLTest, PartsOfAddresses) {
  struct Case {
    const char* text;
    std::optional<std::string> scheme, host;
    std::optional<std::int64_t> port;
    std::string path;
    std::optional<std::string> query, fragment;
  } cases[] = {
      {"https://example.com/a/b?x=1#top", "https", "example.com", std::nullopt, "/a/b", "x=1", "top"},
      {"hybrid://native:3/pushActivatorEZModeView?%7B%7D", "hybrid", "native", 3, "/pushActivatorEZModeView", "%7B%7D",
       std::nullopt},
      {"http://user:pw@host:8080", "http", "host", 8080, "", std::nullopt, std::nullopt},
      {"http://[::1]:8080/x", "http", "[::1]", 8080, "/x", std::nullopt, std::nullopt},
      {"http://[::1]/x", "http", "[::1]", std::nullopt, "/x", std::nullopt, std::nullopt},
      {"http://host:/x", "http", "host", std::nullopt, "/x", std::nullopt, std::nullopt},
      {"/var/app/help.html", std::nullopt, std::nullopt, std::nullopt, "/var/app/help.html", std::nullopt,
       std::nullopt},
      {"//cdn.example.com/x", std::nullopt, "cdn.example.com", std::nullopt, "/x", std::nullopt, std::nullopt},
      {"mailto:a@b.example", "mailto", std::nullopt, std::nullopt, "a@b.example", std::nullopt, std::nullopt},
      {"1abc:rest", std::nullopt, std::nullopt, std::nullopt, "1abc:rest", std::nullopt, std::nullopt},
      {"help.html?", std::nullopt, std::nullopt, std::nullopt, "help.html", "", std::nullopt},
      {"", std::nullopt, std::nullopt, std::nullopt, "", std::nullopt, std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    auto parts = URLParts::parse(c.text);
    ASSERT_TRUE(parts);
    EXPECT_EQ(parts->scheme, c.scheme);
    EXPECT_EQ(parts->host, c.host);
    EXPECT_EQ(parts->port, c.port);
    EXPECT_EQ(parts->path, c.path);
    EXPECT_EQ(parts->query, c.query);
    EXPECT_EQ(parts->fragment, c.fragment);
    if (std::string_view(c.text) != "http://host:/x") {
      EXPECT_EQ(parts->string(), c.text) << "put back as written";
    }
  }
}

TEST(WebURLTest, TextsThatAreNoAddress) {
  for (const char* text : {"https://exa mple.com/", "https://example.com/\n", "http://host:80a/", "http://host:65536/",
                           "http://host:99999999999999999999/", "https://example.com/%zz", "https://example.com/%4",
                           "https://example.com/?q=%", "tab\there"}) {
    SCOPED_TRACE(text);
    EXPECT_FALSE(URLParts::parse(text));
  }
}

TEST(WebURLTest, QueryItemsKeepTheirOrderAndText) {
  auto parts = URLParts::parse("https://e.example/p?a=1&b&&c=%20x&a=2");
  ASSERT_TRUE(parts);
  auto items = parts->queryItems();
  ASSERT_EQ(items.size(), 5u);
  EXPECT_EQ(items[0].name(), "a");
  EXPECT_EQ(items[0].value(), "1");
  EXPECT_EQ(items[1].name(), "b");
  EXPECT_FALSE(items[1].rawValue);
  EXPECT_EQ(items[2].name(), "");
  EXPECT_EQ(items[3].value(), " x");
  EXPECT_EQ(items[3].rawValue, "%20x");
  parts->setQueryItems(items);
  EXPECT_EQ(parts->string(), "https://e.example/p?a=1&b&&c=%20x&a=2");
  EXPECT_TRUE(URLParts::parse("https://e.example/p?")->queryItems().empty());

  EXPECT_EQ(zd_web::percentDecode("%E4%B8%AD%2f"), "中/");
  EXPECT_FALSE(zd_web::percentDecode("%"));
  EXPECT_FALSE(zd_web::percentDecode("%g0"));
  EXPECT_EQ(zd_web::percentEncode("a b/ü", "/"), "a%20b/%C3%BC");
}

// Pages control the addresses these parsers read: whatever bytes arrive,
// parsing, rewriting and hybrid dispatch end without a fault.
TEST(WebURLTest, ArbitraryTextNeverBreaksTheParsers) {
  std::mt19937 random(20261217);
  const std::string alphabet = "hybrid:/?#&=%[]@:0123456789abcdefXYZ{}\" \t\x01\xff\xe4";
  auto screen = std::make_shared<ZDWebViewController>("https://example.com/");
  int calls = 0;
  screen->allowHybridMethod("a", [&calls](ZDWebViewController&, std::int64_t, const auto&) { ++calls; });
  for (int round = 0; round < 3000; ++round) {
    std::string text;
    const auto length = random() % 40;
    for (std::size_t i = 0; i < length; ++i) text.push_back(alphabet[random() % alphabet.size()]);
    if (round % 3 == 0) text = "hybrid://n:" + std::to_string(random() % 70000) + "/" + text;
    if (auto parts = URLParts::parse(text)) {
      auto items = parts->queryItems();
      parts->setQueryItems(items);
      (void)parts->string();
      for (const auto& item : items) (void)item.value();
    }
    (void)screen->p_appendURLThemeParameterIfNeeded(text);
    screen->handleRequest(text);
  }
  screen->handleRequest("hybrid://n:1/a?%7B%22k%22%3A%5B1%2C%7B%7D%5D%7D");
  EXPECT_GE(calls, 1);
}

}  // namespace web_url_test
