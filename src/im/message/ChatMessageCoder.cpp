/*
 * Converts chat models to content bytes and back. On the way out, the content kind table decides
 * whether a type may be sent and which model class must supply the body. On the way in, the body
 * found in the decoded bytes picks the class, and the envelope's title, description and resource
 * are added afterwards. Stored and pushed messages share that decoding step, then gain their
 * sender, group, id and time. Failures travel as status values from the step that met them.
 */
#include "im/message/ChatMessageCoder.h"

#include "im/message/ChatContentKinds.h"
#include "proto/ChatContent.h"

namespace {

// Used in both directions: encode() returns it when a model yields no body, and decode() when the
// received body maps to no model class. The number in the text is the model's contextType in the
// first case and the envelope's content type in the second.
rt::Status noSendForm(int32_t contentType) {
  return rt::Status::Error(std::string(ChatMessageCoder::kDomain), ChatMessageCoder::kNoSendForm,
                           "content type " + std::to_string(contentType) + " has no send form");
}

rt::Status noMessageId() {
  return rt::Status::Error(std::string(ChatMessageCoder::kDomain), ChatMessageCoder::kNoMessageId,
                           "a message without an id is refused");
}

// Keeps the order of the articles. An empty vector gives a list without items, which still counts
// as a body, so encode() goes on with it and does not report kNoSendForm.
wire::ArticleList articleList(const std::vector<SVArticle>& articles) {
  wire::ArticleList list;
  for (const auto& a : articles) {
    auto* item = list.add_articles();
    item->set_title(a.title);
    item->set_description(a.description);
    item->set_picurl(a.pictureURL);
    item->set_contenturl(a.contentURL);
  }
  return list;
}

// The body of a model, or nothing for a kind without a send form.
std::optional<wire::ChatContent::Body> bodyOf(const SVChatMessaegModel& model) {
  // The lookup gives nullptr for a number outside the table, so the pointer has to be tested
  // before the sent flag is read. Both cases end as "no body", which encode() turns into a status.
  const ChatContentKind* kind = ChatContentKinds::of(model.contextType);
  if (!kind || !kind->sent) return std::nullopt;
  switch (kind->shape) {
    case ChatContentShape::kText:
      // The shape follows contextType, a plain field that can disagree with the object's class, so
      // each cast is checked. A model from SVChatMessaegModel::create(0) has the text number but
      // no content field: the cast gives nullptr and the function returns nothing.
      if (auto* m = dynamic_cast<const SVTextChatMessaegModel*>(&model)) {
        wire::TextInfo body;
        body.set_content(m->content);
        return body;
      }
      break;
    case ChatContentShape::kMedia:
      if (auto* m = dynamic_cast<const SVMediaChatMessageModel*>(&model)) {
        wire::MediaInfo body;
        body.set_medianame(m->mediaName);
        // The size is unsigned in the model and passes through a signed 32-bit value here. A size
        // of 3,000,000,000 goes out as -1,294,967,296, and the opposite cast in modelOf() brings
        // 3,000,000,000 back. The two casts have to stay a pair; the card's user id below works
        // the same way.
        body.set_mediasize(static_cast<int32_t>(m->mediaSize));
        body.set_mediaduration(static_cast<int64_t>(m->mediaDuration));
        body.set_mediaformat(m->mediaFormat);
        body.set_thumbmediaurl(m->thumbMediaURL);
        body.set_mediaurl(m->mediaURL);
        body.set_high(m->high);
        body.set_weight(m->weight);
        return body;
      }
      break;
    case ChatContentShape::kArticles:
      if (auto* m = dynamic_cast<const SVArticlesChatMessageModel*>(&model)) return articleList(m->articles);
      break;
    case ChatContentShape::kLocation:
      if (auto* m = dynamic_cast<const SVLocationChatMessageModel*>(&model)) {
        wire::Location body;
        body.set_latitude(m->latitude);
        body.set_longitude(m->longitude);
        body.set_scale(m->scale);
        body.set_elevation(m->elevation);
        body.set_label(m->label);
        body.set_picurl(m->picUrl);
        return body;
      }
      break;
    case ChatContentShape::kMusic:
      if (auto* m = dynamic_cast<const SVMusicInfoChatMessageModel*>(&model)) {
        wire::MusicInfo body;
        body.set_title(m->musicTitle);
        body.set_description(m->musicDescription);
        body.set_musicurl(m->musicURL);
        body.set_hqmusicurl(m->hQMusicURL);
        body.set_thumbpicurl(m->thumbPictureURL);
        return body;
      }
      break;
    case ChatContentShape::kLink:
      if (auto* m = dynamic_cast<const SVLinkInfoChatMessageModel*>(&model)) {
        wire::LinkInfo body;
        body.set_title(m->linkInfoTitle);
        body.set_description(m->linkInofDescription);
        body.set_linkurl(m->linkURL);
        body.set_linkresource(m->linkResource);
        body.set_thumbpicurl(m->thumbPictureURL);
        return body;
      }
      break;
    case ChatContentShape::kEvent:
      if (auto* m = dynamic_cast<const SVEventChatMessageModel*>(&model)) {
        wire::Event body;
        body.set_event(m->event);
        body.set_eventkey(m->eventKey);
        return body;
      }
      break;
    case ChatContentShape::kCard:
      if (auto* m = dynamic_cast<const SVCardChatMessageModel*>(&model)) {
        wire::Card body;
        body.set_userid(static_cast<int32_t>(m->cardUserID));
        body.set_username(m->cardUserName);
        body.set_avatar(m->avatar);
        body.set_cardtype(m->cardType);
        return body;
      }
      break;
    // Work notices are only received, so no body is built even if the table marked the kind as
    // sent. Listing the case keeps the switch complete over the shapes.
    case ChatContentShape::kWorkNotice:
      break;
  }
  return std::nullopt;
}

std::vector<SVArticle> articlesOf(const wire::ArticleList& list) {
  std::vector<SVArticle> articles;
  for (const auto& a : list.articles()) articles.push_back({a.title(), a.description(), a.picurl(), a.contenturl()});
  return articles;
}

// The body decides the class, not the content type. The type is handed only to the media and
// articles models, whose classes serve several kinds; the other create() functions set their own
// fixed number, so a text body gives contextType 0 whatever the envelope says.
std::shared_ptr<SVChatMessaegModel> modelOf(const wire::ChatContent& content, ChatMessageCoder::Source source) {
  const int32_t type = content.envelope().contenttype();
  if (auto* b = content.bodyAs<wire::TextInfo>()) {
    auto m = SVTextChatMessaegModel::create();
    m->content = b->content();
    return m;
  }
  if (auto* b = content.bodyAs<wire::MediaInfo>()) {
    // Pictures (1), voice (2) and video (3) have the same body, so the envelope's type is the one
    // thing that tells them apart. Leaving it out would lose the kind.
    auto m = SVMediaChatMessageModel::create(type);
    m->mediaName = b->medianame();
    m->mediaSize = static_cast<uint32_t>(b->mediasize());
    m->mediaDuration = static_cast<uint64_t>(b->mediaduration());
    m->mediaFormat = b->mediaformat();
    m->mediaURL = b->mediaurl();
    m->thumbMediaURL = b->thumbmediaurl();
    m->high = b->high();
    m->weight = b->weight();
    return m;
  }
  if (auto* b = content.bodyAs<wire::ArticleList>()) {
    auto m = SVArticlesChatMessageModel::create(type);
    m->articles = articlesOf(*b);
    return m;
  }
  if (auto* b = content.bodyAs<wire::Location>()) {
    auto m = SVLocationChatMessageModel::create();
    m->latitude = b->latitude();
    m->longitude = b->longitude();
    m->scale = b->scale();
    m->elevation = b->elevation();
    m->label = b->label();  // the picture address is not taken
    return m;
  }
  if (auto* b = content.bodyAs<wire::MusicInfo>()) {
    auto m = SVMusicInfoChatMessageModel::create();
    m->musicTitle = b->title();
    m->musicDescription = b->description();
    m->musicURL = b->musicurl();
    m->hQMusicURL = b->hqmusicurl();
    m->thumbPictureURL = b->thumbpicurl();
    return m;
  }
  if (auto* b = content.bodyAs<wire::LinkInfo>()) {
    auto m = SVLinkInfoChatMessageModel::create();
    m->linkInfoTitle = b->title();
    m->linkInofDescription = b->description();
    m->linkURL = b->linkurl();
    m->linkResource = b->linkresource();
    m->thumbPictureURL = b->thumbpicurl();
    return m;
  }
  if (auto* b = content.bodyAs<wire::Event>()) {
    auto m = SVEventChatMessageModel::create();
    m->event = b->event();
    m->eventKey = b->eventkey();
    return m;
  }
  if (auto* b = content.bodyAs<wire::Card>()) {
    auto m = SVCardChatMessageModel::create();
    m->cardUserID = static_cast<uint32_t>(b->userid());
    m->cardUserName = b->username();
    m->avatar = b->avatar();
    // For stored messages the field is left at its default of 0. The source parameter of decode()
    // defaults to kPush, so a caller that reads stored bytes directly has to pass kStored to get
    // the same result as fromStoredMessage().
    if (source == ChatMessageCoder::Source::kPush) m->cardType = b->cardtype();
    return m;
  }
  if (auto* b = content.bodyAs<wire::WorkNotice>()) {
    auto m = SVWorkNoticeMessageModel::create();
    m->strTitle = b->title();
    m->strDescription = b->description();
    m->strContentUrl = b->contenturl();
    m->lPublishTime = b->publishtime();
    m->lFinishTime = b->finishtime();
    return m;
  }
  // decode() turns this null into a status, so a successful result does not carry a null model.
  return nullptr;
}

}  // namespace

// An unknown type and a kind that keeps its own description both give an empty string; a caller
// that needs to tell them apart has to ask ChatContentKinds.
std::string ChatMessageCoder::previewText(int32_t contentType) {
  const ChatContentKind* kind = ChatContentKinds::of(contentType);
  return kind ? kind->previewText : "";
}

// The body is built first, so a model that is refused for having no send form keeps its
// description. The preview must be set before the last call, because the same text goes into the
// bytes and is later read from the model by SVSaveMessage::fromChatModel(). It replaces a
// description the caller had set.
rt::Result<std::string> ChatMessageCoder::encode(SVChatMessaegModel& model) {
  auto body = bodyOf(model);
  if (!body) return noSendForm(model.contextType);
  if (std::string preview = previewText(model.contextType); !preview.empty()) model.description = std::move(preview);
  return wire::ChatContent::encode(static_cast<wire::ContentType>(model.contextType), *body, model.title,
                                   model.description, model.messageResource);
}

// The envelope fields are written last, in one place for all classes. They do not overwrite the
// body's own texts: a link's title, for example, is in linkInfoTitle, while title holds the
// envelope's.
rt::Result<std::shared_ptr<SVChatMessaegModel>> ChatMessageCoder::decode(std::string_view bytes, Source source) {
  auto content = wire::ChatContent::decode(bytes);
  if (!content.ok()) return content.status();
  auto model = modelOf(*content, source);
  if (!model) return noSendForm(content->envelope().contenttype());
  model->title = content->envelope().title();
  model->description = content->envelope().description();
  model->messageResource = content->envelope().msgresource();
  return model;
}

rt::Result<std::shared_ptr<SVChatMessaegModel>> ChatMessageCoder::fromStoredMessage(
    const wire::messageContent& message) {
  // Checked before decoding, so a message without an id reports kNoMessageId even when its bytes
  // are unreadable too.
  if (message.strmessageid().empty()) return noMessageId();
  auto decoded = decode(message.bytemsgcontent(), Source::kStored);
  if (!decoded.ok()) return decoded.status();
  auto model = *decoded;
  model->takeServerMessageID(message.strmessageid());
  // The casts keep the bits of the unsigned wire values: 4,294,967,295 is held as -1 and becomes
  // 4,294,967,295 again when SVSaveMessage::toRequest() casts it back.
  model->groupID = static_cast<int32_t>(message.dwgroupid());
  model->groupType = static_cast<int32_t>(message.cgrouptype());
  model->fromAppID = static_cast<int32_t>(message.dwfromappid());
  model->toAppID = static_cast<int32_t>(message.dwtoappid());
  model->messageType = static_cast<int32_t>(message.dwmessagetype());
  model->version = static_cast<int32_t>(message.cmessageversion());
  model->fromUserID = static_cast<int32_t>(message.dwsenderuserid());
  model->fromTerminalType = static_cast<int32_t>(message.dwsendertermtype());
  model->acceptors.assign(message.dwacceptors().begin(), message.dwacceptors().end());
  model->setCreateTime(static_cast<int32_t>(message.createtime()));
  return model;
}

// Expects a message whose group fields SVTranspondMessage::fromPush() has already adjusted; they
// are copied as they stand, with no second look at the message type.
rt::Result<std::shared_ptr<SVChatMessaegModel>> ChatMessageCoder::fromPushMessage(const SVTranspondMessage& message) {
  if (message.messageID.empty()) return noMessageId();
  auto decoded = decode(message.messageContent, Source::kPush);
  if (!decoded.ok()) return decoded.status();
  auto model = *decoded;
  model->fromUserID = static_cast<int32_t>(message.fromUserID);
  model->fromTerminalType = message.fromTerminalType;
  model->acceptors = message.acceptors;
  model->groupID = static_cast<int32_t>(message.groupID);
  model->groupType = message.groupType;
  model->fromAppID = message.fromAppID;
  model->toAppID = message.toAppID;
  model->messageType = message.messageType;
  model->version = message.version;
  model->takeServerMessageID(message.messageID);
  model->setCreateTime(message.createTime);
  return model;
}
