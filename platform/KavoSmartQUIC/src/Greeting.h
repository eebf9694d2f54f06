#pragma once
// The one line each side says before the stream starts. The client names
// the host it wants, the version and whether it verifies; the peer answers
// "+<message>" to accept or "-<code> <text>" to refuse.

#include <cstdint>
#include <optional>
#include <string>

namespace kavoquic {

inline constexpr std::size_t kMaxGreetingBytes = 1024;
inline constexpr const char* kGreetingTag = "VXQUIC/1";

struct ClientGreeting {
  std::string host;
  std::uint64_t version = 0;
  bool verify = true;
};

std::string formatClientGreeting(const ClientGreeting& greeting);
std::optional<ClientGreeting> parseClientGreeting(const std::string& line);

struct PeerAnswer {
  bool accepted = false;
  std::int64_t code = 0;
  std::string text;
};

std::string formatAcceptance(const std::string& message);
std::string formatRefusal(std::int64_t code, const std::string& text);
std::optional<PeerAnswer> parsePeerAnswer(const std::string& line);

// Moves one line (without its '\n') out of `buffer` when it holds one.
std::optional<std::string> takeLine(std::string& buffer);

}  // namespace kavoquic
