#include "device/DeviceSupport.h"

#include <array>

#include "KavoSmartBaseKit/KavoApi.h"
#include "KavoSmartUtil/VXSDKUtil.h"

namespace device_support {

namespace {
std::array<std::uint32_t, 256> makeCrcTable() {
  std::array<std::uint32_t, 256> table{};
  for (std::uint32_t n = 0; n < table.size(); ++n) {
    std::uint32_t c = n;
    for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
    table[n] = c;
  }
  return table;
}
}  // namespace

std::uint32_t crc32(std::string_view bytes) {
  static const auto table = makeCrcTable();
  std::uint32_t c = 0xFFFFFFFFu;
  for (unsigned char byte : bytes) c = table[(c ^ byte) & 0xFFu] ^ (c >> 8);
  return c ^ 0xFFFFFFFFu;
}

void failOnMain(VXDeviceFailure failure, const vx::Error& error) {
  if (!failure) return;
  vxsdk_dispatch_async_on_main_thread([failure = std::move(failure), error] { failure(error); });
}

vx::Error malformedAnswer(const char* apiName) {
  return vx::Error(kVXBaseKitErrorDomain, kVXBaseKitErrorResponseType,
                   std::string("The answer of ") + apiName + " is not of the expected kind");
}

}  // namespace device_support
