#pragma once
// The payload codec of device messages on the MQTT channel. Class operations
// only, no state. Commands (VXMQTTPublishModel) become the bytes published on
// a device's "smart/mb/out/" topic; received bytes become a
// VXMQTTMessageModel. The form depends on the device's protocol version:
//
//   2.0  JSON envelope: AES-ECB content as hex text, MD5 signature
//   2.1  "2.1" + 16-digit MD5 signature + base64 of AES-ECB content
//   2.2  binary header with CRC-32 (zlib) + AES-ECB content
//   2.3  binary header + AES-128-GCM content, header bytes 0-11 as AAD
//
// 2.0 to 2.2 are kept only because devices in the field speak them: ECB
// leaks equal blocks, and neither an unkeyed CRC-32 nor an MD5 over the key
// is a proper MAC. 2.3 is the authenticated form. Plain JSON messages (home
// and user topics, protocol 16 on any topic) and data-channel frames are read
// too.
//
// Nothing here throws or logs a key. A failure gives no result together with
// an error of kVXMQTTPayloadErrorDomain saying what was wrong.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "KavoSmartMQTTChannelKit/VXMQTTMessageModel.h"
#include "KavoSmartMQTTChannelKit/VXMQTTPublishModel.h"
#include "KavoSmartMQTTChannelKit/VXMQTTTopic.h"
#include "vx/runtime/Error.h"
#include "vx/runtime/Result.h"
#include "vx/runtime/Value.h"

inline constexpr const char* kVXMQTTPayloadErrorDomain = "com.kavo.smart.mqttpayload";

enum VXMQTTPayloadErrorCode : std::int64_t {
  // Building
  VXMQTTPayloadErrorUnknownVersion = 1,  // no payload form for this pv
  VXMQTTPayloadErrorBadKey = 2,          // the key is not 16 bytes
  VXMQTTPayloadErrorEncryption = 3,      // the cipher or the JSON writer failed
  // Reading
  VXMQTTPayloadErrorTooShort = 10,       // fewer bytes than the form's header
  VXMQTTPayloadErrorOversize = 11,       // longer than VXMQTTPayloadSettings::maxPayloadLength
  VXMQTTPayloadErrorBadChecksum = 12,    // CRC-32 mismatch (2.2, data-channel frame)
  VXMQTTPayloadErrorBadSignature = 13,   // MD5 signature mismatch (2.0, 2.1)
  VXMQTTPayloadErrorBadTag = 14,         // GCM authentication failed (2.3)
  VXMQTTPayloadErrorBadFlag = 15,        // 2.3 flag byte not 0
  VXMQTTPayloadErrorBadEncoding = 16,    // base64 or hex text that does not decode
  VXMQTTPayloadErrorDecryption = 17,     // AES-ECB content that does not decrypt (wrong key)
  VXMQTTPayloadErrorNotJsonObject = 18,  // decrypted content is not a JSON object
  VXMQTTPayloadErrorWrongKind = 19,      // an object of the wrong kind for its version
};

// Limits of the codec, in one place. Any thread.
class VXMQTTPayloadSettings {
 public:
  // Received payloads longer than this are refused before any work
  // (default kDefaultMaxPayloadLength). Device messages are small; the
  // limit bounds what a broken or hostile peer can make us decrypt.
  static constexpr std::size_t kDefaultMaxPayloadLength = 1024 * 1024;
  static std::size_t maxPayloadLength();
  static void setMaxPayloadLength(std::size_t length);
};

class VXCoreMQModel {
 public:
  // ---- Entry points of the channel

  // The payload of a command for the model's pv, or the reason there is none.
  static vx::Result<vx::Bytes> encodeMessage(const VXMQTTPublishModel& model);

  // Bytes received on `topic`, decoded as the channel does it: device and
  // group topics with the "localKey" and "pv" of the topic's device
  // information, data-channel topics as frames with its "localKey", any
  // other topic as plain JSON (no key, version 0). `devInfo` may be empty.
  static vx::Result<VXMQTTMessageModel> decodeMessage(const vx::Bytes& payload, std::string_view topic,
                                                      const vx::Dictionary& devInfo);

  // ---- The codec's operations. Each answers nothing on failure and, when
  // `error` is given, stores why.

  // pv 2.0 to 2.3; any other pv gives no payload.
  static std::optional<vx::Bytes> buildPayload(double pv, std::string_view devId, const vx::Dictionary& body,
                                               std::string_view key, std::int64_t protocol, double time,
                                               std::int64_t s, std::int64_t r, vx::Error* error = nullptr);
  // The entry for device, group and plain topics.
  static std::optional<VXMQTTMessageModel> parsePayload(const vx::Bytes& data, std::string_view topic,
                                                        std::string_view key, double pv,
                                                        vx::Error* error = nullptr);
  // `object` is a dictionary, a text or bytes.
  static std::optional<VXMQTTMessageModel> parseMessageObject(const vx::Value& object, std::string_view topic,
                                                              std::string_view key, double pv,
                                                              vx::Error* error = nullptr);
  // A data-channel frame; the topic is not read.
  static std::optional<VXMQTTMessageModel> parseDataChannelFrame(const vx::Bytes& data, std::string_view topic,
                                                                 std::string_view key, vx::Error* error = nullptr);
  // The same frame, always decrypted whatever its flag.
  static std::optional<VXMQTTMessageModel> parseFramedPayload(const vx::Bytes& data, std::string_view topic,
                                                              std::string_view key, vx::Error* error = nullptr);

  // The signature of the fields of `fields` that version `pv` signs, with the
  // key: 32 lower-case hex digits for 2.0, the 16 digits at 8..23 otherwise.
  static std::string signFields(const vx::Dictionary& fields, std::string_view key, double pv);
  // True unless the topic is a device ("smart/mb/in/", "smart/mb/out/") or
  // group ("m/dg/") topic.
  static bool isNotDeviceTopic(std::string_view topic);

  // A data-channel frame around `payload` (AES-encrypted with the key when
  // `encrypt`, flag 0; plain with flag 1), as devices send them.
  static vx::Result<vx::Bytes> buildDataChannelFrame(const vx::Bytes& payload, std::string_view key, bool encrypt);

  // A protocol version as whole tenths (2.3 -> 23), rounded down. Stored and
  // received versions are both compared in this one form, so 2.3 from a
  // payload always matches 2.3 from a record.
  static int versionTenths(double pv);
};
