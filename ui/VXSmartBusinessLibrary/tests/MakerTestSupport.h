#pragma once
// Fixture of the maker table tests: a manual clock, an empty main loop,
// immediate animations, no recorded haptics, and a shown window holding a
// maker table 375 x 600 at (0, 100) of the window. A probe cell class shows
// its row's rawModel as text and counts the hooks it receives.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "VXSmartBusinessLibrary/VXMakerTableView.h"
#include "VXSmartBusinessLibrary/VXMakerTableViewCell.h"
#include "VXSmartBusinessLibrary/VXTableViewMaker.h"
#include "VXSmartBusinessLibrary/VXTableViewManager.h"
#include "VXUIKit/VXHapticFeedback.h"
#include "vx/runtime/Class.h"
#include "vx/sys/Clock.h"
#include "vx/sys/RunLoop.h"
#include "vx/ui/Animation.h"
#include "vx/ui/Haptics.h"
#include "vx/ui/Responder.h"
#include "vx/ui/Screen.h"
#include "vx/ui/TestDriver.h"
#include "vx/ui/TouchDispatcher.h"
#include "vx/ui/Window.h"

namespace maker_test {

class MakerProbeCell : public VXMakerTableViewCell {
  VX_DECLARE_CLASS(MakerProbeCell, VXMakerTableViewCell)

 public:
  int initViews = 0;
  int appearances = 0;
  int selections = 0;

  void initView() override { ++initViews; }
  void cellWillAppear() override {
    VXMakerTableViewCell::cellWillAppear();
    ++appearances;
    textLabel()->setText(item() ? item()->rawModel().asString() : std::string());
  }
  void didSelectRow() override { ++selections; }
};

// A header that shows its section's name.
class MakerProbeHeader : public VXMakerSectionHeaderView {
  VX_DECLARE_CLASS(MakerProbeHeader, VXMakerSectionHeaderView)

 public:
  MakerProbeHeader() {
    label_ = std::make_shared<vx::Label>();
    label_->setFrame({0, 0, 200, 20});
    addSubview(label_);
  }
  void willAppear() override { label_->setText("header of " + sectionItem()->name()); }

 private:
  std::shared_ptr<vx::Label> label_;
};

class MakerTableTest : public ::testing::Test {
 protected:
  void SetUp() override {
    clock_ = std::make_shared<vx::ManualClock>();
    vx::Clock::setShared(clock_);
    reset();
    (void)vx::ClassRegistry::shared().registerClass<MakerProbeCell>();
    (void)vx::ClassRegistry::shared().registerClass<MakerProbeHeader>();
    // Touches reach the gesture recognizers (the long press of a drag).
    vx::TouchDispatcher::install();
    window_ = std::make_shared<vx::Window>();
    window_->makeKeyAndVisible();
    // Clear of the window's safe area, so content offsets start at 0.
    table_ = std::make_shared<VXMakerTableView>(vx::Rect{0, 100, 375, 600}, vx::TableViewStyle::plain);
    window_->addSubview(table_);
    table_->vx_config([](VXTableViewMaker& m) { m.cls("probe", "MakerProbeCell"); });
    driver_ = std::make_unique<vx::TestDriver>(window_);
  }
  void TearDown() override {
    driver_.reset();
    table_.reset();
    window_.reset();
    reset();
    vx::Clock::setShared(nullptr);
  }

  void drain() { vx::RunLoop::main().runUntilIdle(); }
  void advance(double seconds) { vx::RunLoop::main().advance(vx::durationFromSeconds(seconds)); }

  // Sections "s0".."s<n-1>" of `rows` probe rows each, titled "r<section>.<row>".
  void setupGrid(int sectionCount, int rows, double height = 56) {
    table_->vx_setup([&](VXTableViewMaker& m) {
      for (int s = 0; s < sectionCount; ++s) {
        m.section("s" + std::to_string(s));
        for (int r = 0; r < rows; ++r) {
          m.cell("probe")->height(height)->rawModel("r" + std::to_string(s) + "." + std::to_string(r));
        }
      }
    });
    drain();
  }

  std::shared_ptr<VXTableViewItem> itemAt(int section, int row) {
    return table_->manager()->sectionAtIndex(section)->items().at(static_cast<std::size_t>(row));
  }
  std::shared_ptr<MakerProbeCell> probeAt(int section, int row) {
    return std::dynamic_pointer_cast<MakerProbeCell>(table_->cellForRowAtIndexPath({section, row}));
  }
  // The row titles of the model, section by section ("r0.0 r0.1 | r1.0").
  std::string modelOrder() {
    std::string out;
    for (const auto& section : table_->manager()->sections()) {
      if (!out.empty()) out += " | ";
      std::string rows;
      for (const auto& item : section->items()) rows += (rows.empty() ? "" : " ") + item->rawModel().asString();
      out += rows;
    }
    return out;
  }

  std::shared_ptr<vx::ManualClock> clock_;
  std::shared_ptr<vx::Window> window_;
  std::shared_ptr<VXMakerTableView> table_;
  std::unique_ptr<vx::TestDriver> driver_;

 private:
  static void reset() {
    vx::Window::resetForTesting();
    vx::Animation::resetForTesting();
    vx::Responder::resetFirstResponderForTesting();
    vx::Screen::main()->resetToDefaults();
    vx::RunLoop::main().resetForTesting();
    vx::HapticRecorder::shared().clear();
    VXHapticFeedback::resetForTesting();
  }
};

}  // namespace maker_test
