#pragma once
// Pieces shared by the home kit's test fixtures.

#include <gtest/gtest.h>

#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <vector>

#include "KavoSmartBaseKit/KavoSmartSDK.h"
#include "KavoSmartBaseKit/KavoSmartUser.h"
#include "KavoSmartBaseKit/KavoUser.h"
#include "KavoSmartBaseKit/VXAppEnvConfig.h"
#include "KavoSmartCryption/VXAppKeyStore.h"
#include "vx/runtime/Error.h"
#include "vx/runtime/Json.h"
#include "vx/runtime/Value.h"
#include "vx/sys/NotificationCenter.h"
#include "vx/sys/RunLoop.h"
#include "vx/sys/UserDefaults.h"

namespace home_test {

// A JSON text as a value (a test's own fixture text: a parse failure fails
// the test).
inline vx::Value json(std::string_view text) {
  auto parsed = vx::parseJson(text);
  EXPECT_TRUE(parsed.ok()) << text;
  return parsed ? parsed.value() : vx::Value();
}

// What reached the caller of one call: how often each block ran, on which
// thread, and what it was given.
template <class... Args>
struct Outcome {
  int successes = 0;
  int failures = 0;
  bool onMainThread = true;
  std::tuple<std::decay_t<Args>...> values{};
  vx::Error error;
  int ended() const { return successes + failures; }
  template <std::size_t I = 0>
  const auto& value() const {
    return std::get<I>(values);
  }
  std::function<void(Args...)> success() {
    return [this](Args... args) {
      ++successes;
      onMainThread = onMainThread && vx::RunLoop::isMainThread();
      values = std::make_tuple(std::decay_t<Args>(args)...);
    };
  }
  std::function<void(const vx::Error&)> failure() {
    return [this](const vx::Error& e) {
      ++failures;
      onMainThread = onMainThread && vx::RunLoop::isMainThread();
      error = e;
    };
  }
};

// The objects of the notifications of one name posted (on any thread)
// while it lives.
class NotificationLog {
 public:
  explicit NotificationLog(std::string name)
      : token_(vx::NotificationCenter::defaultCenter().addObserver(std::move(name), [this](const vx::Notification& n) {
          std::lock_guard lock(mutex_);
          objects_.push_back(n.object);
        })) {}
  std::vector<vx::Value> objects() const {
    std::lock_guard lock(mutex_);
    return objects_;
  }
  std::size_t count() const { return objects().size(); }

 private:
  mutable std::mutex mutex_;
  std::vector<vx::Value> objects_;
  vx::ObserverToken token_;  // last: removed before the list goes
};

// The cloud's refusal as a failure block must receive it: the code as text
// and the message, unchanged.
inline void expectCloudError(const vx::Error& error, const std::string& codeText, const std::string& message) {
  EXPECT_EQ(error.localizedDescription(), message);
  const auto it = error.userInfo().find("errorCode");
  ASSERT_NE(it, error.userInfo().end()) << error.description();
  EXPECT_EQ(it->second.asString(), codeText);
}

// The SDK's account, keys, environment and preferences back to a new
// process's.
inline void resetSdk() {
  KavoUser::resetForTesting();
  VXAppKeyStore::sharedInstance()->resetForTesting();
  VXAppEnvConfig::resetForTesting();
  KavoSmartSDK::sharedInstance()->resetForTesting();
  KavoSmartUser::sharedInstance()->resetForTesting();
  vx::UserDefaults::resetForTesting();
}

}  // namespace home_test
