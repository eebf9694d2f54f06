#pragma once
// Text helpers for values exchanged with the cloud and shown on screen:
// trimming, percent-encoding, Base64, hexadecimal forms, JSON text, number
// texts, Mandarin transliteration and alphabetical indexes.
//
// Texts are UTF-8 std::string; "nil" answers are std::nullopt / a null Value.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "vx/runtime/Value.h"

// ---- Trimming
std::string vx_trimWithWhitespaceAndNewline(std::string_view text);
// Removes the given characters (each one byte; ASCII sets) at both ends.
std::string vx_trimWithCharacterSet(std::string_view text, std::string_view characters);

// ---- Substrings by UTF-16 unit positions (the positions the phone's text
// APIs and the cloud's lengths use), adjusted so that a composed character
// (an emoji sequence, a letter with combining marks, a surrogate pair) is
// never cut: with `ignore` a cut character is dropped, without it kept whole.
std::string vx_substringWithRange(std::string_view text, std::size_t location, std::size_t length, bool ignore);
std::string vx_substringToIndex(std::string_view text, std::size_t index, bool ignore);
std::string vx_substringFromIndex(std::string_view text, std::size_t index, bool ignore);
// Length in UTF-16 units.
std::size_t vx_utf16Length(std::string_view text);

// ---- Percent-encoding: A-Z a-z 0-9 - . _ ~ stay, every other byte is %XX.
std::string vx_urlEncode(std::string_view text);
// Nullopt when an escape is malformed or the bytes are not UTF-8.
std::optional<std::string> vx_urlDecode(std::string_view text);

// ---- Base64 (characters outside the alphabet ignored when reading)
std::optional<vx::Bytes> vx_base64Data(std::string_view text);
std::string vx_base64String(const vx::Bytes& data);

// ---- JSON (top-level fragments allowed); null when the text is not JSON.
vx::Value vx_jsonSerialization(std::string_view text);
inline vx::Value vx_objectFromJson(std::string_view text) { return vx_jsonSerialization(text); }
// Compact JSON; nullopt when the value cannot be written as JSON (a date,
// bytes, an object, a non-finite number).
std::optional<std::string> vx_jsonString(const vx::Value& value);

// ---- Hexadecimal
// Each UTF-16 unit of the text as lower-case hex without padding ("AB" -> "4142", "\n" -> "a").
std::string vx_hexString(std::string_view text);
// Two lower-case digits per byte.
std::string vx_hexString(const vx::Bytes& data);
// Pairs of hex digits as bytes decoded as UTF-8 (an odd last digit ignored);
// "" for fewer than two characters, nullopt when not UTF-8.
std::optional<std::string> vx_hexToUTF8String(std::string_view text);
// Two digits per byte; an odd length makes the first byte from the first
// digit alone ("abc" -> 0A BC). Nullopt for empty text. A non-hex digit counts as 0.
std::optional<vx::Bytes> vx_hexToData(std::string_view text);
// The leading hex number (white space and "0x" skipped), saturating at 2^32 - 1.
std::uint32_t vx_hexToIntValue(std::string_view text);
// Bytes decoded with a string encoding number (1 ASCII, 4 UTF-8, 5 ISO
// Latin-1, 10 UTF-16 with byte order mark or big-endian); nullopt when the
// bytes are not valid in it or the encoding is not one of these.
std::optional<std::string> vx_stringWithEncode(const vx::Bytes& data, unsigned long encoding);
std::optional<std::string> vx_UTF8String(const vx::Bytes& data);

// ---- Number texts
std::string vx_stringFromInteger(std::int64_t value);  // "%ld"
std::string vx_stringFromFloat(double value);          // "%f"
// At most `digits` fraction digits (trailing zeros dropped), no grouping,
// the rounding mode (0 ceiling ... 6 half away from zero) and the current
// locale's decimal separator.
std::string vx_stringFromFloat(double value, int digits, int roundingMode);
inline std::string vx_stringFromBool(bool value) { return value ? "1" : "0"; }

// ---- Mandarin
// Transliteration in Latin letters without (vx_pinyin) or with tone marks;
// nullopt for empty text.
std::optional<std::string> vx_pinyin(std::string_view text);
std::optional<std::string> vx_pinyinWithDiacritics(std::string_view text);
// One letter indexing the text: the first-letter table for a first
// character U+4E01 ... U+9FA5, else the first character of the pinyin.
std::optional<std::string> vx_initialsOfPinyin(std::string_view text);
// The current indexed collation's section title, or the pinyin initial.
std::optional<std::string> vx_collationIndex(std::string_view text);
