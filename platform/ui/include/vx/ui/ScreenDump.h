#pragma once
// The screen as text: one line per view a person can see, indented by
// depth, for golden tests, logs and `--dump-screen`.
//
//   Window (0, 0, 375, 812) key
//     View (0, 0, 375, 812)
//       Label [title] "Settings" (16, 52, 343, 20.5)
//       Button [save] "Save" (16, 600, 343, 44) disabled
//
// Each line: the kind (the view's DumpDescription kind, else its class
// name), the accessibility identifier in brackets, the text in quotes (with
// \n, \" and \\ escaped so a line stays a line), the frame in window
// coordinates as (x, y, width, height) rounded to the nearest half point,
// and the state words of the description. Windows add "key" for the key
// window and their level when it is not the normal one.
//
// Left out with their subviews: hidden views and views with alpha below
// 0.01. Left out alone: views of which nothing can be seen (zero size,
// wholly outside the window or cut away by a clipping ancestor) unless a
// subview of theirs can be seen. The pending layout pass runs first. The
// output depends only on the tree, so it is stable across runs and machines.

#include <string>

namespace vx {

class View;

// Every shown window, lowest level first (the order they are composed in).
std::string dumpScreen();

// The view and what can be seen of its subviews; frames in window
// coordinates (in the coordinates of the top of the tree for a view
// outside a window). The view itself is printed when it is shown, even if
// nothing of it can be seen.
std::string dumpView(View& view);

}  // namespace vx
