#include "relations/chain/SVChainDataController.h"

#include "foundation/session/CurrentUser.h"
#include "foundation/store/SVUserDB.h"
#include "platform/runtime/dispatch/RunLoop.h"
#include "request/core/SVNetWorkError.h"

namespace {

constexpr long kNoUserCode = 401;
constexpr long kServerErrorCode = 99999;

}  // namespace

void SVChainDataController::installUserListRefreshMaker() {
  UserListRefreshOperation::installMaker([] { return create(); });
}

void SVChainDataController::setListDBWithDirectory(const std::filesystem::path& directory) {
  auto listDB = SVListDB::create();
  listDB->setDirectory(directory);
  setListDB(std::move(listDB));
}

void SVChainDataController::startRequest() {
  const auto userId = CurrentUser::currentUserId();
  if (!userId) {
    reportFailure(SVNetWorkError::networkErrorWithMessage("no user signed in", kNoUserCode));
    return;
  }
  double nextTime = 0;
  auto userDB = SVUserDB::sharedInstance();
  if (userDB->createUserInfoDatabase(*userId)) {
    if (auto profile = userDB->getUserInfo()) nextTime = profile->next_time;
  }
  if (listDB_) (void)listDB_->createDatabaseWithUserId(*userId);

  running_ = true;
  ++generation_;
  const bool queued =
      nextTime == 0
          ? doGetRequest(nullptr, AnswerClass::dictionary(), kFriendListType, generation_)
          : doGetRequest({{kTimeParam, nextTime}}, AnswerClass::dictionary(), kFriendChangesType, generation_);
  // A send refused before the network check reported nothing yet.
  if (!queued && running_) reportFailure(SVNetWorkError::networkErrorWithMessage("服务器出错", kServerErrorCode));
}

void SVChainDataController::stopRequest() {
  running_ = false;
  ++generation_;
  cancelRequests();
  auto controller = self();
  rt::mainQueue()->async([controller] {
    if (auto delegate = controller->chainDelegate()) delegate->refreshUserListOperationStopFinish(controller);
  });
}

void SVChainDataController::finishRequestDatas(const std::shared_ptr<SVRequestConnection>& request,
                                               const rt::Json& userInfo, const RequestResult& result) {
  if (result.isError()) {
    failedRequestDatas(request, userInfo, result.error());
    return;
  }
  if (!isCurrent(userInfo)) return;
  running_ = false;
  setDataSouces(result);
  lastReply_ = result.dictionary();
  if (auto delegate = chainDelegate()) delegate->refreshUserListOperationRefreshSucceed(self());
}

void SVChainDataController::failedRequestDatas(const std::shared_ptr<SVRequestConnection>& request,
                                               const rt::Json& userInfo, const std::optional<rt::Status>& error) {
  (void)request;
  // The network check reports with no user info, before the send returns.
  if (!userInfo.is_null() && !isCurrent(userInfo)) return;
  if (!running_) return;
  reportFailure(error.value_or(SVNetWorkError::networkErrorWithMessage("服务器出错", kServerErrorCode)));
}

void SVChainDataController::reportFailure(const rt::Status& error) {
  running_ = false;
  if (auto delegate = chainDelegate()) delegate->refreshUserListOperationRefreshFailue(self(), error);
}

bool SVChainDataController::isCurrent(const rt::Json& userInfo) const {
  return running_ && userInfo.is_number_integer() && userInfo.get<std::int64_t>() == generation_;
}

std::shared_ptr<SVChainDataController> SVChainDataController::self() {
  return std::static_pointer_cast<SVChainDataController>(shared_from_this());
}
