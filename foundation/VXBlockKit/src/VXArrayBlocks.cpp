#include "VXBlockKit/VXArrayBlocks.h"

void bk_each(const vx::Array& array, const std::function<void(const vx::Value& obj)>& block) {
  if (!block) return;
  for (const auto& obj : array) block(obj);
}

vx::Array bk_select(const vx::Array& array, const std::function<bool(const vx::Value& obj)>& block) {
  vx::Array out;
  if (!block) return out;
  for (const auto& obj : array) {
    if (block(obj)) out.push_back(obj);
  }
  return out;
}

vx::Array bk_map(const vx::Array& array, const std::function<vx::Value(const vx::Value& obj)>& block) {
  vx::Array out;
  out.reserve(array.size());
  for (const auto& obj : array) out.push_back(block ? block(obj) : vx::Value());
  return out;
}
