// Text measuring runs whenever a screen sizes a label or a list row, so the
// common shapes are timed here: one short label, a wrapped paragraph, a
// truncated line and attributed text with several fonts.
#include <benchmark/benchmark.h>

#include <string>

#include "vx/ui/AttributedString.h"
#include "vx/ui/TextLayout.h"

namespace {

const std::string kParagraph =
    "When the device goes offline, the app keeps the last known state and shows it greyed out. "
    "Reconnecting restores live updates; commands sent meanwhile are not queued and must be "
    "repeated once the device reports again.";

void BM_LabelWidth(benchmark::State& state) {
  const vx::Font font = vx::Font::systemFont(15);
  for (auto _ : state) benchmark::DoNotOptimize(vx::textWidth("Living room", font));
}
BENCHMARK(BM_LabelWidth);

void BM_WrappedParagraph(benchmark::State& state) {
  const vx::Font font = vx::Font::systemFont(14);
  for (auto _ : state) benchmark::DoNotOptimize(vx::textBoundingSize(kParagraph, font, {300, 0}));
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kParagraph.size()));
}
BENCHMARK(BM_WrappedParagraph);

void BM_TruncatedTwoLines(benchmark::State& state) {
  const vx::Font font = vx::Font::systemFont(14);
  vx::TextContainer container;
  container.size = {200, 0};
  container.maximumNumberOfLines = 2;
  container.lineBreakMode = vx::LineBreakMode::byTruncatingTail;
  for (auto _ : state) benchmark::DoNotOptimize(vx::TextLayout::make(kParagraph, font, container).size());
}
BENCHMARK(BM_TruncatedTwoLines);

void BM_AttributedMixedFonts(benchmark::State& state) {
  vx::AttributedString text;
  vx::TextAttributes title;
  title.font = vx::Font::fontWithName("PingFangSC-Semibold", 16);
  vx::TextAttributes body;
  body.font = vx::Font::fontWithName("PingFangSC-Regular", 12);
  body.link = "app://details";
  text.append("Data authorisation\n", title);
  text.append(kParagraph, body);
  vx::TextContainer container;
  container.size = {271, 0};
  for (auto _ : state) benchmark::DoNotOptimize(vx::TextLayout::make(text, container).size());
}
BENCHMARK(BM_AttributedMixedFonts);

}  // namespace
