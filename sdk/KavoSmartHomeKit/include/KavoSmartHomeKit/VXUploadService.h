#pragma once
// Pictures the home kit keeps in the cloud (member avatars, room icons) do
// not travel through the signed API. The cloud first signs an upload address
// ("kavo.m.storage.upload.sign"), the bytes are then PUT to that address
// with exactly the header fields the cloud returned, and the caller receives
// a key naming the stored object, which it passes to the call that records
// the picture (a member's "headPic", a room's "background").
//
// Two sign variants exist: this service signs with version "2.0" and hands
// back the decoded path of the signed address; the room object signs with
// "3.0" through its own request object and hands back the answer's
// "cloudKey". Both go through uploadThroughRequest(), so the steps live in
// one place.
//
// The PUT is the storage upload of the cloud SDK (VXStorageUploadService):
// platform/net's HTTP client, completions on the main thread, and an answer
// whose status is not 2xx counts as a failure (the file was not stored).
// The signed address and its headers are credentials and are never logged.
//
// The uploader is held weakly across the sign call. When it is gone by the
// time the sign answer arrives, no PUT is made and the caller's failure
// block receives uploaderReleasedError(), so a caller always hears back.

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "KavoSmartBaseKit/VXApiRequest.h"
#include "KavoSmartBaseKit/VXStorageUploadService.h"
#include "vx/runtime/Error.h"
#include "vx/runtime/Value.h"

// The sign version of the room object's variant (this service's own is
// kVXStorageUploadSignApiVersion, "2.0").
inline constexpr const char* kVXUploadRoomSignApiVersion = "3.0";
// Values of the sign call's "type" and "biz" used by the kit.
inline constexpr const char* kVXUploadTypeImage = "image";
inline constexpr const char* kVXUploadBizMemberAvatar = "memberavatar";
inline constexpr const char* kVXUploadBizRoom = "room";

using VXUploadKeySuccess = std::function<void(const std::string& key)>;
using VXUploadSignSuccess = std::function<void(const vx::Value& answer)>;
using VXUploadPutSuccess = std::function<void()>;
using VXUploadFailure = std::function<void(const vx::Error& error)>;

// Which part of the sign answer names the stored object.
enum class VXUploadKeySource {
  UrlPath,   // the percent-decoded path of "url" (no scheme, host or query)
  CloudKey,  // the answer's "cloudKey"
};

class VXUploadService : public VXApiRequest {
  VX_DECLARE_CLASS(VXUploadService, VXApiRequest)
 public:
  VXUploadService() = default;

  // Sign ("2.0"), PUT, then success with the decoded path of the signed
  // address. A sign failure reaches `failure` unchanged and sends no PUT.
  // Either block may be null. Blocks run on the main thread.
  void uploadToServe(std::string fileName, std::string biz, std::string type, vx::Bytes data,
                     VXUploadKeySuccess success, VXUploadFailure failure);
  // Sign only ("kavo.m.storage.upload.sign" "2.0"); the answer as the API
  // client gives it.
  void uploadSign(std::string fileName, std::string biz, std::string type, VXUploadSignSuccess success,
                  VXUploadFailure failure);
  // PUT only: the bytes to the address with exactly the given header fields.
  // A transport error, a non-2xx answer or an address that is not http(s)
  // fails; blocks run on the main thread.
  void uploadHeadIcon(vx::Bytes data, std::string url, vx::Dictionary headers, VXUploadPutSuccess success,
                      VXUploadFailure failure);

  // ---- shared by every uploader of the kit --------------------------------
  // The whole upload with `signer` making the sign call of `signVersion`.
  // `signer` is held weakly (see above); a null signer fails at once.
  static void uploadThroughRequest(const std::shared_ptr<VXApiRequest>& signer, std::string signVersion,
                                   VXUploadKeySource keySource, std::string fileName, std::string biz,
                                   std::string type, vx::Bytes data, VXUploadKeySuccess success,
                                   VXUploadFailure failure);
  // The sign call's post data: "uploadFileName", "type", "method" "PUT",
  // "biz".
  static vx::Dictionary signPostData(std::string fileName, std::string biz, std::string type);
  // The PUT, without an uploader object (the room object's copy uses it).
  static void putData(vx::Bytes data, std::string url, vx::Dictionary headers, VXUploadPutSuccess success,
                      VXUploadFailure failure);
  // The key of a sign answer for the variant; empty when the answer has none.
  static std::string keyOfSignAnswer(const vx::Value& answer, VXUploadKeySource keySource);
  // The path of an address with its percent escapes decoded
  // ("https://h/a%20b/c.png?sig=1" gives "/a b/c.png").
  static std::string decodedPathOfUrl(std::string_view url);

  // What the caller hears when the uploader was released during the sign
  // call: code kVXApiErrorTransport (1500) of kKavoSmartSDKErrorDomain.
  static vx::Error uploaderReleasedError();
  // What the PUT step gives for a missing or non-http(s) address.
  static vx::Error invalidUploadUrlError();
};
