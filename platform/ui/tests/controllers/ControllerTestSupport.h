#pragma once
// Test support for controllers: the UI core fixture plus a fresh
// application object, and controllers that write their life cycle into a
// shared log.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "CoreTestFixture.h"
#include "vx/sys/ApplicationState.h"
#include "vx/ui/Application.h"
#include "vx/ui/ViewController.h"

namespace vx::testing {

using Log = std::vector<std::string>;

class RecordingController : public ViewController {
 public:
  RecordingController(std::string name, std::shared_ptr<Log> log) : name_(std::move(name)), log_(std::move(log)) {
    setTitle(name_);
  }
  void viewDidLoad() override { note("load"); }
  void viewWillAppear(bool animated) override { note("willAppear", animated); }
  void viewDidAppear(bool animated) override { note("didAppear", animated); }
  void viewWillDisappear(bool animated) override { note("willDisappear", animated); }
  void viewDidDisappear(bool animated) override { note("didDisappear", animated); }
  void willMoveToParent(ViewController* parent) override { note(parent ? "willMove" : "willMove(nil)"); }
  void didMoveToParent(ViewController* parent) override { note(parent ? "didMove" : "didMove(nil)"); }
  void viewWillLayoutSubviews() override { ++willLayouts; }
  void viewDidLayoutSubviews() override { ++didLayouts; }

  // Remember whether the flags were set while appearing.
  bool movingToParentSeen = false;
  bool movingFromParentSeen = false;
  bool beingPresentedSeen = false;
  bool beingDismissedSeen = false;
  int willLayouts = 0;
  int didLayouts = 0;
  // When set, viewWillAppear registers alongside work with the coordinator.
  std::function<void(RecordingController&)> onWillAppear;
  std::function<void(RecordingController&)> onWillDisappear;

 private:
  void note(const std::string& what, std::optional<bool> animated = std::nullopt) {
    if (what == "willAppear") {
      movingToParentSeen = movingToParentSeen || isMovingToParentViewController();
      beingPresentedSeen = beingPresentedSeen || isBeingPresented();
      if (onWillAppear) onWillAppear(*this);
    }
    if (what == "willDisappear") {
      movingFromParentSeen = movingFromParentSeen || isMovingFromParentViewController();
      beingDismissedSeen = beingDismissedSeen || isBeingDismissed();
      if (onWillDisappear) onWillDisappear(*this);
    }
    (void)animated;
    log_->push_back(name_ + "." + what);
  }

  std::string name_;
  std::shared_ptr<Log> log_;
};

class ControllerTest : public UICoreTest {
 protected:
  void SetUp() override {
    UICoreTest::SetUp();
    Application::resetForTesting();
    log_ = std::make_shared<Log>();
  }
  void TearDown() override {
    TransitionContext::resetForTesting();
    Application::resetForTesting();
    UICoreTest::TearDown();
  }

  std::shared_ptr<RecordingController> make(const std::string& name) {
    return std::make_shared<RecordingController>(name, log_);
  }
  // A shown window with `root` installed, its appearance done and the log
  // cleared.
  std::shared_ptr<Window> show(const std::shared_ptr<ViewController>& root) {
    auto window = makeWindow();
    window->setRootViewController(root);
    drain();
    window->layoutIfNeeded();
    log_->clear();
    return window;
  }
  Log takeLog() {
    Log out = *log_;
    log_->clear();
    return out;
  }

  std::shared_ptr<Log> log_;
};

}  // namespace vx::testing
