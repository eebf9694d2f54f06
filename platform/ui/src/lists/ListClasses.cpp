#include "vx/runtime/Class.h"
#include "vx/ui/CollectionView.h"
#include "vx/ui/RefreshControl.h"
#include "vx/ui/ScrollView.h"
#include "vx/ui/TableView.h"
#include "vx/ui/TableViewCell.h"

namespace vx {

Status registerListClasses() {
  auto& registry = ClassRegistry::shared();
  Status status = okStatus();
  auto add = [&status](Status result) {
    if (status.ok() && !result.ok()) status = std::move(result);
  };
  add(registry.registerClass<ScrollView>());
  add(registry.registerClass<RefreshControl>());
  add(registry.registerClass<TableView>());
  add(registry.registerClass<TableViewCell>());
  add(registry.registerClass<TableViewHeaderFooterView>());
  add(registry.registerClass<ContextualAction>());
  add(registry.registerClass<SwipeActionsConfiguration>());
  add(registry.registerClass<CollectionView>());
  add(registry.registerClass<CollectionViewLayout>());
  add(registry.registerClass<CollectionViewFlowLayout>());
  add(registry.registerClass<CollectionReusableView>());
  add(registry.registerClass<CollectionViewCell>());
  return status;
}

}  // namespace vx
