#include "vx/runtime/Class.h"
#include "vx/ui/ActivityIndicatorView.h"
#include "vx/ui/Button.h"
#include "vx/ui/Control.h"
#include "vx/ui/DatePicker.h"
#include "vx/ui/ImageView.h"
#include "vx/ui/Label.h"
#include "vx/ui/PageControl.h"
#include "vx/ui/PickerView.h"
#include "vx/ui/ProgressView.h"
#include "vx/ui/SearchBar.h"
#include "vx/ui/SegmentedControl.h"
#include "vx/ui/Slider.h"
#include "vx/ui/Switch.h"
#include "vx/ui/TextField.h"
#include "vx/ui/TextView.h"

namespace vx {

Status registerControlClasses() {
  auto& registry = ClassRegistry::shared();
  Status status = okStatus();
  auto add = [&status](Status result) {
    if (status.ok() && !result.ok()) status = std::move(result);
  };
  add(registry.registerClass<Control>());
  add(registry.registerClass<Button>());
  add(registry.registerClass<Label>());
  add(registry.registerClass<ImageView>());
  add(registry.registerClass<TextField>());
  add(registry.registerClass<TextView>());
  add(registry.registerClass<Switch>());
  add(registry.registerClass<Slider>());
  add(registry.registerClass<SegmentedControl>());
  add(registry.registerClass<PageControl>());
  add(registry.registerClass<ActivityIndicatorView>());
  add(registry.registerClass<ProgressView>());
  add(registry.registerClass<DatePicker>());
  add(registry.registerClass<PickerView>());
  add(registry.registerClass<SearchBar>());
  return status;
}

}  // namespace vx
