#pragma once
// Set-up of the block helper tests: a manual clock, every queue on the main
// loop, an empty main loop, no windows, immediate animations, a main bundle
// of the fixtures, and the phone idiom. Screen tests get a shown window
// whose root controller presents what the test shows.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "VXBlockKit/VXSystemAlerts.h"
#include "vx/sys/Bundle.h"
#include "vx/sys/Clock.h"
#include "vx/sys/DispatchQueue.h"
#include "vx/sys/RunLoop.h"
#include "vx/ui/Animation.h"
#include "vx/ui/Application.h"
#include "vx/ui/Responder.h"
#include "vx/ui/Screen.h"
#include "vx/ui/TestDriver.h"
#include "vx/ui/TouchDispatcher.h"
#include "vx/ui/TraitCollection.h"
#include "vx/ui/ViewController.h"
#include "vx/ui/Window.h"
#include "vx/testing/SourcePath.h"

namespace blocktest {

class BlockKitTest : public ::testing::Test {
 protected:
  void SetUp() override {
    clock = std::make_shared<vx::ManualClock>();
    vx::Clock::setShared(clock);
    vx::DispatchQueue::setRunAllOnMainForTesting(true);
    vx::Bundle::setMainBundlePath((vx::testing::sourcePath(__FILE__).parent_path() / "data" / "Bundle").string());
    vx::Bundle::resetForTesting();
    vx::setCurrentUserInterfaceIdiom(vx::UserInterfaceIdiom::phone);
    resetUi();
  }
  void TearDown() override {
    resetUi();
    vx::Bundle::setMainBundlePath("");
    vx::Bundle::resetForTesting();
    vx::setCurrentUserInterfaceIdiom(vx::UserInterfaceIdiom::phone);
    vx::DispatchQueue::setRunAllOnMainForTesting(false);
    vx::Clock::setShared(nullptr);
  }

  void drain() { vx::RunLoop::main().runUntilIdle(); }
  void advance(double seconds) { vx::RunLoop::main().advance(vx::durationFromSeconds(seconds)); }

  // A shown key window with a plain root controller.
  void showWindow() {
    window = std::make_shared<vx::Window>();
    root = std::make_shared<vx::ViewController>();
    window->setRootViewController(root);
    window->makeKeyAndVisible();
    drain();
  }

  std::shared_ptr<vx::ManualClock> clock;
  std::shared_ptr<vx::Window> window;
  std::shared_ptr<vx::ViewController> root;
  vx::TestDriver driver;

 private:
  static void resetUi() {
    vx::Application::resetForTesting();
    vx::Window::resetForTesting();
    vx::Animation::resetForTesting();
    vx::Responder::resetFirstResponderForTesting();
    vx::Screen::main()->resetToDefaults();
    vx::TraitCollection::setCurrent(vx::TraitCollection::phoneDefault());
    vx::TouchDispatcher::install();
    vx::TouchDispatcher::resetForTesting();
    vx::RunLoop::main().resetForTesting();
  }
};

}  // namespace blocktest
