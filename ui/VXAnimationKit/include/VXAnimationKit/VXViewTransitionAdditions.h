#pragma once
// What a view and a screen carry for the shared-element present transition:
// a view's transition key (views with equal non-empty keys are partners),
// a screen's opt-in switch, and the walk over a view's visible tree.
#include <memory>
#include <string>
#include <vector>

namespace vx {
class View;
class ViewController;
}  // namespace vx

std::string vx_transitionId(const vx::View& view);
void setVx_transitionId(vx::View& view, std::string transitionId);

// False until set. Setting true makes the shared present transition the
// screen's transitioning delegate; false clears its delegate.
bool vx_enableTransition(const vx::ViewController& controller);
void setVx_enableTransition(vx::ViewController& controller, bool enable);

// Empty for a hidden view; otherwise the view and then, depth-first in
// subview order, its visible descendants.
std::vector<std::shared_ptr<vx::View>> recursionSubViews(vx::View& view);
