/*
 * Collects pushed notices in memory for each user and mirrors them in that user's table. A push
 * runs from receivedNotify, which parses it, to appendModel, which files and writes it, to
 * postNotification, which announces the new count. The state is reached through current, which
 * fills a user's entry on first use and merges in what was held while nobody was signed in.
 * current and adoptHeld expect the caller to hold the mutex; postNotification takes it itself, so
 * it is called only after the lock is released.
 */
#include "friendzone/notify/SVFDNewMsgNotify.h"

#include <algorithm>

#include "foundation/cache/SVCachedModel.h"
#include "foundation/model/friendzone/SVFZContentModel.h"
#include "foundation/session/CurrentUser.h"
#include "foundation/support/SharedInstance.h"
#include "friendzone/FriendZoneServices.h"
#include "friendzone/data/SVFZParseController.h"
#include "platform/runtime/dispatch/RunLoop.h"
#include "platform/runtime/events/NotificationCenter.h"
#include "platform/runtime/values/JsonValue.h"

namespace {

constexpr int kPraise = 3;

std::string field(const rt::Json& notice, const char* key) { return rt::stringValue(rt::valueForKey(notice, key)); }

bool isPraise(const rt::Json& notice) { return rt::intValue(rt::valueForKey(notice, "type")) == kPraise; }

// Two texts as one key that no other pair gives.
std::string pairKey(const std::string& a, const std::string& b) { return std::to_string(a.size()) + ':' + a + b; }

// The same notice again: same post, same message.
std::string noticeKey(const rt::Json& notice) {
  // The length in front keeps the pairs apart: "12" with "3" gives "2:123", while "1" with "23"
  // gives "1:123".
  return pairKey(field(notice, "parentID"), field(notice, "messageID"));
}

// The same user praising the same post again.
std::string praiserKey(const rt::Json& notice) { return pairKey(field(notice, "parentID"), field(notice, "userID")); }

// The avatar of the first pending notice that has one.
std::optional<std::string> firstAvatar(const rt::Json& pending) {
  for (const auto& notice : pending) {
    if (std::string avatar = field(notice, "avatar"); !avatar.empty()) return avatar;
  }
  return std::nullopt;
}

}  // namespace

// Changes memory only; writing the table is left to the caller. pending and seqs grow together, so
// an index means the same notice in both, and seq must be above those already there to keep seqs
// sorted. Both keys are built before the notice is moved away.
void SVFDNewMsgNotify::UserNotices::add(int64_t seq, rt::Json notice) {
  byNotice[noticeKey(notice)].insert(seq);
  if (isPraise(notice)) byPraiser[praiserKey(notice)].insert(seq);
  pending.push_back(std::move(notice));
  seqs.push_back(seq);
  // Rows loaded as 3 and 7 leave this at 8, so gaps are not filled and order of arrival stays
  // order of number.
  if (seq >= nextSeq) nextSeq = seq + 1;
}

bool SVFDNewMsgNotify::UserNotices::addAll(std::vector<rt::Json> notices) {
  std::vector<PendingNoticeTable::Row> rows;
  for (auto& notice : notices) {
    // The row takes its copy and its number first, because add then moves the notice away and
    // advances nextSeq.
    rows.push_back({nextSeq, notice});
    add(nextSeq, std::move(notice));
  }
  if (rows.empty()) return false;
  if (table) (void)table->apply(std::nullopt, rows);
  return true;
}

// The sets are ordered, so begin is the oldest entry under a key. If the same message is pending
// as 5 and an earlier praise by that user as 2, the answer is 2.
std::optional<int64_t> SVFDNewMsgNotify::UserNotices::repeatedBy(const rt::Json& fresh) const {
  std::optional<int64_t> first;
  if (auto it = byNotice.find(noticeKey(fresh)); it != byNotice.end() && !it->second.empty()) {
    first = *it->second.begin();
  }
  if (isPraise(fresh)) {
    if (auto it = byPraiser.find(praiserKey(fresh)); it != byPraiser.end() && !it->second.empty()) {
      if (!first || *it->second.begin() < *first) first = *it->second.begin();
    }
  }
  return first;
}

void SVFDNewMsgNotify::UserNotices::erase(int64_t seq) {
  // The binary search relies on seqs being ascending; a number that is not pending changes
  // nothing.
  const auto at = std::lower_bound(seqs.begin(), seqs.end(), seq);
  if (at == seqs.end() || *at != seq) return;
  const auto index = static_cast<std::size_t>(at - seqs.begin());
  // This refers into pending, so the index entries, whose keys are built from it, have to go
  // before the notice itself is erased.
  const rt::Json& notice = pending[index];
  auto unindex = [seq](auto& byKey, const std::string& key) {
    auto it = byKey.find(key);
    if (it == byKey.end()) return;
    it->second.erase(seq);
    if (it->second.empty()) byKey.erase(it);
  };
  unindex(byNotice, noticeKey(notice));
  if (isPraise(notice)) unindex(byPraiser, praiserKey(notice));
  pending.erase(pending.begin() + static_cast<std::ptrdiff_t>(index));
  seqs.erase(at);
}

// nextSeq is left alone, so later arrivals go on from the old numbers. The table, count and avatar
// are the caller's to reset.
void SVFDNewMsgNotify::UserNotices::clear() {
  pending = rt::Json::array();
  seqs.clear();
  byNotice.clear();
  byPraiser.clear();
}

std::shared_ptr<SVFDNewMsgNotify> SVFDNewMsgNotify::getInstance() {
  auto instance = SharedInstance<SVFDNewMsgNotify>::get();
  instance->bindCurrentUser();
  return instance;
}

// With nobody signed in the key is the bare prefix, which names the entry where notices are held
// for the next user.
std::string SVFDNewMsgNotify::currentKey() { return currentKeyFor(CurrentUser::currentUserId().value_or("")); }

std::string SVFDNewMsgNotify::currentKeyFor(const std::string& userId) { return "SVFDNewMsgNotify_" + userId; }

// The reference stays good while other users are added or removed, since map nodes do not move; it
// must not be used once the mutex is released.
SVFDNewMsgNotify::UserNotices& SVFDNewMsgNotify::current(bool* fresh) {
  const std::string key = currentKey();
  auto it = users_.find(key);
  if (it != users_.end()) {
    if (adoptHeld(it->second) && fresh) *fresh = true;
    return it->second;
  }
  UserNotices notices;
  if (const auto userId = CurrentUser::currentUserId()) {
    notices.table = PendingNoticeTable::openForUser(*userId);
    if (notices.table) {
      // Stored rows go in through add with their own numbers, so they are not written to the table
      // again.
      for (auto& row : notices.table->load()) notices.add(row.seq, std::move(row.notice));
    }
    registerFriendZoneClasses();
    auto cache = SVCachedModel::SObject();
    if (auto stored = std::dynamic_pointer_cast<SVFZContentModels>(cache->modelCacheForKey(key))) {
      // A list kept whole in the model cache by an earlier version moves to the table once.
      if (notices.pending.empty()) {
        std::vector<rt::Json> kept;
        for (auto notice : stored->toArray()) {
          notice.erase("__className");
          kept.push_back(std::move(notice));
        }
        notices.addAll(std::move(kept));
      }
      cache->setModelCache(nullptr, key);
    }
  }
  notices.unReadCount = static_cast<int>(notices.pending.size());
  notices.avatarNew = firstAvatar(notices.pending);
  if (fresh) *fresh = true;
  UserNotices& made = users_.emplace(key, std::move(notices)).first->second;
  adoptHeld(made);
  return made;
}

bool SVFDNewMsgNotify::adoptHeld(UserNotices& user) {
  // With nobody signed in, `user` is the held entry itself, and going on would erase it under the
  // caller.
  if (!CurrentUser::currentUserId()) return false;
  auto held = users_.find(currentKeyFor(""));
  if (held == users_.end()) return false;
  // Notices that came while nobody was signed in (a login fetches its
  // offline page before the profile starts the user's session) belong to the
  // user whose session follows: filed now, not lost.
  std::vector<rt::Json> notices(held->second.pending.begin(), held->second.pending.end());
  users_.erase(held);
  // Held notices get new numbers behind the user's own: with 1 to 4 pending and nextSeq 5, two
  // held ones become 5 and 6, and the count 6.
  if (!user.addAll(std::move(notices))) return false;
  user.unReadCount = static_cast<int>(user.pending.size());
  if (!user.avatarNew) user.avatarNew = firstAvatar(user.pending);
  return true;
}

void SVFDNewMsgNotify::bindCurrentUser() {
  bool fresh = false;
  int count = 0;
  std::optional<std::string> avatar;
  {
    std::lock_guard lock(mutex_);
    UserNotices& notices = current(&fresh);
    count = notices.unReadCount;
    avatar = notices.avatarNew;
  }
  // A user's first use announces their count, 0 too: the tab bar outlives a
  // sign-out and would keep the previous user's count.
  if (fresh) postNotification(count, avatar);
}

void SVFDNewMsgNotify::receivedNotify(const std::string& text) {
  auto parsed = rt::parseJson(text);
  if (!parsed || !parsed->is_array() || parsed->empty()) return;
  SVFZContentModels items;
  items.init();
  for (const auto& element : *parsed) {
    if (element.is_object()) items.addValueWithDictionary(element);
  }
  if (items.count() == 0) return;
  auto display = SVFZParseController::parseNewMsgNotify(items);
  rt::Json notices = display->toArray();
  for (auto& notice : notices) notice.erase("__className");
  appendModel(notices);
}

void SVFDNewMsgNotify::appendModel(const rt::Json& notices) {
  int count = 0;
  std::optional<std::string> avatar;
  {
    std::lock_guard lock(mutex_);
    UserNotices& user = current();
    if (!notices.empty()) {
      const std::string first = field(notices.front(), "avatar");
      if (!first.empty()) user.avatarNew = first;
    }
    // Only the first new notice is compared, and at most one entry replaced.
    std::optional<int64_t> dropped;
    // The lookup has to come before the adds, or the first new notice would find itself.
    if (!user.pending.empty() && !notices.empty()) dropped = user.repeatedBy(notices.front());
    if (dropped) user.erase(*dropped);
    std::vector<PendingNoticeTable::Row> rows;
    rows.reserve(notices.size());
    for (const auto& notice : notices) {
      rows.push_back({user.nextSeq, notice});
      user.add(user.nextSeq, notice);
    }
    // One transaction covers the replaced entry and its successors, so a stop in between cannot
    // leave the old one deleted and the new ones missing.
    if (user.table) (void)user.table->apply(dropped, rows);
    user.unReadCount = static_cast<int>(user.pending.size());
    if (!user.avatarNew && !user.pending.empty()) {
      const std::string oldest = field(user.pending.front(), "avatar");
      if (!oldest.empty()) user.avatarNew = oldest;
    }
    count = user.unReadCount;
    avatar = user.avatarNew;
  }
  postNotification(count, avatar);
}

void SVFDNewMsgNotify::postNotification(int count, const std::optional<std::string>& avatar) {
  rt::NotificationCenter::defaultCenter().postNotificationName(kNewCommentNotification, nullptr, count);
  MsgNotifyBlock block;
  {
    std::lock_guard lock(mutex_);
    // The block is copied under the lock and called without it, so it may call back into the
    // store. A call already queued keeps the block it was made with.
    block = fzMsgNotify_;
  }
  // The avatar is left out when unknown, so the block gets [3] or [3, avatar] and has to check the
  // length.
  rt::Json values = rt::Json::array({count});
  if (avatar) values.push_back(*avatar);
  if (block) rt::mainQueue()->async([block, values] { block(values); });
}

rt::Json SVFDNewMsgNotify::loadModel() {
  std::lock_guard lock(mutex_);
  return current().pending;
}

void SVFDNewMsgNotify::removeModel() {
  std::optional<std::string> avatar;
  {
    std::lock_guard lock(mutex_);
    UserNotices& user = current();
    user.clear();
    if (user.table) (void)user.table->clear();
    user.unReadCount = 0;
    // The avatar outlives the notices, so the announcement of 0 can still carry the last one.
    avatar = user.avatarNew;
  }
  postNotification(0, avatar);
}

int SVFDNewMsgNotify::unReadCount() {
  std::lock_guard lock(mutex_);
  return current().unReadCount;
}

// Sets the number alone, without announcing it or touching the notices. The next push counts
// afresh: set to 0 with 4 pending, one new notice that repeats none makes it 5.
void SVFDNewMsgNotify::setUnReadCount(int count) {
  std::lock_guard lock(mutex_);
  current().unReadCount = count;
}

std::optional<std::string> SVFDNewMsgNotify::avatarNew() {
  std::lock_guard lock(mutex_);
  return current().avatarNew;
}

void SVFDNewMsgNotify::setFzMsgNotify(MsgNotifyBlock block) {
  std::lock_guard lock(mutex_);
  fzMsgNotify_ = std::move(block);
}
