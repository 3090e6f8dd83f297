#include "chat/store/SVCHChatDbOperation.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "chat/store/SVChatDB.h"
#include "foundation/session/SVCurrentUser.h"
#include "im/message/ChatContentKinds.h"
#include "foundation/support/SVSharedInstance.h"
#include "platform/runtime/dispatch/GlobalQueue.h"
#include "platform/runtime/events/NotificationCenter.h"

namespace {

constexpr int32_t kInfoLine = ChatContentKinds::kSystemLine;

int32_t currentUserIdNumber() {
  const auto id = SVCurrentUser::currentUserId();
  if (!id) return 0;
  try {
    return std::stoi(*id);
  } catch (...) {
    return 0;
  }
}

std::string convertTimeToStr(int64_t seconds) {
  if (seconds >= 3600) return fmt::format("{:02d}:{:02d}:{:02d}", seconds / 3600, seconds / 60 % 60, seconds % 60);
  return fmt::format("{:02d}:{:02d}", seconds / 60, seconds % 60);
}

// The file path of a media reference "host:port|path", or nothing.
std::optional<std::string> getPicPath(const std::string& reference) {
  if (reference.empty()) return std::nullopt;
  if (reference.rfind("http://", 0) == 0) {
    const auto slash = reference.find_last_of('/');
    return reference.substr(slash + 1) + "_bigImage";
  }
  const auto colon = reference.find(':');
  const auto bar = reference.find('|');
  if (colon == std::string::npos || bar == std::string::npos || bar < colon) return std::nullopt;
  const std::string host = reference.substr(0, colon);
  const std::string port = reference.substr(colon + 1, bar - colon - 1);
  const std::string path = reference.substr(bar + 1);
  if (host.empty() || port.empty() || path.empty()) return std::nullopt;
  return path;
}

std::string mediaName(const std::string& reference) {
  const auto user = SVCurrentUser::currentUserId().value_or("");
  return "mediaCache/" + user + "/" + getPicPath(reference).value_or("");
}

void convertContent(const SVChatMessaegModel& model, MessageData& row) {
  const ChatContentKind* kind = ChatContentKinds::of(model.contextType);
  if (!kind) return;
  switch (kind->shape) {
    case ChatContentShape::kText:
      if (const auto* text = dynamic_cast<const SVTextChatMessaegModel*>(&model)) {
        if (model.contextType == ChatContentKinds::kText) row.chatMsgTextInfo["strContent"] = text->content;
        row.msgContent = text->content;
      }
      break;
    case ChatContentShape::kMedia:
      if (const auto* media = dynamic_cast<const SVMediaChatMessageModel*>(&model)) {
        auto& info = row.chatMsgMediaInfo;
        info["strMediaUrl"] = media->mediaURL;
        info["strThumbMediaUrl"] = media->thumbMediaURL;
        info["strMediaName"] = mediaName(media->mediaURL);
        const auto duration = static_cast<int32_t>(static_cast<uint32_t>(media->mediaDuration));
        if (model.contextType == ChatContentKinds::kImage) {
          row.msgContent = "[图片]";
        } else {
          info["lMediaDuration"] = duration;
          const bool audio = model.contextType == ChatContentKinds::kAudio;
          if (audio) row.mediaUrl = media->mediaURL;
          row.msgContent = audio ? convertTimeToStr(duration)
                                                  : "视频文件\n时间" + convertTimeToStr(duration);
        }
      }
      break;
    case ChatContentShape::kArticles:
      if (const auto* articles = dynamic_cast<const SVArticlesChatMessageModel*>(&model)) {
        rt::Json list = rt::Json::array();
        for (const auto& article : articles->articles) {
          list.push_back({{"strTitle", article.title},
                          {"strDescription", article.description},
                          {"strPicUrl", article.pictureURL},
                          {"strContentUrl", article.contentURL}});
        }
        row.chatArticles["arrArticlesArray"] = list;
        if (!articles->articles.empty()) row.msgContent = articles->articles.front().title;
      }
      break;
    case ChatContentShape::kLocation:
      if (const auto* location = dynamic_cast<const SVLocationChatMessageModel*>(&model)) {
        row.chatLocation = {{"dLatitude", location->latitude}, {"dLongitude", location->longitude},
                            {"strLebel", location->label},     {"iElevation", location->elevation},
                            {"iScale", location->scale},       {"strMapImagePath", location->localPath}};
        row.msgContent = "位置分享";
      }
      break;
    case ChatContentShape::kMusic:
      if (const auto* music = dynamic_cast<const SVMusicInfoChatMessageModel*>(&model)) {
        row.chatMusicInfo = {{"strTitle", music->musicTitle},
                             {"strDescription", music->musicDescription},
                             {"strMusicURL", music->musicURL},
                             {"strHQMusicUrl", music->hQMusicURL},
                             {"strThumbPicUrl", music->thumbPictureURL}};
      }
      break;
    case ChatContentShape::kLink:
      if (const auto* link = dynamic_cast<const SVLinkInfoChatMessageModel*>(&model)) {
        row.chatLinkInfo = {{"strTitle", link->linkInfoTitle},
                            {"strThumbPicUrl", link->thumbPictureURL},
                            {"strLinkURL", link->linkURL},
                            {"strLinkResource", link->linkResource},
                            {"strDescription", link->linkInofDescription}};
        row.msgContent = "[链接]" + link->linkInfoTitle;
      }
      break;
    case ChatContentShape::kCard:
      if (const auto* card = dynamic_cast<const SVCardChatMessageModel*>(&model)) {
        row.chatCard = {{"strUserId", std::to_string(card->cardUserID)},
                        {"strUserName", card->cardUserName},
                        {"strAvatar", card->avatar},
                        {"groupOrClassType", card->cardType}};
        row.msgContent = "推荐了“" + card->cardUserName + "”的名片";
      }
      break;
    case ChatContentShape::kWorkNotice:
      if (const auto* work = dynamic_cast<const SVWorkNoticeMessageModel*>(&model)) {
        row.chatWork = {{"strTitle", work->strTitle},
                        {"strDescription", work->strDescription},
                        {"strContentUrl", work->strContentUrl},
                        {"lFinishTime", work->lFinishTime},
                        {"lPublishTime", work->lPublishTime}};
        row.msgContent = work->strTitle;
      }
      break;
    case ChatContentShape::kEvent:
      break;
  }
}

}  // namespace

std::shared_ptr<SVCHChatDbOperation> SVCHChatDbOperation::sharedOperation() {
  return SVSharedInstance<SVCHChatDbOperation>::get();
}

std::optional<int32_t> SVCHChatDbOperation::getMessageTypeWith(const SVChatMessaegModel& model) {
  switch (model.groupType) {
    case 0:
      if (model.messageType == 1001) return 0;
      return model.messageType == 1005 ? 7 : 6;
    case 1:
    case 2:
    case 4:
    case 8:
      return model.groupType;
    case 3:
      return std::nullopt;
    default:
      return 9;
  }
}

bool SVCHChatDbOperation::filterMessage(const SVChatMessaegModel& model) {
  switch (model.contextType) {
    case 0: case 1: case 2: case 3: case 5: case 6: case 7: case 8: case 9: case 10: case 13: case 14:
    case kInfoLine:
      return true;
    default:
      return false;
  }
}

std::shared_ptr<MessageData> SVCHChatDbOperation::convertModelWith(const SVChatMessaegModel& model) {
  auto row = std::make_shared<MessageData>();
  row->userId = model.fromUserID;
  row->creatTime = static_cast<int64_t>(std::trunc(model.createTime()));
  row->msgType = model.messageType;
  row->contentType = model.contextType;
  row->msgID = model.messageID();
  convertContent(model, *row);
  return row;
}

std::shared_ptr<SessionHistory> SVCHChatDbOperation::getSessionHistoryWithFromId(int32_t id, int32_t kind) {
  return std::dynamic_pointer_cast<SessionHistory>(SVChatDB::shareChatDB()->getSessionHisByUIdAndSessType(id, kind));
}

std::shared_ptr<SessionHistory> SVCHChatDbOperation::createNewSessionHistoryIfNotExistWithFromId(int32_t id,
                                                                                                 int32_t kind) {
  if (auto existing = getSessionHistoryWithFromId(id, kind)) return existing;
  auto row = std::make_shared<SessionHistory>();
  if (kind == 8) {
    row->userId = 8;
    row->userName = "移动广播";
  } else if (kind == 9) {
    row->userId = 9;
    row->userName = "校园公告";
  }
  row->sessionType = kind;
  row->unreadMsg = 0;
  (void)row->toInsertSql();
  return row;
}

std::shared_ptr<SessionHistory> SVCHChatDbOperation::updateSessionHistoryWithMessage(const MessageData& message,
                                                                                     int32_t id, int32_t kind) {
  auto row = createNewSessionHistoryIfNotExistWithFromId(id, kind);
  row->msgType = message.msgType;
  row->contentType = message.contentType;
  row->msgContent = message.msgContent;
  row->modifyTime = message.creatTime;
  row->userId = id;
  row->unreadMsg += 1;
  if (message.contentType == kInfoLine) row->unreadMsg -= 1;
  (void)row->updataDatabase();
  return row;
}

void SVCHChatDbOperation::insertMessageToDbWith(const std::shared_ptr<MessageData>& message, int32_t kind,
                                                int32_t sessionUserId, bool live) {
  std::lock_guard lock(mutex_);
  auto row = updateSessionHistoryWithMessage(*message, sessionUserId, kind);
  message->sessionID = row->autoID;
  message->msgSendStatus = 1;
  if (message->addMessageData() == 0) {
    row->unreadMsg = std::max(0, row->unreadMsg - 1);
    (void)row->updataDatabase();
    return;
  }
  if (!live) return;
  rt::Json userInfo = {{"para", {{"type", std::to_string(kind)}, {"groupId", std::to_string(sessionUserId)}}}};
  rt::postNotificationOnMainQueue(rt::Notification{kNewMessageNotification, message, std::move(userInfo)});
}

bool SVCHChatDbOperation::storeIsBound() {
  const auto me = SVCurrentUser::currentUserId();
  return me && SVChatDB::shareChatDB()->userID() == *me;
}

void SVCHChatDbOperation::handle(const Model& model, bool live) {
  {
    std::lock_guard lock(mutex_);
    if (!storeIsBound()) {
      waiting_.push_back({model, live});
      return;
    }
  }
  const auto kind = getMessageTypeWith(*model);
  if (!kind || !filterMessage(*model)) return;
  int32_t counterpart = model->groupID;
  if (counterpart == 0) {
    const int32_t me = currentUserIdNumber();
    counterpart = me != 0 && model->fromUserID == me ? model->toUserID() : model->fromUserID;
  }
  const int32_t sessionUserId = *kind == 8 || *kind == 9 ? *kind : counterpart;
  insertMessageToDbWith(convertModelWith(*model), *kind, sessionUserId, live);
}

void SVCHChatDbOperation::storeWaitingMessages() {
  std::vector<Waiting> waiting;
  {
    std::lock_guard lock(mutex_);
    waiting.swap(waiting_);
  }
  if (waiting.empty()) return;
  rt::globalQueue()->async([self = shared_from_this(), waiting = std::move(waiting)] {
    bool offline = false;
    for (const auto& entry : waiting) {
      self->handle(entry.model, entry.live);
      offline = offline || !entry.live;
    }
    if (offline) rt::postNotificationOnMainQueue(kLoadChatDataNotification);
  });
}

std::size_t SVCHChatDbOperation::waitingCount() {
  std::lock_guard lock(mutex_);
  return waiting_.size();
}

void SVCHChatDbOperation::dropWaitingMessages() {
  std::lock_guard lock(mutex_);
  waiting_.clear();
}

void SVCHChatDbOperation::insertNewMessagesWithArray(const Model& model) {
  if (!model) return;
  rt::globalQueue()->async([self = shared_from_this(), model] { self->handle(model, true); });
}

void SVCHChatDbOperation::peosonMessageArray(const Models& messages, uint32_t count) {
  std::optional<Models> ready;
  {
    std::lock_guard lock(mutex_);
    if (!messageCount_) messageCount_.emplace();
    messageCount_->insert(messageCount_->end(), messages.begin(), messages.end());
    if (count == 0 && !messageCount_->empty()) ready = std::exchange(messageCount_, std::nullopt);
  }
  if (ready) insertofLineMessage(std::move(*ready));
}

void SVCHChatDbOperation::classMessageArray(const Models& messages, uint32_t count) {
  std::optional<Models> ready;
  {
    std::lock_guard lock(mutex_);
    if (!classMessage_) classMessage_.emplace();
    classMessage_->insert(classMessage_->end(), messages.begin(), messages.end());
    if (count == 0) ready = std::exchange(classMessage_, std::nullopt);
  }
  if (ready) insertofLineMessage(std::move(*ready));
}

void SVCHChatDbOperation::insertofLineMessage(Models messages) {
  rt::globalQueue()->async([self = shared_from_this(), messages = std::move(messages)]() mutable {
    std::stable_sort(messages.begin(), messages.end(), [](const Model& a, const Model& b) {
      return (a ? a->createTime() : 0) < (b ? b->createTime() : 0);
    });
    for (const auto& model : messages) {
      if (model) self->handle(model, false);
    }
    rt::postNotificationOnMainQueue(kLoadChatDataNotification);
  });
}
