#pragma once
// What the home kit's cloud services share: post data that leaves absent
// values out, the one way a service sends a call and turns its answer into
// what the caller's success block takes, the argument-check error, and
// records read from answers.
//
// Absent values: a text argument that is empty counts as absent and its key
// is left out (the kit's callers pass no text as an empty one); where a
// service must tell an empty text from a missing one it takes
// std::optional<std::string> and uses optionalText().

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "KavoSmartBaseKit/VXApiRequest.h"
#include "vx/runtime/Error.h"
#include "vx/runtime/Record.h"
#include "vx/runtime/Value.h"

class VXDeviceCoreCache;
class VXHomeDataCacheService;

namespace vxhomesvc {

// The shared caches, by reference.
VXHomeDataCacheService& homeCache();
VXDeviceCoreCache& deviceCache();

// The cloud answered a call with a value of another shape than the call
// gives. The caller hears of it rather than waiting for ever.
vx::Error unexpectedAnswerError(const char* apiName);

// A value as text, numbers included (empty for other kinds).
std::string lenientText(const vx::Value& value);

// Argument checks of the services fail with this code before any call.
inline constexpr std::int64_t kArgumentErrorCode = 1501;
vx::Error argumentError(std::string_view message);
// Calls `failure` (when given) with the argument error, synchronously.
void failArgument(const std::function<void(const vx::Error&)>& failure, std::string_view message);

class PostData {
 public:
  PostData() = default;
  // Left out when null.
  PostData& value(std::string key, vx::Value value);
  // Left out when empty.
  PostData& text(std::string key, const std::string& text);
  // Left out when absent; an empty text is sent.
  PostData& optionalText(std::string key, const std::optional<std::string>& text);
  PostData& number(std::string key, std::int64_t number);
  PostData& flag(std::string key, bool flag);
  PostData& texts(std::string key, const std::vector<std::string>& texts);
  // Compact JSON text of the value, as a string field.
  PostData& jsonText(std::string key, const vx::Value& value);

  const vx::Dictionary& dictionary() const { return dict_; }
  vx::Dictionary take() { return std::move(dict_); }

 private:
  vx::Dictionary dict_;
};

// A request object made on first use and kept in `slot`.
template <class R>
const std::shared_ptr<R>& madeOnFirstUse(std::shared_ptr<R>& slot) {
  if (!slot) slot = std::make_shared<R>();
  return slot;
}

// ---- Turning an answer into what the caller's success block takes. Each
// adapter keeps a null block null, so an absent block is never called.
using Answer = std::function<void(const vx::Value& result)>;
using Failure = std::function<void(const vx::Error& error)>;

Answer ignoringAnswer(std::function<void()> success);
Answer answerAsBool(std::function<void(bool)> success);
// A number answer's truth value; any other answer: true when it is there.
Answer answerAsTruth(std::function<void(bool)> success);
Answer answerAsTrue(std::function<void(bool)> success);
Answer answerAsInt(std::function<void(std::int64_t)> success);
Answer answerMember(std::string key, Answer success);

// Records read by their field tables; elements that are not objects are
// skipped.
template <vx::RecordType R>
std::vector<R> recordsOf(const vx::Value& list) {
  std::vector<R> out;
  for (const auto& item : list.asArray()) {
    if (!item.isDictionary()) continue;
    R record{};
    vx::readRecord(item, record);
    out.push_back(std::move(record));
  }
  return out;
}
template <vx::RecordType R>
Answer answerAsRecords(std::function<void(const std::vector<R>&)> success) {
  if (!success) return {};
  return [success = std::move(success)](const vx::Value& result) { success(recordsOf<R>(result)); };
}
template <vx::RecordType R>
Answer answerAsRecord(std::function<void(const R&)> success) {
  if (!success) return {};
  return [success = std::move(success)](const vx::Value& result) {
    R record{};
    vx::readRecord(result, record);
    success(record);
  };
}

// The one way a service sends: `request` with the API, version, post data
// and (when not empty) extra common parameters.
void send(VXApiRequest& request, std::string_view api, std::string_view version, vx::Dictionary post,
          Answer success, Failure failure, vx::Dictionary getData = {});

}  // namespace vxhomesvc
