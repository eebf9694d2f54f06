// The TLS transport meets the one security floor every TLS client of the
// program shares: a broker presenting a short RSA key or an MD5 or SHA-1
// signed certificate fails the trust check like an unknown one.
#include <gtest/gtest.h>

#include <memory>
#include <optional>

#include "../../socket/tests/TlsFloorPeer.h"
#include "vx/mqtt/SocketStreamTransport.h"
#include "vx/socket/SocketError.h"
#include "vx/sys/RunLoop.h"

namespace vx::mqtt {
namespace {

struct OpenOutcome : TransportDelegate {
  bool opened = false;
  std::optional<Error> failure;
  void transportDidOpen(Transport&) override { opened = true; }
  void transportDidReceiveMessage(Transport&, const Bytes&) override {}
  void transportDidClose(Transport&) override {}
  void transportDidFail(Transport&, const Error& error) override { failure = error; }
};

TEST(TransportTlsFloorTest, WeakBrokerCertificatesFailTheTrustCheck) {
  for (const auto& grade : tlsfloor::grades()) {
    SCOPED_TRACE(grade.name);
    const tlsfloor::Identity identity = tlsfloor::makeIdentity(grade);
    tlsfloor::Peer peer(identity);
    ASSERT_TRUE(peer.ready());
    auto policy = ServerTrustPolicy::defaultPolicy();
    policy->addAnchorCertificatePem(identity.caPem);
    auto outcome = std::make_shared<OpenOutcome>();
    auto transport = std::make_shared<SocketStreamTransport>();
    transport->setHost("127.0.0.1");
    transport->setPort(peer.port());
    transport->setSecurityPolicy(policy);
    transport->setQueue(DispatchQueue::main());
    transport->setDelegate(outcome);
    transport->open();
    ASSERT_TRUE(RunLoop::main().runUntil([&] { return outcome->opened || outcome->failure.has_value(); },
                                         std::chrono::seconds(10)));
    transport->close();
    if (grade.acceptable) {
      EXPECT_TRUE(outcome->opened) << outcome->failure->description();
    } else {
      EXPECT_FALSE(outcome->opened);
      const Error failure = outcome->failure.value_or(Error());
      EXPECT_EQ(failure.domain(), kStreamErrorDomain);
      EXPECT_EQ(failure.code(), kServerTrustFailedCode) << failure.description();
    }
  }
}

}  // namespace
}  // namespace vx::mqtt
