#pragma once
// The title row of maker tables: the title in rawModel and a disclosure
// arrow. The row can be edited and moved, without insert or delete control.

#include <memory>

#include "vx/ui/ImageView.h"
#include "vx/ui/Label.h"

#include "VXSmartBusinessLibrary/VXMakerTableViewCell.h"
#include "VXSmartBusinessLibrary/VXTableViewItem.h"

class VXSHTitleTableViewItem : public VXTableViewItem {
  VX_DECLARE_CLASS(VXSHTitleTableViewItem, VXTableViewItem)

 public:
  VXSHTitleTableViewItem();
};

class VXSHTitleTableViewCell : public VXMakerTableViewCell {
  VX_DECLARE_CLASS(VXSHTitleTableViewCell, VXMakerTableViewCell)

 public:
  VXSHTitleTableViewCell();

  const std::shared_ptr<vx::Label>& titleLabel();
  const std::shared_ptr<vx::ImageView>& arrowImageView();

  void cellWillAppear() override;

 private:
  std::shared_ptr<vx::Label> titleLabel_;
  std::shared_ptr<vx::ImageView> arrowImageView_;
};
