#pragma once
// The table view screens create for maker tables. It owns the manager
// (VXTableViewManager.h) and the builder (VXTableViewMaker.h) and offers the
// few calls a screen needs: bind row keys to cells, declare the content,
// append sections, delete rows with animation, clear.
//
// Optional drag-to-reorder (vx_addLongPress): after a long press on a row a
// snapshot of the row follows the finger, rows swap as it passes over
// them, and the table scrolls by itself while the snapshot is within 150
// points of the top or bottom of the visible area. A display link drives
// the drag, one step per frame, on the main run loop's clock.
// Main thread only.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "vx/ui/DisplayLink.h"
#include "vx/ui/GestureRecognizer.h"
#include "vx/ui/LongPressGestureRecognizer.h"
#include "vx/ui/TableView.h"

class VXTableViewManager;
class VXTableViewMaker;

class VXMakerTableView : public vx::TableView, public vx::GestureRecognizerDelegate {
  VX_DECLARE_CLASS(VXMakerTableView, vx::TableView)

 public:
  // Distance from an edge of the visible area within which a held row
  // scrolls the table, and the speed at the very edge (points per frame).
  static constexpr double kEdgeScrollZone = 150;
  static constexpr double kEdgeScrollMaxStep = 20;

  VXMakerTableView();
  explicit VXMakerTableView(vx::TableViewStyle style);
  VXMakerTableView(const vx::Rect& frame, vx::TableViewStyle style);
  ~VXMakerTableView() override;

  // Made on first read (the manager then answers this table).
  std::shared_ptr<VXTableViewManager> manager();
  std::shared_ptr<VXTableViewMaker> maker();

  // ---- What a screen calls
  // Binds row keys (cls, ils, dls), then registers every bound cell class.
  void vx_config(const std::function<void(VXTableViewMaker& maker)>& block);
  void vx_config(const std::function<void(VXTableViewMaker& maker)>& block, const std::string& bundle);
  // Declares the whole content: the declared sections replace the shown
  // ones, then the table reloads.
  void vx_setup(const std::function<void(VXTableViewMaker& maker)>& block);
  // Declares more sections without starting over; no reload (the screen
  // reloads).
  void vx_appendSection(const std::function<void(VXTableViewMaker& maker)>& block);
  // Removes the rows from the model and, in one animated batch, from the
  // table, with the sections they leave empty. Rows of one section go from
  // the highest row to the lowest.
  void vx_deleteRows(const std::vector<vx::IndexPath>& indexPaths);
  void vx_clear();

  // ---- Drag to reorder
  void vx_addLongPress();
  const std::shared_ptr<vx::LongPressGestureRecognizer>& recognizer() const { return recognizer_; }
  const std::optional<vx::IndexPath>& sourceIndex() const { return sourceIndex_; }
  const std::shared_ptr<vx::View>& snapView() const { return snapView_; }
  const std::shared_ptr<vx::DisplayLink>& edgeScrollTimer() const { return edgeScrollTimer_; }
  // Called when a drag has ended and the snapshot is gone.
  const std::function<void()>& endBlock() const { return endBlock_; }
  void setEndBlock(std::function<void()> block) { endBlock_ = std::move(block); }
  // Whether a long press may start a drag (always, when unset).
  const std::function<bool()>& shouldStartBlock() const { return shouldStartBlock_; }
  void setShouldStartBlock(std::function<bool()> block) { shouldStartBlock_ = std::move(block); }

  bool gestureRecognizerShouldBegin(vx::GestureRecognizer& recognizer) override;

  // One frame of the drag: the drag step, then the edge scroll. Public so
  // the frames can be stepped one at a time.
  void vx_processEdgeScroll();
  // Limits a snapshot centre to the content: at least half the snapshot
  // from the top, at most half the snapshot from the bottom.
  double snapViewYToFitTargetY(double y) const;

 private:
  void vx_longPressRecognizer(vx::GestureRecognizer& recognizer);
  void vx_gestureBegan(vx::GestureRecognizer& recognizer);
  void vx_gestureChange(vx::GestureRecognizer& recognizer);
  void vx_gestureEnd(vx::GestureRecognizer& recognizer);
  void stopEdgeScroll();
  std::shared_ptr<vx::View> customViewWithTargetView(vx::View& target);
  void setSnapCenterY(double y);

  std::shared_ptr<VXTableViewManager> manager_;
  std::shared_ptr<VXTableViewMaker> maker_;
  std::shared_ptr<vx::LongPressGestureRecognizer> recognizer_;
  std::optional<vx::IndexPath> sourceIndex_;
  std::shared_ptr<vx::View> snapView_;
  std::shared_ptr<vx::DisplayLink> edgeScrollTimer_;
  std::function<void()> endBlock_;
  std::function<bool()> shouldStartBlock_;
};
