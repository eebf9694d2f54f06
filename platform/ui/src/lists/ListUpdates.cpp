#include "ListUpdates.h"

#include <algorithm>
#include <optional>
#include <set>

namespace vx::lists {

namespace {

// Inserts the arriving entries at their new indexes (ascending, so each
// index is right once the ones before it are in).
template <class T>
void placeArriving(std::vector<T>& list, const std::map<int, T>& arriving) {
  for (const auto& [index, value] : arriving) {
    std::size_t at = static_cast<std::size_t>(std::clamp(index, 0, static_cast<int>(list.size())));
    list.insert(list.begin() + static_cast<std::ptrdiff_t>(at), value);
  }
}

}  // namespace

std::map<IndexPath, IndexPath> mapSurvivingRows(const std::vector<int>& oldRowCounts,
                                                const std::vector<ListUpdate>& updates) {
  int oldSections = static_cast<int>(oldRowCounts.size());
  std::set<int> deletedSections, reloadedSections, insertedSections;
  std::map<int, int> movedSections;
  std::set<IndexPath> deletedRows, reloadedRows, insertedRows;
  std::map<IndexPath, IndexPath> movedRows;
  for (const ListUpdate& u : updates) {
    switch (u.kind) {
      case UpdateKind::insertRows: insertedRows.insert(u.rows.begin(), u.rows.end()); break;
      case UpdateKind::deleteRows: deletedRows.insert(u.rows.begin(), u.rows.end()); break;
      case UpdateKind::reloadRows: reloadedRows.insert(u.rows.begin(), u.rows.end()); break;
      case UpdateKind::moveRow: movedRows[u.from] = u.to; break;
      case UpdateKind::insertSections: insertedSections.insert(u.sections.begin(), u.sections.end()); break;
      case UpdateKind::deleteSections: deletedSections.insert(u.sections.begin(), u.sections.end()); break;
      case UpdateKind::reloadSections: reloadedSections.insert(u.sections.begin(), u.sections.end()); break;
      case UpdateKind::moveSection: movedSections[u.fromSection] = u.toSection; break;
    }
  }
  std::vector<std::optional<int>> sectionOrder;
  for (int s = 0; s < oldSections; ++s) {
    if (deletedSections.count(s) == 0 && movedSections.count(s) == 0) sectionOrder.emplace_back(s);
  }
  std::map<int, std::optional<int>> arrivingSections;
  for (int s : insertedSections) arrivingSections[s] = std::nullopt;
  for (auto [from, to] : movedSections) arrivingSections[to] = from;
  placeArriving(sectionOrder, arrivingSections);

  std::map<IndexPath, IndexPath> mapping;
  for (std::size_t ns = 0; ns < sectionOrder.size(); ++ns) {
    const auto& old = sectionOrder[ns];
    if (!old || reloadedSections.count(*old) != 0) continue;
    int os = *old;
    int newSection = static_cast<int>(ns);
    if (movedSections.count(os) != 0) {
      // A moved section keeps its rows as they were.
      for (int r = 0; r < oldRowCounts[os]; ++r) mapping[{os, r}] = IndexPath{newSection, r};
      continue;
    }
    std::vector<std::optional<IndexPath>> rows;
    for (int r = 0; r < oldRowCounts[os]; ++r) {
      IndexPath ip{os, r};
      if (deletedRows.count(ip) != 0 || movedRows.count(ip) != 0) continue;
      rows.emplace_back(reloadedRows.count(ip) != 0 ? std::nullopt : std::optional<IndexPath>(ip));
    }
    std::map<int, std::optional<IndexPath>> arriving;
    for (const IndexPath& ip : insertedRows) {
      if (ip.section == newSection) arriving[ip.row] = std::nullopt;
    }
    for (const auto& [from, to] : movedRows) {
      if (to.section == newSection) arriving[to.row] = from;
    }
    placeArriving(rows, arriving);
    for (std::size_t nr = 0; nr < rows.size(); ++nr) {
      if (rows[nr]) mapping[*rows[nr]] = IndexPath{newSection, static_cast<int>(nr)};
    }
  }
  return mapping;
}

}  // namespace vx::lists
