#pragma once

// What the relations manager's source files share: the call that holds a
// request and its follow-ups until the last reply, and the ways a call
// reports. Private to src/relations/manager.

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "foundation/session/CurrentUser.h"
#include "platform/runtime/values/JsonValue.h"
#include "relations/contact/SVURContactDatasController.h"
#include "relations/manager/RelationsManager.h"
#include "relations/search/SVURSearchRelationDataController.h"
#include "request/core/HeldCall.h"
#include "request/core/SVRequestConnection.h"

namespace relations {

// One request (or a request and its follow-ups) in flight: the data
// controller that sends it and what its replies do. Held by the manager
// until its last reply; main queue only.
class RelationsManager::Call : public HeldCall {
 public:
  // Answer true when the call has had its last reply.
  using OnReply = std::function<bool(const std::shared_ptr<SVRequestConnection>&, const rt::Json&,
                                     const RequestResult&)>;
  using OnFailure = std::function<bool(const std::shared_ptr<SVRequestConnection>&, const rt::Json&,
                                       const std::optional<rt::Status>&)>;

  std::shared_ptr<SVURContactDatasController> controller = SVURContactDatasController::create();
  // The search requests' controller, for the calls that send those.
  std::shared_ptr<SVURSearchRelationDataController> search;
  OnReply onReply;
  OnFailure onFailure;

  void finishRequestDatas(const std::shared_ptr<SVRequestConnection>& request,
                          const rt::Json& userInfo, const RequestResult& result) override {
    if (onReply && onReply(request, userInfo, result)) end();
  }
  void failedRequestDatas(const std::shared_ptr<SVRequestConnection>& request,
                          const rt::Json& userInfo,
                          const std::optional<rt::Status>& error) override {
    if (!onFailure || onFailure(request, userInfo, error)) end();
  }

 private:
  void cancel() override {
    silence(controller.get());
    silence(search.get());
  }
};

namespace calls {

using Result = RelationsManager::Result;

inline Result okResult(std::shared_ptr<SVModel> record = nullptr) {
  Result result;
  result.ok = true;
  result.record = std::move(record);
  return result;
}

inline Result failure(const std::shared_ptr<SVRequestConnection>& request,
                      const std::optional<rt::Status>& error) {
  Result result;
  result.error = error ? error->domain() : std::string();
  result.errorCode = error ? error->code() : 0;
  result.failedRequest = request ? request->type() : 0;
  return result;
}

// Failures meaning the request was answered already, elsewhere.
inline bool alreadyAnswered(long code) { return code == 4102 || code == 4000 || code == 4402; }

inline std::string signedInUser() { return CurrentUser::currentUserId().value_or(""); }

inline std::int64_t integerOf(const std::optional<rt::Json>& field) {
  return field ? rt::longLongValue(*field) : 0;
}

// The usual end of a failed request: one failure report to the caller.
template <class CallT, class Report>
void reportFailures(CallT& call, const Report& report) {
  call.onFailure = [report](const auto& request, const rt::Json&, const auto& error) {
    report(failure(request, error));
    return true;
  };
}

}  // namespace calls
}  // namespace relations
