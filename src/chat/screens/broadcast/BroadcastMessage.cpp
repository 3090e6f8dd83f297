/*
 * Builds two forms of one broadcast from the same fields: the local row and the outgoing message.
 * Both walk the same picture map, the row taking its keys and the message its values. The row is
 * made first, because message() reads the type and time back from it.
 */
#include "chat/screens/broadcast/BroadcastMessage.h"

#include "chat/store/MessageData.h"
#include "chat/store/content/SVArticleModel.h"
#include "common/photo/SVDownImageModel.h"

namespace {

bool hasPictures(const std::shared_ptr<SVDownImageModel>& pictures) {
  return pictures && !pictures->mapUrls.empty();
}

}  // namespace

std::shared_ptr<MessageData> BroadcastMessage::storedRow() const {
  auto row = std::make_shared<MessageData>();
  row->msgSendStatus = 3;
  row->msgType = kMessageType;
  row->contentType = kContentType;
  row->msgContent = title;
  row->userName = senderName;
  row->creatTime = createTime;
  row->userId = senderId;
  // Title and text are repeated on every article of the row, unlike in articles(). With photos a
  // and b the row gets two full articles that differ only in strPicUrl.
  auto addArticle = [&](const std::string& pic) {
    auto article = std::make_shared<SVArticleModel>();
    article->strTitle = title;
    article->strDescription = text;
    article->strPicUrl = pic;
    row->chatArticles.arrArticlesArray.push_back(article);
  };
  if (hasPictures(pictures))
    for (const auto& entry : pictures->mapUrls.items()) addArticle(entry.key());
  else
    addArticle("");
  return row;
}

std::shared_ptr<SVArticlesChatMessageModel> BroadcastMessage::message(
    const MessageData& row) const {
  auto model = SVArticlesChatMessageModel::create(kContentType);
  model->articles = articles();
  // With sendType 1 the message names no group. Otherwise the first receiver becomes the group, so
  // the list must not be empty: receivers 12 and 15 give groupID 12 and groupType 4.
  if (sendType == 1) {
    model->groupID = 0;
    model->groupType = 0;
  } else {
    model->groupID = static_cast<int32_t>(receivers.front());
    model->groupType = 4;
  }
  // The list goes in whole, so a first receiver used as groupID is also among the acceptors.
  for (int64_t id : receivers) model->acceptors.push_back(static_cast<uint32_t>(id));
  model->fromAppID = model->toAppID = 2001;
  model->appID = 2001;
  model->appPWD = "804172";
  model->fromUserID = senderId;
  model->fromTerminalType = 2;
  model->messageType = row.msgType;
  model->setCreateTime(static_cast<double>(row.creatTime));
  return model;
}

std::vector<SVArticle> BroadcastMessage::articles() const {
  std::vector<SVArticle> out;
  if (hasPictures(pictures)) {
    for (const auto& entry : pictures->mapUrls.items()) {
      SVArticle article;
      // The list is empty only on the first pass, so just the first article carries the words.
      // Photos a and b with addresses u1 and u2 give {title, text, u1} and then an article with u2
      // alone.
      if (out.empty()) {
        article.title = title;
        article.description = text;
      }
      // An entry whose value is not a text still yields an article, with an empty address, so the
      // article count matches the stored row's.
      article.pictureURL = entry.value().is_string() ? entry.value().get<std::string>() : "";
      out.push_back(article);
    }
  } else {
    out.push_back({title, text, "", ""});
  }
  return out;
}
