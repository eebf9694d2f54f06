#pragma once
// Pull-to-refresh and load-more accessories of scroll views.
//
// A header sits above the content. While a person drags the content down
// past the top by more than the control's height it goes to "pulling";
// letting go there starts the refresh: the control keeps itself in view by
// adding its height to the scroll view's top inset and runs its actions.
// endRefreshing takes the inset back and returns to idle.
//
// A footer (automatic load-more) sits below the content and adds its height
// to the bottom inset. It starts loading when a person's drag or the
// deceleration after it brings the footer into view, or when a drag pulls
// up a list too short to fill the view. It stops offering more after
// endRefreshingWithNoMoreData until resetNoMoreData.
//
// Starting a refresh sends the control's value-changed actions and runs the
// refreshing action. Programmatic beginRefreshing does so too, as the list
// screens expect (they start their first load with it). Subclasses restyle
// the control by overriding setState and the scroll hooks.

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "vx/ui/Control.h"
#include "vx/ui/ScrollView.h"

namespace vx {

// Numbered as the list screens know them.
enum class RefreshState { idle = 1, pulling = 2, refreshing = 3, willRefresh = 4, noMoreData = 5 };
enum class RefreshControlKind { header, footer };

const char* toString(RefreshState state);

class RefreshControl : public Control, public ScrollViewDelegate {
  VX_DECLARE_CLASS(RefreshControl, Control)

 public:
  static constexpr double kDefaultHeaderHeight = 54;
  static constexpr double kDefaultFooterHeight = 44;

  RefreshControl();
  explicit RefreshControl(RefreshControlKind kind);
  ~RefreshControl() override;

  RefreshControlKind kind() const { return kind_; }
  RefreshState state() const { return state_; }
  // Subclasses restyle here and call the base to change the state.
  virtual void setState(RefreshState state);
  bool isRefreshing() const { return state_ == RefreshState::refreshing || state_ == RefreshState::willRefresh; }

  // Starts refreshing and runs the actions. Ignored while refreshing or
  // (footer) when there is no more data.
  void beginRefreshing();
  virtual void endRefreshing();
  void endRefreshingWithNoMoreData();
  void resetNoMoreData();

  // The control's height, also the distance a header must be pulled past
  // the top to refresh.
  double height() const { return height_; }
  void setHeight(double height);
  // How far a header has been pulled, in heights (0 when not pulled).
  double pullingPercent() const { return pullingPercent_; }

  // ---- Actions, run when refreshing starts (after the value-changed
  // targets)
  void setRefreshingAction(std::function<void()> action) { refreshingAction_ = std::move(action); }
  int refreshCount() const { return refreshCount_; }

  // ---- Text shown per state (the list screens' footer titles)
  void setTitle(const std::string& title, RefreshState state);
  std::string titleForState(RefreshState state) const;

  // The scroll view the control is attached to.
  ScrollView* scrollView() const;

  // ---- Hooks for subclasses, called after the base handled the event
  virtual void scrollViewContentOffsetDidChange(ScrollView& scrollView, Point offset) {
    (void)scrollView, (void)offset;
  }
  virtual void scrollViewPanStateDidChange(ScrollView& scrollView, bool dragging) { (void)scrollView, (void)dragging; }

  // ---- ScrollViewDelegate (as a listener of the scroll view)
  void scrollViewDidScroll(ScrollView& scrollView) override;
  void scrollViewWillBeginDragging(ScrollView& scrollView) override;
  void scrollViewDidEndDragging(ScrollView& scrollView, bool willDecelerate) override;

  // ---- View
  void didMoveToSuperview() override;
  void willMoveToSuperview(View* newSuperview) override;
  std::string visibleText() const override;
  DumpDescription debugDescriptionForDump() const override;

 private:
  void startRefreshing();
  void runActions();
  void applyInset(bool add);
  void footerCheck(ScrollView& scrollView);
  double restingInsetTop(const ScrollView& scrollView) const;

  RefreshControlKind kind_ = RefreshControlKind::header;
  RefreshState state_ = RefreshState::idle;
  double height_ = kDefaultHeaderHeight;
  double pullingPercent_ = 0;
  // The inset the control added to its scroll view (top for a header,
  // bottom for a footer).
  double addedInset_ = 0;
  int refreshCount_ = 0;
  std::function<void()> refreshingAction_;
  std::map<RefreshState, std::string> titles_;
};

using RefreshControlRef = std::shared_ptr<RefreshControl>;

}  // namespace vx
