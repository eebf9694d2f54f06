#include "KavoSmartHomeKit/VXMessageListModel.h"

#include <cctype>
#include <optional>
#include <utility>

namespace {

constexpr std::string_view kVideoExtension = "mp4";

// What an address would be refused for: white space, controls, characters
// outside ASCII and those an address never carries unescaped.
bool isAddressText(std::string_view text) {
  if (text.empty()) return false;
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte <= 0x20 || byte >= 0x7f) return false;
    switch (c) {
      case '"': case '<': case '>': case '\\': case '^': case '`': case '{': case '|': case '}':
        return false;
      default:
        break;
    }
  }
  return true;
}

// The path of an address: without scheme, host, query and fragment.
std::string_view pathOf(std::string_view address) {
  std::size_t start = 0;
  const std::size_t colon = address.find(':');
  if (colon != std::string_view::npos && colon > 0 && std::isalpha(static_cast<unsigned char>(address[0]))) {
    bool scheme = true;
    for (std::size_t i = 1; i < colon; ++i) {
      const char c = address[i];
      if (!std::isalnum(static_cast<unsigned char>(c)) && c != '+' && c != '-' && c != '.') scheme = false;
    }
    if (scheme) start = colon + 1;
  }
  std::string_view rest = address.substr(start);
  if (rest.starts_with("//")) {
    const std::size_t pathStart = rest.find_first_of("/?#", 2);
    rest = pathStart == std::string_view::npos ? std::string_view() : rest.substr(pathStart);
  }
  return rest.substr(0, rest.find_first_of("?#"));
}

struct FileName {
  std::string key;        // before the first point
  std::string extension;  // after the last point
};

// The file name of an address, or none when it has none (no address, or a
// path without a last component).
std::optional<FileName> fileNameOf(std::string_view address) {
  if (!isAddressText(address)) return std::nullopt;
  std::string_view path = pathOf(address);
  while (!path.empty() && path.back() == '/') path.remove_suffix(1);
  const std::size_t slash = path.rfind('/');
  const std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
  if (name.empty()) return std::nullopt;
  const std::size_t lastPoint = name.rfind('.');
  return FileName{std::string(name.substr(0, name.find('.'))),
                  lastPoint == std::string_view::npos ? std::string() : std::string(name.substr(lastPoint + 1))};
}

}  // namespace

const vx::RecordTable<VXMessageAttachmentModel>& VXMessageAttachmentModel::recordTable() {
  static const vx::RecordTable<VXMessageAttachmentModel> table("VXMessageAttachmentModel", {
      vx::field(&VXMessageAttachmentModel::isVideo, "isVideo"),
      vx::field(&VXMessageAttachmentModel::url, "url"),
      vx::field(&VXMessageAttachmentModel::thumbUrl, "thumbUrl"),
  });
  return table;
}

const vx::RecordTable<VXMessageListModel>& VXMessageListModel::recordTable() {
  static const vx::RecordTable<VXMessageListModel> table("VXMessageListModel", {
      vx::field(&VXMessageListModel::msgId, "id"),
      vx::field(&VXMessageListModel::msgType, "msgType"),
      vx::field(&VXMessageListModel::msgTypeContent, "msgTypeContent"),
      vx::field(&VXMessageListModel::msgContent, "msgContent"),
      vx::field(&VXMessageListModel::dateTime, "dateTime"),
      vx::field(&VXMessageListModel::time, "time"),
      vx::field(&VXMessageListModel::icon, "icon"),
      vx::field(&VXMessageListModel::hasNotRead, "hasNotRead"),
      vx::field(&VXMessageListModel::msgSrcId, "msgSrcId"),
      vx::field(&VXMessageListModel::alarmType, "alarmType"),
      vx::field(&VXMessageListModel::homeID, "homeId"),
      vx::field(&VXMessageListModel::homeName, "homeName"),
      vx::field(&VXMessageListModel::actionURL, "actionURL"),
      vx::field(&VXMessageListModel::attachPics, "attachPics"),
      vx::field(&VXMessageListModel::contentHeight, "contentHeight"),
  });
  return table;
}

std::vector<VXMessageAttachmentModel> VXMessageListModel::attachmentsOfAttachPics(std::string_view attachPics) {
  std::vector<VXMessageAttachmentModel> attachments;
  std::vector<std::string> keys;  // keys[i] names attachments[i]
  while (!attachPics.empty()) {
    const std::size_t end = attachPics.find(';');
    const std::string_view piece = attachPics.substr(0, end);
    attachPics = end == std::string_view::npos ? std::string_view() : attachPics.substr(end + 1);
    if (piece.empty()) continue;
    const auto name = fileNameOf(piece);
    if (!name) continue;
    const bool video = name->extension == kVideoExtension;
    std::size_t i = 0;
    while (i < keys.size() && keys[i] != name->key) ++i;
    if (i < keys.size()) {
      auto& known = attachments[i];
      if (video) {
        known.isVideo = true;
        known.url = std::string(piece);
      } else {
        known.thumbUrl = std::string(piece);
      }
      continue;
    }
    VXMessageAttachmentModel attachment;
    attachment.isVideo = video;
    attachment.url = std::string(piece);
    if (!video) attachment.thumbUrl = std::string(piece);
    keys.push_back(name->key);
    attachments.push_back(std::move(attachment));
  }
  return attachments;
}

VXMessageListModel VXMessageListModel::modelWithJSON(const vx::Value& json) {
  VXMessageListModel model;
  vx::readRecord(json, model);
  model.attachPicList = attachmentsOfAttachPics(model.attachPics);
  return model;
}

std::vector<VXMessageListModel> VXMessageListModel::modelListWithJSON(const vx::Value& json) {
  std::vector<VXMessageListModel> models;
  for (const auto& element : json.asArray()) {
    if (element.isDictionary()) models.push_back(modelWithJSON(element));
  }
  return models;
}
