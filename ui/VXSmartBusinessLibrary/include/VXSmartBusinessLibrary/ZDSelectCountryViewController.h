#pragma once
// The country picker of the sign-up, sign-in, region and sharing screens:
// the countries from the cloud list grouped under their first letter (a
// section each, with a section index when there are at least two letters)
// and a search over name, telephone code and abbreviation, letter case
// ignored. The chosen country goes to the delegate; the picker does not
// close itself. A failed cloud call leaves the picker empty, silently.

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "VXSmartBusinessLibrary/ZDCountryService.h"
#include "VXUIKit/VXSearchViewController.h"

class ZDSelectCountryViewController;

class ATSelectCountryDelegate {
 public:
  virtual ~ATSelectCountryDelegate() = default;
  virtual void didSelectCountry(ZDSelectCountryViewController& picker, const ZDCountryModel& model) = 0;
};

class ZDSelectCountryViewController : public VXSearchViewController {
  VX_DECLARE_CLASS(ZDSelectCountryViewController, VXSearchViewController)

 public:
  static constexpr double kRowHeight = 45;
  static constexpr double kHeaderHeight = 25;
  static constexpr const char* kCellReuseIdentifier = "Cell";

  ZDSelectCountryViewController() = default;

  std::shared_ptr<ATSelectCountryDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(std::weak_ptr<ATSelectCountryDelegate> delegate) { delegate_ = std::move(delegate); }
  // Made on first use.
  const std::shared_ptr<ZDCountryService>& countryService();

  const std::map<std::string, std::vector<ZDCountryModel>>& dataSource() const { return dataSource_; }
  const std::vector<std::string>& letterList() const { return letterList_; }
  const std::vector<ZDCountryModel>& allDataList() const { return allDataList_; }
  const std::vector<ZDCountryModel>& searchResults() const { return searchResults_; }

  void viewDidLoad() override;
  // Empties the lists and asks the cloud again.
  void loadData();
  // Rebuilds the letters and the full list from the groups, then reloads.
  void reloadData();
  // The countries of a list grouped by first letter, in list order.
  static std::map<std::string, std::vector<ZDCountryModel>> groupByFirstLetter(
      const std::vector<ZDCountryModel>& list);

  bool isSearching() const { return searchStatus() == kSearchStatusSearching; }
  // The letters to jump to; none while searching or with fewer than two.
  std::optional<std::vector<std::string>> sectionIndexTitles() const;

  // ---- Table
  int numberOfSections(vx::TableView& tableView) override;
  int numberOfRowsInSection(vx::TableView& tableView, int section) override;
  std::shared_ptr<vx::TableViewCell> cellForRowAtIndexPath(vx::TableView& tableView,
                                                           const vx::IndexPath& indexPath) override;
  std::optional<std::string> titleForHeaderInSection(vx::TableView& tableView, int section) override;
  std::optional<double> heightForRowAtIndexPath(vx::TableView& tableView, const vx::IndexPath& indexPath) override;
  std::optional<double> heightForHeaderInSection(vx::TableView& tableView, int section) override;
  std::shared_ptr<vx::View> viewForHeaderInSection(vx::TableView& tableView, int section) override;
  void didSelectRowAtIndexPath(vx::TableView& tableView, const vx::IndexPath& indexPath) override;

  // ---- Search
  void searchBarTextDidChange(vx::SearchBar& bar, const std::string& text) override;

 private:
  const ZDCountryModel* modelAt(const vx::IndexPath& indexPath) const;

  std::weak_ptr<ATSelectCountryDelegate> delegate_;
  std::shared_ptr<ZDCountryService> countryService_;
  std::map<std::string, std::vector<ZDCountryModel>> dataSource_;
  std::vector<std::string> letterList_;
  std::vector<ZDCountryModel> allDataList_;
  std::vector<ZDCountryModel> searchResults_;
};
