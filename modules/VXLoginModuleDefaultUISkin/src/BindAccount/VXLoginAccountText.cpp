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

std::string vxaccount_thirdPartyNotice(std::int64_t sms, std::int64_t phone) {
  if (sms > 0 && phone > 0) return vx_localized("vx_login_thirdparty");
  if (sms > 0) return vx_localized("vx_login_thirdparty_sms");
  if (phone > 0) return vx_localized("vx_login_thirdparty_call");
  return {};
}
