// What the person-level tools cost on a long screen: a list of 500 rows
// laid out and dumped as text (every driver query walks the same tree), and
// the same screen rendered to an image. Two shapes: a table view that keeps
// only the visible rows as cells, and 500 plain rows with a label each in a
// scroll view, where everything exists and only clipping keeps the work down.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "vx/ui/Label.h"
#include "vx/ui/Renderer.h"
#include "vx/ui/ScreenDump.h"
#include "vx/ui/ScrollView.h"
#include "vx/ui/TableView.h"
#include "vx/ui/TableViewCell.h"
#include "vx/ui/TestDriver.h"
#include "vx/ui/Window.h"

namespace {

constexpr int kRows = 500;
constexpr double kRowHeight = 44;

class Rows : public vx::TableViewDataSource {
 public:
  int numberOfRowsInSection(vx::TableView&, int) override { return kRows; }
  std::shared_ptr<vx::TableViewCell> cellForRowAtIndexPath(vx::TableView& table, const vx::IndexPath& path) override {
    auto cell = table.dequeueReusableCell("row", path);
    cell->textLabel()->setText("Device " + std::to_string(path.row));
    return cell;
  }
};

struct TableScreen {
  std::shared_ptr<vx::Window> window = std::make_shared<vx::Window>();
  std::shared_ptr<Rows> rows = std::make_shared<Rows>();
  std::shared_ptr<vx::TableView> table =
      std::make_shared<vx::TableView>(window->bounds(), vx::TableViewStyle::plain);

  TableScreen() {
    table->registerCell<vx::TableViewCell>("row");
    table->setDataSource(rows);
    window->addSubview(table);
    window->makeKeyAndVisible();
  }
  ~TableScreen() { vx::Window::resetForTesting(); }
};

// Rows placed by their container's layout, as a hand-made list would.
class RowStack : public vx::View {
 public:
  using vx::View::View;
  void layoutSubviews() override {
    double y = 0;
    for (const auto& row : subviews()) {
      row->setFrame({0, y, bounds().width(), kRowHeight});
      if (!row->subviews().empty()) row->subviews().front()->setFrame({16, 11, bounds().width() - 32, 22});
      y += kRowHeight;
    }
  }
};

struct StackedScreen {
  std::shared_ptr<vx::Window> window = std::make_shared<vx::Window>();
  std::shared_ptr<vx::ScrollView> scroller = std::make_shared<vx::ScrollView>(window->bounds());
  std::shared_ptr<RowStack> stack = std::make_shared<RowStack>(vx::Rect{0, 0, 375, kRows * kRowHeight});

  StackedScreen() {
    for (int i = 0; i < kRows; ++i) {
      auto row = std::make_shared<vx::View>();
      auto label = std::make_shared<vx::Label>();
      label->setText("Device " + std::to_string(i));
      row->addSubview(label);
      stack->addSubview(row);
    }
    scroller->setContentSize(stack->bounds().size);
    scroller->addSubview(stack);
    window->addSubview(scroller);
    window->makeKeyAndVisible();
  }
  ~StackedScreen() { vx::Window::resetForTesting(); }
};

void BM_TableLayoutAndDump(benchmark::State& state) {
  TableScreen screen;
  for (auto _ : state) {
    screen.table->reloadData();
    benchmark::DoNotOptimize(vx::dumpScreen());
  }
}
BENCHMARK(BM_TableLayoutAndDump)->Unit(benchmark::kMicrosecond);

void BM_TableScrolledReading(benchmark::State& state) {
  TableScreen screen;
  vx::TestDriver driver;
  int row = 0;
  for (auto _ : state) {
    row = (row + 97) % kRows;
    if (!driver.scrollTo(screen.table, row).ok()) state.SkipWithError("scroll refused");
    benchmark::DoNotOptimize(driver.visibleTexts());
  }
}
BENCHMARK(BM_TableScrolledReading)->Unit(benchmark::kMicrosecond);

void BM_TableRender(benchmark::State& state) {
  TableScreen screen;
  for (auto _ : state) benchmark::DoNotOptimize(vx::renderScreen());
}
BENCHMARK(BM_TableRender)->Unit(benchmark::kMillisecond);

void BM_StackedRowsLayoutAndDump(benchmark::State& state) {
  StackedScreen screen;
  for (auto _ : state) {
    screen.stack->setNeedsLayout();
    benchmark::DoNotOptimize(vx::dumpScreen());
  }
}
BENCHMARK(BM_StackedRowsLayoutAndDump)->Unit(benchmark::kMicrosecond);

void BM_StackedRowsRender(benchmark::State& state) {
  StackedScreen screen;
  for (auto _ : state) benchmark::DoNotOptimize(vx::renderScreen());
}
BENCHMARK(BM_StackedRowsRender)->Unit(benchmark::kMillisecond);

}  // namespace
