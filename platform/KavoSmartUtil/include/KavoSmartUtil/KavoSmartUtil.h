#pragma once
// The few operations of the maker's utility library that the application
// itself calls. The library proper is closed; this is our own stand-in.

#include <string>
#include <string_view>

// MD5 of the UTF-8 bytes of the text, as 32 lower-case hex digits. Stores
// are named by it, so its form must never change.
std::string vxsdk_md5String(std::string_view text);

// The phone's model name, as sent to the cloud and shown in user agents.
// Without a setting it is the host's system and machine name ("Linux x86_64").
std::string vxsdk_deviceNameString();
// Sets the model name; an empty text restores the default.
void vxsdk_setDeviceNameString(std::string name);
