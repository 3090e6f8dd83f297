#pragma once

// SVChainDataController: the relation-chain synchronisation controller, an
// HTTP data controller over the request types 190 to 250 of SVRequestHandle.
// startRequest reads next_time of the signed-in user's stored profile and
// asks the API host for the lists: the whole friend list (type 190) when it
// is 0, else the changes since that time (type 191, "time"). The outcome goes
// to its SVChainDataControllerDelegate: succeed with the reply dictionary in
// lastReply(), or failure with the error (transport, a non-zero "ret" or
// "errcode", nobody signed in). stopRequest cancels what runs, and the
// delegate hears refreshUserListOperationStopFinish instead of any outcome.
//
// Made by create() (the request layer's maker: installUserListRefreshMaker);
// main queue only, every report on the main queue. The delegate is held
// weakly; a pending stop report keeps the controller alive until it is told.

#include <memory>
#include <optional>

#include "relations/list/SVListDB.h"
#include "request/core/SVHTTPRequestCon.h"
#include "request/user/UserListRefreshOperation.h"

class SVChainDataController : public SVHTTPRequestCon, public UserListRefreshOperation {
 public:
  static constexpr std::int32_t kFriendListType = 190;
  static constexpr std::int32_t kFriendChangesType = 191;
  static constexpr const char* kTimeParam = "time";

  static std::shared_ptr<SVChainDataController> create() { return SVRequestController::make<SVChainDataController>(); }
  // Makes UserListRefreshOperation::make() give new controllers.
  static void installUserListRefreshMaker();

  std::string className() const override { return "SVChainDataController"; }

  using SVRequestController::setDelegate;
  void setDelegate(std::weak_ptr<SVChainDataControllerDelegate> delegate) override { chainDelegate_ = std::move(delegate); }
  std::shared_ptr<SVChainDataControllerDelegate> chainDelegate() const { return chainDelegate_.lock(); }

  void setListDB(std::shared_ptr<SVListDB> listDB) { listDB_ = std::move(listDB); }
  const std::shared_ptr<SVListDB>& listDB() const { return listDB_; }
  void setListDBWithDirectory(const std::filesystem::path& directory) override;

  void startRequest() override;
  void stopRequest() override;

  // The reply dictionary of the last refresh that succeeded.
  const rt::Json& lastReply() const { return lastReply_; }

  void finishRequestDatas(const std::shared_ptr<SVRequestConnection>& request, const rt::Json& userInfo,
                          const RequestResult& result) override;
  void failedRequestDatas(const std::shared_ptr<SVRequestConnection>& request, const rt::Json& userInfo,
                          const std::optional<rt::Status>& error) override;

 private:
  std::shared_ptr<SVChainDataController> self();
  void reportFailure(const rt::Status& error);
  // Whether a reply's user info is the generation of the refresh running now.
  bool isCurrent(const rt::Json& userInfo) const;

  std::weak_ptr<SVChainDataControllerDelegate> chainDelegate_;
  std::shared_ptr<SVListDB> listDB_;
  rt::Json lastReply_;
  bool running_ = false;
  std::int64_t generation_ = 0;  // one per start and stop; late replies of an older one are dropped
};
