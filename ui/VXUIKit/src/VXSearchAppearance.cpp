#include "VXUIKit/VXSearchAppearance.h"


std::shared_ptr<VXSearchBarAppearance> VXSearchBarAppearance::appearance() {
  static const auto shared = std::make_shared<VXSearchBarAppearance>();
  return shared;
}

std::shared_ptr<VXSearchAppearance> VXSearchAppearance::appearance() {
  static const auto shared = std::make_shared<VXSearchAppearance>();
  return shared;
}

vx::Status VXUIKitRegisterClasses() {
  return vx::ClassRegistry::shared().registerClass<VXSearchListViewController>();
}
