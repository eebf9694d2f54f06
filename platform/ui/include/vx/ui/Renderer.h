#pragma once
// The renderer: draws view and layer trees into bitmaps with the Canvas, the
// way the phone composes a screen, so that tests can look at pixels and the
// application can write screenshots.
//
// For each layer, in the order of the layer tree (sublayers by zPosition,
// then in the order they were added): its transform and position; its
// shadow (the blurred outline of everything it draws, or of its shadow
// path); its opacity, through a transparency group when below 1, so that
// overlapping children do not show through each other; its background in
// its rounded rectangle; with masksToBounds a clip to that rectangle for
// what follows; its contents image by its gravity; its own drawing (shape
// and gradient layers); its sublayers that are not views' layers, then its
// view's drawContent(), then its subviews' layers (free layers added after
// a subview stay above it); its border, inside the bounds as on the phone;
// and its mask layer, whose alpha cuts everything the layer drew.
//
// Hidden layers and layers with opacity 0 draw nothing. Colours, dynamic
// ones included, resolve against the trait collection of the nearest view
// (its appearance style override included). The pending layout pass runs
// before anything is drawn. Everything is deterministic: the same tree
// gives the same pixels on every machine.

#include <optional>
#include <string>

#include "vx/runtime/Result.h"
#include "vx/ui/Canvas.h"
#include "vx/ui/Color.h"
#include "vx/ui/Image.h"

namespace vx {

class Layer;
class View;

struct RenderOptions {
  // Pixels per point; 0 means the main screen's scale.
  double scale = 0;
  // Painted under everything; transparent when absent.
  std::optional<Color> backgroundColor;
};

// Draws the layer and its sublayers into the canvas, in the layer's bounds
// coordinates under the canvas's current transform. The layer's own
// position and transform are not applied (it is the root of the drawing);
// its hidden flag and opacity are. Does not run the layout pass.
void drawLayerTree(const Layer& layer, Canvas& canvas);

// A picture of the view and its subviews, the size of its bounds. The
// view is drawn as if shown: its own hidden flag, opacity and position are
// ignored (snapshots are often taken of views about to appear); those of
// its subviews count. Null for an empty view.
ImageRef renderView(View& view, const RenderOptions& options = {});

// The whole screen: every shown window, lowest level first, placed by its
// frame, over black (or the given background).
ImageRef renderScreen(const RenderOptions& options = {});

Status renderToPng(View& view, const std::string& path, const RenderOptions& options = {});
// The screen as a PNG file (what `--screenshot FILE` writes).
Status renderScreenshot(const std::string& path);

// Makes View::snapshotImage() draw through renderView(). Idempotent.
void installSnapshotRenderer();

}  // namespace vx
