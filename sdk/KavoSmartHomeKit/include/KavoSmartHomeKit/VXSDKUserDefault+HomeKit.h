#pragma once
// Per-user preferences: values in the app's standard user defaults under a
// key private to the signed-in user ("<uid>_<key>"), so that two accounts on
// one phone never see each other's values. Free functions
// VXSDKUserDefault_<operation>, the home kit's additions to the utility
// library's user-defaults helpers.

#include <string>
#include <string_view>

#include "vx/runtime/Value.h"

// "<uid>_<key>" for the session's current uid (empty without one); it does
// not look at whether a user is signed in.
std::string VXSDKUserDefault_getPreKey(std::string_view key);
// The signed-in user's value for the key; null when no user is signed in
// (even if an entry exists) or nothing is stored.
vx::Value VXSDKUserDefault_getPreUserDefault(std::string_view key);
// Signed in: stores the value under the user's key and writes the defaults
// to storage at once (a null value removes the entry). Otherwise nothing.
void VXSDKUserDefault_setPreUserDefault(const vx::Value& value, std::string_view key);
// Signed in: removes the user's entry. Otherwise nothing.
void VXSDKUserDefault_removePreUserDefault(std::string_view key);
