#pragma once
// Values kept with an object, or with a class, under a key that is an
// address (callers use the address of a static constant). Keys and storage
// are the runtime's associations for objects; a class keeps its values in a
// table of this module, as classes live as long as the process.

#include "vx/runtime/Class.h"
#include "vx/runtime/Object.h"
#include "vx/runtime/Value.h"

// Keeps the value under the key, as it is (an object is shared). A null
// value removes the entry; a null key is ignored.
void bk_associateValue(vx::Object& object, vx::Value value, const void* key);
// Keeps a copy: texts and containers are values and so always copied; an
// object that answers the message "copy" is kept as the copy it answers,
// any other object as it is (the runtime has no general copying).
void bk_associateCopyOfValue(vx::Object& object, const vx::Value& value, const void* key);
// The value under the key, or null.
vx::Value bk_associatedValueForKey(const vx::Object& object, const void* key);

// The same with the class itself as the holder. Thread safe.
void bk_associateValue(const vx::ClassInfo& cls, vx::Value value, const void* key);
void bk_associateCopyOfValue(const vx::ClassInfo& cls, const vx::Value& value, const void* key);
vx::Value bk_associatedValueForKey(const vx::ClassInfo& cls, const void* key);
