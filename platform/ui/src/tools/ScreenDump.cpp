#include "vx/ui/ScreenDump.h"

#include <cmath>
#include <cstdio>

#include "tools/VisibleTree.h"
#include "vx/ui/View.h"
#include "vx/ui/Window.h"

namespace vx {

namespace {

// Half points: enough to tell layouts apart, coarse enough that arithmetic
// noise never changes a golden file.
std::string number(double value) {
  double rounded = std::round(value * 2) / 2;
  if (rounded == 0) rounded = 0;  // no "-0"
  char buffer[48];
  if (rounded == std::floor(rounded)) {
    std::snprintf(buffer, sizeof buffer, "%.0f", rounded);
  } else {
    std::snprintf(buffer, sizeof buffer, "%.1f", rounded);
  }
  return buffer;
}

std::string escaped(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    switch (c) {
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      default: out += c;
    }
  }
  return out;
}

std::string windowState(const View& view) {
  const auto* window = dynamic_cast<const Window*>(&view);
  if (window == nullptr) return {};
  std::string state;
  if (window->isKeyWindow()) state = "key";
  if (window->windowLevel() != WindowLevel::normal) {
    if (!state.empty()) state += ' ';
    state += "level " + number(window->windowLevel());
  }
  return state;
}

void appendLine(std::string& out, const ui_tools::VisibleView& node, int depth) {
  const View& view = *node.view;
  DumpDescription d = view.debugDescriptionForDump();
  out.append(static_cast<std::size_t>(depth) * 2, ' ');
  out += d.kind.empty() ? std::string(view.className()) : d.kind;
  if (!view.accessibilityIdentifier().empty()) out += " [" + view.accessibilityIdentifier() + "]";
  if (!d.text.empty()) out += " \"" + escaped(d.text) + "\"";
  const Rect f = node.frame.standardized();
  out += " (" + number(f.origin.x) + ", " + number(f.origin.y) + ", " + number(f.size.width) + ", " +
         number(f.size.height) + ")";
  std::string state = d.state;
  std::string extra = windowState(view);
  if (!extra.empty()) state = state.empty() ? extra : state + " " + extra;
  if (!state.empty()) out += " " + state;
  out += '\n';
}

void appendTree(std::string& out, const ui_tools::VisibleView& node, int depth) {
  appendLine(out, node, depth);
  for (const auto& child : node.children) appendTree(out, child, depth + 1);
}

}  // namespace

std::string dumpView(View& view) {
  View::layoutPendingViews();
  view.layoutIfNeeded();
  std::string out;
  auto tree = ui_tools::collectVisible(view);
  if (tree.view != nullptr) appendTree(out, tree, 0);
  return out;
}

std::string dumpScreen() {
  View::layoutPendingViews();
  std::string out;
  for (const auto& window : Window::windows()) out += dumpView(*window);
  return out;
}

}  // namespace vx
