#pragma once

// The English module's services in the stand-in, on the API host (in the
// field they are the module's speech-service and API hosts):
//   GET  "/ips1388.asp"  the public-address page, GB 18030 text holding
//                        "您的IP地址是：[<address>]" (address settable)
//   GET  the module's reading paths ("/v2/speeking/...", "/v2/simulation/...",
//        "/v2/common/get_usertimerank", "/speeking/get_count_studentwork_by_uid",
//        "/v2/Simulation/list_answer", and the menu's count path under "/v2"
//        too): the query must carry a module account's
//        "access_token" and "openid" plus "client_id" and "clientip" (errcode
//        401 otherwise); answers {"ret":0,"errcode":0,"msg":"","data": the
//        data set for the path and the account's user id (else [])}; the
//        practice time ("/v2/common/get_usertimerank") says "msg":"success"
//   POST the module's writing paths, with the same four values in the query
//        and a JSON object body: {"ret":"0","msg":"ok"} and the body kept;
//        a body that is not a JSON object gets {"ret":"1","errcode":400}
//   GET  "/api/common/m_login" "schoolId", "userId", "passprot" (decoded once):
//        {"errcode":0,"data":{"userId","userName","schoolId","role",
//        "access_token","openid"}}; errcode 201 when the school has not opened
//        the module, 202 when it has applied; errcode 1 and no data for a
//        wrong password or school
//   GET  "/captcha/index" (the maker's web site): a captcha picture, setting
//        the cookie "ASP.NET_SessionId"; the characters are captchaCode()
//   POST "/About/ReportFeedback" form fields "uin", "uname", "typeId",
//        "typeName", "feedbackType", "content", "contact", "ValidNumber" with
//        the captcha's cookie: {"result":1} and the form kept; -1 for a wrong
//        captcha or cookie, -3 for content past 500 characters
// Thread-safe (routes run on server threads).

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/runtime/core/Json.h"
#include "tools/backend/http/BackendData.h"

namespace backend {

class HttpBackend;
struct HttpCall;

class EnglishRoutes {
 public:
  struct Account {
    std::int64_t userId = 0;
    std::string userName;
    std::string password;
    int schoolId = 0;
    int role = 0;  // 0, 1, 5 pupils; 2, 3, 6, 7 teachers
    std::string accessToken;
    std::string openId;
  };

  static std::shared_ptr<EnglishRoutes> install(HttpBackend& backend);

  // Adds an account; its token and open id are made when empty.
  Account addAccount(Account account);
  // The "data" the path answers to the user.
  void setData(const std::string& path, std::int64_t userId, rt::Json data);
  void setPublicAddress(std::string address);
  // The m_login errcode of a school (201 not opened, 202 applied; 0 opens it).
  void setSchoolState(int schoolId, int errcode);
  rt::Json entryReply(const HttpCall& call) const;
  static constexpr const char* kCaptchaCode = "4821";
  // The feedback forms accepted, in order.
  std::vector<rt::Json> feedbacks() const;
  std::string feedbackReply(const HttpCall& call);
  // The JSON bodies a writing path received, in order.
  std::vector<rt::Json> posted(const std::string& path) const;

  // For the route handlers.
  std::optional<Account> accountOf(const HttpCall& call) const;
  rt::Json dataFor(const std::string& path, std::int64_t userId) const;
  std::string publicAddress() const;
  // The account of a user id whose own access token the call carries, or
  // whose platform values (client id, open id, token) it carries, or whose
  // platform token it carries without an open id; or nothing.
  std::optional<Account> accountWithToken(const HttpCall& call, std::int64_t userId) const;
  void recordPost(const std::string& path, rt::Json body);
  // Every account, in the order added.
  std::vector<Account> accounts() const;

  // What keeps the school's homework: asked first for a reading path's
  // "data" (nothing: the data set for the path), and told of every writing
  // path's accepted body. Called on server threads, never under this lock.
  using DataSource =
      std::function<std::optional<rt::Json>(const std::string& path, const Account&, const HttpCall&)>;
  using PostObserver = std::function<void(const std::string& path, const Account&, const rt::Json& body)>;
  void setHomeworkHooks(DataSource source, PostObserver observer);
  // The hooks' halves, for the routes.
  std::optional<rt::Json> homeworkData(const std::string& path, const Account& account, const HttpCall& call) const;
  void observePost(const std::string& path, const Account& account, const rt::Json& body) const;

 private:
  // The account of the platform's user whose login issued this token and open id.
  std::optional<Account> platformAccount(const std::string& openId, const std::string& token) const;
  // The platform's users and tokens: the module also takes the tokens the
  // platform's login issued.
  std::weak_ptr<BackendData> platform_;
  mutable std::mutex mutex_;  // guards everything below
  std::vector<Account> accounts_;
  std::map<std::pair<std::string, std::int64_t>, rt::Json> data_;
  std::map<std::string, std::vector<rt::Json>> posted_;
  std::string publicAddress_ = "203.0.113.7";
  std::map<int, int> schoolStates_;
  std::vector<std::string> captchaSessions_;
  std::vector<rt::Json> feedbacks_;
  DataSource dataSource_;
  PostObserver postObserver_;
};

}  // namespace backend
