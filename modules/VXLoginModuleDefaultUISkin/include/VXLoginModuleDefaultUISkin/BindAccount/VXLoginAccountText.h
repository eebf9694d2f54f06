#pragma once
// Small text helpers of the account pages.
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

// The format with each "%@" (in order) replaced by the next argument;
// placeholders beyond the arguments are left out.
std::string vxaccount_format(std::string_view format, std::initializer_list<std::string_view> arguments);
// The localized format key filled with the arguments.
std::string vxaccount_localizedFormat(std::string_view key, std::initializer_list<std::string_view> arguments);
// A mobile number as the session holds it ("<calling code>-<number>"): the
// text after the last "-", or the whole text without one.
std::string vxaccount_nationalNumber(std::string_view phoneNumber);
// The warning shown before the bound mobile number changes while alerts
// go to it: `sms` and `phone` count the SMS and voice-call alert services.
// "" when neither is positive.
std::string vxaccount_thirdPartyNotice(std::int64_t sms, std::int64_t phone);
