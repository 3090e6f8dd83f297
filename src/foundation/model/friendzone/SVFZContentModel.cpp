#include "foundation/model/friendzone/SVFZContentModel.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <string_view>
#include <utility>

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

// The keys a message model and its display model read, SVModel's two
// first. A dictionary is read in one pass over its entries, each key told
// apart by its length and then compared, rather than by searching the
// entries once for every key: a feed of a thousand posts holds some twenty
// thousand dictionaries.
enum class FZKey {
  modelDate, next,
  messageID, parentID, type, userID, time, seq, sendSeq, content, resource, location, schoolID, schoolname,
  replyMessageID, praiseCount, commentCount, subMessageCount, subMessages,
  // Display model only.
  account, avatar, userRole, sex, State, praiseID, praiseIDs, commentIDs, dicModels,
  other,
};

struct FZKeyName {
  std::string_view name;
  FZKey key;
};

constexpr FZKeyName kFZKeyNames[] = {
    {"__modelDate", FZKey::modelDate},
    {"next", FZKey::next},
    {"messageID", FZKey::messageID},
    {"parentID", FZKey::parentID},
    {"type", FZKey::type},
    {"userID", FZKey::userID},
    {"time", FZKey::time},
    {"seq", FZKey::seq},
    {"sendSeq", FZKey::sendSeq},
    {"content", FZKey::content},
    {"resource", FZKey::resource},
    {"location", FZKey::location},
    {"schoolID", FZKey::schoolID},
    {"schoolname", FZKey::schoolname},
    {"replyMessageID", FZKey::replyMessageID},
    {"praiseCount", FZKey::praiseCount},
    {"commentCount", FZKey::commentCount},
    {"subMessageCount", FZKey::subMessageCount},
    {"subMessages", FZKey::subMessages},
    {"account", FZKey::account},
    {"avatar", FZKey::avatar},
    {"userRole", FZKey::userRole},
    {"sex", FZKey::sex},
    {"State", FZKey::State},
    {"praiseID", FZKey::praiseID},
    {"praiseIDs", FZKey::praiseIDs},
    {"commentIDs", FZKey::commentIDs},
    {"dicModels", FZKey::dicModels},
};

// Lengths are compared first, so most names are passed over without
// comparing their characters.
FZKey fzKeyOf(std::string_view key) {
  for (const auto& entry : kFZKeyNames) {
    if (entry.name.size() == key.size() && entry.name == key) return entry.key;
  }
  return FZKey::other;
}

// fzfields::text and fzfields::number of a value already found.
std::optional<std::string> fzText(const rt::Json& value) {
  if (value.is_null()) return std::nullopt;
  return rt::stringValue(value);
}
std::optional<long long> fzNumber(const rt::Json& value) {
  if (value.is_null()) return std::nullopt;
  return rt::longLongValue(value);
}
// A count of praises or comments, within 32 bits, so that sums and
// differences of counts stay whole. The feed's own parse may store one below 0
// (fewer praises counted than loaded), so negative counts are kept.
std::optional<long long> fzCount(const rt::Json& value) {
  const auto number = fzNumber(value);
  if (!number) return number;
  return std::clamp<long long>(*number, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max());
}
std::vector<std::string> fzTexts(const rt::Json& value) {
  std::vector<std::string> out;
  if (!value.is_array()) return out;
  out.reserve(value.size());
  for (const auto& entry : value) out.push_back(rt::stringValue(entry));
  return out;
}

// SVModel's reading of "__modelDate" and "next", then the message keys into
// `item` and, when `display` is given, the display keys into it too (the
// same object). Every field is first cleared, so an absent key reads as
// unset, as a search for it would.
// `stored`, when given, is the never-changed value `dict` lies in: the
// children are then kept as its dictionaries rather than made.
void readMessageKeys(const rt::Json& dict, SVFZMsgModel& item, SVFZContentModel* display,
                     const std::shared_ptr<const rt::Json>* stored = nullptr) {
  item.SVModel::init();
  item.messageID.reset();
  item.parentID.reset();
  item.type.reset();
  item.userID.reset();
  item.time.reset();
  item.seq.reset();
  item.sendSeq.reset();
  item.content.reset();
  item.resource.reset();
  item.location.reset();
  item.schoolID.reset();
  item.schoolname.reset();
  item.replyMessageID.reset();
  item.praiseCount.reset();
  item.commentCount.reset();
  item.subMessageCount.reset();
  const rt::Json* sub = nullptr;
  if (display) {
    display->account.reset();
    display->avatar.reset();
    display->userRole.reset();
    display->sex.reset();
    display->State = 0;
    display->praiseID.reset();
    display->praiseIDs.clear();
    display->commentIDs.clear();
    display->dicModels.clear();
  }
  if (dict.is_object()) {
    for (const auto& [key, value] : dict.get_ref<const rt::Json::object_t&>()) {
      const FZKey found = fzKeyOf(key);
      switch (found) {
        case FZKey::modelDate: item.set_modelDate(value); break;
        case FZKey::next: item.set_next(value); break;
        case FZKey::messageID: item.messageID = fzText(value); break;
        case FZKey::parentID: item.parentID = fzText(value); break;
        case FZKey::type: item.type = fzNumber(value); break;
        case FZKey::userID: item.userID = fzNumber(value); break;
        case FZKey::time: item.time = fzNumber(value); break;
        case FZKey::seq: item.seq = fzText(value); break;
        case FZKey::sendSeq: item.sendSeq = fzNumber(value); break;
        case FZKey::content: item.content = fzText(value); break;
        case FZKey::resource:
          if (value.is_object()) item.resource = SVModel::makeWithDictionary<SVFZResModel>(value);
          break;
        case FZKey::location: item.location = fzText(value); break;
        case FZKey::schoolID: item.schoolID = fzText(value); break;
        case FZKey::schoolname: item.schoolname = fzText(value); break;
        case FZKey::replyMessageID: item.replyMessageID = fzText(value); break;
        case FZKey::praiseCount: item.praiseCount = fzCount(value); break;
        case FZKey::commentCount: item.commentCount = fzCount(value); break;
        case FZKey::subMessageCount: item.subMessageCount = fzText(value); break;
        case FZKey::subMessages: sub = &value; break;
        default:
          if (!display) break;
          switch (found) {
            case FZKey::account: display->account = fzText(value); break;
            case FZKey::avatar: display->avatar = fzText(value); break;
            case FZKey::userRole: display->userRole = fzText(value); break;
            case FZKey::sex: display->sex = fzText(value); break;
            case FZKey::State: display->State = rt::intValue(value); break;
            case FZKey::praiseID: display->praiseID = fzText(value); break;
            case FZKey::praiseIDs: display->praiseIDs = fzTexts(value); break;
            case FZKey::commentIDs: display->commentIDs = fzTexts(value); break;
            case FZKey::dicModels:
              // From a stored value not even the children's ids are read
              // until a reader asks for them.
              display->dicModels =
                  stored ? FriendZoneChildren::fromLoader([children = std::shared_ptr<const rt::Json>(*stored, &value)] {
                    return children;
                  })
                         : FriendZoneChildren::fromDictionary(value);
              break;
            default: break;
          }
          break;
      }
    }
  }
  if (!item.resource) item.resource = SVModel::make<SVFZResModel>();
  if (sub && sub->is_array()) {
    item.subMessages = *sub;
  } else if (!item.subMessages.is_array() || !item.subMessages.empty()) {
    // A new model's empty list is kept rather than made again.
    item.subMessages = rt::Json::array();
  }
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
  readMessageKeys(dict, *this, nullptr);
}

rt::Json SVFZMsgModel::toDictionary() const {
  rt::Json dict = dictionaryWithRoomFor(messageKeyCount(*this));
  writeMessageKeys(dict, *this);
  return dict;
}

void SVFZContentModel::initWithDictionary(const rt::Json& dict) {
  readMessageKeys(dict, *this, this);
}

std::shared_ptr<SVFZContentModel> SVFZContentModel::createWithStoredDictionary(
    const std::shared_ptr<const rt::Json>& stored, const rt::Json& dict) {
  auto model = std::make_shared<SVFZContentModel>();
  readMessageKeys(dict, *model, model.get(), &stored);
  return model;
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
  fzfields::append(dict, "dicModels", dicModels.toDictionary());
  return dict;
}
