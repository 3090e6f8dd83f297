#pragma once

// SVFZNewMsgNotifyManager: the read store of friend-zone notices, behind the
// notice list. Made when the list opens, it takes the signed-in user's pending
// notices (SVFDNewMsgNotify) as the newest ones; load() moves them into the
// read store, kept in the user's model cache under
// "SVFZNewMsgNotifyManager_<uid>", and clears the pending list. Older notices
// come out in pages of 10 (getMoreEarlierMsg), newest first. A notice whose
// author shows as an id (parsed before the relation store knew the author)
// takes the name the store knows when the list reads it.
//
// The read store keeps at most kReadLimit notices: when a batch brings it
// over, the notices taken over longest ago go first. It is stored sorted by
// time (oldest first) when the manager ends, unless it was cleared.
//
// Owned by its screen; main thread only. A stored entry of another class reads
// as an empty store.

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "foundation/model/friendzone/SVFZContentModel.h"

class SVFZNewMsgNotifyManager {
 public:
  using Notices = std::vector<std::shared_ptr<SVFZContentModel>>;
  static constexpr std::size_t kPageLength = 10;
  static constexpr std::size_t kReadLimit = 500;

  SVFZNewMsgNotifyManager();
  ~SVFZNewMsgNotifyManager();
  SVFZNewMsgNotifyManager(const SVFZNewMsgNotifyManager&) = delete;
  SVFZNewMsgNotifyManager& operator=(const SVFZNewMsgNotifyManager&) = delete;

  // Reads the pending notices, newest first, as newestModels.
  void getNewestNotifyCount();
  // Takes the pending notices over into the read store and clears the pending
  // list; true when the read store holds older notices besides them.
  bool load();
  // `shown` followed by the next (at most 10) older notices of the read store.
  Notices getMoreEarlierMsg(const Notices& shown);
  // Forgets the read store, in memory and in the cache.
  void removeAllCache();
  void saveReadModel();

  const std::string& theKey() const { return theKey_; }
  const Notices& readModels() const { return readModels_; }
  // Null once older notices have been asked for, or after a clear.
  const std::shared_ptr<Notices>& newestModels() const { return newestModels_; }
  int newNotifyCount() const { return newNotifyCount_; }

 private:
  Notices readStored() const;
  void store(const Notices& notices) const;

  std::string theKey_;
  Notices readModels_;
  std::shared_ptr<Notices> newestModels_;
  int newNotifyCount_ = 0;
  bool loaded_ = false;
  bool cleared_ = false;
};
