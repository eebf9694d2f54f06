// Maker tables of 1,000 rows: declaring the rows through the chained
// builder, handing them to the manager and laying the table out (the rows
// on screen get their cells), then scrolling the whole list through (cells
// reused per class, each row bound in cellWillAppear).
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "VXSmartBusinessLibrary/VXMakerTableView.h"
#include "VXSmartBusinessLibrary/VXTableViewMaker.h"
#include "VXSmartBusinessLibrary/VXTableViewManager.h"
#include "vx/sys/Clock.h"
#include "vx/sys/RunLoop.h"
#include "vx/ui/Window.h"

namespace {

constexpr int kSections = 20;
constexpr int kRowsPerSection = 50;

// Row titles made once, so the loop measures the table and not the texts.
const std::vector<std::string>& titles() {
  static const std::vector<std::string> all = [] {
    std::vector<std::string> out;
    for (int i = 0; i < kSections * kRowsPerSection; ++i) out.push_back("Room " + std::to_string(i));
    return out;
  }();
  return all;
}

std::shared_ptr<VXMakerTableView> makeTable(vx::Window& window) {
  auto table = std::make_shared<VXMakerTableView>(vx::Rect{0, 100, 375, 600}, vx::TableViewStyle::plain);
  window.addSubview(table);
  table->vx_config([](VXTableViewMaker& m) { m.ils("title", "VXSHTitleTableViewItem"); });
  return table;
}

void declareRows(VXMakerTableView& table) {
  const auto& names = titles();
  table.vx_setup([&](VXTableViewMaker& m) {
    for (int s = 0; s < kSections; ++s) {
      m.section("section " + std::to_string(s))->title(names[static_cast<std::size_t>(s)])->height(40);
      for (int r = 0; r < kRowsPerSection; ++r) {
        m.item("title")->rawModel(names[static_cast<std::size_t>(s * kRowsPerSection + r)])->height(56);
      }
    }
  });
  table.layoutIfNeeded();
}

struct Scene {
  Scene() {
    vx::Clock::setShared(clock);
    window->makeKeyAndVisible();
  }
  ~Scene() {
    window.reset();
    vx::Window::resetForTesting();
    vx::RunLoop::main().resetForTesting();
    vx::Clock::setShared(nullptr);
  }
  std::shared_ptr<vx::ManualClock> clock = std::make_shared<vx::ManualClock>();
  std::shared_ptr<vx::Window> window = std::make_shared<vx::Window>();
};

void BM_MakerTableBuildAndLayout(benchmark::State& state) {
  Scene scene;
  for (auto _ : state) {
    auto table = makeTable(*scene.window);
    declareRows(*table);
    benchmark::DoNotOptimize(table->visibleCells().size());
    table->removeFromSuperview();
  }
  state.SetItemsProcessed(state.iterations() * kSections * kRowsPerSection);
}
BENCHMARK(BM_MakerTableBuildAndLayout)->Unit(benchmark::kMillisecond);

void BM_MakerTableScrollThrough(benchmark::State& state) {
  Scene scene;
  auto table = makeTable(*scene.window);
  declareRows(*table);
  const double end = table->contentSize().height - table->bounds().height();
  for (auto _ : state) {
    for (double y = 0; y < end; y += 300) {
      table->setContentOffset({0, y}, false);
      table->layoutIfNeeded();
    }
    table->setContentOffset({0, 0}, false);
    table->layoutIfNeeded();
  }
  state.SetItemsProcessed(state.iterations() * kSections * kRowsPerSection);
}
BENCHMARK(BM_MakerTableScrollThrough)->Unit(benchmark::kMillisecond);

}  // namespace
