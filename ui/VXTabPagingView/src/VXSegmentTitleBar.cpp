#include "VXTabPagingView/VXSegmentTitleBar.h"

#include "vx/ui/AttributedString.h"
#include "vx/ui/Font.h"
#include "vx/ui/Screen.h"

namespace {

vx::Color colorWithHex(std::uint32_t hex) {
  return vx::Color::fromRGB255(static_cast<int>((hex >> 16) & 0xFF), static_cast<int>((hex >> 8) & 0xFF),
                               static_cast<int>(hex & 0xFF));
}

double screenWidth() { return vx::Screen::main()->bounds().width(); }

vx::AttributedString styledTitle(const std::string& title, bool selected) {
  vx::TextAttributes attributes;
  attributes.foregroundColor =
      colorWithHex(selected ? VXSegmentTitleBar::kSelectedTitleColor : VXSegmentTitleBar::kTitleColor);
  attributes.font = selected ? vx::Font::boldSystemFont(16) : vx::Font::systemFont(13);
  vx::ParagraphStyle paragraph;
  paragraph.lineSpacing = 2;
  attributes.paragraphStyle = paragraph;
  return vx::AttributedString(title, attributes);
}

}  // namespace

VXSegmentTitleBar::VXSegmentTitleBar(std::vector<std::string> titles, std::shared_ptr<vx::View> rightView,
                                     std::uint64_t segmentation)
    : vx::View(vx::Rect{0, 0, screenWidth(), kBarHeight}), indicatorColor_(colorWithHex(kIndicatorColor)) {
  storeTitles(std::move(titles));
  rightView_ = std::move(rightView);
  if (rightView_) addSubview(rightView_);
  addSubview(segmentControl());
  if (segmentation != 0) {
    const double hairline = 1.0 / vx::Screen::main()->scale();
    const double y = segmentation == kSegmentationLineTop ? segmentControl_->frame().minY()
                                                          : segmentControl_->frame().maxY();
    lineView_ = std::make_shared<vx::View>(vx::Rect{kLineInset, y, screenWidth() - 2 * kLineInset, hairline});
    lineView_->setBackgroundColor(colorWithHex(kLineColor));
    addSubview(lineView_);
    vx::Rect frame = this->frame();
    frame.size.height = kBarHeight + hairline;
    setFrame(frame);
  }
}

std::shared_ptr<VXSegmentTitleBar> VXSegmentTitleBar::initWithTitles(std::vector<std::string> titles,
                                                                     std::shared_ptr<vx::View> rightView,
                                                                     std::uint64_t segmentation) {
  return std::make_shared<VXSegmentTitleBar>(std::move(titles), std::move(rightView), segmentation);
}

void VXSegmentTitleBar::storeTitles(std::vector<std::string> titles) {
  // The control needs a segment to show; a blank one stands for none.
  if (titles.empty()) titles.push_back(" ");
  titles_ = std::move(titles);
}

const std::shared_ptr<vx::SegmentedControl>& VXSegmentTitleBar::segmentControl() {
  if (segmentControl_) return segmentControl_;
  auto control = std::make_shared<vx::SegmentedControl>(titles_);
  control->setAutoresizingMask(vx::kAutoresizingFlexibleWidth | vx::kAutoresizingFlexibleRightMargin);
  const vx::Rect bar = frame();
  control->setFrame({0, 0, bar.width() - rightViewWidth(), bar.height()});
  control->setSelectionStyle(vx::SegmentSelectionStyle::stripe);
  control->setApportionsSegmentWidthsByContent(true);
  control->setSelectionIndicatorWidth(26);
  control->setSelectionIndicatorCornerRadius(1.5);
  control->setSelectionScrollAdjustment(rightViewWidth() * 0.5);
  control->setBackgroundColor(vx::Color::clear());
  control->setSegmentEdgeInset({0, 18, 0, 18});
  control->setSelectionIndicatorEdgeInsets({0, 0, 0, 0});
  control->setSelectionIndicatorLocation(vx::SegmentIndicatorLocation::bottom);
  control->setSelectionIndicatorHeight(3);
  control->setSelectionIndicatorColor(indicatorColor_);
  control->setTitleFormatter(
      [](const std::string& title, std::size_t, bool selected) { return styledTitle(title, selected); });
  if (!titles_.empty()) control->setSelectedSegmentIndex(0);
  std::weak_ptr<bool> alive = alive_;
  control->addAction(
      [this, alive](vx::Control& sender) {
        if (alive.expired() || !pageDidChanged) return;
        // Copied: the block may replace itself.
        auto report = pageDidChanged;
        report(static_cast<vx::SegmentedControl&>(sender).selectedSegmentIndex());
      },
      vx::ControlEvent::valueChanged);
  segmentControl_ = std::move(control);
  return segmentControl_;
}

void VXSegmentTitleBar::updateTitles(std::vector<std::string> titles) {
  storeTitles(std::move(titles));
  segmentControl()->setTitles(titles_);
}

void VXSegmentTitleBar::segmentIndex(std::int64_t index) {
  if (static_cast<std::uint64_t>(index) >= titles_.size()) return;
  segmentControl()->setSelectedSegmentIndex(static_cast<int>(index), true);
}

void VXSegmentTitleBar::setIndicatorColor(const vx::Color& color) {
  indicatorColor_ = color;
  segmentControl()->setSelectionIndicatorColor(color);
}

void VXSegmentTitleBar::setHideLine(bool hide) {
  hideLine_ = hide;
  if (lineView_) lineView_->setHidden(hide);
}

void VXSegmentTitleBar::layoutSubviews() {
  const vx::Rect bar = bounds();
  if (rightView_) {
    const double width = rightView_->frame().width();
    rightView_->setFrame({bar.width() - width, 0, width, bar.height()});
  }
  segmentControl()->setFrame({0, 0, bar.width() - rightViewWidth(), bar.height()});
}
