/*
 * Runs the requests of a personal space and its message board, each as a Call that owns its own
 * client and completion. A load or publish method creates the Call, sets its reply handler and
 * only then sends the request; the client answers the Call as its delegate, and the Call reports
 * one Result. Blogs and board messages are also kept per user in `blogs_` and `boards_`, where
 * page loads start from the held list and store the merged one. Two page descriptions let both
 * kinds share the same templates.
 */
#include "me/space/SpaceManager.h"

#include <chrono>

#include "foundation/model/me/SVModelPhotos.h"
#include "foundation/model/profile/SVModelMeInfo.h"
#include "me/space/SVBlogCommet.h"
#include "me/space/SVMSMeInfoDatasController.h"
#include "me/space/SVMSMessageDataController.h"
#include "me/space/SVModelRoomInfo.h"
#include "me/space/SVPohtoList.h"
#include "me/space/SVUserBlog.h"
#include "platform/runtime/dispatch/RunLoop.h"
#include "platform/runtime/events/NotificationCenter.h"
#include "platform/runtime/time/Date.h"
#include "platform/runtime/values/JsonValue.h"
#include "request/core/HeldCall.h"
#include "request/core/SVRequestConnection.h"

namespace me {
namespace {

using Result = SpaceManager::Result;

// An absent error, as the board client passes on for an empty reply, becomes an empty domain with
// code 0; `ok` is not set here.
Result failure(const std::optional<rt::Status>& error) {
  Result result;
  result.error = error ? error->domain() : std::string();
  result.errorCode = error ? error->code() : 0;
  return result;
}

Result succeeded() {
  Result result;
  result.ok = true;
  return result;
}

// Now in milliseconds since 1970, the time a first page reads back from.
std::string epochMilliseconds() {
  return std::to_string(static_cast<long long>(rt::Date::now().timeIntervalSince1970() * 1000));
}

// Builds the parameters of one page. A first page asks from the present time with "ReqType" "1"; a
// further one continues from the last held item, so a list ending at publishTime 1700 sends
// "lastTime" "1700" and "ReqType" "0". The board client reads "ReqType" back to choose between
// replacing and appending.
template <class Item, class List>
rt::Json pageParams(const std::string& userId, bool firstPage, const std::shared_ptr<List>& held) {
  rt::Json params{{"userId", userId}};
  if (firstPage) {
    params["lastTime"] = epochMilliseconds();
    params["ReqType"] = "1";
    return params;
  }
  if (!held || held->count() == 0) return params;
  auto last = held->template objectAtIndexAs<Item>(held->count() - 1);
  if (last && last->publishTime) params["lastTime"] = rt::stringValue(*last->publishTime);
  params["ReqType"] = "0";
  return params;
}

}  // namespace

// One request, or one pair of requests, in flight. It fills either `space` or `board` and leaves
// the other null. Successful replies go to `onReply`, while a failure is reported at once.
// Handlers capture the call weakly, since the call stores them and a strong capture would make it
// own itself.
class SpaceManager::Call : public HeldCall {
 public:
  using OnReply = std::function<void(const std::shared_ptr<SVRequestConnection>&, const rt::Json&,
                                     const RequestResult&)>;

  std::shared_ptr<SVMSMeInfoDatasController> space;
  std::shared_ptr<SVMSMessageDataController> board;
  OnReply onReply;
  Completion done;

  void finishRequestDatas(const std::shared_ptr<SVRequestConnection>& request, const rt::Json& userInfo,
                          const RequestResult& result) override {
    if (onReply) onReply(request, userInfo, result);
  }
  void failedRequestDatas(const std::shared_ptr<SVRequestConnection>&, const rt::Json&,
                          const std::optional<rt::Status>& error) override {
    report(failure(error));
  }

  // Reports once and lets the call go.
  void report(const Result& result) {
    // Taking `done` out first makes a second report, such as the failure of the other request of a
    // pair, complete nothing. The local copy also keeps the completion usable after the call has
    // ended.
    auto completion = std::exchange(done, nullptr);
    end();
    if (completion) completion(result);
  }

 private:
  // Drops the completion without calling it, so a cancelled caller hears nothing.
  void cancel() override {
    done = nullptr;
    silence(space.get());
    silence(board.get());
  }
};

SpaceManager::SpaceManager(UserSession&) {}

// The reply handlers of page loads capture the manager itself, so open calls are cancelled before
// its members go away.
SpaceManager::~SpaceManager() { calls_.cancelAll(); }

std::shared_ptr<SpaceManager::Call> SpaceManager::newCall(Completion done) {
  auto call = calls_.hold(std::make_shared<Call>());
  call->done = std::move(done);
  return call;
}

std::shared_ptr<SpaceManager::Call> SpaceManager::newSpaceCall(const std::string& userId, Completion done) {
  auto call = newCall(std::move(done));
  call->space = SVMSMeInfoDatasController::create();
  call->space->setUserID(userId);
  call->space->setDelegate(std::static_pointer_cast<SVRequestControllerDelegate>(call));
  return call;
}

// Answers from the cache alone, with no request and no delegate. Both the profile and the room
// summary must be cached; with just one of them the result comes back empty. `ok` further needs
// both models to have loaded.
Result SpaceManager::cachedSpace(const std::string& userId) {
  auto client = SVMSMeInfoDatasController::create();
  client->setUserID(userId);
  Result result;
  if (!client->isCached(SVMSMeInfoDatasController::kMeInfo) || !client->isCached(SVMSMeInfoDatasController::kRoomInfo)) {
    return result;
  }
  client->loadDataFromCache(SVMSMeInfoDatasController::kMeInfo);
  client->loadDataFromCache(SVMSMeInfoDatasController::kRoomInfo);
  result.profile = client->modelMeInfo;
  result.room = client->modelRoomInfo;
  result.ok = result.profile && result.room;
  return result;
}

void SpaceManager::loadSpace(const std::string& userId, Completion done) {
  auto call = newCall(std::move(done));
  call->space = SVMSMeInfoDatasController::create();
  call->space->setUserID(userId);
  call->space->setDelegate(std::static_pointer_cast<SVRequestControllerDelegate>(call));
  std::weak_ptr<Call> weak = call;
  // The client reports the pair once, after both replies have come.
  call->onReply = [weak](const auto&, const rt::Json&, const RequestResult&) {
    auto self = weak.lock();
    if (!self) return;
    Result result;
    result.ok = true;
    result.profile = self->space->modelMeInfo;
    result.room = self->space->modelRoomInfo;
    self->report(result);
  };
  // Both requests go through one client, because the client tracks the pair per instance. If
  // either fails, the call reports that failure and does not wait for the other.
  call->space->doRequestMeInfo(userId);
  call->space->doRquestMeRoomInfo(userId);
}

// Tells heldPages and loadPages how to handle blogs: which client, list, cache entry and map to
// use, and which Result field to fill. `client` and `list` return references because loadPages
// assigns through them.
struct SpaceManager::BlogPages {
  using Item = SVUserBlog;
  using List = SVUserBlogs;
  using Client = SVMSMeInfoDatasController;
  static std::shared_ptr<Client>& client(Call& call) { return call.space; }
  static std::shared_ptr<List>& list(Client& client) { return client.modelBlogs; }
  static void setOwner(Client& client, const std::string& userId) { client.setUserID(userId); }
  static void loadCache(Client& client) { client.loadDataFromCache(Client::kBlogList); }
  static void request(Client& client, rt::Json params) { client.doRequestBlog(std::move(params)); }
  static std::map<std::string, std::shared_ptr<List>>& held(SpaceManager& manager) { return manager.blogs_; }
  static void put(Result& result, std::shared_ptr<List> list) { result.blogs = std::move(list); }
};

// The same set of names as BlogPages, for the message board; the templates need each of them in
// both.
struct SpaceManager::BoardPages {
  using Item = SVModelMessage;
  using List = SVModelMessages;
  using Client = SVMSMessageDataController;
  static std::shared_ptr<Client>& client(Call& call) { return call.board; }
  static std::shared_ptr<List>& list(Client& client) { return client.messages; }
  static void setOwner(Client& client, const std::string& userId) { client.setOwnerId(userId); }
  static void loadCache(Client& client) { client.loadDataFromCache(Client::kList); }
  static void request(Client& client, rt::Json params) { client.doGetRequestMessage(std::move(params)); }
  static std::map<std::string, std::shared_ptr<List>>& held(SpaceManager& manager) { return manager.boards_; }
  static void put(Result& result, std::shared_ptr<List> list) { result.messages = std::move(list); }
};

// Gives the user's list from memory, or else from the cache. The owner is set before loading
// because the cache key contains the owner's id. When the cache has nothing the entry stays null,
// so the result may be null and the next call tries the cache again.
template <class Pages>
std::shared_ptr<typename Pages::List> SpaceManager::heldPages(const std::string& userId) {
  auto& held = Pages::held(*this)[userId];
  if (!held) {
    auto client = Pages::Client::create();
    Pages::setOwner(*client, userId);
    Pages::loadCache(*client);
    held = Pages::list(*client);
  }
  return held;
}

template <class Pages>
void SpaceManager::loadPages(const std::string& userId, bool firstPage, Completion done) {
  auto call = newCall(std::move(done));
  auto& client = Pages::client(*call);
  client = Pages::Client::create();
  Pages::setOwner(*client, userId);
  // The client starts from the held list, so that a further page is appended to the earlier ones
  // and pageParams can find the last item to continue from.
  Pages::list(*client) = heldPages<Pages>(userId);
  client->setDelegate(std::static_pointer_cast<SVRequestControllerDelegate>(call));
  std::weak_ptr<Call> weak = call;
  call->onReply = [this, weak, userId](const auto&, const rt::Json& more, const RequestResult&) {
    auto self = weak.lock();
    if (!self) return;
    // Takes the list from the client, since the reply holds just the new page. It is stored again
    // because the client may have put a new list in place of the one it was given, as the board
    // client does on a first page.
    auto merged = Pages::list(*Pages::client(*self));
    Pages::held(*this)[userId] = merged;
    Result result;
    result.ok = true;
    Pages::put(result, merged);
    result.hasMore = rt::boolValue(more);
    self->report(result);
  };
  Pages::request(*client, pageParams<typename Pages::Item>(userId, firstPage, Pages::list(*client)));
}

std::shared_ptr<SVUserBlogs> SpaceManager::blogs(const std::string& userId) { return heldPages<BlogPages>(userId); }

void SpaceManager::loadBlogs(const std::string& userId, bool firstPage, Completion done) {
  loadPages<BlogPages>(userId, firstPage, std::move(done));
}

void SpaceManager::loadBlogDetail(const std::string& ownerId, const std::string& blogId, Completion done) {
  auto call = newSpaceCall(ownerId, std::move(done));
  std::weak_ptr<Call> weak = call;
  // The client passes the comments on as they come and the pair once both
  // have come: the report waits for the entry too.
  call->onReply = [weak](const auto&, const rt::Json&, const RequestResult&) {
    auto self = weak.lock();
    // The client is new for this call, so both models start out null. If the comments come first,
    // `modelBlog` is still null and the call goes on waiting.
    if (!self || !self->space->modelBlog || !self->space->modelcomments) return;
    Result result;
    result.ok = true;
    result.blog = self->space->modelBlog;
    result.comments = std::dynamic_pointer_cast<SVBlogCommets>(self->space->modelcomments);
    self->report(result);
  };
  call->space->doRequestBlogDetail({{"blogId", blogId}, {"userId", ownerId}});
  call->space->doRequestBlogComment({{"subjectId", blogId}, {"type", "1"}, {"sonCategory", "0"}});
}

void SpaceManager::loadBlogComments(const std::string& blogId, Completion done) {
  auto call = newSpaceCall(std::string(), std::move(done));
  std::weak_ptr<Call> weak = call;
  call->onReply = [weak](const auto&, const rt::Json&, const RequestResult&) {
    auto self = weak.lock();
    if (!self) return;
    Result result;
    result.comments = std::dynamic_pointer_cast<SVBlogCommets>(self->space->modelcomments);
    // A reply that leaves no comment list of the expected type is reported with `ok` false and no
    // error.
    result.ok = result.comments != nullptr;
    self->report(result);
  };
  call->space->doRequestBlogComment({{"subjectId", blogId}, {"type", "1"}, {"sonCategory", "0"}});
}

void SpaceManager::publishBlogComment(const std::string& ownerId, const std::string& blogId, const std::string& text,
                                      Completion done) {
  auto call = newSpaceCall(ownerId, std::move(done));
  std::weak_ptr<Call> weak = call;
  call->onReply = [weak](const auto&, const rt::Json&, const RequestResult&) {
    if (auto self = weak.lock()) self->report(succeeded());
  };
  call->space->doRequestPublishCommet(
      {{"subjectUid", ownerId}, {"subjectId", blogId}, {"type", "1"}, {"content", text}, {"sonCategory", "0"}});
}

void SpaceManager::publishBlogReply(const std::string& commentId, const std::string& text, Completion done) {
  auto call = newSpaceCall(std::string(), std::move(done));
  std::weak_ptr<Call> weak = call;
  call->onReply = [weak](const auto&, const rt::Json&, const RequestResult&) {
    if (auto self = weak.lock()) self->report(succeeded());
  };
  call->space->doRequestReplyCommet({{"commentId", commentId}, {"content", text}});
}

void SpaceManager::loadAlbums(const std::string& userId, Completion done) {
  auto call = newCall(std::move(done));
  call->space = SVMSMeInfoDatasController::create();
  call->space->setUserID(userId);
  call->space->setDelegate(std::static_pointer_cast<SVRequestControllerDelegate>(call));
  std::weak_ptr<Call> weak = call;
  call->onReply = [weak](const auto&, const rt::Json&, const RequestResult& reply) {
    auto self = weak.lock();
    if (!self) return;
    Result result;
    // Read from the reply itself, as the client has no property for albums.
    result.albums = reply.objectAs<SVPohtoLists>();
    result.ok = result.albums != nullptr;
    self->report(result);
  };
  call->space->doRequestPhotoList({{"userId", userId}, {"page", "1"}, {"pageSize", "200000"}, {"order", "2"}});
}

void SpaceManager::loadPhotos(const std::string& userId, const std::string& albumId, Completion done) {
  auto call = newCall(std::move(done));
  call->space = SVMSMeInfoDatasController::create();
  call->space->setUserID(userId);
  call->space->setDelegate(std::static_pointer_cast<SVRequestControllerDelegate>(call));
  std::weak_ptr<Call> weak = call;
  call->onReply = [weak](const auto&, const rt::Json&, const RequestResult& reply) {
    auto self = weak.lock();
    if (!self) return;
    Result result;
    result.photos = reply.objectAs<SVModelPhotos>();
    result.ok = result.photos != nullptr;
    self->report(result);
  };
  // Asks for one page of up to 10000 photos and never for a second, so `hasMore` is not set.
  call->space->doReuqestPhoto(
      {{"userId", userId}, {"albumId", albumId}, {"pageSize", "10000"}, {"page", "1"}, {"order", "2"}});
}

std::shared_ptr<SVModelMessages> SpaceManager::boardMessages(const std::string& userId) {
  return heldPages<BoardPages>(userId);
}

void SpaceManager::loadBoard(const std::string& userId, bool firstPage, Completion done) {
  loadPages<BoardPages>(userId, firstPage, std::move(done));
}

void SpaceManager::publishBoardMessage(const std::string& userId, const std::string& text, Completion done) {
  auto call = newCall(std::move(done));
  call->board = SVMSMessageDataController::create();
  call->board->setOwnerId(userId);
  call->board->setDelegate(std::static_pointer_cast<SVRequestControllerDelegate>(call));
  std::weak_ptr<Call> weak = call;
  call->onReply = [weak](const auto&, const rt::Json&, const RequestResult&) {
    auto self = weak.lock();
    if (!self) return;
    // Posted before the report, and only when publishing succeeds. The held board list is not
    // touched, so the new message shows up there after a later loadBoard.
    rt::NotificationCenter::defaultCenter().postNotificationName(kRoomCountChanged);
    Result result;
    result.ok = true;
    self->report(result);
  };
  call->board->doPostRequestMessage({{"zoneId", userId}, {"content", text}});
}

}  // namespace me
