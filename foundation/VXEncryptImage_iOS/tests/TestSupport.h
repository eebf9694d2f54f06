#pragma once
// Fixture shared by the cache and loader tests: a fresh sandbox, every queue
// run on the main loop, and a manual clock.
#include <gtest/gtest.h>

#include <memory>

#include <map>
#include <string>
#include <vector>

#include "VXEncryptImage_iOS/VXEncryptWebImage.h"
#include "vx/sys/Clock.h"
#include "vx/sys/DispatchQueue.h"
#include "vx/sys/RunLoop.h"
#include "vx/sys/Sandbox.h"
#include "vx/ui/Color.h"
#include "vx/ui/Image.h"

class ImageTestBase : public ::testing::Test {
 protected:
  void SetUp() override {
    vx::DispatchQueue::setRunAllOnMainForTesting(true);
    previousClock_ = vx::Clock::shared();
    vx::Clock::setShared(clock_);
  }
  void TearDown() override {
    drain();
    vx::Clock::setShared(previousClock_);
    vx::DispatchQueue::setRunAllOnMainForTesting(false);
  }
  static void drain() { vx::RunLoop::main().runUntilIdle(); }

  // A small opaque picture and its PNG bytes.
  static vx::ImageRef picture(int side = 4, double scale = 1) {
    return vx::Image::withColor(vx::Color::rgba(0.1, 0.5, 0.9, 1), {static_cast<double>(side), static_cast<double>(side)},
                                scale);
  }
  static vx::Bytes png(int side = 4) { return picture(side)->pngData().value(); }

  vx::TemporarySandbox sandbox_;
  std::shared_ptr<vx::ManualClock> clock_ = std::make_shared<vx::ManualClock>();
  std::shared_ptr<vx::Clock> previousClock_;
};

// Serves answers from a table; never touches a network.
struct FakeServer {
  struct Answer {
    std::int64_t status = 200;
    vx::Bytes body;
    bool hang = false;  // never completes (for cancel tests)
  };
  std::map<std::string, Answer> answers;
  std::vector<std::string> requested;
  std::vector<VXImageRequest> requests;
  int cancels = 0;

  VXImageDownloadFunction function() {
    return [this](const VXImageRequest& request, const std::optional<VXImageCredential>&,
                  VXImageDownloadEvents events) -> std::function<void()> {
      requested.push_back(request.url);
      requests.push_back(request);
      auto it = answers.find(request.url);
      if (it == answers.end()) {
        events.complete(vx::Error(kVXURLErrorDomain, -1003, "no such host"));
        return [] {};
      }
      const auto& answer = it->second;
      events.response(answer.status, static_cast<std::int64_t>(answer.body.size()));
      if (answer.hang) return [this] { ++cancels; };
      const auto half = answer.body.size() / 2;
      events.data(vx::Bytes(answer.body.begin(), answer.body.begin() + static_cast<long>(half)));
      events.data(vx::Bytes(answer.body.begin() + static_cast<long>(half), answer.body.end()));
      events.complete(std::nullopt);
      return [this] { ++cancels; };
    };
  }
};

