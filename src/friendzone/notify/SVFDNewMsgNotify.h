#pragma once

// SVFDNewMsgNotify: the store of pushed friend-zone notices (comments on and
// praises of the user's posts). receivedNotify takes the JSON text of one push
// as it came, turns its items into display models (newest first, each with
// its post when the push carried it), keeps them after the pending ones of
// the signed-in user (a repeated notice, or the same user praising the same
// post again, replaces the pending entry) and announces the user's pending
// count with "newcomment_msg_notify" (the count as its user info) and through
// the installed fzMsgNotify block, called later on the main queue with
// [count, avatarNew].
//
// Everything is kept per signed-in user: the pending notices (also in the
// user's PendingNoticeTable, written before receivedNotify returns, so they
// survive a restart or the process stopping between two pushes), the count
// and the newest author's avatar. The first use for a user (getInstance after
// a login) reads that user's pending notices (taking over, once, a list an
// earlier version kept in the model cache under "SVFDNewMsgNotify_<uid>") and
// announces their count, 0 included (the tab bar outlives a sign-out). Notices that come while nobody is signed in (the
// offline page of a login comes before the profile starts the session) are
// held and filed under the user signed in next. removeModel (the notice list has taken them) clears
// the user's notices and count and announces 0. A push costs its own notices:
// the repeated entry it replaces is found through indexes, not by a walk of
// the pending list.
//
// One per process (getInstance), dropped by a singleton reset. Thread-safe (a
// mutex guards the state). A push that is not a non-empty JSON array is
// dropped without a report.

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "friendzone/notify/PendingNoticeTable.h"
#include "platform/runtime/core/Json.h"

class SVFDNewMsgNotify {
 public:
  static constexpr const char* kNewCommentNotification = "newcomment_msg_notify";
  using MsgNotifyBlock = std::function<void(const rt::Json& countAndAvatar)>;

  // The store, bound to the user signed in now (read and announced on the
  // first call for that user).
  static std::shared_ptr<SVFDNewMsgNotify> getInstance();

  void receivedNotify(const std::string& text);

  // The pending notices of the signed-in user (an array of display dictionaries).
  rt::Json loadModel();
  void removeModel();
  int unReadCount();
  void setUnReadCount(int count);
  std::optional<std::string> avatarNew();
  void setFzMsgNotify(MsgNotifyBlock block);

  // The model-cache key of the signed-in user's pending notices.
  static std::string currentKey();
  static std::string currentKeyFor(const std::string& userId);

 private:
  struct UserNotices {
    rt::Json pending = rt::Json::array();
    std::vector<int64_t> seqs;  // the arrival number of each pending entry, ascending
    int64_t nextSeq = 1;
    // Arrival numbers by (parentID, messageID), and by (parentID, userID) for praises.
    std::unordered_map<std::string, std::set<int64_t>> byNotice;
    std::unordered_map<std::string, std::set<int64_t>> byPraiser;
    std::unique_ptr<PendingNoticeTable> table;  // none while nobody is signed in
    int unReadCount = 0;
    std::optional<std::string> avatarNew;

    void add(int64_t seq, rt::Json notice);
    // Appends the notices as new arrivals, in the table too; false when none.
    bool addAll(std::vector<rt::Json> notices);
    // The first pending entry the fresh notice repeats.
    std::optional<int64_t> repeatedBy(const rt::Json& fresh) const;
    void erase(int64_t seq);
    void clear();
  };

  // The signed-in user's notices, read from their table on first use; sets
  // `fresh` when they were read just now.
  // The signed-in user's notices (fresh: read from the store now, or given
  // the held ones below, so to be announced).
  UserNotices& current(bool* fresh = nullptr);
  // Files the notices held while nobody was signed in under `user`, the
  // user signed in now; true when there were any.
  bool adoptHeld(UserNotices& user);
  void bindCurrentUser();
  void appendModel(const rt::Json& notices);
  void postNotification(int count, const std::optional<std::string>& avatar);

  std::mutex mutex_;  // guards the fields below
  std::map<std::string, UserNotices> users_;  // by "SVFDNewMsgNotify_<uid>"
  MsgNotifyBlock fzMsgNotify_;
};
