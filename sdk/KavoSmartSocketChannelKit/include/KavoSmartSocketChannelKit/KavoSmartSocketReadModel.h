#pragma once
// One decoded frame from a device on the local network, and the decoders
// that split received bytes into frames and read them (the frame layouts
// are described in KavoSmartSocketWriteModel.h).
//
// Decoders never fail loudly. A frame that fails a check of the legacy or
// 3.5 decoder (magic, tail, length, CRC-32, GCM tag, unknown command) gives
// nothing and is counted in KavoSmartSocketFrameCounters; a frame that fails
// a check of the 3.4 decoder gives a frame with code -1 and the check's
// message in error ("header or footer not 0x55aa", "sha256 error", "data
// length is error"), which the channel reports and drops. A frame that
// passes the checks is kept whatever its payload holds: a payload that does
// not decrypt, holds no JSON object, carries another version text in a
// status report's header, or fails the 3.1 report signature gives a frame
// with an empty body, not no frame.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "vx/runtime/Class.h"
#include "vx/runtime/Object.h"
#include "vx/runtime/Value.h"

class KavoSmartSocketReadModel;
using KavoSmartSocketReadModelList = std::vector<std::shared_ptr<KavoSmartSocketReadModel>>;

// Which frame family a TCP read is split into.
enum class KavoSmartSocketFrameFamily {
  Legacy,  // 00 00 55 AA ... 00 00 AA 55 (legacy and 3.4)
  Gcm,     // 00 00 66 99 ... 00 00 99 66 (3.5)
};

class KavoSmartSocketReadModel : public vx::Object {
  VX_DECLARE_CLASS(KavoSmartSocketReadModel, vx::Object)

 public:
  // Sequence number of the frame.
  std::int32_t index() const { return index_; }
  void setIndex(std::int32_t value) { index_ = value; }
  // The command number.
  std::int32_t type() const { return type_; }
  void setType(std::int32_t value) { type_ = value; }
  // Return code; -1 marks a frame that failed a check of the 3.4 decoder.
  std::int32_t code() const { return code_; }
  void setCode(std::int32_t value) { code_ = value; }
  // The decoded JSON object.
  const vx::Dictionary& body() const { return body_; }
  void setBody(vx::Dictionary value) { body_ = std::move(value); }
  // The device's error text or the decoder's check message.
  const std::string& error() const { return error_; }
  void setError(std::string value) { error_ = std::move(value); }
  // The raw payload, where the decoder keeps it.
  const vx::Bytes& data() const { return data_; }
  void setData(vx::Bytes value) { data_ = std::move(value); }

  // A copy of index, type, code, body and error (not data).
  std::shared_ptr<KavoSmartSocketReadModel> copy() const;
  // {"index", "type", "code", "body", "error"}.
  vx::Dictionary attribute() const;

  // ---- Decoders (class operations; no state)

  // The frames of a TCP read, in order; nothing for an unsupported version
  // (above 3.5). Bytes before, between and after whole frames are ignored.
  static std::optional<KavoSmartSocketReadModelList> tcpResponseWithData(const vx::Bytes& data,
                                                                         const std::string& gwId,
                                                                         const std::string& lpv,
                                                                         const std::string& localKey,
                                                                         const vx::Bytes& localKeyData);
  static std::optional<KavoSmartSocketReadModelList> responseWithData(const vx::Bytes& data, const std::string& gwId,
                                                                      const std::string& lpv,
                                                                      const std::string& localKey,
                                                                      const vx::Bytes& localKeyData);
  // A UDP datagram is one frame: legacy without version or local key, or
  // 3.5 under the broadcast key (commands 19, 35) or the send key.
  static KavoSmartSocketReadModelList udpResponseWithData(const vx::Bytes& data);
  static std::shared_ptr<KavoSmartSocketReadModel> responseWithFrame(const vx::Bytes& frame);

  static std::shared_ptr<KavoSmartSocketReadModel> _legacy_responseWithFrame(const vx::Bytes& frame,
                                                                             const std::string& gwId,
                                                                             const std::string& lpv,
                                                                             const std::string& localKey,
                                                                             const vx::Bytes& localKeyData,
                                                                             bool isTcp);
  static std::shared_ptr<KavoSmartSocketReadModel> _3_5_responseWithFrame(const vx::Bytes& frame,
                                                                          const std::string& gwId,
                                                                          const std::string& localKey,
                                                                          const vx::Bytes& localKeyData);
  static std::shared_ptr<KavoSmartSocketReadModel> _3_4_responseWithFrame(const vx::Bytes& frame,
                                                                          const vx::Bytes& localKeyData);
  static std::shared_ptr<KavoSmartSocketReadModel> legacyResponseWithFrame(const vx::Bytes& frame, bool isTcp,
                                                                           const std::string& gwId,
                                                                           const std::string& lpv,
                                                                           const std::string& localKey);
  // The same signature as KavoSmartSocketWriteModel::signWithData.
  static std::string signWithData(std::string_view data, std::string_view lpv, std::string_view localKey);

  // Every whole frame of the family in `data`, in order, each from the
  // first byte of its magic to the last byte of its tail. A frame is
  // delimited by its length field (so tail bytes inside a payload do not cut
  // it); a magic whose length field is out of bounds or does not lead to a
  // tail is skipped, counted and logged, and the search goes on after it.
  static std::vector<vx::Bytes> splitFrames(const vx::Bytes& data, KavoSmartSocketFrameFamily family);

 private:
  std::int32_t index_ = 0;
  std::int32_t type_ = 0;
  std::int32_t code_ = 0;
  vx::Dictionary body_;
  std::string error_;
  vx::Bytes data_;
};

// Why a received frame was dropped; each reason has a counter.
enum class KavoSmartSocketFrameDrop {
  Magic,      // wrong magic or tail
  Length,     // short, oversize or inconsistent length field
  Crc,        // CRC-32 mismatch
  Hmac,       // HMAC-SHA256 mismatch
  Tag,        // GCM tag (or key) refused
  Command,    // no command number of the protocol
  Key,        // frame of a link whose session key is not agreed
  Count_
};

// Process-wide counters of dropped frames, safe from any thread.
class KavoSmartSocketFrameCounters {
 public:
  static void record(KavoSmartSocketFrameDrop reason);
  static std::uint64_t count(KavoSmartSocketFrameDrop reason);
  static std::uint64_t total();
  // Legacy frames read despite a CRC-32 mismatch (datagrams and links older
  // than 3.2, whose devices are not held to the CRC); not drops.
  static void recordToleratedCrc();
  static std::uint64_t toleratedCrcCount();
  static void resetForTesting();
};
