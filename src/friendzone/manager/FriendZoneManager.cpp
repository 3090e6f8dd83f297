/*
 * Runs the signed-in user's friend-zone requests and keeps the post objects on screen in step with
 * the answers. Each request gets its own Call, whose success handler first updates the post, the
 * praise memory or the highest sequence number, then announces the change where there is one to
 * tell, and only then lets the completion run. A failed request skips the handler, so local state
 * stays as it was. Posts sent in the background take another path: they are prepared here and
 * handed to the task manager, which returns the pending post to show.
 */
#include "friendzone/manager/FriendZoneManager.h"

#include <algorithm>
#include <chrono>
#include <utility>

#include "friendzone/data/SVFZBackGroundTask.h"
#include "friendzone/data/SVFZDatasController.h"
#include "friendzone/data/SVFZImageUploadModel.h"
#include "friendzone/data/SVFZParseController.h"
#include "friendzone/data/SVFZRequestHandle.h"
#include "friendzone/data/SVFZSendMsgModel.h"
#include "platform/runtime/dispatch/Clock.h"
#include "platform/runtime/dispatch/RunLoop.h"
#include "platform/runtime/events/NotificationCenter.h"
#include "platform/runtime/storage/UserDefaults.h"
#include "platform/runtime/values/JsonValue.h"
#include "request/core/HeldCall.h"
#include "request/core/SVRequestConnection.h"
#include "request/core/SVRequestControllerDelegate.h"

namespace friendzone {

// One request under way: it owns the controller that sends it and is also that controller's
// delegate. Either delegate method builds a Result and passes it to finish, so success and failure
// end the same way.
class FriendZoneManager::Call : public HeldCall {
 public:
  std::shared_ptr<SVFZDatasController> controller = SVFZDatasController::create();
  Completion report;
  OnSuccess onSuccess;

  void finishRequestDatas(const std::shared_ptr<SVRequestConnection>& /*request*/, const rt::Json& /*userInfo*/,
                          const RequestResult& result) override {
    Result out;
    out.ok = true;
    // An answer may be a page or a single item, so both forms are tried and the handlers test for
    // the one they need.
    out.posts = result.objectAs<SVFZContentModels>();
    out.item = result.objectAs<SVFZContentModel>();
    // Runs before the report and may alter the result, as sendPost does, so the completion sees
    // the final item and an updated post.
    if (onSuccess) onSuccess(out, result.object());
    finish(out);
  }
  void failedRequestDatas(const std::shared_ptr<SVRequestConnection>& /*request*/, const rt::Json& /*userInfo*/,
                          const std::optional<rt::Status>& error) override {
    Result out;
    // Without an error object the failure is put down to the network, with code 0. Otherwise the
    // error's domain carries the text to show.
    out.error = error ? error->domain() : "当前网络不可用,请检查你的网络设置。";
    out.errorCode = error ? static_cast<long>(error->code()) : 0;
    finish(out);
  }

 private:
  void finish(const Result& result) {
    // Tested because calling an empty std::function throws.
    if (report) report(result);
    end();
  }
  void cancel() override { silence(controller.get()); }
};

FriendZoneManager::FriendZoneManager(UserSession& session)
    : userId_(session.userId()), praiseKey_("SVFZGvariable_" + session.userId()) {
  // The author cache is static and outlives a manager, so names and avatars looked up in an
  // earlier session are dropped before this one loads anything.
  SVFZParseController::clearUserInfoCache();
  registerBackgroundSending();
}

FriendZoneManager::~FriendZoneManager() {
  // Some success handlers hold a plain pointer to this manager, so calls still under way must be
  // stopped before its members are gone.
  calls_.cancelAll();
  calls_.dropReports();
  rt::UserDefaults::standard().synchronize();
}

// Gives null when nobody is signed in. The manager is a component of the session, so the pointer
// is good only while that session lives and should be fetched anew for each use.
FriendZoneManager* FriendZoneManager::current() {
  auto session = UserSession::current();
  return session ? &session->component<FriendZoneManager>() : nullptr;
}

// Prepares a call but does not start it. The report, the handler and the delegate are all set
// before the caller uses the controller, so an answer cannot arrive at a half-built call.
std::shared_ptr<FriendZoneManager::Call> FriendZoneManager::newCall(Completion done, OnSuccess onSuccess) {
  auto call = calls_.hold(std::make_shared<Call>());
  call->report = calls_.onCaller(std::move(done));
  call->onSuccess = std::move(onSuccess);
  call->controller->setDelegate(std::static_pointer_cast<SVRequestControllerDelegate>(call));
  return call;
}

std::optional<std::string> FriendZoneManager::rememberedPraise(const std::string& postId) const {
  const rt::Json memory = rt::UserDefaults::standard().objectForKey(praiseKey_);
  const rt::Json& entry = rt::valueForKey(memory, postId);
  if (entry.is_null()) return std::nullopt;
  return rt::stringValue(entry);
}

void FriendZoneManager::rememberPraise(const std::string& postId, const std::optional<std::string>& praiseId) {
  auto& defaults = rt::UserDefaults::standard();
  rt::Json memory = defaults.objectForKey(praiseKey_);
  // Before the first praise nothing is stored, and the write or erase below needs an object to
  // work on.
  if (!memory.is_object()) memory = rt::Json::object();
  if (praiseId) {
    memory[postId] = *praiseId;
  } else {
    memory.erase(postId);
  }
  // The dictionary is stored as a whole, so a change is always read, edit and write back of the
  // entries for all posts.
  defaults.setObject(praiseKey_, memory);
}

// Parsing marks the remembered praises of this manager's user.
void FriendZoneManager::bindPraiseMemory() const {
  // The parser keeps this function in static state that can outlive the manager, so it captures a
  // copy of the key and not the manager. The loads that fetch posts bind it again first, so the
  // marks come from the current user's memory.
  SVFZParseController::setPraiseMemory([key = praiseKey_](const std::string& postId) -> std::optional<std::string> {
    const rt::Json memory = rt::UserDefaults::standard().objectForKey(key);
    const rt::Json& entry = rt::valueForKey(memory, postId);
    if (entry.is_null()) return std::nullopt;
    return rt::stringValue(entry);
  });
}

void FriendZoneManager::noteSeqs(const SVFZContentModels& posts) {
  auto& defaults = rt::UserDefaults::standard();
  // Starting from the stored number means a page can raise it but never lower it: with 120 stored,
  // posts 118 and 125 give 125, and an empty page writes 120 back. Sequence numbers are converted
  // before comparing, as text would rank "99" above "100".
  long long highest = rt::longLongValue(defaults.objectForKey(kMaxSeqKey));
  for (const auto& object : posts) {
    if (auto post = std::dynamic_pointer_cast<SVFZContentModel>(object); post && post->seq) {
      highest = std::max(highest, rt::longLongValue(rt::Json(*post->seq)));
    }
  }
  defaults.setInteger(kMaxSeqKey, highest);
}

namespace {

// Called from success handlers after any change to the post object, so an observer that looks at
// the post finds it up to date.
void announce(const rt::Json& userInfo) {
  rt::NotificationCenter::defaultCenter().postNotificationName(FriendZoneManager::kFinishNotification, nullptr,
                                                               userInfo);
}

}  // namespace

void FriendZoneManager::loadNewestPosts(Completion done) {
  bindPraiseMemory();
  auto call = newCall(std::move(done), [this](Result& result, const auto&) {
    // Only this load feeds the stored highest number; the older pages and single users' pages
    // leave it alone.
    if (result.posts) noteSeqs(*result.posts);
  });
  call->controller->getNewMsg(0, kPageLength);
}

void FriendZoneManager::loadOlderPosts(const std::string& belowSeq, Completion done) {
  bindPraiseMemory();
  auto call = newCall(std::move(done));
  call->controller->getOldMsg(rt::longLongValue(rt::Json(belowSeq)), kPageLength);
}

void FriendZoneManager::loadUserPosts(const std::string& userId, const std::optional<std::string>& belowSendSeq,
                                      Completion done) {
  bindPraiseMemory();
  auto call = newCall(std::move(done));
  // No sequence number asks for the first page of this user's posts; with one, the page below it
  // is fetched.
  if (belowSendSeq) {
    call->controller->getUserOldMsg(userId, *belowSendSeq, kPageLength);
  } else {
    call->controller->getUserNewMsg(userId, kPageLength);
  }
}

void FriendZoneManager::loadChildren(const std::vector<std::shared_ptr<SVFZContentModel>>& posts, Completion done) {
  std::vector<std::string> ids;
  std::vector<std::string> authors;
  std::vector<std::string> last;
  // The three lists run in parallel, one entry per post in each, so a post without an id still
  // adds "" to keep the positions matched. Two posts give "0","0" as their last ids.
  for (const auto& post : posts) {
    ids.push_back(post->messageID.value_or(""));
    authors.push_back(std::to_string(post->userID.value_or(0)));
    last.push_back("0");
  }
  auto call = newCall(std::move(done));
  call->controller->getRespMsg(ids, authors, 0, last);
}

void FriendZoneManager::loadPostChildren(const std::shared_ptr<SVFZContentModel>& post,
                                         const std::optional<std::string>& lastMsgId, int length, Completion done) {
  std::vector<std::string> last;
  // Without a last id the list stays empty, unlike loadChildren, which sends a "0" for each post.
  if (lastMsgId) last.push_back(*lastMsgId);
  auto call = newCall(std::move(done));
  call->controller->getRespMsg({post->messageID.value_or("")}, {std::to_string(post->userID.value_or(0))}, length,
                               last);
}

void FriendZoneManager::sendPost(const std::shared_ptr<SVFZSendMsgModel>& post, Completion done) {
  auto call = newCall(std::move(done), [post](Result& result, const std::shared_ptr<ModelObject>& reply) {
    // The item is built from the reply and the sent post together, because the reply may not be
    // usable as a message model; the cast then gives null, which parseSendMsgInfo accepts. The
    // post's dictionary is taken here, at answer time, so the announcement shows it as it is by
    // then.
    result.item = SVFZParseController::parseSendMsgInfo(std::dynamic_pointer_cast<SVFZMsgModel>(reply), *post);
    announce(SVFZParseController::makeUserInfo(SVFZRequestHandle::kSendMsg, nullptr, post->toDictionary(),
                                               result.item->toDictionary()));
  });
  call->controller->sendMsg(*post, nullptr);
}

void FriendZoneManager::comment(const std::shared_ptr<SVFZContentModel>& post, const std::string& text,
                                const std::shared_ptr<SVFZContentModel>& answered, Completion done) {
  SVFZCommentSendPramModel sent;
  sent.parentID = post->messageID;
  sent.parentAuthorID = post->userID;
  sent.time =
      std::chrono::duration_cast<std::chrono::seconds>(rt::Clock::shared().wallNow().time_since_epoch()).count();
  sent.content = text;
  // For an answer to a comment both the comment and its author are named. Otherwise the author
  // stays empty and toDictionary fills in the signed-in user.
  if (answered) {
    sent.replyMessageID = answered->messageID;
    sent.replayAuthorID = answered->userID;
  }
  // Taken before sending, so the announcement carries the post as it was without the new comment.
  const rt::Json userInfo = SVFZParseController::makeUserInfo(SVFZRequestHandle::kSendComment, post->toDictionary(),
                                                              sent.toDictionary(),
                                                              answered ? answered->toDictionary() : post->toDictionary());
  auto call = newCall(std::move(done), [post, userInfo](Result& result, const auto&) {
    // Children are filed by id, so an answer without one leaves the post unchanged and is not
    // announced, though the completion still reports success.
    if (!result.item || !result.item->messageID) return;
    // The post gets its own copy, so later changes to the reported item do not reach it. The id
    // goes last because the list runs oldest first, and a missing count starts from 0, so empty
    // becomes 1 and 4 becomes 5.
    post->dicModels.put(*result.item->messageID, std::make_shared<SVFZContentModel>(*result.item));
    post->commentIDs.push_back(*result.item->messageID);
    post->commentCount = post->commentCount.value_or(0) + 1;
    announce(userInfo);
  });
  call->controller->sendComment(sent, userInfo);
}

void FriendZoneManager::praise(const std::shared_ptr<SVFZContentModel>& post, Completion done) {
  const rt::Json userInfo =
      SVFZParseController::makeUserInfo(SVFZRequestHandle::kSendPraise, nullptr, post->toDictionary(), nullptr);
  auto call = newCall(std::move(done), [this, post, userInfo](Result& result, const auto&) {
    if (!result.item || !result.item->messageID || !post->messageID) return;
    const std::string praiseId = *result.item->messageID;
    // The stored id lets a later load mark the post as praised even when the page does not bring
    // this praise along.
    rememberPraise(*post->messageID, praiseId);
    post->praiseID = praiseId;
    // The count kept with a parsed post leaves out the loaded praises, so adding the id here is
    // enough and the count is not raised as well.
    post->praiseIDs.push_back(praiseId);
    post->dicModels.put(praiseId, std::make_shared<SVFZContentModel>(*result.item));
    announce(userInfo);
  });
  call->controller->sendPraise(post->messageID.value_or(""), post->userID.value_or(0), userInfo);
}

void FriendZoneManager::withdrawPraise(const std::shared_ptr<SVFZContentModel>& post, Completion done) {
  SVFZDelMsgModel target;
  target.type = SVFZMsgModel::kPraise;
  // Read now, while the praise id is still set; the handler clears it once the server has agreed.
  target.messageID = post->praiseID;
  target.parentID = post->messageID;
  target.parentAuthorID = post->userID;
  const rt::Json userInfo =
      SVFZParseController::makeUserInfo(SVFZRequestHandle::kDelMsg, post->toDictionary(), target.toDictionary(), nullptr);
  auto call = newCall(std::move(done), [this, post, userInfo](Result&, const auto&) {
    // Forgotten first of all, or the next load would mark the post as praised again.
    if (post->messageID) rememberPraise(*post->messageID, std::nullopt);
    if (post->praiseID) {
      std::erase(post->praiseIDs, *post->praiseID);
      post->dicModels.erase(*post->praiseID);
    }
    // Cleared last, because the id is needed above to find the praise in the list and the
    // dictionary.
    post->praiseID.reset();
    announce(userInfo);
  });
  call->controller->delMsg(target, userInfo);
}

void FriendZoneManager::deleteItem(const std::shared_ptr<SVFZContentModel>& post,
                                   const std::shared_ptr<SVFZContentModel>& child, Completion done) {
  SVFZDelMsgModel target;
  if (child) {
    // A child that does not say what it is counts as a comment, type 2. A post is named by its id
    // alone, without parent fields.
    target.type = child->type.value_or(SVFZMsgModel::kComment);
    target.messageID = child->messageID;
    target.parentID = post->messageID;
    target.parentAuthorID = post->userID;
  } else {
    target.type = SVFZMsgModel::kPost;
    target.messageID = post->messageID;
  }
  const rt::Json userInfo = SVFZParseController::makeUserInfo(SVFZRequestHandle::kDelMsg, post->toDictionary(),
                                                              target.toDictionary(), nullptr);
  auto call = newCall(std::move(done), [post, child, userInfo](Result&, const auto&) {
    if (child && child->messageID) {
      // The child may be a comment or a praise, so its id is removed from both lists; erasing a
      // value that is not there does nothing. When the post itself is deleted its object stays
      // untouched, and the announcement is what tells the screens.
      std::erase(post->commentIDs, *child->messageID);
      std::erase(post->praiseIDs, *child->messageID);
      post->dicModels.erase(*child->messageID);
    }
    announce(userInfo);
  });
  call->controller->delMsg(target, userInfo);
}

// --- Background sending ---

void FriendZoneManager::registerBackgroundSending() {
  long long user = 0;
  try {
    user = std::stoll(userId_);
  } catch (const std::exception&) {
    // A user id that does not start with a number, or is too large, makes stoll throw; the task
    // class is then not registered, but the manager still comes up.
    return;
  }
  SVBackGroundTaskManger::getInstance()->register_(SVFZBackGroundTask::taskClass(), SVFZBackGroundTask::kTaskType,
                                                   static_cast<int>(user));
}

std::shared_ptr<SVFZContentModel> FriendZoneManager::sendPostInBackground(
    const std::shared_ptr<SVFZSendMsgModel>& post) {
  auto task = SVFZBackGroundTask::backGroundTaskWithSendModel(post);
  // The cast gives null when addTask returns nothing or another kind of model, so callers must
  // test the result.
  return std::dynamic_pointer_cast<SVFZContentModel>(SVBackGroundTaskManger::getInstance()->addTask(task));
}

std::shared_ptr<SVFZContentModel> FriendZoneManager::sendPostWithPictures(
    const std::shared_ptr<SVFZSendMsgModel>& post, const std::vector<std::string>& jpegPictures) {
  if (jpegPictures.empty()) return sendPostInBackground(post);
  // One extension per picture, matched by position: three pictures give "jpg" three times.
  const std::vector<std::string> exts(jpegPictures.size(), "jpg");
  return sendPostWithUploadSet(post, SVFZImageUploadModel::ImageUploadWithData(jpegPictures, exts));
}

std::shared_ptr<SVFZContentModel> FriendZoneManager::sendPostWithUploadSet(
    const std::shared_ptr<SVFZSendMsgModel>& post, const std::shared_ptr<SVFZImageUploadModel>& set) {
  // Set and type are written into the caller's post before the task is made from it. Without a set
  // the post goes out as it is, with its own resource type.
  if (set) {
    post->upload = set->toDictionary();
    post->resourceType = SVFZResModel::kPictures;
  }
  return sendPostInBackground(post);
}

std::shared_ptr<SVFZContentModel> FriendZoneManager::sendPostWithVoiceNote(
    const std::shared_ptr<SVFZSendMsgModel>& post, const std::string& recordedPath, int seconds) {
  if (auto set = SVFZImageUploadModel::audioUploadWithPath(recordedPath)) post->upload = set->toDictionary();
  // Type and playing time belong to the post and not to the upload set, so they are filled in here
  // before the post is handed over.
  post->resourceType = SVFZResModel::kVoice;
  post->resourcePlayTime = seconds;
  return sendPostInBackground(post);
}

}  // namespace friendzone
