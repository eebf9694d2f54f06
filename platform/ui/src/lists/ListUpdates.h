#pragma once
// Batch updates of sectioned lists (table and collection views): which old
// rows survive a set of changes, and where they end up.

#include <map>
#include <vector>

#include "vx/ui/IndexPath.h"

namespace vx::lists {

enum class UpdateKind { insertRows, deleteRows, reloadRows, moveRow, insertSections, deleteSections, reloadSections,
                        moveSection };

struct ListUpdate {
  UpdateKind kind = UpdateKind::reloadRows;
  std::vector<IndexPath> rows;
  std::vector<int> sections;
  IndexPath from, to;
  int fromSection = 0, toSection = 0;
  bool animated = false;
};

// Old index path -> new index path for every row that keeps its identity
// (its cell and selection). Deletes and reloads name old positions, inserts
// new ones, moves both, as the phone's batch updates do. Reloaded and
// deleted rows have no entry.
std::map<IndexPath, IndexPath> mapSurvivingRows(const std::vector<int>& oldRowCounts,
                                                const std::vector<ListUpdate>& updates);

}  // namespace vx::lists
