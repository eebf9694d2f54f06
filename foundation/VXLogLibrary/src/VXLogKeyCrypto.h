#pragma once
// The crypto steps of the log library: unmasking the built-in key and
// encrypting a record with a key text (the foundation kit's text wrappers).

#include <optional>
#include <string>
#include <string_view>

// Replaces each byte before the terminating zero by its exclusive-or with
// `mask`, in place, and answers the result as text.
std::string vxLogUnmaskKey(char* bytes, unsigned char mask);

// AES-128-ECB with PKCS#7 padding, the key taken from the UTF-8 bytes of the
// key text, as lower-case hex; empty when encryption fails.
std::string vxLogAES128EncryptToHex(std::string_view text, std::string_view key);
// The reverse (reading a log file line); nullopt when any step fails.
std::optional<std::string> vxLogAES128DecryptFromHex(std::string_view hex, std::string_view key);
