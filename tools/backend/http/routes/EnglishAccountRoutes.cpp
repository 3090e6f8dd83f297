#include "tools/backend/http/routes/EnglishAccountRoutes.h"

#include <string>

#include "tools/backend/http/HttpBackend.h"
#include "tools/backend/http/routes/EnglishRoutes.h"

namespace backend {

void EnglishAccountRoutes::install(HttpBackend& backend, const std::shared_ptr<EnglishRoutes>& accounts) {
  std::weak_ptr<BackendData> weakData = backend.sharedData();
  backend.api().route("GET", "/v2/user/info", [accounts, weakData](const HttpCall& call) {
    auto account = accounts->accountOf(call);
    const std::string id = account ? std::to_string(account->userId) : std::string();
    if (!account || call.queryValue("userid").value_or("") != id)
      return HttpReply::json({{"ret", "1"}, {"errcode", 401}, {"msg", "access_token 无效"}});
    auto data = weakData.lock();
    const std::string avatar = data ? data->avatarAddress("person", id, account->userName) : std::string();
    return HttpReply::json(
        {{"ret", "0"}, {"msg", ""}, {"data", {{"userId", account->userId}, {"userName", account->userName}, {"avatar", avatar}}}});
  });
}

}  // namespace backend
