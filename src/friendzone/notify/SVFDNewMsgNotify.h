#pragma once

// SVFDNewMsgNotify: the store of pushed friend-zone notices (comments on and
// praises of the user's posts). receivedNotify takes the JSON text of one push
// (white space stripped first, also inside values), keeps its notices after
// the pending ones of the signed-in user (a repeated notice, or the same user
// praising the same post again, replaces the pending entry), and announces the
// pending count with "newcomment_msg_notify" (the count as its user info) and
// through the installed fzMsgNotify block, called later on the main queue
// with [count, avatarNew].
//
// The pending notices are kept in memory per user id, as the dictionaries the
// push carried. One per process (getInstance), dropped by a singleton reset.
// Thread-safe (a mutex guards the state). A push that is not a non-empty JSON
// array is dropped without a report.

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "platform/runtime/core/Json.h"

class SVFDNewMsgNotify {
 public:
  static constexpr const char* kNewCommentNotification = "newcomment_msg_notify";
  using MsgNotifyBlock = std::function<void(const rt::Json& countAndAvatar)>;

  static std::shared_ptr<SVFDNewMsgNotify> getInstance();

  void receivedNotify(const std::string& text);

  // The pending notices of the signed-in user (an array).
  rt::Json loadModel() const;
  void removeModel();
  int unReadCount() const;
  void setUnReadCount(int count);
  std::optional<std::string> avatarNew() const;
  void setFzMsgNotify(MsgNotifyBlock block);

 private:
  void appendModel(const rt::Json& notices);
  void postNotification(int count);
  static std::string currentKey();

  mutable std::mutex mutex_;  // guards the fields below
  std::map<std::string, rt::Json> pending_;  // by "SVFDNewMsgNotify_<uid>"
  int unReadCount_ = 0;
  std::optional<std::string> avatarNew_;
  MsgNotifyBlock fzMsgNotify_;
};
