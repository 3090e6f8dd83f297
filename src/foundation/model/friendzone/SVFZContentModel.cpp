#include "foundation/model/friendzone/SVFZContentModel.h"

#include <cstddef>
#include <cstdio>

#include "foundation/model/friendzone/FriendZoneFields.h"
#include "platform/runtime/values/JsonValue.h"

namespace {

// The integer at the start of `text` ("480.jpg" reads 480); 0 without digits.
int fzLeadingInt(const std::string& text) { return rt::intValue(rt::Json(text)); }

// "<W>x<H>" split at "x" into exactly two parts.
std::optional<std::pair<int, int>> fzSize(const std::string& text) {
  const auto x = text.find('x');
  if (text.empty() || x == std::string::npos || text.find('x', x + 1) != std::string::npos) return std::nullopt;
  return std::pair{fzLeadingInt(text.substr(0, x)), fzLeadingInt(text.substr(x + 1))};
}

// How many keys each model writes beyond SVModel's: its dictionary is made
// with room for exactly these. Room for more costs memory per child of a
// post, and a list of keys past about a kilobyte is no longer a small block.
template <typename... Fields>
std::size_t setCount(const Fields&... fields) {
  return (std::size_t{0} + ... + (fields ? 1u : 0u));
}

std::size_t messageKeyCount(const SVFZMsgModel& item) {
  return setCount(item.messageID, item.parentID, item.type, item.userID, item.time, item.seq, item.sendSeq,
                  item.content, item.resource, item.location, item.schoolID, item.schoolname, item.replyMessageID,
                  item.praiseCount, item.commentCount, item.subMessageCount) +
         1;  // "subMessages"
}

// The keys of a message model after SVModel's, for itself and its display
// model; none of them is in the dictionary yet.
void writeMessageKeys(rt::Json& dict, const SVFZMsgModel& item) {
  fzfields::appendSet(dict, "messageID", item.messageID);
  fzfields::appendSet(dict, "parentID", item.parentID);
  fzfields::appendSet(dict, "type", item.type);
  fzfields::appendSet(dict, "userID", item.userID);
  fzfields::appendSet(dict, "time", item.time);
  fzfields::appendSet(dict, "seq", item.seq);
  fzfields::appendSet(dict, "sendSeq", item.sendSeq);
  fzfields::appendSet(dict, "content", item.content);
  if (item.resource) fzfields::append(dict, "resource", item.resource->toDictionary());
  fzfields::appendSet(dict, "location", item.location);
  fzfields::appendSet(dict, "schoolID", item.schoolID);
  fzfields::appendSet(dict, "schoolname", item.schoolname);
  fzfields::appendSet(dict, "replyMessageID", item.replyMessageID);
  fzfields::appendSet(dict, "praiseCount", item.praiseCount);
  fzfields::appendSet(dict, "commentCount", item.commentCount);
  fzfields::appendSet(dict, "subMessageCount", item.subMessageCount);
  fzfields::append(dict, "subMessages", item.subMessages);
}

}  // namespace

void SVFZResourceModel::initWithDictionary(const rt::Json& dict) {
  SVModel::initWithDictionary(dict);
  url = fzfields::text(dict, "url");
  localThumbnail = fzfields::text(dict, "localThumbnail");
  setThumbnail(fzfields::text(dict, "thumbnail"));
  if (auto size = fzSize(fzfields::text(dict, "size").value_or(""))) {
    width = size->first;
    height = size->second;
  }
}

rt::Json SVFZResourceModel::toDictionary() const {
  rt::Json dict = dictionaryWithRoomFor(setCount(url, thumbnail_, localThumbnail) + 1);
  fzfields::appendSet(dict, "url", url);
  fzfields::appendSet(dict, "thumbnail", thumbnail_);
  fzfields::appendSet(dict, "localThumbnail", localThumbnail);
  char size[32];
  std::snprintf(size, sizeof size, "%dx%d", width, height);
  fzfields::append(dict, "size", size);
  return dict;
}

void SVFZResourceModel::setThumbnail(std::optional<std::string> thumbnail) {
  thumbnail_ = std::move(thumbnail);
  thumbnailRewritten_ = false;
}

std::optional<std::string> SVFZResourceModel::thumbnail() {
  if (thumbnailRewritten_ || !thumbnail_ || thumbnail_->find("noneeddelfiles") == std::string::npos) {
    return thumbnail_;
  }
  thumbnailRewritten_ = true;
  const auto underscore = thumbnail_->rfind('_');
  if (underscore == std::string::npos) return thumbnail_;
  if (auto size = fzSize(thumbnail_->substr(underscore + 1))) {
    if (width == 0 && height == 0) {
      width = size->first;
      height = size->second;
    }
    *thumbnail_ = thumbnail_->substr(0, underscore) + (size->first > size->second ? "_250x150.jpg" : "_150x250.jpg");
  }
  return thumbnail_;
}

void SVFZResModel::init() {
  SVModel::init();
  urlList = std::make_shared<SVFZResourceModels>();
  urlList->init();
}

void SVFZResModel::initWithDictionary(const rt::Json& dict) {
  SVModel::initWithDictionary(dict);
  urlList = std::make_shared<SVFZResourceModels>();
  urlList->init();
  type = rt::intValue(rt::valueForKey(dict, "type"));
  const rt::Json& items = rt::valueForKey(dict, "urlList");
  if (items.is_array()) urlList->addValueWithArray(items);
  playTime = fzfields::number(dict, "playTime");
  if (dict.is_object() && dict.contains("size")) size = dict.at("size");
  titile = fzfields::text(dict, "title");
}

rt::Json SVFZResModel::toDictionary() const {
  rt::Json dict = dictionaryWithRoomFor(setCount(playTime, size, titile) + 2);
  fzfields::append(dict, "type", type);
  fzfields::append(dict, "urlList", urlList ? urlList->toArray() : rt::Json::array());
  fzfields::appendSet(dict, "playTime", playTime);
  if (size) fzfields::append(dict, "size", *size);
  fzfields::appendSet(dict, "title", titile);
  return dict;
}

void SVFZMsgModel::init() {
  SVModel::init();
  resource = SVModel::make<SVFZResModel>();
}

void SVFZMsgModel::initWithDictionary(const rt::Json& dict) {
  SVModel::initWithDictionary(dict);
  messageID = fzfields::text(dict, "messageID");
  parentID = fzfields::text(dict, "parentID");
  type = fzfields::number(dict, "type");
  userID = fzfields::number(dict, "userID");
  time = fzfields::number(dict, "time");
  seq = fzfields::text(dict, "seq");
  sendSeq = fzfields::number(dict, "sendSeq");
  content = fzfields::text(dict, "content");
  const rt::Json& attachment = rt::valueForKey(dict, "resource");
  resource = attachment.is_object() ? SVModel::makeWithDictionary<SVFZResModel>(attachment)
                                    : SVModel::make<SVFZResModel>();
  location = fzfields::text(dict, "location");
  schoolID = fzfields::text(dict, "schoolID");
  schoolname = fzfields::text(dict, "schoolname");
  replyMessageID = fzfields::text(dict, "replyMessageID");
  praiseCount = fzfields::number(dict, "praiseCount");
  commentCount = fzfields::number(dict, "commentCount");
  subMessageCount = fzfields::text(dict, "subMessageCount");
  const rt::Json& sub = rt::valueForKey(dict, "subMessages");
  if (sub.is_array()) {
    subMessages = sub;
  } else if (!subMessages.is_array() || !subMessages.empty()) {
    // A new model's empty list is kept rather than made again.
    subMessages = rt::Json::array();
  }
}

rt::Json SVFZMsgModel::toDictionary() const {
  rt::Json dict = dictionaryWithRoomFor(messageKeyCount(*this));
  writeMessageKeys(dict, *this);
  return dict;
}

void SVFZContentModel::initWithDictionary(const rt::Json& dict) {
  SVFZMsgModel::initWithDictionary(dict);
  account = fzfields::text(dict, "account");
  avatar = fzfields::text(dict, "avatar");
  userRole = fzfields::text(dict, "userRole");
  sex = fzfields::text(dict, "sex");
  State = rt::intValue(rt::valueForKey(dict, "State"));
  praiseID = fzfields::text(dict, "praiseID");
  praiseIDs = fzfields::texts(dict, "praiseIDs");
  commentIDs = fzfields::texts(dict, "commentIDs");
  const rt::Json& children = rt::valueForKey(dict, "dicModels");
  dicModels = children.is_object() ? children : rt::Json::object();
}

rt::Json SVFZContentModel::toDictionary() const {
  // SVFZMsgModel's dictionary, written here with room for the display keys.
  rt::Json dict =
      dictionaryWithRoomFor(messageKeyCount(*this) + setCount(account, avatar, userRole, sex, praiseID) + 4);
  writeMessageKeys(dict, *this);
  fzfields::appendSet(dict, "account", account);
  fzfields::appendSet(dict, "avatar", avatar);
  fzfields::appendSet(dict, "userRole", userRole);
  fzfields::appendSet(dict, "sex", sex);
  fzfields::append(dict, "State", State);
  fzfields::appendSet(dict, "praiseID", praiseID);
  fzfields::append(dict, "praiseIDs", praiseIDs);
  fzfields::append(dict, "commentIDs", commentIDs);
  fzfields::append(dict, "dicModels", dicModels);
  return dict;
}
