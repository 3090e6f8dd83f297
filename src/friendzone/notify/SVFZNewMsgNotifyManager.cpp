#include "friendzone/notify/SVFZNewMsgNotifyManager.h"

#include <algorithm>
#include <chrono>

#include "foundation/cache/SVCachedModel.h"
#include "foundation/session/CurrentUser.h"
#include "friendzone/FriendZoneServices.h"
#include "friendzone/data/SVFZParseController.h"
#include "friendzone/notify/SVFDNewMsgNotify.h"

namespace {

long long noticeTime(const SVFZContentModel& notice) { return notice.time.value_or(0); }

std::string noticeUser(const SVFZContentModel& notice) {
  return notice.userID ? std::to_string(*notice.userID) : std::string();
}

// The same notice again, or an earlier praise of the same post by the same user.
bool noticeRepeats(const SVFZContentModel& kept, const SVFZContentModel& fresh) {
  if (kept.parentID != fresh.parentID) return false;
  const bool bothPraise =
      kept.type.value_or(0) == SVFZMsgModel::kPraise && fresh.type.value_or(0) == SVFZMsgModel::kPraise;
  if (bothPraise && noticeUser(kept) == noticeUser(fresh)) return true;
  return kept.messageID == fresh.messageID;
}

// A notice parsed before the relation store knew its author names the author
// by id; the name the store knows now takes its place.
void nameAuthorsShownById(const SVFZNewMsgNotifyManager::Notices& notices) {
  for (const auto& notice : notices) {
    const std::string id = noticeUser(*notice);
    if (id.empty()) continue;
    const std::string shown = notice->account.value_or("");
    if (!shown.empty() && shown != id) continue;
    const auto profile = SVFZParseController::getUserInfoByUserId(*notice->userID);
    if (profile.realName && !profile.realName->empty()) notice->account = *profile.realName;
    if (!notice->avatar && profile.avatar) notice->avatar = profile.avatar;
  }
}

}  // namespace

SVFZNewMsgNotifyManager::SVFZNewMsgNotifyManager()
    : theKey_("SVFZNewMsgNotifyManager_" + CurrentUser::currentUserId().value_or("")) {
  registerFriendZoneClasses();
  getNewestNotifyCount();
}

SVFZNewMsgNotifyManager::~SVFZNewMsgNotifyManager() {
  // Only a store read in full is written back: one never loaded would empty it.
  if (loaded_ && !cleared_) saveReadModel();
}

void SVFZNewMsgNotifyManager::getNewestNotifyCount() {
  Notices pending;
  for (const auto& dict : SVFDNewMsgNotify::getInstance()->loadModel()) {
    if (auto notice = SVFZContentModel::createWithDictionary(dict)) pending.push_back(notice);
  }
  newNotifyCount_ = static_cast<int>(pending.size());
  nameAuthorsShownById(pending);
  if (pending.empty()) {
    newestModels_.reset();
    return;
  }
  std::stable_sort(pending.begin(), pending.end(),
                   [](const auto& a, const auto& b) { return noticeTime(*a) > noticeTime(*b); });
  newestModels_ = std::make_shared<Notices>(std::move(pending));
}

SVFZNewMsgNotifyManager::Notices SVFZNewMsgNotifyManager::readStored() const {
  Notices stored;
  if (!CurrentUser::currentUserId()) return stored;
  // The store an earlier list wrote may still be on the cache's queue, and a
  // list opened again at once must not read the older one.
  (void)SVCachedModel::SObject()->waitForFileWork(std::chrono::seconds(1));
  auto list = std::dynamic_pointer_cast<SVFZContentModels>(SVCachedModel::SObject()->modelCacheForKey(theKey_));
  if (!list) return stored;
  for (const auto& item : *list) {
    if (auto notice = std::dynamic_pointer_cast<SVFZContentModel>(item)) stored.push_back(notice);
  }
  nameAuthorsShownById(stored);
  return stored;
}

bool SVFZNewMsgNotifyManager::load() {
  readModels_ = readStored();
  loaded_ = true;
  if (newestModels_) {
    std::erase_if(readModels_, [this](const auto& kept) {
      return std::any_of(newestModels_->begin(), newestModels_->end(),
                         [&](const auto& fresh) { return noticeRepeats(*kept, *fresh); });
    });
    // The batch goes in oldest first, so the store stays in order of reading.
    readModels_.insert(readModels_.end(), newestModels_->rbegin(), newestModels_->rend());
    // The store is bounded: what was taken over longest ago goes first.
    if (readModels_.size() > kReadLimit) {
      readModels_.erase(readModels_.begin(),
                        readModels_.begin() + static_cast<std::ptrdiff_t>(readModels_.size() - kReadLimit));
    }
    store(readModels_);
  }
  SVFDNewMsgNotify::getInstance()->removeModel();
  const std::size_t newest = newestModels_ ? newestModels_->size() : 0;
  return readModels_.size() > newest;
}

SVFZNewMsgNotifyManager::Notices SVFZNewMsgNotifyManager::getMoreEarlierMsg(const Notices& shown) {
  Notices page = shown;
  const long total = static_cast<long>(readModels_.size());
  const long from = total - static_cast<long>(shown.size()) - 1;
  const long to = std::max(0L, total - static_cast<long>(shown.size()) - static_cast<long>(kPageLength));
  for (long i = from; i >= to; --i) page.push_back(readModels_[static_cast<std::size_t>(i)]);
  newestModels_.reset();
  return page;
}

void SVFZNewMsgNotifyManager::removeAllCache() {
  if (CurrentUser::currentUserId()) {
    // A store still queued would land after the delete and bring the notices back.
    (void)SVCachedModel::SObject()->waitForFileWork(std::chrono::seconds(1));
    SVCachedModel::SObject()->setModelCache(nullptr, theKey_);
  }
  readModels_.clear();
  newestModels_.reset();
  cleared_ = true;
}

void SVFZNewMsgNotifyManager::saveReadModel() {
  std::stable_sort(readModels_.begin(), readModels_.end(),
                   [](const auto& a, const auto& b) { return noticeTime(*a) < noticeTime(*b); });
  store(readModels_);
}

void SVFZNewMsgNotifyManager::store(const Notices& notices) const {
  if (!CurrentUser::currentUserId()) return;
  auto list = std::make_shared<SVFZContentModels>();
  list->init();
  for (const auto& notice : notices) list->addObject(notice);
  SVCachedModel::SObject()->setModelCache(list, theKey_);
}
