#pragma once
// The inside of a canvas, shared by the canvas's source files.

#include <cairo.h>

#include <cstddef>
#include <functional>
#include <vector>

#include "vx/ui/Canvas.h"

namespace vx::ui_detail {

// What save() keeps beside cairo's own state.
struct GraphicsState {
  double alpha = 1;
  BlendMode blend = BlendMode::Normal;
  Interpolation interpolation = Interpolation::Default;
  bool shadow = false;
  Offset shadowOffset{};
  double shadowBlur = 0;
  vx::Color shadowColor;
  bool singular = false;  // a singular transform is in force: draw nothing
};

struct TransparencyLayer {
  double alpha = 1;
  std::size_t stackDepth = 0;  // state stack size inside the layer
};

struct CanvasState {
  Size size;
  double scale = 1;
  int pixelWidth = 0;
  int pixelHeight = 0;
  cairo_surface_t* surface = nullptr;
  cairo_t* cr = nullptr;
  GraphicsState g;
  std::vector<GraphicsState> stack;
  std::vector<TransparencyLayer> layers;

  CanvasState() = default;
  CanvasState(const CanvasState&) = delete;
  CanvasState& operator=(const CanvasState&) = delete;
  ~CanvasState();

  bool drawable() const;
  // Runs a drawing operation under the current alpha (times `extraAlpha`)
  // and shadow; the single place where those two take effect.
  void render(const std::function<void(cairo_t*)>& op, double extraAlpha = 1);

 private:
  void renderWithShadow(const std::function<void(cairo_t*)>& op, double alpha);
};

}  // namespace vx::ui_detail
