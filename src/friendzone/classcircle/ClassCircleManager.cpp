/*
 * Turns class-circle actions into requests and reports their outcome. A public method gets a Call
 * from newCall(), which ties together a client, the completion and an optional success step, and
 * then starts the request on that client. On a good reply the Call fills a Result, lets the
 * success step change the shared post, the cache, the stored poll time or post a notification, and
 * only then reports and ends. A failure skips the success step, so none of that state moves until
 * the server has agreed.
 */
#include "friendzone/classcircle/ClassCircleManager.h"

#include <cmath>
#include <cstdio>
#include <utility>

#include "foundation/cache/SVCachedModel.h"
#include "friendzone/classcircle/SVCZDatasController.h"
#include "friendzone/classcircle/SVCZRequestHandle.h"
#include "platform/runtime/dispatch/RunLoop.h"
#include "platform/runtime/events/NotificationCenter.h"
#include "platform/runtime/storage/UserDefaults.h"
#include "platform/runtime/values/JsonValue.h"
#include "request/core/SVHTTPRequestCon.h"
#include "request/core/HeldCall.h"
#include "request/core/SVRequestConnection.h"
#include "request/core/SVRequestControllerDelegate.h"

namespace friendzone {

// Acts as the delegate of one request and owns the client that sends it, so holding the Call keeps
// the client alive until the reply.
class ClassCircleManager::Call : public HeldCall {
 public:
  std::shared_ptr<SVCZDatasController> controller = SVCZDatasController::create();
  Completion report;
  OnSuccess onSuccess;

  void finishRequestDatas(const std::shared_ptr<SVRequestConnection>& /*request*/, const rt::Json& /*userInfo*/,
                          const RequestResult& result) override {
    Result out;
    out.ok = true;
    // The reply holds one decoded model; the field whose type fits it is filled and the others
    // stay null. A deletion or a like decodes to a plain SVModel and fills none of them.
    out.posts = result.objectAs<SVCZTalkModels>();
    out.post = result.objectAs<SVCZTalkModel>();
    out.topics = result.objectAs<SVCZTopicModels>();
    if (auto page = result.objectAs<SVCZCommentModel>()) out.comments = page->comments();
    // Runs before finish(), so what the step changes in the Result, such as the post that like()
    // puts there, reaches the completion.
    if (onSuccess) onSuccess(out, result.object());
    finish(out);
  }
  void failedRequestDatas(const std::shared_ptr<SVRequestConnection>& /*request*/, const rt::Json& /*userInfo*/,
                          const std::optional<rt::Status>& error) override {
    Result out;
    // A failure without an error object counts as having no network: it gets the fixed message and
    // code 0.
    out.error = error ? error->domain() : SVHTTPRequestCon::kNoNetworkMessage;
    out.errorCode = error ? static_cast<long>(error->code()) : 0;
    finish(out);
  }

 private:
  void finish(const Result& result) {
    if (report) report(result);
    end();
  }
  void cancel() override { silence(controller.get()); }
};

ClassCircleManager::ClassCircleManager(UserSession& session)
    : userId_(session.userId()) {}

ClassCircleManager::~ClassCircleManager() {
  // Calls must not outlast the manager, since the success step of loadTopics() captures this.
  calls_.cancelAll();
  calls_.dropReports();
}

ClassCircleManager* ClassCircleManager::current() {
  auto session = UserSession::current();
  // The session owns the manager, so the pointer holds only while that session lives; ask again
  // rather than keep it.
  return session ? &session->component<ClassCircleManager>() : nullptr;
}

std::shared_ptr<ClassCircleManager::Call> ClassCircleManager::newCall(Completion done, OnSuccess onSuccess) {
  auto call = calls_.hold(std::make_shared<Call>());
  // Report, success step and delegate must all be set before the request starts: without network
  // the failure is delivered during the start itself, and a delegate set later would miss it.
  call->report = calls_.onCaller(std::move(done));
  call->onSuccess = std::move(onSuccess);
  call->controller->setDelegate(std::static_pointer_cast<SVRequestControllerDelegate>(call));
  return call;
}

// User "42" gets "SVCZMainViewController_42", so accounts on one device don't read each other's
// lists.
std::string ClassCircleManager::classCircleKey() const { return "SVCZMainViewController_" + userId_; }
std::string ClassCircleManager::topicsKey() const { return "SVHTMainViewController_" + userId_; }

void ClassCircleManager::loadPosts(const std::string& type, const std::optional<long long>& user,
                                   const std::optional<std::string>& olderThan, Completion done) {
  const bool refresh = !olderThan;
  auto call = newCall(std::move(done), [refresh](Result& result, const auto&) {
    // An older page must not touch the stored time: its first post is older than the newest one
    // shown and would set the poll back.
    if (!refresh || !result.posts || result.posts->count() == 0) return;
    auto first = result.posts->postAt(0);
    if (!first) return;
    // The poll asks for posts after the newest one shown.
    const double newest = std::floor(std::strtod(first->createTime().c_str(), nullptr));
    char text[64];
    // A createDate of "1700000000000" is stored as "1700000000001"; "%.0f" writes it without
    // exponent or decimals. Text that is no number reads as 0 and stores "1".
    std::snprintf(text, sizeof text, "%.0f", newest + 1);
    rt::UserDefaults::standard().setObject(kMaxTimeKey, std::string(text));
  });
  call->controller->getTalkListRelatedMeTime(olderThan, type, user);
}

void ClassCircleManager::loadTopics(Completion done) {
  auto call = newCall(std::move(done), [this](Result& result, const auto&) {
    // A list of 50 topics is cached; one of 51 isn't, and the list cached earlier stays.
    if (result.topics && result.topics->count() <= kCachedLimit) {
      SVCachedModel::SObject()->setModelCache(result.topics, topicsKey());
    }
  });
  call->controller->getTopicList(2, std::nullopt);
}

void ClassCircleManager::loadTopicPosts(const std::optional<long long>& tid, const std::string& name,
                                        const std::optional<std::string>& olderThan, Completion done) {
  newCall(std::move(done))->controller->getTopicItem(tid, name, olderThan);
}

void ClassCircleManager::loadComments(const std::shared_ptr<SVCZTalkModel>& post, int page, Completion done) {
  newCall(std::move(done))->controller->getCommentList(post->postId(), page, kCommentPage, 2);
}

void ClassCircleManager::like(const std::shared_ptr<SVCZTalkModel>& post, Completion done) {
  auto call = newCall(std::move(done), [post](Result& result, const auto&) {
    // Works from the post as it stands when the reply arrives: IsLike 0 with Like 3 becomes 1 and
    // 4, IsLike 1 with Like 4 becomes 0 and 3.
    const bool liked = !post->liked();
    post->IsLike = liked ? 1 : 0;
    post->Like = post->likeCount() + (liked ? 1 : -1);
    result.post = post;
  });
  call->controller->praiseTalk(post->postId(), post->liked(), nullptr);
}

void ClassCircleManager::comment(const std::shared_ptr<SVCZTalkModel>& post, const std::string& text,
                                 Completion done) {
  auto call = newCall(std::move(done), [post](Result& result, const auto&) {
    // commentCount() is clamped to 32 bits, so adding one can't overflow the 64-bit sum.
    post->mCount = post->commentCount() + 1;
    // Without the embedded source, source() on the new comment returns null.
    if (result.post) result.post->Origint.reset();
  });
  call->controller->commentTalk(text, post->postId());
}

void ClassCircleManager::deletePost(const std::shared_ptr<SVCZTalkModel>& post, Completion done) {
  newCall(std::move(done))->controller->delTalk(post->postId(), nullptr);
}

void ClassCircleManager::forward(const std::shared_ptr<SVCZTalkModel>& post, const std::string& text,
                                 Completion done) {
  // Read once, so the request and the later notification name the same post.
  const long long id = post->postId();
  auto call = newCall(std::move(done), [id](Result&, const auto&) {
    rt::NotificationCenter::defaultCenter().postNotificationName(kForwardedNotification, nullptr, rt::Json{{"Id", id}});
  });
  call->controller->forwardTalk(text, id);
}

namespace {

void announcePublished(ClassCircleManager::Result& result) {
  if (!result.post) return;
  // Text, picture and voice posts all announce 502, whatever type their request had, so listeners
  // can't tell them apart by "u_type".
  rt::NotificationCenter::defaultCenter().postNotificationName(ClassCircleManager::kFinishNotification, result.post,
                                                               rt::Json{{"u_type", SVCZRequestHandle::kPublishText}});
}

}  // namespace

void ClassCircleManager::publish(const std::string& text, const std::vector<std::string>& pictureURLs,
                                 Completion done) {
  auto call = newCall(std::move(done), [](Result& result, const auto&) { announcePublished(result); });
  call->controller->publishTalk(text, pictureURLs);
}

void ClassCircleManager::publishAudio(const std::string& text, const std::string& audioURL, Completion done) {
  auto call = newCall(std::move(done), [](Result& result, const auto&) { announcePublished(result); });
  call->controller->publishTalkAudio(text, audioURL);
}

std::shared_ptr<SVCZTalkModels> ClassCircleManager::cachedClassCircle() const {
  // The cast gives null both for a missing entry and for one of another type.
  return std::dynamic_pointer_cast<SVCZTalkModels>(SVCachedModel::SObject()->modelCacheForKey(classCircleKey()));
}

void ClassCircleManager::keepClassCircle(const std::shared_ptr<SVCZTalkModels>& posts, bool always) {
  // `always` lifts the limit of 50 but not the null check; a list that is turned down leaves the
  // earlier entry in place.
  if (!posts || (!always && posts->count() > kCachedLimit)) return;
  SVCachedModel::SObject()->setModelCache(posts, classCircleKey());
}

std::shared_ptr<SVCZTopicModels> ClassCircleManager::cachedTopics() const {
  return std::dynamic_pointer_cast<SVCZTopicModels>(SVCachedModel::SObject()->modelCacheForKey(topicsKey()));
}

}  // namespace friendzone
