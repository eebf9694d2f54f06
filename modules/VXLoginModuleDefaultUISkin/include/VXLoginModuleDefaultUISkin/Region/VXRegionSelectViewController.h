#pragma once
// The list of cloud regions offered for one calling code. The region in
// force carries a check mark; choosing another asks for the agreement
// (when the agreement row below the list is not ticked) and a
// confirmation, then stores the choice as the user region and tells the
// delegate. Main thread only.
#include <memory>
#include <string>
#include <vector>

#include "KavoSmartBaseKit/VXAppEnvConfig.h"
#include "VXLoginModuleDefaultUISkin/Region/VXRegionSelectDelegate.h"
#include "VXSmartBusinessLibrary/ZDBaseViewController.h"
#include "vx/ui/TableView.h"
#include "vx/ui/TableViewCell.h"
#include "vx/ui/View.h"

class VXLoginModuleRequestBiz;
class VXPrivacyAgreementView;

// One region row.
class VXRegionCell : public vx::TableViewCell {
  VX_DECLARE_CLASS(VXRegionCell, vx::TableViewCell)

 public:
  VXRegionCell();
  explicit VXRegionCell(const std::string& reuseIdentifier);
  // The name (with the localized recommendation for the default region);
  // a check mark when selected.
  void setModel(const VXRegionModel& model, bool selected);
};

class VXRegionSelectViewController : public ZDBaseViewController,
                                     public vx::TableViewDataSource,
                                     public vx::TableViewDelegate {
  VX_DECLARE_CLASS(VXRegionSelectViewController, ZDBaseViewController)

 public:
  static constexpr const char* kCellReuseIdentifier = "CELL";
  static constexpr double kRowHeight = 56;

  // initWithCountryCode:selectServer:
  VXRegionSelectViewController(std::string countryCode, std::string selectServer);
  ~VXRegionSelectViewController() override;

  const std::string& countryCode() const { return countryCode_; }
  const std::string& selectServer() const { return selectServer_; }
  bool isRegister() const { return isRegister_; }
  void setIsRegister(bool value) { isRegister_ = value; }
  std::shared_ptr<VXRegionSelectDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(std::weak_ptr<VXRegionSelectDelegate> delegate) { delegate_ = std::move(delegate); }
  const std::vector<VXRegionModel>& dataSource() const { return dataSource_; }
  const std::shared_ptr<VXLoginModuleRequestBiz>& service();

  const std::shared_ptr<vx::TableView>& tableView() const { return tableView_; }
  const std::shared_ptr<vx::View>& apContentView() const { return apContentView_; }
  const std::shared_ptr<vx::View>& line() const { return line_; }
  const std::shared_ptr<VXPrivacyAgreementView>& apView() const { return apView_; }

  void viewDidLoad() override;
  void viewDidLayoutSubviews() override;
  // Loads the region list of `countryCode` behind a HUD.
  void initData();
  // Asks to confirm the switch to `model`; the confirmation stores it.
  void switchRegion(const VXRegionModel& model);
  void invokeDelegateRegionDidChanged(const VXRegionModel& model);

  // ---- Table
  int numberOfRowsInSection(vx::TableView& tableView, int section) override;
  std::shared_ptr<vx::TableViewCell> cellForRowAtIndexPath(vx::TableView& tableView,
                                                           const vx::IndexPath& indexPath) override;
  void didSelectRowAtIndexPath(vx::TableView& tableView, const vx::IndexPath& indexPath) override;

 private:
  void buildViews();
  void makeConstraints();

  std::string countryCode_;
  std::string selectServer_;
  bool isRegister_ = false;
  std::weak_ptr<VXRegionSelectDelegate> delegate_;
  std::vector<VXRegionModel> dataSource_;
  std::shared_ptr<VXLoginModuleRequestBiz> service_;
  std::shared_ptr<vx::TableView> tableView_;
  std::shared_ptr<vx::View> apContentView_;
  std::shared_ptr<vx::View> line_;
  std::shared_ptr<VXPrivacyAgreementView> apView_;
};
