#pragma once
// One row of the cloud app list: the app's name, the "bound" tag and an
// arrow.
#include <memory>
#include <string>

#include "VXLoginModuleDefaultUISkin/CloudApp/VXCloudAppModel.h"
#include "vx/ui/ImageView.h"
#include "vx/ui/Label.h"
#include "vx/ui/TableViewCell.h"

class VXCloudAppCell : public vx::TableViewCell {
  VX_DECLARE_CLASS(VXCloudAppCell, vx::TableViewCell)

 public:
  VXCloudAppCell();
  VXCloudAppCell(vx::TableViewCellStyle style, std::string reuseIdentifier);

  const VXCloudAppModel& model() const { return model_; }
  void setModel(const VXCloudAppModel& model);

  const std::shared_ptr<vx::Label>& titleLabel() const { return titleLabel_; }
  const std::shared_ptr<vx::Label>& rightLabel() const { return rightLabel_; }
  const std::shared_ptr<vx::ImageView>& arrowImageView() const { return arrowImageView_; }

 private:
  void build();

  VXCloudAppModel model_;
  std::shared_ptr<vx::Label> titleLabel_;
  std::shared_ptr<vx::Label> rightLabel_;
  std::shared_ptr<vx::ImageView> arrowImageView_;
};
