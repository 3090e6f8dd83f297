/*
 * Turns the models in request replies, and posts still being sent, into display models. parseInfo
 * picks a parse by request type; the parses copy message models into display models, fill in the
 * author through getUserInfoByUserId, and file comments and praises under a holder by message id.
 * The friend lookup, the praise memory and a small cache of author profiles are process-wide state
 * under one mutex, and both callbacks are copied out and run unlocked. For a praise or comment
 * just sent, the request's own models, packed by makeUserInfo, supply what is not taken from the
 * reply.
 */
#include "friendzone/data/SVFZParseController.h"

#include <algorithm>
#include <list>
#include <map>
#include <mutex>
#include <typeinfo>
#include <unordered_map>
#include <unordered_set>

#include "foundation/model/profile/SVModelUserInfo.h"
#include "foundation/session/CurrentUser.h"
#include "foundation/session/UserSession.h"
#include "friendzone/data/SVFZImageUploadModel.h"
#include "friendzone/data/SVFZReplyModels.h"
#include "friendzone/data/SVFZRequestHandle.h"
#include "friendzone/data/SVFZSendMsgModel.h"
#include "platform/runtime/storage/Files.h"
#include "platform/runtime/values/JsonValue.h"
#include "platform/ui/graphics/Image.h"

namespace {

// The cache is a list searched from the front, so a lookup costs at most this many comparisons.
constexpr std::size_t kUserCacheLimit = 20;

// The mutex is not recursive: code holding it must not call a function here that locks it again,
// nor run either callback.
struct ParserState {
  std::mutex mutex;  // guards everything below (the parser may be reached from tests off the main thread)
  SVFZParseController::FriendLookup friends;
  SVFZParseController::PraiseMemory praises;
  std::list<std::pair<long long, friendzone::AuthorProfile>> cache;  // most recent first
};

// Built on first use, which C++ makes thread-safe for a local static, so callers need no set-up
// step.
ParserState& state() {
  static ParserState s;
  return s;
}

// An absent field and a JSON null both give nothing, so a null is never turned into text and taken
// for a name or avatar.
std::optional<std::string> textOf(const SVField& field) {
  if (!field || field->is_null()) return std::nullopt;
  return rt::stringValue(*field);
}

// An item without a time counts as 0 and so sorts as the oldest.
long long timeOf(const SVFZMsgModel& item) { return item.time.value_or(0); }

// The sort is stable, so items of equal time keep the order they had in the reply. Only the
// pointers move; maps that hold the same objects stay right.
template <typename T>
void stableSortByTime(std::vector<std::shared_ptr<T>>& items, bool newestFirst) {
  std::stable_sort(items.begin(), items.end(), [newestFirst](const auto& a, const auto& b) {
    return newestFirst ? timeOf(*a) > timeOf(*b) : timeOf(*a) < timeOf(*b);
  });
}

// The authors met while one reply is parsed: each is looked up once per reply,
// however many of its items they wrote (the shared cache keeps only a few).
class AuthorMemo {
 public:
  // The profile is kept here even when it came back empty, so an unknown author is also asked for
  // once per reply. The reference stays valid while more authors are added, since unordered_map
  // does not move its elements on a rehash.
  const friendzone::AuthorProfile& profileOf(long long userId) {
    auto it = profiles_.find(userId);
    if (it == profiles_.end()) it = profiles_.emplace(userId, SVFZParseController::getUserInfoByUserId(userId)).first;
    return it->second;
  }

 private:
  std::unordered_map<long long, friendzone::AuthorProfile> profiles_;
};

// The display model's own attachment: the display model may change it
// without touching the message model it came from. An empty one skips the
// dictionary round trip.
std::shared_ptr<SVFZResModel> copyOf(const std::shared_ptr<SVFZResModel>& resource) {
  // A null resource counts as empty too, so the caller gets a fresh attachment instead of null. A
  // new field on the attachment has to be tested here as well, or a resource with only that field
  // set would lose it.
  const bool plain = !resource || (resource->type == 0 && (!resource->urlList || resource->urlList->count() == 0) &&
                                   !resource->playTime && !resource->size && !resource->titile &&
                                   !resource->_modelDate());
  if (plain) return SVModel::make<SVFZResModel>();
  return SVModel::makeWithDictionary<SVFZResModel>(resource->toDictionary());
}

// The display model holding every field of the item, made without going
// through its dictionary when the item is a plain message model; a display
// model (carrying children) goes through its dictionary so that it keeps them.
std::shared_ptr<SVFZContentModel> displayOf(const SVFZMsgModel& item) {
  // typeid compares the exact dynamic type, so every subclass takes the dictionary way, not only
  // the display model. The assignment below copies just the SVFZMsgModel part and would drop what
  // a subclass adds.
  if (typeid(item) != typeid(SVFZMsgModel)) return SVFZContentModel::createWithDictionary(item.toDictionary());
  auto display = std::make_shared<SVFZContentModel>();
  // This copies the item's whole base part, its shared resource pointer included. The lines after
  // it give the display model its own class name and attachment again, so they must stay below the
  // assignment.
  static_cast<SVFZMsgModel&>(*display) = item;
  display->set_className(display->className());
  display->setClassMdel(nullptr);
  if (!display->_next()) display->set_next(rt::Json("0"));
  display->resource = copyOf(item.resource);
  return display;
}

// The account shown is the real name, or the user id in digits when the name is missing or empty:
// user 42 without a name shows as "42", an item without an author as "0".
std::shared_ptr<SVFZContentModel> withAuthor(const SVFZMsgModel& item, const friendzone::AuthorProfile& profile) {
  auto display = displayOf(item);
  display->replyAuthorID = item.replyAuthorID;
  const long long author = item.userID.value_or(0);
  display->account = profile.realName && !profile.realName->empty() ? *profile.realName : std::to_string(author);
  // An item that names its author's avatar (a pushed notice) keeps it when the profile has none.
  if (profile.avatar) display->avatar = profile.avatar;
  // As with the avatar, a role already on the item stays when the profile has none.
  if (profile.userRole) display->userRole = profile.userRole;
  return display;
}

// Used for whole lists; a single item goes through getUserInfo and the shared cache alone.
std::shared_ptr<SVFZContentModel> withAuthor(const SVFZMsgModel& item, AuthorMemo& authors) {
  return withAuthor(item, authors.profileOf(item.userID.value_or(0)));
}

// The children's display models of each post of a page, put into the posts
// once all are known, each post's list made with room for all of them first.
class ChildModels {
 public:
  // Posts are keyed by address, so the caller must keep each one alive until putInPlace has run.
  void add(SVFZContentModel& post, const std::string& id, std::shared_ptr<SVFZContentModel> child) {
    byPost_[&post].emplace_back(id, std::move(child));
  }
  // Children go in in the order they were added. The id set starts with the children the post
  // already has, so only an id new to the post is appended: with ids a, b, a the second a takes
  // the place of the first, giving a, b.
  void putInPlace() {
    for (auto& [post, entries] : byPost_) {
      FriendZoneChildren& children = post->dicModels;
      std::unordered_set<std::string> ids;
      for (const auto& entry : children) ids.insert(entry.first);
      children.reserve(children.size() + entries.size());
      for (auto& [id, child] : entries) {
        if (ids.insert(id).second) {
          children.append(id, std::move(child));
        } else {
          children.put(id, std::move(child));  // a repeated id replaces the earlier child in its place
        }
      }
    }
    // Drops the raw post pointers, so nothing is held past this call and a second call adds
    // nothing.
    byPost_.clear();
  }

 private:
  std::unordered_map<SVFZContentModel*, std::vector<FriendZoneChildren::Entry>> byPost_;
};

// Keeps the order and shares the objects with the list. Null entries and objects that are no
// message model are left out, so the parses can dereference each item untested.
std::vector<std::shared_ptr<SVFZMsgModel>> itemsOf(const SVModels& list) {
  std::vector<std::shared_ptr<SVFZMsgModel>> items;
  for (const auto& object : list) {
    if (auto item = std::dynamic_pointer_cast<SVFZMsgModel>(object)) items.push_back(item);
  }
  return items;
}

}  // namespace

// Cached profiles came from the former lookup, so they are dropped under the same lock that
// installs the new one.
void SVFZParseController::setFriendLookup(FriendLookup lookup) {
  std::lock_guard lock(state().mutex);
  state().friends = std::move(lookup);
  state().cache.clear();
}

// Nothing to clear here: parseParise reads the callback anew on each page. An empty one turns that
// step off.
void SVFZParseController::setPraiseMemory(PraiseMemory memory) {
  std::lock_guard lock(state().mutex);
  state().praises = std::move(memory);
}

// A null model leaves no entry at all. parsePraiseInfo and parseComment read the models back under
// these same keys.
rt::Json SVFZParseController::makeUserInfo(int type, const rt::Json& reqParentModel, const rt::Json& reqModel,
                                           const rt::Json& resModel) {
  rt::Json info = {{kType, type}};
  if (!reqParentModel.is_null()) info[kReqParentModel] = reqParentModel;
  if (!reqModel.is_null()) info[kReqModel] = reqModel;
  if (!resModel.is_null()) info[kResModel] = resModel;
  return info;
}

// Gives 0 when nobody is signed in; getUserInfoByUserId never takes 0 for the user's own id.
long long SVFZParseController::currentUserId() {
  return rt::longLongValue(rt::Json(CurrentUser::currentUserId().value_or("0")));
}

// Works in three steps: search the cache under the lock, resolve the profile without it, then lock
// again to store the result. The signed-in user comes from the session, everyone else from the
// friend lookup.
friendzone::AuthorProfile SVFZParseController::getUserInfoByUserId(long long userId) {
  auto& s = state();
  {
    std::lock_guard lock(s.mutex);
    for (auto it = s.cache.begin(); it != s.cache.end(); ++it) {
      if (it->first != userId) continue;
      // splice relinks the list node without copying it, so the iterator still points at the entry
      // when it is returned. Moving hits to the front is what makes the back the least recently
      // used.
      s.cache.splice(s.cache.begin(), s.cache, it);
      return it->second;
    }
  }
  friendzone::AuthorProfile profile;
  if (userId != 0 && userId == currentUserId()) {
    if (auto own = UserSession::currentProfile()) {
      profile.realName = textOf(own->realName);
      profile.avatar = textOf(own->avatar);
      profile.userRole = textOf(own->userRole);
    }
  } else {
    FriendLookup lookup;
    {
      std::lock_guard lock(s.mutex);
      // The lookup is copied under the lock and called after it is released; it may then call back
      // into the parser without a deadlock, and a slow one holds up no other thread.
      lookup = s.friends;
    }
    std::optional<friendzone::AuthorProfile> found;
    if (lookup) found = lookup(userId);
    // An author the relation store does not know yet is asked for again: the
    // store may learn the name later (its lists are fetched after sign-in).
    if (!found) return profile;
    profile = *found;
  }
  std::lock_guard lock(s.mutex);
  s.cache.emplace_front(userId, profile);
  // A 21st entry pushes out the one unused for longest.
  if (s.cache.size() > kUserCacheLimit) s.cache.pop_back();
  return profile;
}

// A cached profile is not refreshed by itself: a changed name or avatar shows only after this
// call, a new lookup, or once the entry has been pushed out.
void SVFZParseController::clearUserInfoCache() {
  std::lock_guard lock(state().mutex);
  state().cache.clear();
}

std::shared_ptr<SVFZContentModel> SVFZParseController::getUserInfo(const SVFZMsgModel& item) {
  return withAuthor(item, getUserInfoByUserId(item.userID.value_or(0)));
}

// A reply whose object is not of the type expected for the request, or whose request has no parse
// here, is returned unchanged, so callers must be ready for the raw reply. The praise and comment
// parses also write into the reply's own model.
RequestResult SVFZParseController::parseInfo(const RequestResult& reply, const rt::Json& userInfo,
                                             std::int32_t type) {
  switch (type) {
    case SVFZRequestHandle::kGetNewMsg:
    case SVFZRequestHandle::kGetOldMsg:
    case SVFZRequestHandle::kGetUserNewMsg:
    case SVFZRequestHandle::kGetUserOldMsg:
      if (auto list = reply.objectAs<SVModels>()) return RequestResult::object(parseMsgInfo(*list));
      break;
    case SVFZRequestHandle::kSendPraise:
      if (auto praise = reply.objectAs<SVFZPariseModel>()) return RequestResult::object(parsePraiseInfo(*praise, userInfo));
      break;
    case SVFZRequestHandle::kGetRespMsg:
      if (auto list = reply.objectAs<SVModels>()) return RequestResult::object(parseCommentList(*list));
      break;
    case SVFZRequestHandle::kSendComment:
      if (auto comment = reply.objectAs<SVFZCommentModel>()) {
        return RequestResult::object(parseComment(*comment, userInfo));
      }
      break;
    default:
      break;
  }
  return reply;
}

// Splits the page into posts and everything else, then files each child under the post its
// parentID names. The result holds the posts alone, newest first, with their children inside.
std::shared_ptr<SVFZContentModels> SVFZParseController::parseMsgInfo(const SVModels& list) {
  std::vector<std::shared_ptr<SVFZContentModel>> posts;
  std::vector<std::shared_ptr<SVFZMsgModel>> children;
  std::map<std::string, std::shared_ptr<SVFZContentModel>> index;
  AuthorMemo authors;
  for (const auto& item : itemsOf(list)) {
    if (item->type.value_or(0) == SVFZMsgModel::kPost) {
      auto display = withAuthor(*item, authors);
      display->State = SVFZContentModel::kStateSent;
      posts.push_back(display);
      if (item->messageID) index[*item->messageID] = display;
    } else {
      children.push_back(item);
    }
  }
  stableSortByTime(posts, true);
  // Children are sorted before they are attached, because the order of this loop becomes the order
  // of commentIDs, praiseIDs and dicModels: oldest first.
  stableSortByTime(children, false);
  const long long me = currentUserId();
  ChildModels childModels;
  for (const auto& child : children) {
    if (!child->messageID || !child->parentID || child->parentID->empty()) continue;
    auto it = index.find(*child->parentID);
    // A child whose post is not on this page is dropped.
    if (it == index.end() || !it->second->messageID) continue;
    SVFZContentModel& post = *it->second;
    childModels.add(post, *child->messageID, withAuthor(*child, authors));
    const long long kind = child->type.value_or(0);
    if (kind == SVFZMsgModel::kComment) post.commentIDs.push_back(*child->messageID);
    if (kind == SVFZMsgModel::kPraise) {
      post.praiseIDs.push_back(*child->messageID);
      if (child->userID.value_or(0) == me) post.praiseID = child->messageID;
    }
  }
  // Has to run before parseParise, which adds to the same dicModels.
  childModels.putInPlace();
  auto result = std::make_shared<SVFZContentModels>();
  result->init();
  for (const auto& post : posts) {
    // praiseCount becomes the praises beyond those listed: a total of 5 with 2 praises on the page
    // leaves 3. It is worked out before parseParise adds a remembered id to praiseIDs, which would
    // otherwise be subtracted as well.
    post->praiseCount = post->praiseCount.value_or(0) - static_cast<long long>(post->praiseIDs.size());
    result->addObject(post);
  }
  parseParise(*result);
  return result;
}

// Serves a post at two moments: without a reply it builds the row shown while sending, with one
// the sent post. The reply's model is filled in place, and before getUserInfo, since that copies
// its fields and looks up the author by userID.
std::shared_ptr<SVFZContentModel> SVFZParseController::parseSendMsgInfo(const std::shared_ptr<SVFZMsgModel>& reply,
                                                                        const SVFZSendMsgModel& sent) {
  auto item = reply ? reply : SVModel::make<SVFZMsgModel>();
  item->userID = currentUserId();
  item->schoolname = sent.schoolName;
  item->content = sent.content;
  auto display = getUserInfo(*item);
  // The send parameters count whole seconds; posts everywhere else, and the
  // rows that show them, count milliseconds.
  if (sent.time) display->time = *sent.time * 1000;
  // While sending, the row goes by the message id of the send parameters; once there is a reply,
  // the reply's own id stays.
  if (!reply) {
    display->messageID = sent.messageID;
    display->State = SVFZContentModel::kStateSending;
  } else {
    display->State = SVFZContentModel::kStateSent;
  }
  display->schoolID = sent.schoolID;
  display->type = SVFZMsgModel::kPost;
  auto attachment = SVModel::make<SVFZResModel>();
  // A missing resource type becomes 0. The branches below choose between a link, local files of an
  // unfinished upload, and uploaded addresses; an upload set without files counts as complete, so
  // it takes the last of these.
  attachment->type = static_cast<int>(sent.resourceType.value_or(0));
  if (attachment->type == SVFZResModel::kLink) {
    attachment->titile = sent.resourceTitle;
    auto link = SVModel::make<SVFZResourceModel>();
    link->url = sent.resourceUrl;
    link->setThumbnail(sent.thumbnail);
    attachment->urlList->addObject(link);
  } else if (attachment->type == SVFZResModel::kPictures && !reply && sent.upload.is_object() &&
             !SVFZImageUploadModel::createWithDictionary(sent.upload)->isComplete()) {
    // Pictures still uploading show from their local files.
    const auto set = SVFZImageUploadModel::createWithDictionary(sent.upload);
    for (const auto& name : set->localUrls) {
      auto entry = SVModel::make<SVFZResourceModel>();
      entry->url = SVFZImageUploadModel::getUrl(name);
      const std::string thumb = SVFZImageUploadModel::getThumbUrl(name);
      entry->localThumbnail = thumb;
      entry->setThumbnail(thumb);
      // The size recorded is the thumbnail's, not the full picture's. If the file cannot be read
      // or decoded, the entry is still added, without a size.
      if (auto bytes = rt::Files::readAll(thumb); bytes.ok()) {
        if (auto image = ui::Image::imageWithData(bytes.value()); image.ok()) {
          entry->width = image.value()->pixelWidth();
          entry->height = image.value()->pixelHeight();
        }
      }
      attachment->urlList->addObject(entry);
    }
  } else if (attachment->type == SVFZResModel::kVoice && sent.upload.is_object() &&
             !SVFZImageUploadModel::createWithDictionary(sent.upload)->isComplete()) {
    // A voice note still uploading plays from its recorded file, by its bare name.
    const auto set = SVFZImageUploadModel::createWithDictionary(sent.upload);
    if (!set->localUrls.empty()) {
      auto entry = SVModel::make<SVFZResourceModel>();
      entry->url = set->localUrls.front();
      attachment->urlList->addObject(entry);
    }
    attachment->playTime = sent.resourcePlayTime;
  } else if (attachment->type == SVFZResModel::kPictures || attachment->type == SVFZResModel::kVoice) {
    // Uploaded addresses joined with ","; thumbnails likewise for pictures.
    std::vector<std::string> urls;
    std::vector<std::string> thumbs;
    // Empty text gives no entries, while an empty piece is kept so that positions still match:
    // "a,b" gives a and b, "a," gives a and an empty string.
    auto split = [](const std::string& text, std::vector<std::string>& out) {
      std::size_t start = 0;
      while (start <= text.size() && !text.empty()) {
        const auto comma = text.find(',', start);
        out.push_back(text.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
        if (comma == std::string::npos) break;
        start = comma + 1;
      }
    };
    split(sent.resourceUrl.value_or(""), urls);
    split(sent.thumbnail.value_or(""), thumbs);
    for (std::size_t i = 0; i < urls.size(); ++i) {
      auto entry = SVModel::make<SVFZResourceModel>();
      entry->url = urls[i];
      // Thumbnails pair with addresses by position; with three addresses and two thumbnails the
      // third entry has none.
      if (i < thumbs.size()) entry->setThumbnail(thumbs[i]);
      attachment->urlList->addObject(entry);
      // A voice note is a single file, so only the first address is used.
      if (attachment->type == SVFZResModel::kVoice) break;
    }
    if (attachment->type == SVFZResModel::kVoice) attachment->playTime = sent.resourcePlayTime;
  }
  display->resource = attachment;
  return display;
}

// Type, user and parent are set on the reply first because getUserInfo copies them into the
// display model. Without a post id in the request, the reply keeps the parentID it came with.
std::shared_ptr<SVFZContentModel> SVFZParseController::parsePraiseInfo(SVFZMsgModel& reply, const rt::Json& userInfo) {
  reply.type = SVFZMsgModel::kPraise;
  reply.userID = currentUserId();
  const rt::Json& post = rt::valueForKey(userInfo, kReqModel);
  const rt::Json& postId = rt::valueForKey(post, "messageID");
  if (!postId.is_null()) reply.parentID = rt::stringValue(postId);
  return getUserInfo(reply);
}

// The message id comes from the reply, the text from the request. The signed-in user is set as
// author before getUserInfo, which picks the profile by that id.
std::shared_ptr<SVFZContentModel> SVFZParseController::parseComment(SVFZMsgModel& reply, const rt::Json& userInfo,
                                                                    SVFZContentModel* post) {
  reply.userID = currentUserId();
  auto comment = getUserInfo(reply);
  const rt::Json& sent = rt::valueForKey(userInfo, kReqModel);
  const rt::Json& content = rt::valueForKey(sent, "content");
  comment->content = content.is_null() ? std::nullopt : std::optional<std::string>(rt::stringValue(content));
  const std::string postId = rt::stringValue(rt::valueForKey(rt::valueForKey(userInfo, kReqParentModel), "messageID"));
  const rt::Json& answered = rt::valueForKey(rt::valueForKey(userInfo, kResModel), "messageID");
  // replyMessageID is set only for an answer to another comment. On post p1, answering comment c7
  // records c7; answering p1 itself leaves the field alone.
  if (!answered.is_null() && rt::stringValue(answered) != postId) comment->replyMessageID = rt::stringValue(answered);
  comment->parentID = postId;
  // sendTime belongs to the comment model, so it has to be read from the reply, and it overrides
  // the time copied by getUserInfo.
  if (auto* withTime = dynamic_cast<SVFZCommentModel*>(&reply); withTime && withTime->sendTime) {
    comment->time = withTime->sendTime;
  }
  comment->type = SVFZMsgModel::kComment;
  // The post gets a copy, so setting a field on the returned comment later leaves the post's child
  // as it was. Both places are updated together: an id in commentIDs has its model in dicModels.
  if (post && comment->messageID) {
    post->dicModels.put(*comment->messageID, std::make_shared<SVFZContentModel>(*comment));
    post->commentIDs.push_back(*comment->messageID);
  }
  return comment;
}

// The returned model is no post itself, only a holder for the children, kept in reply order
// without sorting. parentID is not checked: every item with a message id is taken in.
std::shared_ptr<SVFZContentModel> SVFZParseController::parseCommentList(const SVModels& list) {
  auto holder = SVFZContentModel::createWithDictionary(rt::Json::object());
  const long long me = currentUserId();
  AuthorMemo authors;
  for (const auto& item : itemsOf(list)) {
    auto child = withAuthor(*item, authors);
    if (!child->messageID) continue;
    holder->dicModels.put(*child->messageID, child);
    const long long kind = child->type.value_or(0);
    if (kind == SVFZMsgModel::kComment) holder->commentIDs.push_back(*child->messageID);
    if (kind == SVFZMsgModel::kPraise) {
      holder->praiseIDs.push_back(*child->messageID);
      if (child->userID.value_or(0) == me) holder->praiseID = child->messageID;
    }
  }
  return holder;
}

// Adds the signed-in user's praise from the praise memory to posts whose reply did not list it.
void SVFZParseController::parseParise(SVFZContentModels& posts) {
  PraiseMemory memory;
  {
    std::lock_guard lock(state().mutex);
    memory = state().praises;
  }
  if (!memory) return;
  const long long me = currentUserId();
  for (const auto& object : posts) {
    auto post = std::dynamic_pointer_cast<SVFZContentModel>(object);
    // A praise found in the reply wins; the memory is asked only when there is none, so the user's
    // praise is not added twice.
    if (!post || !post->messageID || post->praiseID) continue;
    const auto remembered = memory(*post->messageID);
    if (!remembered || remembered->empty()) continue;
    post->praiseID = remembered;
    post->praiseIDs.push_back(*remembered);
    auto praise = SVFZContentModel::createWithDictionary(rt::Json::object());
    praise->type = SVFZMsgModel::kPraise;
    praise->userID = me;
    praise->messageID = remembered;
    // praiseID, praiseIDs and dicModels now all know the same id, as they do for a praise that
    // came with the page.
    post->dicModels.put(*remembered, praise);
  }
}

// Here the nesting is turned round: the result lists the notices, newest first, and a post is put
// inside a notice about it as its child. A post that no notice names is left out of the result.
std::shared_ptr<SVFZContentModels> SVFZParseController::parseNewMsgNotify(const SVModels& list) {
  std::vector<std::shared_ptr<SVFZContentModel>> notices;
  std::vector<std::shared_ptr<SVFZContentModel>> posts;
  std::map<std::string, std::shared_ptr<SVFZContentModel>> byPost;
  AuthorMemo authors;
  for (const auto& item : itemsOf(list)) {
    auto display = withAuthor(*item, authors);
    if (display->type.value_or(0) == SVFZMsgModel::kPost) {
      posts.push_back(display);
    } else {
      notices.push_back(display);
      byPost[display->parentID.value_or("")] = display;
    }
  }
  stableSortByTime(notices, true);
  // Oldest first, so that when a post comes twice the newer one is put last and replaces the
  // other.
  stableSortByTime(posts, false);
  for (const auto& post : posts) {
    if (!post->messageID) continue;
    auto it = byPost.find(*post->messageID);
    if (it != byPost.end() && it->second->messageID) it->second->dicModels.put(*post->messageID, post);
  }
  auto result = std::make_shared<SVFZContentModels>();
  result->init();
  for (const auto& notice : notices) result->addObject(notice);
  return result;
}
