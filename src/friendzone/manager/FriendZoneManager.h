#pragma once

// friendzone::FriendZoneManager: the signed-in user's friend-zone data, a
// UserSession component (made on first use, ended with the session). One
// call per intent: load the newest or older posts of the friend zone or of
// one user, the comments and praises of posts, send a post, comment, praise,
// withdraw or delete. Each call sends its request through a client of its own
// that the manager keeps until the reply, so a reply that comes after its
// screen closed still lands; it reports once, on the queue it was called on,
// with a Result (ok, the error to show, the display models).
//
// What the manager keeps for the user: the highest post seq seen (user
// default "svfz_max_seq", read by the new-item poll) and the user's own
// praises by post (user default "SVFZGvariable_<user id>"), which keep a
// praise shown until the server lists it. Changes go out as
// "SVFZRequestFinishNotification" with the request's user info.
//
// Main queue only. The end (the session's) cancels the requests still out
// and drops their reports.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "foundation/model/friendzone/SVFZContentModel.h"
#include "foundation/session/UserSession.h"
#include "request/core/HeldCalls.h"
#include "platform/runtime/core/Json.h"

class SVFZImageUploadModel;
class SVFZSendMsgModel;

namespace friendzone {

class FriendZoneManager {
 public:
  struct Result {
    bool ok = false;
    std::string error;
    long errorCode = 0;
    std::shared_ptr<SVFZContentModels> posts;  // a page of posts
    std::shared_ptr<SVFZContentModel> item;    // the sent post, comment or praise; children of a post
  };
  using Completion = std::function<void(const Result&)>;

  static constexpr const char* kFinishNotification = "SVFZRequestFinishNotification";
  static constexpr const char* kMaxSeqKey = "svfz_max_seq";
  static constexpr int kPageLength = 10;

  explicit FriendZoneManager(UserSession& session);
  ~FriendZoneManager();
  FriendZoneManager(const FriendZoneManager&) = delete;
  FriendZoneManager& operator=(const FriendZoneManager&) = delete;

  // The signed-in user's manager, or null.
  static FriendZoneManager* current();

  void loadNewestPosts(Completion done);
  void loadOlderPosts(const std::string& belowSeq, Completion done);
  void loadUserPosts(const std::string& userId, const std::optional<std::string>& belowSendSeq, Completion done);
  // The loaded children of the posts, attached to copies of them.
  void loadChildren(const std::vector<std::shared_ptr<SVFZContentModel>>& posts, Completion done);
  // The comments and praises of one post (in `item`): the first `length`, or
  // with `lastMsgId` those after that comment or praise.
  void loadPostChildren(const std::shared_ptr<SVFZContentModel>& post, const std::optional<std::string>& lastMsgId,
                        int length, Completion done);
  void sendPost(const std::shared_ptr<SVFZSendMsgModel>& post, Completion done);
  // A comment on the post, or the answer to one of its comments.
  void comment(const std::shared_ptr<SVFZContentModel>& post, const std::string& text,
               const std::shared_ptr<SVFZContentModel>& answered, Completion done);
  void praise(const std::shared_ptr<SVFZContentModel>& post, Completion done);
  void withdrawPraise(const std::shared_ptr<SVFZContentModel>& post, Completion done);
  // Deletes a post, or a comment of the post.
  void deleteItem(const std::shared_ptr<SVFZContentModel>& post, const std::shared_ptr<SVFZContentModel>& child,
                  Completion done);

  // The remembered own praise of a post.
  std::optional<std::string> rememberedPraise(const std::string& postId) const;

  // Background sending: the post goes to the request layer's task runner
  // (SVFZBackGroundTask), which uploads its files, sends it, and keeps it
  // across restarts; the manager registers the user's stored tasks when it
  // is made. Both answer the pending post's display model (State 2; null
  // when the runner refused it) and announce it as
  // "SVFZRequestNotification".
  std::shared_ptr<SVFZContentModel> sendPostInBackground(const std::shared_ptr<SVFZSendMsgModel>& post);
  // The pictures (JPEG data) go into the user's upload folder first, with
  // their thumbnails; with none, as sendPostInBackground. The task flushes
  // them to the disk off the main queue before its first upload.
  std::shared_ptr<SVFZContentModel> sendPostWithPictures(const std::shared_ptr<SVFZSendMsgModel>& post,
                                                         const std::vector<std::string>& jpegPictures);
  // A set of pictures already in the upload folder (say the linked copy of a
  // class-circle copy's set) goes with the post as it is; the post's task
  // owns its files from now on. Null set: as sendPostInBackground.
  std::shared_ptr<SVFZContentModel> sendPostWithUploadSet(const std::shared_ptr<SVFZSendMsgModel>& post,
                                                          const std::shared_ptr<SVFZImageUploadModel>& set);
  // A recorded voice note in the user's upload folder, with its length.
  std::shared_ptr<SVFZContentModel> sendPostWithVoiceNote(const std::shared_ptr<SVFZSendMsgModel>& post,
                                                          const std::string& recordedPath, int seconds);

 private:
  class Call;

  using OnSuccess = std::function<void(Result&, const std::shared_ptr<ModelObject>& reply)>;
  std::shared_ptr<Call> newCall(Completion done, OnSuccess onSuccess = nullptr);
  void rememberPraise(const std::string& postId, const std::optional<std::string>& praiseId);
  void noteSeqs(const SVFZContentModels& posts);
  void bindPraiseMemory() const;
  void registerBackgroundSending();

  std::string userId_;
  std::string praiseKey_;
  HeldCalls calls_;  // the calls in flight
};

}  // namespace friendzone
