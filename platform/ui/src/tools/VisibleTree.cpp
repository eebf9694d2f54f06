#include "tools/VisibleTree.h"

#include "vx/ui/View.h"
#include "vx/ui/Window.h"

namespace vx::ui_tools {

namespace {

const Rect kEverywhere{-1e9, -1e9, 2e9, 2e9};

// The clip that the ancestors of `view` (and its window's bounds) put on it,
// in window coordinates.
Rect clipOfAncestors(const View& view) {
  const Window* window = view.window();
  if (window == nullptr) return kEverywhere;
  Rect clip = window->bounds();
  for (const View* a = view.superview(); a != nullptr && a != window; a = a->superview()) {
    if (a->clipsToBounds()) clip = clip.intersection(a->convertRectTo(a->bounds(), nullptr));
    if (clip.isNull()) break;
  }
  return clip;
}

VisibleView collect(View& view, const AffineTransform& toWindow, const Rect& clip, bool isRoot) {
  VisibleView node;
  if (isInvisibleItself(view)) return node;
  node.view = &view;
  node.frame = toWindow.apply(view.bounds());
  node.visible = clip.intersection(node.frame);
  const Rect childClip = view.clipsToBounds() ? node.visible : clip;
  if (!childClip.isNull()) {
    // A copy: nothing here should change the tree, but a subclass's
    // accessor might.
    auto subviews = view.subviews();
    for (const auto& sub : subviews) {
      auto child = collect(*sub, sub->layer().transformToSuperlayer().concat(toWindow), childClip, false);
      if (child.view != nullptr) node.children.push_back(std::move(child));
    }
  }
  if (!isRoot && !node.hasVisibleArea() && node.children.empty()) node.view = nullptr;
  return node;
}

}  // namespace

bool isInvisibleItself(const View& view) { return view.isHidden() || view.alpha() < 0.01; }

VisibleView collectVisible(View& root) {
  return collect(root, root.transformToRoot(), clipOfAncestors(root), true);
}

Rect visibleRectInWindow(const View& view) {
  return clipOfAncestors(view).intersection(view.convertRectTo(view.bounds(), nullptr));
}

}  // namespace vx::ui_tools
