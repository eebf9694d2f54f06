#include "KavoSmartMQTTChannelKit/VXMQTTTCPSSLTransport.h"

#include "TransportSupport.h"

using vxmqtt_transport::nowSeconds;

VXMQTTTCPSSLTransport::VXMQTTTCPSSLTransport() {
  setTls(true);
  setSecurityPolicy(vx::mqtt::ServerTrustPolicy::defaultPolicy());
}

VXMQTTTCPSSLTransport::~VXMQTTTCPSSLTransport() = default;

double VXMQTTTCPSSLTransport::connectStartTime() const {
  std::lock_guard lock(timesMutex_);
  return connectStartTime_;
}

double VXMQTTTCPSSLTransport::connectEndTime() const {
  std::lock_guard lock(timesMutex_);
  return connectEndTime_;
}

std::string VXMQTTTCPSSLTransport::description() const {
  return "<VXMQTTTCPSSLTransport " + host() + ":" + std::to_string(port()) + " " +
         vxmqtt_transport::stateText(static_cast<int>(state())) + ">";
}

void VXMQTTTCPSSLTransport::open() {
  VXMQTT_TRANSPORT_LOG(0, "[VXMQTTTCPSSLTransport] open: ip=%s, port=%u", host().c_str(), port());
  {
    std::lock_guard lock(timesMutex_);
    connectStartTime_ = nowSeconds();
  }
  SocketStreamTransport::open();
}

void VXMQTTTCPSSLTransport::close() {
  VXMQTT_TRANSPORT_LOG(0, "[VXMQTTTCPSSLTransport] close");
  SocketStreamTransport::close();
}

void VXMQTTTCPSSLTransport::streamDidOpen(Stream stream) {
  if (stream == Stream::Decoder) {
    VXMQTT_TRANSPORT_LOG(0, "[VXMQTTTCPSSLTransport] decoderDidOpen");
    std::lock_guard lock(timesMutex_);
    connectEndTime_ = nowSeconds();
  } else {
    VXMQTT_TRANSPORT_LOG(0, "[VXMQTTTCPSSLTransport] encoderDidOpen");
  }
  SocketStreamTransport::streamDidOpen(stream);
}

void VXMQTTTCPSSLTransport::streamDidFail(Stream stream, const vx::Error& error) {
  VXMQTT_TRANSPORT_LOG(0,
                       stream == Stream::Decoder ? "[VXMQTTTCPSSLTransport] decoder:didFailWithError: %s"
                                                 : "[VXMQTTTCPSSLTransport] encoder:didFailWithError: %s",
                       error.description().c_str());
  // One domain for everything this transport reports, so the monitor can
  // file it; the stream's code and user information stay.
  vx::Error wrapped(vxmqtt_transport::tcpErrorDomain(), error.code(), error.localizedDescription(), error.userInfo());
  wrapped.setUnderlyingError(error);
  SocketStreamTransport::streamDidFail(stream, wrapped);
}

void VXMQTTTCPSSLTransport::streamDidEnd(Stream stream) {
  VXMQTT_TRANSPORT_LOG(0, stream == Stream::Decoder ? "[VXMQTTTCPSSLTransport] decoderdidClose"
                                                    : "[VXMQTTTCPSSLTransport] encoderdidClose");
  SocketStreamTransport::streamDidEnd(stream);
}
