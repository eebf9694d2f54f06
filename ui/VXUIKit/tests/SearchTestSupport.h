#pragma once
// A search screen over a list of texts: while searching it shows the texts
// that hold the search text, one cell each, otherwise all of them.

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "VXUIKit/VXSearchViewController.h"
#include "vx/ui/Label.h"
#include "vx/ui/TableViewCell.h"

namespace search_test_support {

class FilteringSearchScreen : public VXSearchViewController {
 public:
  explicit FilteringSearchScreen(std::vector<std::string> texts) : items(std::move(texts)) {}

  std::vector<std::string> items;

  std::vector<std::string> shown() const {
    if (searchStatus() != kSearchStatusSearching) return items;
    std::vector<std::string> out;
    for (const auto& item : items)
      if (item.find(searchBar()->text()) != std::string::npos) out.push_back(item);
    return out;
  }
  int numberOfSections(vx::TableView&) override { return 1; }
  int numberOfRowsInSection(vx::TableView&, int) override { return static_cast<int>(shown().size()); }
  std::shared_ptr<vx::TableViewCell> cellForRowAtIndexPath(vx::TableView&, const vx::IndexPath& path) override {
    auto cell = std::make_shared<vx::TableViewCell>();
    cell->textLabel()->setText(shown()[static_cast<std::size_t>(path.row)]);
    return cell;
  }
};

}  // namespace search_test_support
