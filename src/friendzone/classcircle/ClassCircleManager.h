#pragma once

// friendzone::ClassCircleManager: the signed-in user's class circle, a
// UserSession component (made on first use, ended with the session). One
// call per intent: a page of a feed (the class circle or one user's posts),
// the hot topics, the posts of a topic, a page of a post's comments; like,
// comment, forward, delete and publish. Each call sends one request through
// a client of its own that the manager keeps until the reply, and reports
// exactly once, on the queue it was called on, with a Result; a call made
// without network reports its failure too, so no screen keeps loading.
//
// The shared post models change only after the server's success: a like
// flips "IsLike" and moves "Like" by one, a comment raises "mCount". A
// published post is announced as "SVCZRequestFinishNotification" (object:
// the post; user info {"u_type": 502}); a forward, once the server stored
// it, as kForwardedNotification (user info {"Id": the forwarded post's id}),
// on which the lists raise that post's "Count".
//
// What it keeps for the user: the class circle's list and the hot topics in
// the model cache (keys "SVCZMainViewController_<id>" and
// "SVHTMainViewController_<id>"), and "svcz_max_time", the newest refreshed
// post's time plus one, read by the new-item poll.
//
// Main queue only. Its end cancels the requests still out and drops their
// reports.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "foundation/session/UserSession.h"
#include "request/core/HeldCalls.h"
#include "friendzone/classcircle/SVCZCommentModel.h"
#include "friendzone/classcircle/SVCZTalkModel.h"
#include "friendzone/classcircle/SVCZTalkModels.h"
#include "friendzone/classcircle/SVCZTopicModels.h"

namespace friendzone {

class ClassCircleManager {
 public:
  struct Result {
    bool ok = false;
    std::string error;
    long errorCode = 0;
    std::shared_ptr<SVCZTalkModels> posts;
    std::shared_ptr<SVCZTalkModel> post;  // a published post, a new comment
    std::shared_ptr<SVCZTopicModels> topics;
    std::vector<std::shared_ptr<SVCZTalkModel>> comments;  // a page, in the reply's order
  };
  using Completion = std::function<void(const Result&)>;

  static constexpr const char* kFinishNotification = "SVCZRequestFinishNotification";
  static constexpr const char* kForwardedNotification = "ClassCircleForwarded";
  static constexpr const char* kMaxTimeKey = "svcz_max_time";
  static constexpr const char* kClassFeed = "class";
  static constexpr const char* kUserFeed = "user";
  static constexpr int kCommentPage = 10;
  static constexpr std::size_t kCachedLimit = 50;

  explicit ClassCircleManager(UserSession& session);
  ~ClassCircleManager();
  ClassCircleManager(const ClassCircleManager&) = delete;
  ClassCircleManager& operator=(const ClassCircleManager&) = delete;

  // The signed-in user's manager, or null.
  static ClassCircleManager* current();
  const std::string& userId() const { return userId_; }

  // A page of a feed ("class", or "user" with the user): the newest without
  // a time, else the posts older than it. A refresh that brings posts sets
  // "svcz_max_time".
  void loadPosts(const std::string& type, const std::optional<long long>& user,
                 const std::optional<std::string>& olderThan, Completion done);
  void loadTopics(Completion done);
  // The posts of a topic, by its id or else by its name.
  void loadTopicPosts(const std::optional<long long>& tid, const std::string& name,
                      const std::optional<std::string>& olderThan, Completion done);
  // A page (from 1) of ten comments of the post.
  void loadComments(const std::shared_ptr<SVCZTalkModel>& post, int page, Completion done);
  void like(const std::shared_ptr<SVCZTalkModel>& post, Completion done);
  void comment(const std::shared_ptr<SVCZTalkModel>& post, const std::string& text, Completion done);
  void deletePost(const std::shared_ptr<SVCZTalkModel>& post, Completion done);
  // Forwards the post with the (escaped) text.
  void forward(const std::shared_ptr<SVCZTalkModel>& post, const std::string& text, Completion done);
  // Publishes the (escaped) text with the uploaded pictures' addresses, or
  // with a voice note's address.
  void publish(const std::string& text, const std::vector<std::string>& pictureURLs, Completion done);
  void publishAudio(const std::string& text, const std::string& audioURL, Completion done);

  // The class circle's cached list (null when none); keeps a list, when it
  // holds at most 50 posts or `always`.
  std::shared_ptr<SVCZTalkModels> cachedClassCircle() const;
  void keepClassCircle(const std::shared_ptr<SVCZTalkModels>& posts, bool always);
  std::shared_ptr<SVCZTopicModels> cachedTopics() const;

 private:
  class Call;
  using OnSuccess = std::function<void(Result&, const std::shared_ptr<ModelObject>& reply)>;

  std::shared_ptr<Call> newCall(Completion done, OnSuccess onSuccess = nullptr);
  std::string classCircleKey() const;
  std::string topicsKey() const;

  std::string userId_;
  HeldCalls calls_;  // the calls in flight
};

}  // namespace friendzone
