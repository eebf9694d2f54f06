#pragma once
// One message of the message center as the cloud keeps it for the user
// (device alarms among them), with its pictures and videos.
//
// The attachments are not read from JSON: they are built from "attachPics",
// the attachment addresses separated by ";". A video and its cover picture
// share a file name (the part before the first point), so they become one
// attachment: the ".mp4" address is its url and the other its thumbUrl, in
// whichever order they appear. Only the exact lower-case extension "mp4"
// marks a video.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "vx/runtime/Record.h"
#include "vx/runtime/Value.h"

class VXMessageAttachmentModel {
 public:
  bool isVideo = false;
  std::string url;       // the picture, or the video
  std::string thumbUrl;  // the picture shown for it; empty for a video without cover

  VX_RECORD_EQUALITY(VXMessageAttachmentModel)
  static const vx::RecordTable<VXMessageAttachmentModel>& recordTable();
};

class VXMessageListModel {
 public:
  std::string msgId;  // JSON "id"
  std::int64_t msgType = 0;  // the cloud's numbering, passed through
  std::string msgTypeContent;
  std::string msgContent;
  std::string dateTime;
  std::int64_t time = 0;
  std::string icon;
  bool hasNotRead = false;
  std::string msgSrcId;  // source (a device, say) whose messages form one detail list
  std::int64_t alarmType = 0;
  std::int64_t homeID = 0;  // JSON "homeId"
  std::string homeName;
  std::string actionURL;
  std::string attachPics;
  std::vector<VXMessageAttachmentModel> attachPicList;  // built from attachPics
  std::int64_t contentHeight = 0;

  // A record from one JSON object (fields of other values stay at their
  // defaults), with its attachments built.
  static VXMessageListModel modelWithJSON(const vx::Value& json);
  // One record per object element, in array order; other elements skipped.
  static std::vector<VXMessageListModel> modelListWithJSON(const vx::Value& json);
  // The attachments named by an "attachPics" text. Empty pieces and pieces
  // that are no address are skipped.
  static std::vector<VXMessageAttachmentModel> attachmentsOfAttachPics(std::string_view attachPics);

  // The fields read from JSON (attachPicList is not among them).
  static const vx::RecordTable<VXMessageListModel>& recordTable();
};
