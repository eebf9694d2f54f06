#pragma once
// Block forms of walking an array: each, select and map.

#include <functional>

#include "vx/runtime/Value.h"

// Runs the block with each element, in order. An empty block does nothing.
void bk_each(const vx::Array& array, const std::function<void(const vx::Value& obj)>& block);
// A new array of the elements for which the block answers true, in order
// (empty for an empty block).
vx::Array bk_select(const vx::Array& array, const std::function<bool(const vx::Value& obj)>& block);
// A new array of the block's results, one per element in order. A result of
// nothing is kept as the null value, so the answer always has as many
// elements as the array (nulls only for an empty block).
vx::Array bk_map(const vx::Array& array, const std::function<vx::Value(const vx::Value& obj)>& block);
