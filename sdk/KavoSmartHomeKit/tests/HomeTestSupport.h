#pragma once
// Pieces shared by the home kit's test fixtures.

#include <gtest/gtest.h>

#include <mutex>
#include <string>
#include <vector>

#include "vx/runtime/Error.h"
#include "vx/runtime/Value.h"
#include "vx/sys/NotificationCenter.h"

namespace home_test {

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

}  // namespace home_test
