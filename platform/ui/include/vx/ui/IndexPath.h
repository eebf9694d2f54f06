#pragma once
// The position of a row (table) or item (collection) in a sectioned list.
// Ordered by section, then row, so index paths sort as the list shows them.

#include <compare>
#include <string>

namespace vx {

struct IndexPath {
  int section = 0;
  int row = 0;

  constexpr IndexPath() = default;
  constexpr IndexPath(int sectionIndex, int rowIndex) : section(sectionIndex), row(rowIndex) {}
  static constexpr IndexPath forRow(int row, int section) { return {section, row}; }
  static constexpr IndexPath forItem(int item, int section) { return {section, item}; }

  // The collection view's name for the row.
  constexpr int item() const { return row; }

  friend constexpr auto operator<=>(const IndexPath&, const IndexPath&) = default;
  friend constexpr bool operator==(const IndexPath&, const IndexPath&) = default;
};

// "[section, row]", for logs and test messages.
std::string toString(const IndexPath& indexPath);

}  // namespace vx
