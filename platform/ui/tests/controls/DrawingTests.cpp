#include <gtest/gtest.h>

#include <functional>

#include "ControlTestSupport.h"
#include "vx/ui/ActivityIndicatorView.h"
#include "vx/ui/Button.h"
#include "vx/ui/Canvas.h"
#include "vx/ui/DatePicker.h"
#include "vx/ui/ImageView.h"
#include "vx/ui/Label.h"
#include "vx/ui/PageControl.h"
#include "vx/ui/PickerView.h"
#include "vx/ui/ProgressView.h"
#include "vx/ui/SearchBar.h"
#include "vx/ui/SegmentedControl.h"
#include "vx/ui/Slider.h"
#include "vx/ui/Switch.h"
#include "vx/ui/TextField.h"
#include "vx/ui/TextView.h"

namespace vx {
namespace {

using testing::ControlsTest;

// Opaque pixels a view's own content drew.
int inkedPixels(const View& view) {
  Rect b = view.bounds();
  Canvas canvas({b.width(), b.height()});
  view.drawContent(canvas, b);
  auto image = canvas.makeImage();
  if (!image) return 0;
  int inked = 0;
  for (int y = 0; y < image->pixelHeight(); ++y) {
    for (int x = 0; x < image->pixelWidth(); ++x) inked += image->pixelAt(x, y).a > 0 ? 1 : 0;
  }
  return inked;
}

class ControlDrawingTest : public ControlsTest {};

TEST_F(ControlDrawingTest, EveryControlDrawsItsContent) {
  struct Case {
    const char* name;
    std::function<std::shared_ptr<View>()> make;
  };
  const std::vector<Case> cases = {
      {"label", [] { auto v = std::make_shared<Label>("Hello"); v->setFrame({0, 0, 100, 30}); return v; }},
      {"image view",
       [] {
         auto v = std::make_shared<ImageView>(Image::withColor(Color::red(), {10, 10}));
         v->setFrame({0, 0, 20, 20});
         return v;
       }},
      {"template image view",
       [] {
         auto image = Image::withColor(Color::red(), {10, 10})->withRenderingMode(ImageRenderingMode::AlwaysTemplate);
         auto v = std::make_shared<ImageView>(image);
         v->setFrame({0, 0, 20, 20});
         return v;
       }},
      {"button background",
       [] {
         auto v = std::make_shared<Button>(Rect{0, 0, 80, 40});
         v->setBackgroundImage(Image::withColor(Color::blue()));
         return v;
       }},
      {"text field",
       [] {
         auto v = std::make_shared<TextField>(Rect{0, 0, 200, 40});
         v->setText("typed");
         return v;
       }},
      {"text field placeholder",
       [] {
         auto v = std::make_shared<TextField>(Rect{0, 0, 200, 40});
         v->setPlaceholder(std::string("Name"));
         return v;
       }},
      {"text view",
       [] {
         auto v = std::make_shared<TextView>(Rect{0, 0, 200, 80});
         v->setText("Notes");
         return v;
       }},
      {"switch", [] { return std::make_shared<Switch>(); }},
      {"slider", [] { return std::make_shared<Slider>(Rect{0, 0, 200, 31}); }},
      {"segments",
       [] {
         auto v = std::make_shared<SegmentedControl>(std::vector<std::string>{"A", "B"});
         v->setSelectedSegmentIndex(0);
         return v;
       }},
      {"page control",
       [] {
         auto v = std::make_shared<PageControl>();
         v->setNumberOfPages(3);
         v->setFrame({0, 0, 100, 26});
         return v;
       }},
      {"spinner", [] { return std::make_shared<ActivityIndicatorView>(); }},
      {"progress",
       [] {
         auto v = std::make_shared<ProgressView>();
         v->setFrame({0, 0, 100, 4});
         return v;
       }},
      {"date picker", [] { return std::make_shared<DatePicker>(); }},
      {"picker lines", [] { return std::make_shared<PickerView>(); }},
      {"search bar tint",
       [] {
         auto v = std::make_shared<SearchBar>();
         v->setBarTintColor(Color::gray());
         return v;
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto view = c.make();
    EXPECT_GT(inkedPixels(*view), 0);
  }
}

TEST_F(ControlDrawingTest, EmptyViewsDrawNothing) {
  Label empty;
  empty.setFrame({0, 0, 100, 30});
  EXPECT_EQ(inkedPixels(empty), 0);
  TextField field(Rect{0, 0, 100, 30});
  EXPECT_EQ(inkedPixels(field), 0);
  ImageView view(Rect{0, 0, 10, 10});
  EXPECT_EQ(inkedPixels(view), 0);
}

}  // namespace
}  // namespace vx
