#include "me/space/SpaceManager.h"

#include <chrono>

#include "foundation/model/me/SVModelPhotos.h"
#include "foundation/model/profile/SVModelMeInfo.h"
#include "me/space/SVMSMeInfoDatasController.h"
#include "me/space/SVMSMessageDataController.h"
#include "me/space/SVModelRoomInfo.h"
#include "me/space/SVPohtoList.h"
#include "me/space/SVUserBlog.h"
#include "platform/runtime/dispatch/RunLoop.h"
#include "platform/runtime/events/NotificationCenter.h"
#include "platform/runtime/time/Date.h"
#include "platform/runtime/values/JsonValue.h"
#include "request/core/SVRequestConnection.h"

namespace me {
namespace {

using Result = SpaceManager::Result;

Result failure(const std::optional<rt::Status>& error) {
  Result result;
  result.error = error ? error->domain() : std::string();
  result.errorCode = error ? error->code() : 0;
  return result;
}

// Now in milliseconds since 1970, the time a first page reads back from.
std::string epochMilliseconds() {
  return std::to_string(static_cast<long long>(rt::Date::now().timeIntervalSince1970() * 1000));
}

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

class SpaceManager::Call : public SVRequestControllerDelegate, public std::enable_shared_from_this<SpaceManager::Call> {
 public:
  using OnReply = std::function<void(const std::shared_ptr<SVRequestConnection>&, const rt::Json&,
                                     const RequestResult&)>;

  std::shared_ptr<SVMSMeInfoDatasController> space;
  std::shared_ptr<SVMSMessageDataController> board;
  OnReply onReply;
  Completion done;
  std::function<void(const std::shared_ptr<Call>&)> end;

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
    auto completion = std::exchange(done, nullptr);
    if (auto ending = std::exchange(end, nullptr)) ending(shared_from_this());
    if (completion) completion(result);
  }

  void detach() {
    done = nullptr;
    end = nullptr;
    for (SVRequestController* controller : {static_cast<SVRequestController*>(space.get()),
                                            static_cast<SVRequestController*>(board.get())}) {
      if (!controller) continue;
      controller->setDelegate(std::weak_ptr<SVRequestControllerDelegate>());
      controller->cancelRequests();
    }
  }
};

SpaceManager::SpaceManager(UserSession&) {}

SpaceManager::~SpaceManager() {
  for (const auto& call : calls_) call->detach();
  calls_.clear();
}

std::shared_ptr<SpaceManager::Call> SpaceManager::newCall(Completion done) {
  auto call = std::make_shared<Call>();
  call->done = std::move(done);
  call->end = [this](const std::shared_ptr<Call>& ended) { endCall(ended); };
  calls_.insert(call);
  return call;
}

void SpaceManager::endCall(const std::shared_ptr<Call>& call) {
  // Reached from the call's own client: the call goes after the reply returns.
  auto node = calls_.extract(call);
  if (node.empty()) return;
  rt::mainQueue()->async([held = std::move(node.value())] {});
}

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
  call->space->doRequestMeInfo(userId);
  call->space->doRquestMeRoomInfo(userId);
}

std::shared_ptr<SVUserBlogs> SpaceManager::blogs(const std::string& userId) {
  auto& held = blogs_[userId];
  if (!held) {
    auto client = SVMSMeInfoDatasController::create();
    client->setUserID(userId);
    client->loadDataFromCache(SVMSMeInfoDatasController::kBlogList);
    held = client->modelBlogs;
  }
  return held;
}

void SpaceManager::loadBlogs(const std::string& userId, bool firstPage, Completion done) {
  auto call = newCall(std::move(done));
  call->space = SVMSMeInfoDatasController::create();
  call->space->setUserID(userId);
  call->space->modelBlogs = blogs(userId);
  call->space->setDelegate(std::static_pointer_cast<SVRequestControllerDelegate>(call));
  std::weak_ptr<Call> weak = call;
  call->onReply = [this, weak, userId](const auto&, const rt::Json& more, const RequestResult&) {
    auto self = weak.lock();
    if (!self) return;
    blogs_[userId] = self->space->modelBlogs;
    Result result;
    result.ok = true;
    result.blogs = self->space->modelBlogs;
    result.hasMore = rt::boolValue(more);
    self->report(result);
  };
  call->space->doRequestBlog(pageParams<SVUserBlog>(userId, firstPage, call->space->modelBlogs));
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
  call->space->doReuqestPhoto(
      {{"userId", userId}, {"albumId", albumId}, {"pageSize", "10000"}, {"page", "1"}, {"order", "2"}});
}

std::shared_ptr<SVModelMessages> SpaceManager::boardMessages(const std::string& userId) {
  auto& held = boards_[userId];
  if (!held) {
    auto client = SVMSMessageDataController::create();
    client->setOwnerId(userId);
    client->loadDataFromCache(SVMSMessageDataController::kList);
    held = client->messages;
  }
  return held;
}

void SpaceManager::loadBoard(const std::string& userId, bool firstPage, Completion done) {
  auto call = newCall(std::move(done));
  call->board = SVMSMessageDataController::create();
  call->board->setOwnerId(userId);
  call->board->messages = boardMessages(userId);
  call->board->setDelegate(std::static_pointer_cast<SVRequestControllerDelegate>(call));
  std::weak_ptr<Call> weak = call;
  call->onReply = [this, weak, userId](const auto&, const rt::Json& more, const RequestResult&) {
    auto self = weak.lock();
    if (!self) return;
    boards_[userId] = self->board->messages;
    Result result;
    result.ok = true;
    result.messages = self->board->messages;
    result.hasMore = rt::boolValue(more);
    self->report(result);
  };
  call->board->doGetRequestMessage(pageParams<SVModelMessage>(userId, firstPage, call->board->messages));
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
    rt::NotificationCenter::defaultCenter().postNotificationName(kRoomCountChanged);
    Result result;
    result.ok = true;
    self->report(result);
  };
  call->board->doPostRequestMessage({{"zoneId", userId}, {"content", text}});
}

}  // namespace me
