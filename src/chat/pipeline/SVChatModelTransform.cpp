/*
 * Builds the IM model for a stored message, one method per content type that is sent. Each reads
 * "toUserId", gives null without one, creates its model, fills the common fields through
 * transformAddress() and copies its own content; the picture, voice and video methods share
 * transformMedia() for this. Nothing is kept between calls and the message is only read, but it
 * must be stored first, because its autoID becomes the model's uniqueID.
 */
#include "chat/pipeline/SVChatModelTransform.h"

#include <charconv>
#include <optional>

#include "foundation/session/CurrentUser.h"
#include "im/session/SVKPManager.h"
#include "platform/runtime/values/JsonValue.h"

namespace {

// A decimal text of the parameters as an integer; nothing when absent.
std::optional<int32_t> transformNumber(const rt::Json& info, const char* key) {
  // An absent or null key gives nullopt and not 0, so a caller can tell a missing addressee from
  // the addressee "0".
  if (!info.is_object() || !info.contains(key) || info[key].is_null()) return std::nullopt;
  return rt::intValue(info[key]);
}

int32_t transformCurrentUser() {
  const std::string me = CurrentUser::currentUserId().value_or("");
  // from_chars leaves id untouched on failure, so an empty, non-numeric or overflowing user id
  // gives 0, while "12a" gives 12.
  int32_t id = 0;
  (void)std::from_chars(me.data(), me.data() + me.size(), id);
  return id;
}

// The addressing every transform sets; `withTimes` adds the type and time.
void transformAddress(SVChatMessaegModel& model, const MessageData& message, const rt::Json& info, int32_t to,
                      bool withTimes, bool withToken) {
  model.groupID = transformNumber(info, "qunId").value_or(0);
  model.groupType = transformNumber(info, "qunType").value_or(0);
  model.fromAppID = model.toAppID = SVChatModelTransform::kAppID;
  model.appID = SVChatModelTransform::kAppID;
  model.fromUserID = transformCurrentUser();
  model.setToUserID(to);
  model.fromTerminalType = SVChatModelTransform::kTerminalType;
  model.appPWD = SVChatModelTransform::kAppPassword;
  // Row 42 gives uniqueID 42, which ties the model to its stored message.
  model.uniqueID = static_cast<uint64_t>(static_cast<int64_t>(message.autoID));
  if (withTimes) {
    model.messageType = message.msgType;
    model.setCreateTime(static_cast<double>(message.creatTime));
  }
  // Text, card, location, event and link models ask for the token; media models pass false and
  // keep what create() gave them.
  if (withToken) model.token = SVKPManager::sharedInstance()->accessToken();
}

// Null only when "toUserId" is absent: the text "0" passes here, unlike in the location, event and
// link methods.
SVChatModelTransform::Model transformMedia(const MessageData& message, const rt::Json& info, int32_t contentType,
                                           bool progress) {
  const auto to = transformNumber(info, "toUserId");
  if (!to) return nullptr;
  auto model = SVMediaChatMessageModel::create(contentType);
  transformAddress(*model, message, info, *to, true, false);
  const auto& media = message.chatMsgMediaInfo;
  model->mediaName = media.strMediaName;
  model->mediaSize = static_cast<uint32_t>(media.iMediaSize);
  model->mediaDuration = static_cast<uint64_t>(media.lMediaDuration);
  model->mediaFormat = media.strMediaFromat;
  model->thumbMediaURL = media.strThumbMediaUrl;
  // The name doubles as the local path, since sendMessageWithFilePath() puts the file's path into
  // strMediaName.
  model->localPath = model->mediaName;
  // Pictures and videos get a handler that ignores its argument; voice leaves fileProgress as
  // create() made it.
  if (progress) model->fileProgress = [](float) {};
  return model;
}

}  // namespace

SVChatModelTransform::Model SVChatModelTransform::transfromText(const MessageData& message, const rt::Json& info) {
  const auto to = transformNumber(info, "toUserId");
  if (!to) return nullptr;
  auto model = SVTextChatMessaegModel::create();
  transformAddress(*model, message, info, *to, true, true);
  // The same text fills both fields, so a change to one has to consider the other.
  model->content = model->description = message.chatMsgTextInfo.strContent;
  return model;
}

SVChatModelTransform::Model SVChatModelTransform::transfromPhoto(const MessageData& message, const rt::Json& info) {
  return transformMedia(message, info, 1, true);
}

SVChatModelTransform::Model SVChatModelTransform::transfromVoice(const MessageData& message, const rt::Json& info) {
  return transformMedia(message, info, 2, false);
}

SVChatModelTransform::Model SVChatModelTransform::transfromVedio(const MessageData& message, const rt::Json& info) {
  return transformMedia(message, info, 3, true);
}

SVChatModelTransform::Model SVChatModelTransform::transfromCare(const MessageData& message, const rt::Json& info) {
  const auto to = transformNumber(info, "toUserId");
  if (!to) return nullptr;
  auto model = SVCardChatMessageModel::create();
  transformAddress(*model, message, info, *to, true, true);
  const auto& card = message.chatCard;
  // The card carries the user id as text, as read from the parameters, while the model wants an
  // unsigned number.
  model->cardUserID = static_cast<uint32_t>(rt::intValue(rt::Json(card.strUserId)));
  model->cardUserName = card.strUserName;
  model->avatar = card.strAvatar;
  model->cardType = card.groupOrClassType;
  return model;
}

SVChatModelTransform::Model SVChatModelTransform::transfromLocation(const MessageData& message,
                                                                    const rt::Json& info) {
  // Folds a missing addressee and "0" into one case. A conversation without a target record is
  // addressed as "0", so its location is stored but gives no model to send.
  const int32_t to = transformNumber(info, "toUserId").value_or(0);
  if (to == 0) return nullptr;
  auto model = SVLocationChatMessageModel::create();
  transformAddress(*model, message, info, to, true, true);
  const auto& place = message.chatLocation;
  model->latitude = place.dLatitude;
  model->longitude = place.dLongitude;
  model->label = place.strLebel;
  model->scale = place.iScale;
  model->elevation = place.iElevation;
  model->localPath = place.strMapImagePath;
  return model;
}

SVChatModelTransform::Model SVChatModelTransform::transfromEvent(const MessageData& message, const rt::Json& info) {
  const int32_t to = transformNumber(info, "toUserId").value_or(0);
  if (to == 0) return nullptr;
  auto model = SVEventChatMessageModel::create();
  transformAddress(*model, message, info, to, true, true);
  model->event = message.chatEven.strEvent;
  // For an event built by chatSendEvent() only the key was set; strEvent goes over as MessageData
  // initialised it.
  model->eventKey = message.chatEven.strEventKey;
  return model;
}

// Passes withTimes as false, so the message's msgType and creatTime are not copied, unlike in the
// other transforms.
SVChatModelTransform::Model SVChatModelTransform::transfromLink(const MessageData& message, const rt::Json& info) {
  const int32_t to = transformNumber(info, "toUserId").value_or(0);
  if (to == 0) return nullptr;
  auto model = SVLinkInfoChatMessageModel::create();
  // The message type and time stay the IM model's own.
  transformAddress(*model, message, info, to, false, true);
  const auto& link = message.chatLinkInfo;
  model->linkInfoTitle = link.strTitle;
  model->linkURL = link.strLinkURL;
  model->linkInofDescription = link.strDescription;
  model->linkResource = link.strLinkResource;
  model->thumbPictureURL = link.strThumbPicUrl;
  return model;
}
