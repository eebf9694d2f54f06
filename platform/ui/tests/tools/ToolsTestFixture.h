#pragma once
// Test support for the person-level tools: the UI core's clean slate (manual
// clock, no windows, default screen) plus the renderer installed for
// snapshots, and small helpers to build trees.

#include <memory>

#include "CoreTestFixture.h"
#include "ImageTestSupport.h"
#include "vx/ui/Renderer.h"
#include "vx/ui/TouchDispatcher.h"
#include "vx/ui/UIClasses.h"
#include "vx/ui/View.h"
#include "vx/ui/Window.h"

namespace vx::testing {

class ToolsTest : public UICoreTest {
 protected:
  void SetUp() override {
    UICoreTest::SetUp();
    TouchDispatcher::resetForTesting();
    // As the application does at start: every class known, touch delivery
    // and the swipe-back gesture installed.
    ASSERT_TRUE(registerUIClasses().ok());
    installSnapshotRenderer();
  }
  void TearDown() override {
    View::setSnapshotRenderer(nullptr);
    TouchDispatcher::resetForTesting();
    UICoreTest::TearDown();
  }

  // A view with a frame and a background, added to `parent` when given.
  static std::shared_ptr<View> box(const Rect& frame, const Color& color, const std::shared_ptr<View>& parent = nullptr) {
    auto v = std::make_shared<View>(frame);
    v->setBackgroundColor(color);
    if (parent) parent->addSubview(v);
    return v;
  }
};

}  // namespace vx::testing
