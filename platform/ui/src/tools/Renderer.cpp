#include "vx/ui/Renderer.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <vector>

#include "vx/ui/Layer.h"
#include "vx/ui/Screen.h"
#include "vx/ui/TraitCollection.h"
#include "vx/ui/View.h"
#include "vx/ui/Window.h"

namespace vx {

namespace {

ContentMode contentModeForGravity(ContentsGravity gravity) {
  switch (gravity) {
    case ContentsGravity::resize: return ContentMode::ScaleToFill;
    case ContentsGravity::resizeAspect: return ContentMode::ScaleAspectFit;
    case ContentsGravity::resizeAspectFill: return ContentMode::ScaleAspectFill;
    case ContentsGravity::center: return ContentMode::Center;
    case ContentsGravity::top: return ContentMode::Top;
    case ContentsGravity::bottom: return ContentMode::Bottom;
    case ContentsGravity::left: return ContentMode::Left;
    case ContentsGravity::right: return ContentMode::Right;
    case ContentsGravity::topLeft: return ContentMode::TopLeft;
    case ContentsGravity::topRight: return ContentMode::TopRight;
    case ContentsGravity::bottomLeft: return ContentMode::BottomLeft;
    case ContentsGravity::bottomRight: return ContentMode::BottomRight;
  }
  return ContentMode::ScaleToFill;
}

bool isVisibleColor(const Color& color) { return color.components().alpha > 0; }

Path outlineOf(const Rect& bounds, const CornerRadii& radii) {
  return radii.isZero() ? Path::rect(bounds) : Path::roundedRect(bounds, radii);
}

CornerRadii shrunk(const CornerRadii& radii, double by) {
  auto less = [by](double r) { return std::max(0.0, r - by); };
  return {less(radii.topLeft), less(radii.topRight), less(radii.bottomLeft), less(radii.bottomRight)};
}

// Sublayers in drawing order: by zPosition, ties in the order they were added.
std::vector<std::shared_ptr<Layer>> drawingOrder(const Layer& layer) {
  std::vector<std::shared_ptr<Layer>> list = layer.sublayers();
  bool layered = std::any_of(list.begin(), list.end(), [](const auto& l) { return l->zPosition() != 0; });
  if (layered) {
    std::stable_sort(list.begin(), list.end(),
                     [](const auto& a, const auto& b) { return a->zPosition() < b->zPosition(); });
  }
  return list;
}

// One drawing pass over a layer tree. `clip` is the part of the canvas (in
// canvas points) that the drawing can still reach; layers wholly outside it
// skip their own drawing, and clipping layers skip their subtree too, which
// keeps long lists cheap.
class LayerPainter {
 public:
  explicit LayerPainter(Canvas& canvas) : canvas_(canvas) {}

  struct RootRules {
    bool isRoot = false;
    bool ignoreOwnVisibility = false;  // draw the root even if hidden or transparent
  };

  void paint(const Layer& layer, const TraitCollection& parentTraits, const Rect& clip, RootRules rules) {
    const bool ignoreVisibility = rules.isRoot && rules.ignoreOwnVisibility;
    if (!ignoreVisibility && (layer.isHidden() || !(layer.opacity() > 0))) return;

    TraitCollection traits = parentTraits;
    const View* view = layer.delegateView();
    if (view != nullptr && view->overrideUserInterfaceStyle() != UserInterfaceStyle::unspecified) {
      traits.userInterfaceStyle = view->overrideUserInterfaceStyle();
    }
    auto draw = [&] {
      canvas_.save();
      if (!rules.isRoot) canvas_.concat(layer.transformToSuperlayer());
      paintPlaced(layer, traits, clip, ignoreVisibility ? 1.0 : layer.opacity());
      canvas_.restore();
    };
    // Views' drawing code passes dynamic colours to the canvas, which
    // resolves them against the current collection.
    if (traits == parentTraits) {
      draw();
    } else {
      TraitCollection::performAsCurrent(traits, draw);
    }
  }

 private:
  // The layer with the canvas already in its bounds coordinates.
  void paintPlaced(const Layer& layer, const TraitCollection& traits, const Rect& clip, double opacity) {
    const Rect bounds = layer.bounds();
    const Rect onCanvas = canvas_.transform().apply(bounds);
    const bool shadow = layer.hasVisibleShadow();
    double reach = 0;
    if (shadow) {
      reach = 2 * layer.shadowRadius() + std::max(std::fabs(layer.shadowOffset().horizontal),
                                                  std::fabs(layer.shadowOffset().vertical));
    }
    const bool ownVisible = !onCanvas.insetBy(-reach - 1, -reach - 1).intersection(clip).isNull();
    if (!ownVisible && layer.masksToBounds()) return;

    Color shadowColor;
    if (shadow) {
      Color base = layer.shadowColor().resolvedColor(traits);
      shadowColor = base.withAlphaComponent(base.components().alpha * layer.shadowOpacity());
    }
    if (shadow && ownVisible && layer.shadowPath()) paintPathShadow(layer, shadowColor, opacity);

    // A group composes the layer's drawing as one picture: for its opacity,
    // for a shadow cast by all of it, and for a mask cutting all of it.
    const bool shadowFromContent = shadow && !layer.shadowPath();
    const bool group = opacity < 1 || shadowFromContent || layer.mask() != nullptr;
    canvas_.save();
    if (shadowFromContent) canvas_.setShadow(layer.shadowOffset(), layer.shadowRadius(), shadowColor);
    if (group) canvas_.beginTransparencyLayer(opacity);

    paintBody(layer, traits, clip, bounds, onCanvas, ownVisible);
    if (const auto& mask = layer.mask()) paintMask(*mask, traits);

    if (group) canvas_.endTransparencyLayer();
    canvas_.restore();
  }

  void paintBody(const Layer& layer, const TraitCollection& traits, const Rect& clip, const Rect& bounds,
                 const Rect& onCanvas, bool ownVisible) {
    const CornerRadii radii = layer.effectiveCornerRadii();
    const Path outline = outlineOf(bounds, radii);
    if (ownVisible) {
      Color background = layer.backgroundColor().resolvedColor(traits);
      if (isVisibleColor(background)) canvas_.fill(outline, background);
    }

    canvas_.save();
    Rect childClip = clip;
    if (layer.masksToBounds()) {
      canvas_.clip(outline);
      childClip = clip.intersection(onCanvas);
    }
    if (ownVisible) {
      if (const auto& contents = layer.contents()) {
        canvas_.drawImage(*contents, bounds, contentModeForGravity(layer.contentsGravity()), false);
      }
      layer.drawContent(canvas_);
    }
    const View* view = layer.delegateView();
    bool viewContentDrawn = false;
    auto drawViewContent = [&] {
      viewContentDrawn = true;
      if (view == nullptr || !ownVisible) return;
      canvas_.save();
      view->drawContent(canvas_, bounds);
      canvas_.restore();
    };
    if (!childClip.isNull()) {
      for (const auto& sublayer : drawingOrder(layer)) {
        if (!viewContentDrawn && sublayer->delegateView() != nullptr) drawViewContent();
        paint(*sublayer, traits, childClip, {});
      }
    }
    if (!viewContentDrawn) drawViewContent();
    canvas_.restore();

    if (ownVisible) paintBorder(layer, traits, bounds, radii, outline);
  }

  // The border lies inside the bounds, over the content and the sublayers.
  void paintBorder(const Layer& layer, const TraitCollection& traits, const Rect& bounds, const CornerRadii& radii,
                   const Path& outline) {
    const double width = layer.borderWidth();
    if (!(width > 0)) return;
    Color color = layer.borderColor().resolvedColor(traits);
    if (!isVisibleColor(color)) return;
    Rect inner = bounds.standardized().insetBy(width / 2, width / 2);
    if (inner.isNull() || inner.width() <= 0 || inner.height() <= 0) {
      // Wider than half the layer: the border covers all of it.
      canvas_.fill(outline, color);
      return;
    }
    Path line = outlineOf(inner, shrunk(radii, width / 2));
    line.setLineWidth(width);
    canvas_.stroke(line, color);
  }

  // A shadow given by an outline is drawn outside that outline only: the
  // layer covers the rest, and a translucent layer must not show a solid
  // shape through itself.
  void paintPathShadow(const Layer& layer, const Color& color, double opacity) {
    auto inverse = canvas_.transform().inverted();
    if (!inverse) return;
    const Rect everything{-1, -1, canvas_.size().width + 2, canvas_.size().height + 2};
    Path outside = Path::rect(inverse->apply(everything));
    outside.append(*layer.shadowPath());
    outside.setFillRule(FillRule::EvenOdd);
    canvas_.save();
    canvas_.clip(outside);
    canvas_.setAlpha(opacity);
    canvas_.setShadow(layer.shadowOffset(), layer.shadowRadius(), color);
    canvas_.fill(*layer.shadowPath(), Color::black());
    canvas_.restore();
  }

  // The mask's alpha keeps what the layer drew and removes the rest.
  void paintMask(const Layer& mask, const TraitCollection& traits) {
    canvas_.save();
    canvas_.setBlendMode(BlendMode::DestinationIn);
    canvas_.beginTransparencyLayer(1);
    const Rect everywhere{-1e6, -1e6, 2e6, 2e6};
    paint(mask, traits, everywhere, {});
    canvas_.endTransparencyLayer();
    canvas_.restore();
  }

  Canvas& canvas_;
};

double resolvedScale(const RenderOptions& options) {
  return options.scale > 0 ? options.scale : Screen::main()->scale();
}

Error nothingToDraw(const std::string& what) {
  return Error(kImageErrorDomain, static_cast<std::int64_t>(ImageErrorCode::InvalidArgument),
               "nothing to draw: " + what);
}

}  // namespace

void drawLayerTree(const Layer& layer, Canvas& canvas) {
  const View* view = layer.delegateView();
  TraitCollection traits = view != nullptr ? view->traitCollection() : TraitCollection::current();
  const Rect all{0, 0, canvas.size().width, canvas.size().height};
  TraitCollection::performAsCurrent(traits, [&] {
    LayerPainter(canvas).paint(layer, traits, all, {.isRoot = true, .ignoreOwnVisibility = false});
  });
}

ImageRef renderView(View& view, const RenderOptions& options) {
  View::layoutPendingViews();
  view.layoutIfNeeded();
  const Rect bounds = view.bounds().standardized();
  if (bounds.isEmpty()) return nullptr;
  Canvas canvas(bounds.size, resolvedScale(options));
  if (!canvas.isValid()) return nullptr;
  const Rect all{0, 0, bounds.width(), bounds.height()};
  if (options.backgroundColor) canvas.fill(all, *options.backgroundColor);
  canvas.translate(-bounds.origin.x, -bounds.origin.y);
  TraitCollection traits = view.traitCollection();
  TraitCollection::performAsCurrent(traits, [&] {
    LayerPainter(canvas).paint(view.layer(), traits, all, {.isRoot = true, .ignoreOwnVisibility = true});
  });
  return canvas.makeImage();
}

ImageRef renderScreen(const RenderOptions& options) {
  View::layoutPendingViews();
  auto screen = Screen::main();
  const Rect all = screen->bounds();
  Canvas canvas(all.size, resolvedScale(options));
  if (!canvas.isValid()) return nullptr;
  canvas.fill(all, options.backgroundColor.value_or(Color::black()));
  for (const auto& window : Window::windows()) {
    window->layoutIfNeeded();
    TraitCollection traits = window->traitCollection();
    canvas.save();
    canvas.concat(window->layer().transformToSuperlayer());
    TraitCollection::performAsCurrent(traits, [&] {
      LayerPainter(canvas).paint(window->layer(), traits, all, {.isRoot = true, .ignoreOwnVisibility = false});
    });
    canvas.restore();
  }
  return canvas.makeImage();
}

Status renderToPng(View& view, const std::string& path, const RenderOptions& options) {
  ImageRef image = renderView(view, options);
  if (!image) return nothingToDraw(view.description());
  return image->writePng(path);
}

Status renderScreenshot(const std::string& path) {
  ImageRef image = renderScreen();
  if (!image) return nothingToDraw("the screen");
  return image->writePng(path);
}

void installSnapshotRenderer() {
  View::setSnapshotRenderer([](View& view) { return renderView(view); });
}

}  // namespace vx
