#include "Greeting.h"

#include <charconv>
#include <sstream>

namespace kavoquic {

std::string formatClientGreeting(const ClientGreeting& greeting) {
  return std::string(kGreetingTag) + " " + greeting.host + " " + std::to_string(greeting.version) + " " +
         (greeting.verify ? "1" : "0") + "\n";
}

std::optional<ClientGreeting> parseClientGreeting(const std::string& line) {
  std::istringstream in(line);
  std::string tag, host, version, verify, extra;
  if (!(in >> tag >> host >> version >> verify) || (in >> extra) || tag != kGreetingTag) return std::nullopt;
  ClientGreeting out;
  out.host = host;
  const auto [end, ec] = std::from_chars(version.data(), version.data() + version.size(), out.version);
  if (ec != std::errc() || end != version.data() + version.size()) return std::nullopt;
  if (verify != "0" && verify != "1") return std::nullopt;
  out.verify = verify == "1";
  return out;
}

std::string formatAcceptance(const std::string& message) { return "+" + message + "\n"; }

std::string formatRefusal(std::int64_t code, const std::string& text) {
  return "-" + std::to_string(code) + " " + text + "\n";
}

std::optional<PeerAnswer> parsePeerAnswer(const std::string& line) {
  if (line.empty()) return std::nullopt;
  PeerAnswer out;
  if (line[0] == '+') {
    out.accepted = true;
    out.text = line.substr(1);
    return out;
  }
  if (line[0] != '-') return std::nullopt;
  const std::size_t space = line.find(' ');
  const std::string code = line.substr(1, space == std::string::npos ? std::string::npos : space - 1);
  const auto [end, ec] = std::from_chars(code.data(), code.data() + code.size(), out.code);
  if (ec != std::errc() || end != code.data() + code.size()) return std::nullopt;
  if (space != std::string::npos) out.text = line.substr(space + 1);
  return out;
}

std::optional<std::string> takeLine(std::string& buffer) {
  const std::size_t newline = buffer.find('\n');
  if (newline == std::string::npos) return std::nullopt;
  std::string line = buffer.substr(0, newline);
  buffer.erase(0, newline + 1);
  if (!line.empty() && line.back() == '\r') line.pop_back();
  return line;
}

}  // namespace kavoquic
