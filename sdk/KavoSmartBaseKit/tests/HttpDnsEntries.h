#pragma once
// Entries an HTTP DNS answer may carry in its address list: texts that must
// never stand in for a host in an address, and genuine addresses.
#include <string>
#include <vector>

// Host names, ports, user info, paths, queries, percent-encoding, white
// space, IPv6 zones and brackets, other number forms, an embedded NUL.
inline std::vector<std::string> hostileHttpDnsEntries() {
  return {
      "",
      "evil.example",
      "localhost",
      "evil.example:443",
      "1.2.3.4:443",
      "1.2.3.4@evil.example",
      "user:pw@1.2.3.4",
      "evil.example/x?",
      "1.2.3.4/x",
      "1.2.3.4?a=b",
      "1.2.3.4#f",
      "1.2.3.4.evil.example",
      "%31.2.3.4",
      "1.2.3.4%2f",
      " 1.2.3.4",
      "1.2.3.4 ",
      "1.2.3.4\n",
      "1.2.3.4\t",
      "fe80::1%eth0",
      "fe80::1%25eth0",
      "[::1]",
      "[::1]:443",
      std::string("1.2.3.4\0evil.example", 20),
      "01.2.3.4",
      "0x7f.0.0.1",
      "2130706433",
      "1.2.3",
  };
}

inline std::vector<std::string> genuineHttpDnsEntries() {
  return {"10.0.0.1", "192.0.2.7", "::1", "2001:db8::1", "::ffff:192.0.2.1"};
}
