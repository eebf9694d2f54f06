#pragma once
// The result of one entry of a batch call, as the cloud answered it.

#include <optional>
#include <string>

#include "vx/runtime/Error.h"
#include "vx/runtime/Record.h"
#include "vx/runtime/Value.h"

struct VXApiResultModel {
  bool success = false;     // "success"
  std::string apiName;      // "a"
  vx::Value result;         // "result", as it came (not decrypted)
  double time = 0;          // "t"
  std::string errorCode;    // "errorCode"
  std::string errorMsg;     // "errorMsg"

  // The cloud's error when the entry failed, else none.
  std::optional<vx::Error> error() const;

  static const vx::RecordTable<VXApiResultModel>& recordTable();
  VX_RECORD_EQUALITY(VXApiResultModel)
};
