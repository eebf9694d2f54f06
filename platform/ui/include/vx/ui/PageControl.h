#pragma once
// Page controls: a row of dots, one per page, the current one highlighted.
// A tap right of the current dot goes one page forward, left of it one
// back, sending valueChanged; setting the page in code sends nothing.

#include "vx/ui/Control.h"

namespace vx {

class PageControl : public Control {
  VX_DECLARE_CLASS(PageControl, Control)

 public:
  static constexpr double kDotSide = 7;
  static constexpr double kDotSpacing = 9;
  static constexpr double kHeight = 26;

  PageControl();

  int numberOfPages() const { return pages_; }
  void setNumberOfPages(int pages);
  // Limited to 0 ... numberOfPages - 1.
  int currentPage() const { return current_; }
  void setCurrentPage(int page);
  bool hidesForSinglePage() const { return hidesForSinglePage_; }
  void setHidesForSinglePage(bool value);
  Color pageIndicatorTintColor() const { return dotColor_; }
  void setPageIndicatorTintColor(const Color& color);
  Color currentPageIndicatorTintColor() const { return currentDotColor_; }
  void setCurrentPageIndicatorTintColor(const Color& color);

  Size sizeForNumberOfPages(int pages) const;
  Rect dotRect(int page) const;

  Size intrinsicContentSize() const override { return sizeForNumberOfPages(pages_); }
  Size sizeThatFits(Size) const override { return sizeForNumberOfPages(pages_); }
  void drawContent(Canvas& canvas, const Rect& rect) const override;
  DumpDescription debugDescriptionForDump() const override;
  bool ownsPlainTaps() const override { return true; }

 protected:
  void endTracking(const Touch* touch, const Event* event) override;

 private:
  void updateHidden();

  int pages_ = 0;
  int current_ = 0;
  bool hidesForSinglePage_ = false;
  bool hiddenBySinglePage_ = false;
  Color dotColor_;
  Color currentDotColor_;
};

using PageControlRef = std::shared_ptr<PageControl>;

}  // namespace vx
