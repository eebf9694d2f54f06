#include "KavoSmartSocketChannelKit/KavoSmartSocketChannel.h"

#include <atomic>
#include <cstdio>
#include <map>
#include <mutex>
#include <utility>
#include <vector>

#include "KavoSmartBaseKit/VXSDKLog.h"
#include "KavoSmartSocketChannelKit/KavoSmartSocketSessionKey.h"
#include "KavoSmartUtil/VXSDKLogUtils.h"
#include "KavoSmartUtil/VXSDKUtil.h"
#include "KavoSmartUtil/VXSDKValue.h"
#include "frame/LanFrameSplitter.h"
#include "frame/LanFrameSupport.h"
#include "vx/runtime/WeakDelegateList.h"
#include "vx/socket/TcpSocket.h"
#include "vx/socket/UdpSocket.h"
#include "vx/sys/Clock.h"
#include "vx/sys/DispatchQueue.h"
#include "vx/sys/RunLoop.h"

using namespace vxlanframe;

const char* const kKavoSmartSocketChannelErrorDomain = kVXSDKErrorDomain;

namespace {

constexpr const char* kEventLinkReady = "71cc4def3e0d6cb2acb1a4d8358c2e38";
constexpr const char* kEventFrameError = "8dc9d76ba329fcf8f474487fa4e3286c";
constexpr const char* kEventLinkLost = "62fd12abceb6f2b27838edc3494cf4ac";

// Delegates and blocks are promised the main thread; a caller already there
// (the sockets report there) is served at once.
void onMain(std::function<void()> task) {
  if (!task) return;
  if (vx::RunLoop::isMainThread()) {
    task();
  } else {
    vx::DispatchQueue::main()->async(std::move(task));
  }
}

vx::Error noLinkError() { return vxsdk_errorWithErrorCode(kKavoSmartSocketChannelErrorNoLink, "tcp is disconnect"); }
vx::Error responseCodeError() {
  return vxsdk_errorWithErrorCode(kKavoSmartSocketChannelErrorResponseCode, "socket response code error");
}
vx::Error frameError(const std::string& lpv) {
  return vxsdk_errorWithErrorCode(kKavoSmartSocketChannelErrorFrame,
                                  versionAbove(lpv, "3.5") ? "unsupport lpv" : "socket encrypt error");
}

std::string textOf(const vx::Dictionary& dict, const char* key) {
  auto it = dict.find(key);
  return it == dict.end() ? std::string() : vxsdk_toString(it->second).value_or("");
}
bool boolOf(const vx::Dictionary& dict, const char* key) {
  auto it = dict.find(key);
  return it != dict.end() && vxsdk_toBool(it->second);
}

double nowSince1970() { return vx::Clock::shared()->wallTime().secondsSince1970; }

std::string twoDecimals(double seconds) {
  char text[32];
  std::snprintf(text, sizeof text, "%.2f", seconds);
  return text;
}

// Commands that wait for no answer.
bool awaitsNoAnswer(std::int32_t type) {
  return type == kActivate || type == kNegotiationStart || type == kNegotiationFinish || type == kDpControl ||
         type == kGroupControl || type == 17;
}

bool isDiscoveryCommand(std::int32_t type) {
  return type == kDiscovery || type == kDiscoveryEncrypted || type == kDiscoveryNew;
}

}  // namespace

// One TCP link: its socket and what is kept per link beside the tables.
struct LanLink {
  std::string devId;
  vx::TcpSocketPtr socket;
  std::unique_ptr<LanFrameSplitter> splitter;
};

struct KavoSmartSocketChannel::State {
  mutable std::mutex mutex;
  KavoSmartSocketChannelSettings settings;
  // delegateLock of the channel.
  mutable std::mutex delegateLock;
  vx::WeakDelegateList<KavoSmartSocketChannelDelegate> delegates;

  std::map<std::string, std::shared_ptr<LanLink>, std::less<>> tcpConnectingList;
  std::map<std::string, std::shared_ptr<LanLink>, std::less<>> tcpConnectedList;
  std::map<std::string, vx::Dictionary, std::less<>> gwInfoDic;
  std::map<std::string, std::map<std::int32_t, std::shared_ptr<KavoSmartSocketWriteModel>>, std::less<>> requestList;
  std::map<std::string, vx::Bytes, std::less<>> handshakeDic;
  std::map<std::string, vx::Bytes, std::less<>> realKeyDic;
  std::map<std::string, std::string, std::less<>> HKDFDic;
  std::map<std::uint16_t, vx::UdpSocketPtr> udpServiceDic;
  vx::Dictionary inactiveDevices;
  double startTime = 0;
  std::vector<vx::TimerHandle> requestTimers;
  // Deadline of each running key agreement.
  std::map<std::string, vx::TimerHandle, std::less<>> negotiationTimers;

  // Scripted wire (tests of callers): links by id, connected or not.
  std::shared_ptr<KavoSmartSocketChannelEngine> engine;
  std::map<std::string, bool, std::less<>> engineLinks;
  std::set<std::uint16_t> engineUdpPorts;
};

namespace {

// The one sequence allocator: every request takes its number here, from
// any thread, without a lock.
std::atomic<std::uint32_t> gTag{0};

std::int32_t nextIndex() { return static_cast<std::int32_t>((gTag.fetch_add(1) + 1) % 65535u); }

}  // namespace

// ---- Private operations, kept out of the header.
class LanChannelOps {
 public:
  using Channel = KavoSmartSocketChannel;
  using State = KavoSmartSocketChannel::State;

  static void notify(Channel& channel, State& state,
                     const std::function<void(KavoSmartSocketChannelDelegate&)>& call) {
    std::vector<std::shared_ptr<KavoSmartSocketChannelDelegate>> live;
    {
      std::lock_guard lock(state.delegateLock);
      live = state.delegates.live();
    }
    (void)channel;
    for (const auto& d : live) call(*d);
  }

  static void linkReady(Channel& channel, State& state, const std::string& devId, const char* logFormat) {
    double startTime = 0;
    std::string lpv;
    {
      std::lock_guard lock(state.mutex);
      startTime = state.startTime;
      auto info = state.gwInfoDic.find(devId);
      if (info != state.gwInfoDic.end()) lpv = textOf(info->second, "lpv");
    }
    notify(channel, state, [&](KavoSmartSocketChannelDelegate& d) { d.socketDidTcpConnected(channel, devId); });
    const std::string t = twoDecimals(nowSince1970() - startTime);
    VXSDKLogInfo(kKavoSmartSocketChannelLogModule, logFormat, devId.c_str(), t.c_str());
    VXSDKLogUtils::vxsdk_eventWithType(kEventLinkReady, {{"devId", devId}, {"t", t}, {"v", lpv}});
  }

  // The socket of `link` connected.
  static void didConnect(Channel& channel, State& state, const std::shared_ptr<LanLink>& link) {
    std::string lpv, localKey;
    {
      std::lock_guard lock(state.mutex);
      auto it = state.tcpConnectingList.find(link->devId);
      if (it == state.tcpConnectingList.end() || it->second != link) return;
      state.tcpConnectingList.erase(it);
      if (!link->socket || !link->socket->isConnected()) return;
      state.tcpConnectedList[link->devId] = link;
      auto info = state.gwInfoDic.find(link->devId);
      if (info != state.gwInfoDic.end()) {
        lpv = textOf(info->second, "lpv");
        localKey = textOf(info->second, "localKey");
      }
      link->splitter = std::make_unique<LanFrameSplitter>(
          versionAtLeast(lpv, "3.5") ? KavoSmartSocketFrameFamily::Gcm : KavoSmartSocketFrameFamily::Legacy,
          state.settings.maxFrameLength);
    }
    if (Channel::isNewEncryptedWithLpv(lpv, localKey)) {
      channel.startHandShakeWithKey(link->devId, lpv, localKey);
      return;
    }
    linkReady(channel, state, link->devId, "tcpConnected:%s, time : %s");
  }

  // Losing a link (the socket failed or the peer ended the stream, or a
  // close asked for it).
  static void didDisconnect(Channel& channel, State& state, const std::shared_ptr<LanLink>& link,
                            const std::optional<vx::Error>& error) {
    const std::string& devId = link->devId;
    std::map<std::int32_t, std::shared_ptr<KavoSmartSocketWriteModel>> waiting;
    {
      std::lock_guard lock(state.mutex);
      auto connected = state.tcpConnectedList.find(devId);
      auto connecting = state.tcpConnectingList.find(devId);
      const bool known = (connected != state.tcpConnectedList.end() && connected->second == link) ||
                         (connecting != state.tcpConnectingList.end() && connecting->second == link);
      if (!known) return;
      if (connected != state.tcpConnectedList.end() && connected->second == link) {
        state.tcpConnectedList.erase(connected);
      }
      if (connecting != state.tcpConnectingList.end() && connecting->second == link) {
        state.tcpConnectingList.erase(connecting);
      }
      state.realKeyDic.erase(devId);
      // An agreement still running ends with its link.
      state.handshakeDic.erase(devId);
      auto timer = state.negotiationTimers.find(devId);
      if (timer != state.negotiationTimers.end()) {
        timer->second.cancel();
        state.negotiationTimers.erase(timer);
      }
      auto requests = state.requestList.find(devId);
      if (requests != state.requestList.end()) {
        waiting.swap(requests->second);
        state.requestList.erase(requests);
      }
      state.gwInfoDic.erase(devId);
    }
    notify(channel, state,
           [&](KavoSmartSocketChannelDelegate& d) { d.socketDidTcpDisconnect(channel, devId, error); });
    for (const auto& [index, request] : waiting) fail(*request, noLinkError());
    if (link->socket) link->socket->close();
    vx::Dictionary attributes{{"devId", devId}};
    if (error) {
      attributes["error"] = error->localizedDescription();
      attributes["errorCode"] = error->code();
    }
    VXSDKLogUtils::vxsdk_eventWithType(kEventLinkLost, std::move(attributes));
    VXSDKLogWarn(kKavoSmartSocketChannelLogModule, "TCP socket client is disconnected------key is %s----->error:%s",
                 devId.c_str(), error ? error->localizedDescription().c_str() : "(null)");
  }

  static void fail(const KavoSmartSocketWriteModel& request, const vx::Error& error) {
    if (request.failureErrorBlock()) request.failureErrorBlock()(error);
    if (request.failureBlock()) request.failureBlock()();
  }

  // Bytes read from a link: cut into frames, decoded, handled in order.
  static void didRead(Channel& channel, State& state, const std::shared_ptr<LanLink>& link, const vx::Bytes& chunk) {
    std::string lpv, localKey;
    vx::Bytes keyData;
    std::vector<vx::Bytes> frames;
    {
      std::lock_guard lock(state.mutex);
      auto it = state.tcpConnectedList.find(link->devId);
      if (it == state.tcpConnectedList.end() || it->second != link || !link->splitter) return;
      auto info = state.gwInfoDic.find(link->devId);
      if (info != state.gwInfoDic.end()) {
        lpv = textOf(info->second, "lpv");
        localKey = textOf(info->second, "localKey");
      }
      frames = link->splitter->feed(chunk);
      if (Channel::isNewEncryptedWithLpv(lpv, localKey)) {
        auto key = state.realKeyDic.find(link->devId);
        keyData = key != state.realKeyDic.end() ? key->second : bytesOfText(localKey);
      } else if (versionAbove(lpv, "3.4") && localKey.empty()) {
        auto init = state.HKDFDic.find(link->devId);
        if (init != state.HKDFDic.end()) {
          auto bytes = vxsdk_dataFromHexString(init->second);
          if (bytes && bytes->size() >= kKeySize) keyData.assign(bytes->begin(), bytes->begin() + kKeySize);
        }
      }
    }
    VXSDKLogDebug(kKavoSmartSocketChannelLogModule, "recv data : %zu bytes", chunk.size());
    if (versionAbove(lpv, "3.5")) {
      VXSDKLogError(kKavoSmartSocketChannelLogModule, "unsupport lpv: %s", lpv.c_str());
      return;
    }
    const bool gcm = versionIs(lpv, "3.5");
    for (const auto& bytes : frames) {
      auto frame = gcm
                       ? KavoSmartSocketReadModel::_3_5_responseWithFrame(bytes, link->devId, localKey, keyData)
                       : KavoSmartSocketReadModel::_legacy_responseWithFrame(bytes, link->devId, lpv, localKey,
                                                                             keyData, true);
      if (!frame) continue;  // dropped and counted by the decoder
      if (!handleFrame(channel, state, link, frame, lpv, localKey)) return;
    }
  }

  // One decoded frame of a TCP read; false ends the handling of the read.
  static bool handleFrame(Channel& channel, State& state, const std::shared_ptr<LanLink>& link,
                          const std::shared_ptr<KavoSmartSocketReadModel>& frame, const std::string& lpv,
                          const std::string& localKey) {
    const std::string& devId = link->devId;
    if (frame->code() == -1 && !frame->error().empty()) {
      VXSDKLogUtils::vxsdk_eventWithType(kEventFrameError, {{"devId", devId}, {"error", frame->error()}, {"v", lpv}});
      return false;
    }
    if (frame->type() == kNegotiationAnswer) {
      negotiationAnswer(channel, state, link, *frame, lpv, localKey);
      return false;
    }
    if (Channel::isNewEncryptedWithLpv(lpv, localKey)) {
      vx::Bytes sessionKey;
      {
        std::lock_guard lock(state.mutex);
        auto key = state.realKeyDic.find(devId);
        if (key != state.realKeyDic.end()) sessionKey = key->second;
      }
      if (sessionKey.empty()) {
        VXSDKLogWarn(kKavoSmartSocketChannelLogModule, "v3.4 no real key");
        KavoSmartSocketFrameCounters::record(KavoSmartSocketFrameDrop::Key);
        return false;
      }
      vx::Bytes plain = frame->data();
      // 3.4 payloads are sealed under the session key (3.5 ones come open
      // out of the GCM layer). One that does not decrypt leaves the frame
      // without a body: the frame passed its HMAC, so it is the device's, and
      // it still settles its request and reaches the delegates.
      if (!versionIs(lpv, "3.5") && !plain.empty()) {
        auto opened = aesDecrypt(plain, sessionKey);
        if (!opened) {
          VXSDKLogWarn(kKavoSmartSocketChannelLogModule, "lan frame type %d: payload does not decrypt, no body",
                       frame->type());
        }
        plain = opened.value_or(vx::Bytes{});
      }
      if (!plain.empty()) {
        if (frame->code() != 0) {
          frame->setError(repairedText(plain));
          VXSDKLogWarn(kKavoSmartSocketChannelLogModule, "v3.4 encrypted error : %s, type : %d",
                       frame->error().c_str(), frame->type());
        } else if (frame->type() == kStatusReport) {
          // The version text at the head of the report is not held against
          // the link's version: the device writes its own there.
          if (plain.size() >= kVersionedHeaderSize) {
            // The counter is judged per device by the device core's replay
            // checker: a gateway's link carries the counters of several
            // sub-devices, so a per-link order would drop genuine reports.
            const std::int64_t s = readU32(plain, 7);
            vx::Dictionary body{{"s", s}, {"o", static_cast<std::int64_t>(readU32(plain, 11))}};
            const std::string_view json(reinterpret_cast<const char*>(plain.data()) + kVersionedHeaderSize,
                                        plain.size() - kVersionedHeaderSize);
            if (auto object = jsonObject(json)) {
              auto data = object->find("data");
              if (data != object->end()) {
                for (const auto& [key, value] : data->second.asDictionary()) body[key] = value;
              }
            }
            frame->setBody(std::move(body));
          }
        } else {
          const std::string_view json(reinterpret_cast<const char*>(plain.data()), plain.size());
          frame->setBody(jsonObject(json).value_or(vx::Dictionary{}));
        }
      }
    }
    VXSDKLogInfo(kKavoSmartSocketChannelLogModule, "tcp receiveResponse: type = %d, index = %d, code = %d",
                 frame->type(), frame->index(), frame->code());

    std::shared_ptr<KavoSmartSocketWriteModel> request;
    {
      std::lock_guard lock(state.mutex);
      auto table = state.requestList.find(devId);
      if (table != state.requestList.end()) {
        auto& waiting = table->second;
        if (versionAtLeast(lpv, "3.4") || frame->index() == 0) {
          for (auto it = waiting.begin(); it != waiting.end(); ++it) {
            if (it->second->type() == frame->type()) {
              request = it->second;
              waiting.erase(it);
              break;
            }
          }
        } else {
          auto it = waiting.find(frame->index());
          if (it != waiting.end()) {
            request = it->second;
            waiting.erase(it);
          }
        }
      }
    }
    if (request) {
      if (frame->code() == 0) {
        if (request->successBlock()) request->successBlock()(frame);
      } else if (frame->code() >= 1 && (request->failureErrorBlock() || request->failureBlock())) {
        VXSDKLogWarn(kKavoSmartSocketChannelLogModule, "hardware response error: %s", frame->error().c_str());
        fail(*request, responseCodeError());
      }
    }
    notify(channel, state, [&](KavoSmartSocketChannelDelegate& d) { d.socket(channel, frame, 0, devId); });
    return true;
  }

  // The device's answer to command 3 (Part of the key agreement).
  static void negotiationAnswer(Channel& channel, State& state, const std::shared_ptr<LanLink>& link,
                                const KavoSmartSocketReadModel& frame, const std::string& lpv,
                                const std::string& localKey) {
    const std::string& devId = link->devId;
    const bool gcm = Channel::shouldUseAESGCMWithLpv(lpv);
    const vx::Bytes key = bytesOfText(localKey);
    vx::Bytes a;
    {
      std::lock_guard lock(state.mutex);
      auto it = state.handshakeDic.find(devId);
      if (it != state.handshakeDic.end()) a = it->second;
    }
    std::optional<vx::Bytes> aPrime = KavoSmartSocketSessionKey::sharedNonce(a, key, gcm);
    std::optional<vx::Bytes> p = gcm ? std::optional<vx::Bytes>(frame.data()) : aesDecrypt(frame.data(), key);
    bool proven = false;
    vx::Bytes b;
    if (aPrime && p && p->size() >= 48) {
      b.assign(p->begin(), p->begin() + 16);
      VXSDKLogInfo(kKavoSmartSocketChannelLogModule, "recv rand B");
      const vx::Bytes expected = KavoSmartSocketSessionKey::proof(*aPrime, key);
      proven = constantTimeEqual(expected, View(*p).subspan(16, 32));
    }
    std::optional<vx::Bytes> sessionKey =
        proven ? KavoSmartSocketSessionKey::derive(*aPrime, b, key, gcm) : std::nullopt;
    if (!sessionKey) {
      negotiationFailed(channel, state, link, lpv, "key agreement failed");
      return;
    }
    const vx::Bytes mac = KavoSmartSocketSessionKey::proof(b, key);
    std::optional<vx::Bytes> finish = gcm ? std::optional<vx::Bytes>(mac) : aesEncrypt(mac, key);
    if (!finish) {
      negotiationFailed(channel, state, link, lpv, "key agreement failed");
      return;
    }
    channel.tcpRequest(devId, kNegotiationFinish, lpv, *finish, localKey);
    VXSDKLogInfo(kKavoSmartSocketChannelLogModule, "key agreement success");
    {
      std::lock_guard lock(state.mutex);
      state.handshakeDic.erase(devId);
      auto timer = state.negotiationTimers.find(devId);
      if (timer != state.negotiationTimers.end()) {
        timer->second.cancel();
        state.negotiationTimers.erase(timer);
      }
      state.realKeyDic[devId] = std::move(*sessionKey);
    }
    linkReady(channel, state, devId, "v3.4 tcpConnected : %s, time : %s");
  }

  // A link whose device cannot prove the local key (or does not answer the
  // agreement in time) is no link to that device: close it and report the
  // loss rather than keep it connected but never ready.
  static void negotiationFailed(Channel& channel, State& state, const std::shared_ptr<LanLink>& link,
                                const std::string& lpv, const char* reason) {
    const std::string& devId = link->devId;
    VXSDKLogError(kKavoSmartSocketChannelLogModule, "%s : %s", reason, devId.c_str());
    VXSDKLogUtils::vxsdk_eventWithType(kEventFrameError, {{"devId", devId}, {"error", reason}, {"v", lpv}});
    {
      std::lock_guard lock(state.mutex);
      state.handshakeDic.erase(devId);
      auto timer = state.negotiationTimers.find(devId);
      if (timer != state.negotiationTimers.end()) {
        timer->second.cancel();
        state.negotiationTimers.erase(timer);
      }
    }
    if (link->socket) link->socket->close();
    didDisconnect(channel, state, link, vxsdk_errorWithErrorCode(kKavoSmartSocketChannelErrorNoLink, reason));
  }

  // The agreement cannot start (a local key that is no AES-128 key): the
  // link fails as when the device cannot prove the key, at once and on the
  // main thread like every report.
  static void negotiationCannotStart(Channel& channel, const std::string& devId, const std::string& lpv) {
    std::weak_ptr<State> weakState = channel.state_;
    onMain([&channel, weakState, devId, lpv] {
      auto s = weakState.lock();
      if (!s) return;
      std::shared_ptr<LanLink> link;
      {
        std::lock_guard lock(s->mutex);
        auto connected = s->tcpConnectedList.find(devId);
        if (connected != s->tcpConnectedList.end()) link = connected->second;
        if (!link) s->handshakeDic.erase(devId);
      }
      if (link) {
        negotiationFailed(channel, *s, link, lpv, "local key unusable");
      } else {
        VXSDKLogError(kKavoSmartSocketChannelLogModule, "local key unusable : %s", devId.c_str());
      }
    });
  }

  // Gives the device `seconds` to answer the agreement that just started.
  static void scheduleNegotiationTimeout(Channel& channel, State& state, const std::string& devId,
                                         const vx::Bytes& nonce, double seconds) {
    if (seconds <= 0) return;
    std::weak_ptr<State> weakState = channel.state_;
    auto timer = vx::RunLoop::main().schedule(vx::durationFromSeconds(seconds), [&channel, weakState, devId, nonce] {
      auto s = weakState.lock();
      if (!s) return;
      std::shared_ptr<LanLink> link;
      std::string lpv;
      {
        std::lock_guard lock(s->mutex);
        auto pending = s->handshakeDic.find(devId);
        if (pending == s->handshakeDic.end() || pending->second != nonce) return;  // answered or restarted
        auto connected = s->tcpConnectedList.find(devId);
        if (connected == s->tcpConnectedList.end()) return;
        link = connected->second;
        auto info = s->gwInfoDic.find(devId);
        if (info != s->gwInfoDic.end()) lpv = textOf(info->second, "lpv");
        s->negotiationTimers.erase(devId);
      }
      negotiationFailed(channel, *s, link, lpv, "key agreement timed out");
    });
    std::lock_guard lock(state.mutex);
    auto old = state.negotiationTimers.find(devId);
    if (old != state.negotiationTimers.end()) old->second.cancel();
    state.negotiationTimers[devId] = std::move(timer);
  }

  // The payload and key of a TCP request of version 3.4 and 3.5; false when
  // the payload cannot be sealed under the session key.
  static bool prepare(State& state, KavoSmartSocketWriteModel& request, const std::string& localKey) {
    if (!versionAtLeast(request.lpv(), "3.4")) return true;
    if (localKey.empty()) return true;  // a device in pairing: the caller's key
    vx::Bytes sessionKey;
    {
      std::lock_guard lock(state.mutex);
      auto key = state.realKeyDic.find(request.gwId());
      if (key != state.realKeyDic.end()) sessionKey = key->second;
    }
    const std::int32_t type = request.type();
    if (sessionKey.empty() || type == kNegotiationStart || type == kNegotiationFinish) {
      request.setLocalKeyData(bytesOfText(localKey));
      return true;
    }
    const auto& body = request.body();
    if (body && !body->empty()) {
      vx::Bytes plaintext;
      if (type == kDpControl || type == kGroupControl) {
        vx::Dictionary rest = *body;
        auto counter = [&](const char* key) {
          auto it = rest.find(key);
          const std::int64_t value = it == rest.end() ? 0 : vxsdk_toInt(it->second);
          if (it != rest.end()) rest.erase(it);
          return value;
        };
        const std::int64_t s = counter("s");
        const std::int64_t o = counter("o");
        plaintext = KavoSmartSocketWriteModel::versionedPayload(versionWithOneDecimal(request.lpv()), s, o,
                                                                bytesOfText(jsonText(rest).value_or("{}")));
      } else {
        plaintext = bytesOfText(jsonText(*body).value_or("{}"));
      }
      if (Channel::shouldUseAESGCMWithLpv(request.lpv())) {
        request.setData(std::move(plaintext));  // the frame's GCM layer seals it
      } else {
        auto sealed = aesEncrypt(plaintext, sessionKey);
        if (!sealed) return false;
        request.setData(std::move(*sealed));
      }
    }
    request.setLocalKeyData(std::move(sessionKey));
    return true;
  }

  static void scheduleTimeout(Channel& channel, State& state, const std::string& devId, std::int32_t index,
                              const std::shared_ptr<KavoSmartSocketWriteModel>& request, double seconds) {
    std::weak_ptr<KavoSmartSocketWriteModel> weak = request;
    auto timer = vx::RunLoop::main().schedule(vx::durationFromSeconds(seconds), [&channel, &state, devId, index,
                                                                                 weak] {
      std::shared_ptr<KavoSmartSocketWriteModel> expired;
      {
        std::lock_guard lock(state.mutex);
        auto table = state.requestList.find(devId);
        if (table == state.requestList.end()) return;
        auto it = table->second.find(index);
        if (it == table->second.end() || it->second != weak.lock()) return;
        expired = it->second;
        table->second.erase(it);
      }
      (void)channel;
      VXSDKLogWarn(kKavoSmartSocketChannelLogModule, "tcp request timed out, type : %d, devId : %s",
                   expired->type(), devId.c_str());
      fail(*expired, noLinkError());
    });
    std::lock_guard lock(state.mutex);
    std::erase_if(state.requestTimers, [](const vx::TimerHandle& t) { return !t.isActive(); });
    state.requestTimers.push_back(std::move(timer));
  }

  static void udpReceived(Channel& channel, State& state, const std::shared_ptr<KavoSmartSocketReadModel>& frame) {
    if (!frame || frame->body().empty()) return;
    const vx::Dictionary& body = frame->body();
    if (isDiscoveryCommand(frame->type())) {
      const std::string gwId = textOf(body, "gwId");
      auto ip = body.find("ip");
      const std::string ipText = ip == body.end() ? std::string() : vxsdk_toString(ip->second).value_or("");
      if (gwId.empty() || !Channel::validateNumber(ipText)) return;
      auto active = body.find("active");
      if (active != body.end() && vxsdk_toInt(active->second) == 0) {
        VXSDKLogInfo(kKavoSmartSocketChannelLogModule, "receiveBroadcast inavtive : %s", gwId.c_str());
        std::lock_guard lock(state.mutex);
        state.inactiveDevices[gwId] = body;
      }
    }
    notify(channel, state, [&](KavoSmartSocketChannelDelegate& d) { d.socket(channel, frame); });
  }

  static void udpClosed(Channel& channel, State& state, const vx::UdpSocketPtr& socket,
                        const std::optional<vx::Error>& error) {
    {
      std::lock_guard lock(state.mutex);
      std::erase_if(state.udpServiceDic, [&](const auto& entry) { return entry.second == socket; });
    }
    if (socket) socket->close();
    notify(channel, state, [&](KavoSmartSocketChannelDelegate& d) { d.socketDidUdpClose(channel, error); });
  }
};

// ---- Life

KavoSmartSocketChannel::KavoSmartSocketChannel() : state_(std::make_shared<State>()) {}
KavoSmartSocketChannel::~KavoSmartSocketChannel() = default;

KavoSmartSocketChannel& KavoSmartSocketChannel::sharedInstance() {
  static KavoSmartSocketChannel* instance = new KavoSmartSocketChannel();  // lives as long as the process
  return *instance;
}

void KavoSmartSocketChannel::addDelegate(const std::shared_ptr<KavoSmartSocketChannelDelegate>& delegate) {
  std::lock_guard lock(state_->delegateLock);
  state_->delegates.add(delegate);
}

void KavoSmartSocketChannel::removeDelegate(const KavoSmartSocketChannelDelegate* delegate) {
  std::lock_guard lock(state_->delegateLock);
  state_->delegates.remove(delegate);
}

// ---- Predicates

double KavoSmartSocketChannel::lpvNumber(std::string_view lpv) { return versionNumber(lpv); }

bool KavoSmartSocketChannel::isNewEncryptedWithLpv(const std::string& lpv, const std::string& localKey) {
  return versionAtLeast(lpv, "3.4") && !localKey.empty();
}

bool KavoSmartSocketChannel::shouldUseAESGCMWithLpv(const std::string& lpv) { return versionAtLeast(lpv, "3.5"); }

bool KavoSmartSocketChannel::validateNumber(const std::string& text) {
  for (char c : text) {
    if (!(c == '.' || (c >= '0' && c <= '9'))) return false;
  }
  return true;
}

// ---- TCP links

void KavoSmartSocketChannel::initTcpClientWithHost(const std::string& host, const vx::Dictionary& devInfo) {
  if (!vxsdk_isHostApp()) return;
  const std::string devId = textOf(devInfo, "gwId");
  if (devId.empty()) return;
  auto& state = *state_;
  std::shared_ptr<KavoSmartSocketChannelEngine> engine;
  std::shared_ptr<LanLink> open;
  std::uint16_t port = 0;
  double timeout = 0;
  {
    std::lock_guard lock(state.mutex);
    if (state.engine) {
      if (host.empty() || state.engineLinks.count(devId) != 0) return;
      state.engineLinks[devId] = false;
      state.gwInfoDic[devId] = devInfo;
      engine = state.engine;
      port = state.settings.tcpPort;
      timeout = state.settings.connectTimeout;
    } else {
      if (state.tcpConnectingList.count(devId) != 0) return;
      state.gwInfoDic[devId] = devInfo;
      auto connected = state.tcpConnectedList.find(devId);
      if (connected != state.tcpConnectedList.end() && connected->second->socket &&
          connected->second->socket->isConnected()) {
        open = connected->second;
      }
      port = state.settings.tcpPort;
      timeout = state.settings.connectTimeout;
    }
  }
  if (engine) {
    engine->connectTcp(devId, host, port, timeout, devInfo);
    return;
  }
  if (open) {
    // An open link: only a 3.5 link without a session key agrees one again.
    const std::string lpv = textOf(devInfo, "lpv");
    const std::string localKey = textOf(devInfo, "localKey");
    bool agreeing = false;
    {
      std::lock_guard lock(state.mutex);
      agreeing = state.handshakeDic.count(devId) != 0;
    }
    // A running agreement is left to finish: a second start would make the
    // device's answer to the first fail its proof and close the link.
    if (!agreeing && !hasSessionKeyForDevId(devId) && shouldUseAESGCMWithLpv(lpv) && !localKey.empty()) {
      startHandShakeWithKey(devId, lpv, localKey);
    }
    return;
  }

  auto link = std::make_shared<LanLink>();
  link->devId = devId;
  vx::TcpSocketOptions options;
  options.connectTimeout = vx::durationFromSeconds(timeout);
  link->socket = vx::TcpSocket::create(vx::DispatchQueue::main(), options);
  std::weak_ptr<LanLink> weak = link;
  std::weak_ptr<State> weakState = state_;
  link->socket->setConnectedHandler([this, weak, weakState] {
    auto l = weak.lock();
    auto s = weakState.lock();
    if (l && s) LanChannelOps::didConnect(*this, *s, l);
  });
  link->socket->setDataHandler([this, weak, weakState](const vx::Bytes& chunk) {
    auto l = weak.lock();
    auto s = weakState.lock();
    if (l && s) LanChannelOps::didRead(*this, *s, l, chunk);
  });
  link->socket->setErrorHandler([this, weak, weakState](const vx::Error& error) {
    auto l = weak.lock();
    auto s = weakState.lock();
    if (l && s) LanChannelOps::didDisconnect(*this, *s, l, error);
  });
  link->socket->setClosedHandler([this, weak, weakState] {
    auto l = weak.lock();
    auto s = weakState.lock();
    if (l && s) LanChannelOps::didDisconnect(*this, *s, l, std::nullopt);
  });
  VXSDKLogInfo(kKavoSmartSocketChannelLogModule, "startTcpConnecting:%s", host.c_str());
  {
    std::lock_guard lock(state.mutex);
    state.startTime = nowSince1970();
    state.tcpConnectingList[devId] = link;
  }
  if (!link->socket->connect(host, port).ok()) {
    std::lock_guard lock(state.mutex);
    auto it = state.tcpConnectingList.find(devId);
    if (it != state.tcpConnectingList.end() && it->second == link) state.tcpConnectingList.erase(it);
    link->socket->close();
  }
}

bool KavoSmartSocketChannel::hasTcpClientWithDevId(const std::string& devId) const {
  if (devId.empty()) return false;
  std::lock_guard lock(state_->mutex);
  if (state_->engine) return state_->engineLinks.count(devId) != 0;
  auto it = state_->tcpConnectedList.find(devId);
  return it != state_->tcpConnectedList.end() && it->second->socket && it->second->socket->isConnected();
}

void KavoSmartSocketChannel::sendTcpWithRequest(const std::shared_ptr<KavoSmartSocketWriteModel>& request,
                                                KavoSmartSocketSuccessBlock success,
                                                KavoSmartSocketFailureBlock failure) {
  if (!request) return;
  request->setSuccessBlock([success = std::move(success)](const std::shared_ptr<KavoSmartSocketReadModel>& answer) {
    if (success) onMain([success, answer] { success(answer); });
  });
  request->setFailureErrorBlock([failure = std::move(failure)](const vx::Error& error) {
    if (failure) onMain([failure, error] { failure(error); });
  });
  auto& state = *state_;
  const std::string devId = request->gwId();
  std::shared_ptr<KavoSmartSocketChannelEngine> engine;
  std::shared_ptr<LanLink> link;
  vx::Dictionary info;
  double timeout = 0;
  {
    std::lock_guard lock(state.mutex);
    if (state.engine) {
      auto it = state.engineLinks.find(devId);
      if (it != state.engineLinks.end() && it->second) engine = state.engine;
    } else {
      auto it = state.tcpConnectedList.find(devId);
      if (it != state.tcpConnectedList.end() && it->second->socket && it->second->socket->isConnected()) {
        link = it->second;
      }
    }
    auto gw = state.gwInfoDic.find(devId);
    if (gw != state.gwInfoDic.end()) info = gw->second;
    timeout = state.settings.requestTimeout;
  }
  if (engine) {
    request->setIndex(nextIndex());
    engine->sendTcp(request);
    return;
  }
  if (!link) {
    request->failureErrorBlock()(noLinkError());
    return;
  }
  request->setLpv(textOf(info, "lpv"));
  request->setEncrypt(boolOf(info, "encrypt"));
  const std::string localKey = textOf(info, "localKey");
  if (request->localKey().empty()) request->setLocalKey(localKey);
  const std::int32_t index = nextIndex();
  request->setIndex(index);
  VXSDKLogInfo(kKavoSmartSocketChannelLogModule, "send tcp request type : %d, devId : %s", request->type(),
               devId.c_str());
  // A request whose frame cannot be built (its payload cannot be encrypted,
  // or the version is unknown) fails here: sending it without its payload
  // would report a success the device never saw.
  std::optional<vx::Bytes> frame;
  if (LanChannelOps::prepare(state, *request, localKey)) frame = request->buildRequestData();
  if (!frame) {
    request->failureErrorBlock()(frameError(request->lpv()));
    return;
  }
  if (!link->socket->write(*frame).ok()) {
    request->failureErrorBlock()(noLinkError());
    return;
  }
  if (awaitsNoAnswer(request->type())) {
    if (request->successBlock()) request->successBlock()(nullptr);
    return;
  }
  {
    std::lock_guard lock(state.mutex);
    state.requestList[devId][index] = request;
  }
  if (timeout > 0) LanChannelOps::scheduleTimeout(*this, state, devId, index, request, timeout);
}

void KavoSmartSocketChannel::sendTcpRequest(const std::shared_ptr<KavoSmartSocketWriteModel>& request,
                                            KavoSmartSocketSuccessBlock success,
                                            KavoSmartSocketPlainFailureBlock failure) {
  if (!vxsdk_isHostApp()) {
    if (failure) onMain(failure);
    return;
  }
  sendTcpWithRequest(request, std::move(success), [failure = std::move(failure)](const vx::Error&) {
    if (failure) failure();
  });
}

void KavoSmartSocketChannel::tcpRequest(const std::string& devId, std::int32_t type, const std::string& lpv,
                                        const vx::Bytes& bodyData, const std::string& localKey) {
  auto request = std::make_shared<KavoSmartSocketWriteModel>();
  request->setGwId(devId);
  request->setType(type);
  request->setLpv(lpv);
  request->setData(bodyData);
  request->setLocalKey(localKey);
  sendTcpWithRequest(request, nullptr, nullptr);
}

void KavoSmartSocketChannel::closeTcpClientWithDevId(const std::string& devId) {
  if (!vxsdk_isHostApp()) return;
  VXSDKLogInfo(kKavoSmartSocketChannelLogModule, "close tcp client with devId : %s", devId.c_str());
  auto& state = *state_;
  std::shared_ptr<KavoSmartSocketChannelEngine> engine;
  std::vector<std::shared_ptr<LanLink>> links;
  {
    std::lock_guard lock(state.mutex);
    state.gwInfoDic.erase(devId);
    state.realKeyDic.erase(devId);
    state.requestList.erase(devId);
    if (state.engine) {
      if (state.engineLinks.erase(devId) == 0) return;
      engine = state.engine;
    } else {
      for (auto* list : {&state.tcpConnectedList, &state.tcpConnectingList}) {
        auto it = list->find(devId);
        if (it != list->end()) links.push_back(it->second);
      }
    }
  }
  if (engine) {
    engine->disconnectTcp(devId);  // reports through engineTcpDidDisconnect
    return;
  }
  for (const auto& link : links) {
    if (link->socket) link->socket->close();
    // The socket reports no more; its loss is reported as the socket's
    // would be, on the main queue.
    std::weak_ptr<State> weakState = state_;
    vx::DispatchQueue::main()->async([this, link, weakState] {
      if (auto s = weakState.lock()) LanChannelOps::didDisconnect(*this, *s, link, std::nullopt);
    });
  }
}

void KavoSmartSocketChannel::closeAllTcpClient() {
  if (!vxsdk_isHostApp()) return;
  auto& state = *state_;
  std::vector<std::shared_ptr<LanLink>> links;
  std::vector<std::string> engineIds;
  std::shared_ptr<KavoSmartSocketChannelEngine> engine;
  {
    std::lock_guard lock(state.mutex);
    for (auto& [id, link] : state.tcpConnectedList) links.push_back(link);
    state.tcpConnectedList.clear();
    state.realKeyDic.clear();
    for (auto& [id, link] : state.tcpConnectingList) links.push_back(link);
    state.tcpConnectingList.clear();
    state.requestList.clear();
    if (state.engine) {
      for (const auto& [id, connected] : state.engineLinks) engineIds.push_back(id);
      engine = state.engine;
    }
  }
  // The lists are empty before the sockets would report, so no delegate
  // hears of these disconnections.
  for (const auto& link : links) {
    if (link->socket) link->socket->close();
  }
  for (const auto& id : engineIds) {
    {
      std::lock_guard lock(state.mutex);
      state.engineLinks.erase(id);
    }
    engine->disconnectTcp(id);
  }
}

// ---- Session negotiation

void KavoSmartSocketChannel::startHandShakeWithKey(const std::string& devId, const std::string& lpv,
                                                   const std::string& localKey) {
  const vx::Bytes a = KavoSmartSocketSessionKey::newNonce();
  bool scripted = false;
  double timeout = 0;
  {
    std::lock_guard lock(state_->mutex);
    state_->realKeyDic.erase(devId);
    state_->handshakeDic[devId] = a;
    scripted = state_->engine != nullptr;
    timeout = state_->settings.negotiationTimeout;
  }
  auto payload = KavoSmartSocketSessionKey::encryptedNonce(a, vxlanframe::bytesOfText(localKey));
  if (!payload) {
    // A local key that is no AES-128 key cannot start the agreement; an
    // empty start message would only leave the device silent until the
    // time-out.
    LanChannelOps::negotiationCannotStart(*this, devId, lpv);
    return;
  }
  tcpRequest(devId, kNegotiationStart, lpv, *payload, localKey);
  VXSDKLogInfo(kKavoSmartSocketChannelLogModule, "send rand A");
  if (!scripted) LanChannelOps::scheduleNegotiationTimeout(*this, *state_, devId, a, timeout);
}

bool KavoSmartSocketChannel::hasSessionKeyForDevId(const std::string& devId) const {
  std::lock_guard lock(state_->mutex);
  return state_->realKeyDic.count(devId) != 0;
}

// ---- UDP

void KavoSmartSocketChannel::initUdpServerWithPort(std::uint16_t port) {
  if (!vxsdk_isHostApp()) return;
  auto& state = *state_;
  std::shared_ptr<KavoSmartSocketChannelEngine> engine;
  std::string bindHost;
  {
    std::lock_guard lock(state.mutex);
    if (state.engine) {
      engine = state.engine;
    } else if (state.udpServiceDic.count(port) != 0) {
      return;  // an open listener is kept unchanged
    }
    bindHost = state.settings.udpBindHost;
  }
  if (engine) {
    if (engine->openUdpServer(port).ok()) {
      std::lock_guard lock(state.mutex);
      state.engineUdpPorts.insert(port);
    }
    return;
  }
  vx::UdpSocketOptions options;
  options.reuseAddress = true;
  options.reusePort = true;
  options.broadcast = true;
  auto bound = vx::UdpSocket::bind(vx::DispatchQueue::main(), bindHost, port, options);
  if (!bound) {
    VXSDKLogError(kKavoSmartSocketChannelLogModule, "bind error : %s", bound.error().localizedDescription().c_str());
    return;
  }
  vx::UdpSocketPtr socket = bound.value();
  std::weak_ptr<vx::UdpSocket> weakSocket = socket;
  std::weak_ptr<State> weakState = state_;
  socket->setReceiveHandler([this, weakState](const vx::Bytes& datagram, const vx::SocketAddress&) {
    auto s = weakState.lock();
    if (!s) return;
    for (const auto& frame : KavoSmartSocketReadModel::udpResponseWithData(datagram)) {
      LanChannelOps::udpReceived(*this, *s, frame);
    }
  });
  socket->setErrorHandler([this, weakState, weakSocket](const vx::Error& error) {
    auto s = weakState.lock();
    if (s) LanChannelOps::udpClosed(*this, *s, weakSocket.lock(), error);
  });
  std::lock_guard lock(state.mutex);
  state.udpServiceDic[port] = std::move(socket);
}

void KavoSmartSocketChannel::closeUdpServerWithPort(std::uint16_t port) {
  if (!vxsdk_isHostApp()) return;
  VXSDKLogInfo(kKavoSmartSocketChannelLogModule, "close udp port : %d", static_cast<int>(port));
  auto& state = *state_;
  std::shared_ptr<KavoSmartSocketChannelEngine> engine;
  vx::UdpSocketPtr socket;
  {
    std::lock_guard lock(state.mutex);
    if (state.engine) {
      if (state.engineUdpPorts.erase(port) == 0) return;
      engine = state.engine;
    } else {
      auto it = state.udpServiceDic.find(port);
      if (it == state.udpServiceDic.end()) return;
      socket = it->second;
    }
  }
  if (engine) {
    engine->closeUdpServer(port);
    return;
  }
  // Datagrams leave at once when sent, so nothing is queued: close now and
  // report the close as the socket would, on the main queue.
  socket->close();
  std::weak_ptr<State> weakState = state_;
  vx::DispatchQueue::main()->async([this, weakState, socket] {
    if (auto s = weakState.lock()) LanChannelOps::udpClosed(*this, *s, socket, std::nullopt);
  });
}

std::optional<vx::Bytes> KavoSmartSocketChannel::udpRequestDataWithType(std::int32_t type,
                                                                        const std::optional<vx::Dictionary>& body,
                                                                        bool encrypt) {
  vx::Bytes payload;
  if (body) {
    if (auto json = jsonText(*body)) {
      payload = bytesOfText(*json);
      if (encrypt) {
        auto sealed = aesEncrypt(payload, sendKey());
        if (!sealed) {
          VXSDKLogError(kKavoSmartSocketChannelLogModule, "udp request type %d: payload encrypt error", type);
          return std::nullopt;
        }
        payload = std::move(*sealed);
      }
    }
  }
  return KavoSmartSocketWriteModel::legacyFrameWithPayload(type, 0, payload);
}

void KavoSmartSocketChannel::sendUdpRequestWithHost(const std::string& host, std::uint16_t port, std::int32_t type,
                                                    const std::optional<vx::Dictionary>& body,
                                                    std::function<void()> success, std::function<void()> failure) {
  sendUdpRequestWithHost(host, port, type, body, std::string(), std::move(success), std::move(failure));
}

void KavoSmartSocketChannel::sendUdpRequestWithHost(const std::string& host, std::uint16_t port, std::int32_t type,
                                                    const std::optional<vx::Dictionary>& body, const std::string& lpv,
                                                    std::function<void()> success, std::function<void()> failure) {
  if (!vxsdk_isHostApp()) return;
  vx::UdpSocketPtr socket;
  {
    std::lock_guard lock(state_->mutex);
    auto it = state_->udpServiceDic.find(port);
    if (it != state_->udpServiceDic.end()) socket = it->second;
  }
  if (!socket) {
    if (failure) onMain(failure);
    return;
  }
  VXSDKLogInfo(kKavoSmartSocketChannelLogModule, "send udp request type : %d, port : %d, host : %s", type,
               static_cast<int>(port), host.c_str());
  std::optional<vx::Bytes> frame;
  if (!versionAtLeast(lpv, "3.5")) {
    frame = udpRequestDataWithType(type, body, type != kApConfig);
  } else {
    KavoSmartSocketWriteModel request;
    request.setType(type);
    request.setBody(body);
    request.setLpv(lpv);
    request.setLocalKeyData(sendKey());
    request.setIndex(0);
    frame = request.buildRequestData();
  }
  // A frame that cannot be built (a version above 3.5, a payload that cannot
  // be encrypted) is not sent.
  if (!frame || !socket->sendTo(*frame, vx::SocketAddress{host, port}).ok()) {
    if (failure) onMain(failure);
    return;
  }
  if (success) onMain(success);
}

// ---- Discovery tables

vx::Dictionary KavoSmartSocketChannel::inactiveDevices() const {
  std::lock_guard lock(state_->mutex);
  return state_->inactiveDevices;
}

void KavoSmartSocketChannel::removeInactiveDevice(const std::string& devId) {
  std::lock_guard lock(state_->mutex);
  state_->inactiveDevices.erase(devId);
}

void KavoSmartSocketChannel::removeAllInactiveDevice() {
  std::lock_guard lock(state_->mutex);
  state_->inactiveDevices.clear();
}

vx::Dictionary KavoSmartSocketChannel::HKDFDic() const {
  std::lock_guard lock(state_->mutex);
  vx::Dictionary out;
  for (const auto& [id, hex] : state_->HKDFDic) out[id] = hex;
  return out;
}

void KavoSmartSocketChannel::setHKDFKey(const std::string& devId, const std::string& hexKey) {
  std::lock_guard lock(state_->mutex);
  if (hexKey.empty()) {
    state_->HKDFDic.erase(devId);
  } else {
    state_->HKDFDic[devId] = hexKey;
  }
}

// ---- Settings and inspection

KavoSmartSocketChannelSettings KavoSmartSocketChannel::settings() const {
  std::lock_guard lock(state_->mutex);
  return state_->settings;
}

void KavoSmartSocketChannel::setSettings(KavoSmartSocketChannelSettings settings) {
  std::lock_guard lock(state_->mutex);
  vxlanframe::setConfiguredKeys(settings.sendKey, settings.broadcastKey, settings.zigbeeActiveKey);
  state_->settings = std::move(settings);
}

bool KavoSmartSocketChannel::isTcpConnected(const std::string& devId) const {
  std::lock_guard lock(state_->mutex);
  if (state_->engine) {
    auto it = state_->engineLinks.find(devId);
    return it != state_->engineLinks.end() && it->second;
  }
  return state_->tcpConnectedList.count(devId) != 0;
}

std::optional<vx::Dictionary> KavoSmartSocketChannel::tcpDeviceInfo(const std::string& devId) const {
  std::lock_guard lock(state_->mutex);
  auto it = state_->gwInfoDic.find(devId);
  if (it == state_->gwInfoDic.end()) return std::nullopt;
  return it->second;
}

bool KavoSmartSocketChannel::isInactiveDevice(const std::string& devId) const {
  std::lock_guard lock(state_->mutex);
  return state_->inactiveDevices.count(devId) != 0;
}

std::set<std::uint16_t> KavoSmartSocketChannel::udpPorts() const {
  std::lock_guard lock(state_->mutex);
  if (state_->engine) return state_->engineUdpPorts;
  std::set<std::uint16_t> out;
  for (const auto& [port, socket] : state_->udpServiceDic) out.insert(port);
  return out;
}

std::optional<std::uint16_t> KavoSmartSocketChannel::udpBoundPort(std::uint16_t port) const {
  std::lock_guard lock(state_->mutex);
  auto it = state_->udpServiceDic.find(port);
  if (it == state_->udpServiceDic.end()) return std::nullopt;
  return it->second->localPort();
}

std::size_t KavoSmartSocketChannel::waitingRequestCount(const std::string& devId) const {
  std::lock_guard lock(state_->mutex);
  auto it = state_->requestList.find(devId);
  return it == state_->requestList.end() ? 0 : it->second.size();
}

// ---- Scripted wire

void KavoSmartSocketChannel::setEngine(std::shared_ptr<KavoSmartSocketChannelEngine> engine) {
  std::lock_guard lock(state_->mutex);
  state_->engine = std::move(engine);
}

std::shared_ptr<KavoSmartSocketChannelEngine> KavoSmartSocketChannel::engine() const {
  std::lock_guard lock(state_->mutex);
  return state_->engine;
}

void KavoSmartSocketChannel::engineTcpDidConnect(const std::string& devId) {
  {
    std::lock_guard lock(state_->mutex);
    auto it = state_->engineLinks.find(devId);
    if (it == state_->engineLinks.end()) return;  // closed while opening
    it->second = true;
    state_->inactiveDevices.erase(devId);
  }
  onMain([this, devId] {
    LanChannelOps::notify(*this, *state_,
                          [&](KavoSmartSocketChannelDelegate& d) { d.socketDidTcpConnected(*this, devId); });
  });
}

void KavoSmartSocketChannel::engineTcpDidDisconnect(const std::string& devId, std::optional<vx::Error> error) {
  {
    std::lock_guard lock(state_->mutex);
    state_->engineLinks.erase(devId);
    state_->gwInfoDic.erase(devId);
  }
  onMain([this, devId, error = std::move(error)] {
    LanChannelOps::notify(*this, *state_,
                          [&](KavoSmartSocketChannelDelegate& d) { d.socketDidTcpDisconnect(*this, devId, error); });
  });
}

void KavoSmartSocketChannel::engineDidReceiveTcpData(const std::string& devId,
                                                     std::shared_ptr<KavoSmartSocketReadModel> data,
                                                     std::int64_t tag) {
  if (!data) return;
  onMain([this, devId, data = std::move(data), tag] {
    LanChannelOps::notify(*this, *state_,
                          [&](KavoSmartSocketChannelDelegate& d) { d.socket(*this, data, tag, devId); });
  });
}

void KavoSmartSocketChannel::engineDidReceiveUdpData(std::shared_ptr<KavoSmartSocketReadModel> data) {
  if (!data) return;
  onMain([this, data = std::move(data)] { LanChannelOps::udpReceived(*this, *state_, data); });
}

void KavoSmartSocketChannel::engineUdpDidClose(std::optional<vx::Error> error) {
  onMain([this, error = std::move(error)] {
    LanChannelOps::notify(*this, *state_,
                          [&](KavoSmartSocketChannelDelegate& d) { d.socketDidUdpClose(*this, error); });
  });
}

void KavoSmartSocketChannel::engineMarkInactiveDevice(const std::string& devId) {
  if (devId.empty()) return;
  std::lock_guard lock(state_->mutex);
  state_->inactiveDevices[devId] = vx::Dictionary{{"gwId", devId}};
}

void KavoSmartSocketChannel::resetForTesting() {
  std::vector<std::shared_ptr<LanLink>> links;
  std::vector<vx::UdpSocketPtr> listeners;
  std::vector<vx::TimerHandle> timers;
  {
    std::lock_guard lock(state_->mutex);
    for (auto& [id, link] : state_->tcpConnectedList) links.push_back(link);
    for (auto& [id, link] : state_->tcpConnectingList) links.push_back(link);
    for (auto& [port, socket] : state_->udpServiceDic) listeners.push_back(socket);
    timers.swap(state_->requestTimers);
    for (auto& [id, timer] : state_->negotiationTimers) timers.push_back(std::move(timer));
    state_->negotiationTimers.clear();
    state_->tcpConnectedList.clear();
    state_->tcpConnectingList.clear();
    state_->udpServiceDic.clear();
    state_->gwInfoDic.clear();
    state_->requestList.clear();
    state_->handshakeDic.clear();
    state_->realKeyDic.clear();
    state_->HKDFDic.clear();
    state_->inactiveDevices.clear();
    state_->engine.reset();
    state_->engineLinks.clear();
    state_->engineUdpPorts.clear();
    state_->settings = KavoSmartSocketChannelSettings{};
    vxlanframe::setConfiguredKeys({}, {}, {});
    state_->startTime = 0;
  }
  for (const auto& link : links) {
    if (link->socket) link->socket->close();
  }
  for (const auto& socket : listeners) socket->close();
  for (const auto& timer : timers) timer.cancel();
  {
    std::lock_guard lock(state_->delegateLock);
    state_->delegates.clear();
  }
  gTag.store(0);
}
