#include "vx/socket/SocketError.h"

#include <cstring>

namespace vx {

Error socketErrorFromErrno(int code, const std::string& context) {
  std::string text = std::strerror(code);
  if (!context.empty()) text = context + ": " + text;
  return Error(kSocketErrorDomain, code, std::move(text));
}

}  // namespace vx
