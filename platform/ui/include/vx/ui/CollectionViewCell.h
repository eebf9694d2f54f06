#pragma once
// Views a collection view reuses: the reusable base (supplementary views
// such as section headers) and cells with a content view and selection
// states.

#include <memory>
#include <string>

#include "vx/ui/CollectionViewLayout.h"
#include "vx/ui/View.h"

namespace vx {

class CollectionReusableView : public View {
  VX_DECLARE_CLASS(CollectionReusableView, View)

 public:
  CollectionReusableView() = default;
  explicit CollectionReusableView(const Rect& frame) : View(frame) {}

  const std::string& reuseIdentifier() const { return reuseIdentifier_; }
  // Called before the view is handed out again.
  virtual void prepareForReuse() {}
  // The frame, alpha and visibility the layout gave the view; subclasses
  // read the rest.
  virtual void applyLayoutAttributes(const CollectionViewLayoutAttributes& attributes);

 private:
  friend class CollectionView;
  std::string reuseIdentifier_;
};

class CollectionViewCell : public CollectionReusableView {
  VX_DECLARE_CLASS(CollectionViewCell, CollectionReusableView)

 public:
  CollectionViewCell();
  explicit CollectionViewCell(const Rect& frame);

  const std::shared_ptr<View>& contentView() const { return contentView_; }
  std::shared_ptr<View> backgroundView() const { return backgroundView_; }
  void setBackgroundView(std::shared_ptr<View> view);
  // Shown while selected or highlighted.
  std::shared_ptr<View> selectedBackgroundView() const { return selectedBackgroundView_; }
  void setSelectedBackgroundView(std::shared_ptr<View> view);

  bool isSelected() const { return selected_; }
  virtual void setSelected(bool selected);
  bool isHighlighted() const { return highlighted_; }
  virtual void setHighlighted(bool highlighted);

  // Clears the selection and highlight.
  void prepareForReuse() override;
  void layoutSubviews() override;
  DumpDescription debugDescriptionForDump() const override;

 private:
  void updateSelectionLook();

  std::shared_ptr<View> contentView_;
  std::shared_ptr<View> backgroundView_;
  std::shared_ptr<View> selectedBackgroundView_;
  bool selected_ = false;
  bool highlighted_ = false;
};

using CollectionViewCellRef = std::shared_ptr<CollectionViewCell>;

}  // namespace vx
