#include "VXLoginModuleDefaultUISkin/BindAccount/VXLoginAccountText.h"

#include "VXFoundationKit_iOS/VXLocalizedBundleManager.h"

std::string vxaccount_format(std::string_view format, std::initializer_list<std::string_view> arguments) {
  std::string out;
  auto next = arguments.begin();
  std::size_t start = 0;
  while (true) {
    const auto at = format.find("%@", start);
    if (at == std::string_view::npos) break;
    out.append(format.substr(start, at - start));
    if (next != arguments.end()) out.append(*next++);
    start = at + 2;
  }
  out.append(format.substr(start));
  return out;
}

std::string vxaccount_localizedFormat(std::string_view key, std::initializer_list<std::string_view> arguments) {
  return vxaccount_format(vx_localized(key), arguments);
}

std::string vxaccount_nationalNumber(std::string_view phoneNumber) {
  const auto dash = phoneNumber.rfind('-');
  return std::string(dash == std::string_view::npos ? phoneNumber : phoneNumber.substr(dash + 1));
}
