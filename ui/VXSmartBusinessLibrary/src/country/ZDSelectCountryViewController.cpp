#include "VXSmartBusinessLibrary/ZDSelectCountryViewController.h"

#include <algorithm>
#include <cctype>

#include "VXFoundationKit_iOS/VXLocalizedBundleManager.h"
#include "VXOEMConfig_iOS/VXTheme.h"
#include "VXOEMConfig_iOS/VXThemeHelpers.h"
#include "vx/sys/DispatchQueue.h"
#include "vx/ui/Font.h"
#include "vx/ui/Label.h"
#include "vx/ui/SearchBar.h"
#include "vx/ui/TableView.h"
#include "vx/ui/TableViewCell.h"

namespace {

std::string lowerAscii(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) {
    return static_cast<char>(std::tolower(c));
  });
  return text;
}

std::string upperAscii(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) {
    return static_cast<char>(std::toupper(c));
  });
  return text;
}

bool containsIgnoringCase(const std::string& text, const std::string& loweredNeedle) {
  return lowerAscii(text).find(loweredNeedle) != std::string::npos;
}

}  // namespace

const std::shared_ptr<ZDCountryService>& ZDSelectCountryViewController::countryService() {
  if (!countryService_) countryService_ = std::make_shared<ZDCountryService>();
  return countryService_;
}

void ZDSelectCountryViewController::viewDidLoad() {
  setTitle(vx_localized("please_choose_country_first"));
  loadData();
  VXSearchViewController::viewDidLoad();
}

std::map<std::string, std::vector<ZDCountryModel>> ZDSelectCountryViewController::groupByFirstLetter(
    const std::vector<ZDCountryModel>& list) {
  std::map<std::string, std::vector<ZDCountryModel>> groups;
  for (const auto& model : list) groups[model.firstLetter].push_back(model);
  return groups;
}

void ZDSelectCountryViewController::loadData() {
  searchResults_.clear();
  letterList_.clear();
  allDataList_.clear();
  std::weak_ptr<ZDSelectCountryViewController> weak =
      std::static_pointer_cast<ZDSelectCountryViewController>(shared_from_this());
  countryService()->getCountryList(
      [weak](const std::vector<ZDCountryModel>& list) {
        // Grouped in the background; handed to the screen on the main queue,
        // where the screen's own fields are touched.
        vx::DispatchQueue::global()->async([weak, list] {
          auto groups = groupByFirstLetter(list);
          vx::DispatchQueue::main()->async([weak, groups = std::move(groups)]() mutable {
            auto self = weak.lock();
            if (!self) return;
            self->dataSource_ = std::move(groups);
            self->reloadData();
          });
        });
      },
      nullptr);
}

void ZDSelectCountryViewController::reloadData() {
  letterList_.clear();
  allDataList_.clear();
  for (const auto& [letter, models] : dataSource_) {
    letterList_.push_back(letter);
    allDataList_.insert(allDataList_.end(), models.begin(), models.end());
  }
  std::weak_ptr<ZDSelectCountryViewController> weak =
      std::static_pointer_cast<ZDSelectCountryViewController>(shared_from_this());
  vx::DispatchQueue::main()->async([weak] {
    auto self = weak.lock();
    if (self && self->tableView()) self->tableView()->reloadData();
  });
}

std::optional<std::vector<std::string>> ZDSelectCountryViewController::sectionIndexTitles() const {
  if (isSearching() || letterList_.size() < 2) return std::nullopt;
  return letterList_;
}

const ZDCountryModel* ZDSelectCountryViewController::modelAt(const vx::IndexPath& indexPath) const {
  const auto row = static_cast<std::size_t>(indexPath.row);
  if (indexPath.row < 0) return nullptr;
  if (isSearching()) return row < searchResults_.size() ? &searchResults_[row] : nullptr;
  if (indexPath.section < 0 || static_cast<std::size_t>(indexPath.section) >= letterList_.size()) return nullptr;
  auto group = dataSource_.find(letterList_[static_cast<std::size_t>(indexPath.section)]);
  if (group == dataSource_.end() || row >= group->second.size()) return nullptr;
  return &group->second[row];
}

int ZDSelectCountryViewController::numberOfSections(vx::TableView&) {
  return isSearching() ? 1 : static_cast<int>(letterList_.size());
}

int ZDSelectCountryViewController::numberOfRowsInSection(vx::TableView&, int section) {
  if (isSearching()) return static_cast<int>(searchResults_.size());
  if (section < 0 || static_cast<std::size_t>(section) >= letterList_.size()) return 0;
  auto group = dataSource_.find(letterList_[static_cast<std::size_t>(section)]);
  return group == dataSource_.end() ? 0 : static_cast<int>(group->second.size());
}

std::shared_ptr<vx::TableViewCell> ZDSelectCountryViewController::cellForRowAtIndexPath(
    vx::TableView& tableView, const vx::IndexPath& indexPath) {
  auto cell = tableView.dequeueReusableCell(kCellReuseIdentifier);
  if (!cell) cell = std::make_shared<vx::TableViewCell>(vx::TableViewCellStyle::defaultStyle, kCellReuseIdentifier);
  const auto theme = VXTheme::theme();
  const auto* model = modelAt(indexPath);
  const std::string name = model ? model->countryName : std::string();
  auto label = cell->textLabel();
  label->setFont(vx::Font::systemFont(17));
  label->setText(name);
  label->setTextColor(N1(theme->list_cell_bg_color()));
  cell->setBackgroundColor(theme->list_cell_bg_color());
  cell->setAccessibilityIdentifier(name.empty() ? std::string() : "cell_" + name);
  return cell;
}

std::optional<std::string> ZDSelectCountryViewController::titleForHeaderInSection(vx::TableView&, int section) {
  if (section < 0 || static_cast<std::size_t>(section) >= letterList_.size()) return std::nullopt;
  return upperAscii(letterList_[static_cast<std::size_t>(section)]);
}

std::optional<double> ZDSelectCountryViewController::heightForRowAtIndexPath(vx::TableView&, const vx::IndexPath&) {
  return kRowHeight;
}

std::optional<double> ZDSelectCountryViewController::heightForHeaderInSection(vx::TableView&, int) {
  return isSearching() ? 0.0 : kHeaderHeight;
}

std::shared_ptr<vx::View> ZDSelectCountryViewController::viewForHeaderInSection(vx::TableView& tableView, int section) {
  if (isSearching()) return nullptr;
  const auto theme = VXTheme::theme();
  const double width = tableView.bounds().size.width;
  auto header = std::make_shared<vx::View>(vx::Rect{{0, 0}, {width, kHeaderHeight}});
  header->setBackgroundColor(theme->app_bg_color());
  for (double y : {0.0, 24.5}) {
    auto line = std::make_shared<vx::View>(vx::Rect{{0, y}, {width, 0.5}});
    line->setBackgroundColor(theme->app_bg_color());
    line->setAutoresizingMask(vx::kAutoresizingFlexibleWidth);
    header->addSubview(line);
  }
  auto label = std::make_shared<vx::Label>(vx::Rect{{10, 0}, {width - 10, kHeaderHeight}});
  label->setAutoresizingMask(vx::kAutoresizingFlexibleWidth | vx::kAutoresizingFlexibleHeight);
  label->setBackgroundColor(vx::Color::clear());
  label->setFont(vx::Font::boldSystemFont(12));
  label->setTextColor(N3(theme->app_bg_color()));
  label->setText(titleForHeaderInSection(tableView, section).value_or(""));
  header->addSubview(label);
  return header;
}

void ZDSelectCountryViewController::didSelectRowAtIndexPath(vx::TableView& tableView, const vx::IndexPath& indexPath) {
  tableView.deselectRow(indexPath, true);
  const auto* model = modelAt(indexPath);
  if (!model) return;
  const auto chosen = *model;  // the delegate may reload the lists
  if (auto delegate = delegate_.lock()) delegate->didSelectCountry(*this, chosen);
}

void ZDSelectCountryViewController::searchBarTextDidChange(vx::SearchBar& bar, const std::string& text) {
  VXSearchViewController::searchBarTextDidChange(bar, text);
  searchResults_.clear();
  const std::string query = bar.text();
  if (!query.empty()) {
    const auto needle = lowerAscii(query);
    for (const auto& model : allDataList_) {
      if (containsIgnoringCase(model.countryName, needle) || containsIgnoringCase(model.countryCode, needle) ||
          containsIgnoringCase(model.countryAbb, needle)) {
        searchResults_.push_back(model);
      }
    }
  }
  if (tableView()) tableView()->reloadData();
}
