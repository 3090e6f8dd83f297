#pragma once

// SVLoginDataController: signs a user in. The IM login module checks account
// and password on the entry host's login service and leaves the tokens in
// SVKPManager; the controller then migrates an older chat store, starts the IM
// root operation and fetches the profile (request 101). With the profile it
// sets up everything of the signed-in user on this device, in this order: the
// account record, the last typed account name, the per-user folders, the
// schema database, the per-user stores, the profile row (keeping the local
// switches and resume time of an existing row), the request parameters with
// "token_uid"; then it reports the finish to its delegate, posts
// "REQUEST_SCHOOL", has the root operation recount the unread badge and, while
// the relations are not yet fetched in this run, raises the app event
// "USER_RELATION". It also sends the school request (102).
//
// The login screen makes one per attempt; the root view controller keeps one
// for every automatic login and school request, each attempt replacing the
// login module. Made by create() (SVRequestController::make); main queue only:
// the login module calls back on the main queue and so does the request layer.
//
// The profile's user id must be a user id (a whole number from 1 to 2^32 - 1)
// and, when the IM login went by a kept user id (the automatic login,
// Account::kUserId), that one; otherwise the login fails (kUnsafeUserId..., kOtherUserId...) before
// anything of the user is written. The IM login answers an open id and no
// user id: a login by a kept user id binds its open id to that user
// (OpenIdBindings), and a typed login (an account name, a mobile number, a
// user id typed: digits alone do not tell them apart) must name
// the user its open id is bound to and no user bound to another open id
// (kOtherUserId...). An open id this device has not seen is confirmed with
// the IM login itself: a login by the profile's user id and the typed
// password, on a module without the session (its tokens are never kept),
// must answer the same open id; a refusal or another open id fails the login
// as another user's, a lost connection as that loss.
//
// Failures are values reaching the delegate's failedRequestDatas, exactly one
// outcome per attempt: a refused IM login as the failure table's error
// (domain = the text to show, code = the number), a lost login connection
// before any answer as its socket error or, for a clean close, the error
// 88889; a profile request answered without a profile as kEmptyProfileMessage
// (44449), with the request. Once the IM login has answered, whatever becomes of the module's
// connection afterwards (it goes on to the server list) is no failure of the
// attempt: a completed login is never reported as failed.
//
// The app shell is a higher area: it installs ShellHooks to answer whether
// the relations were fetched and to raise app events; without them the
// relations count as not fetched and "USER_RELATION" is posted on the default
// notification centre, as the app's event centre would repost it.

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "foundation/model/SVModel.h"
#include "foundation/model/profile/SVModelUserInfo.h"
#include "im/module/login/LoginModuleDelegate.h"
#include "platform/runtime/core/Json.h"
#include "platform/runtime/core/Status.h"
#include "request/core/SVHTTPRequestCon.h"

class SVLoginModule;

class SVLoginDataController : public SVHTTPRequestCon, public LoginModuleDelegate {
 public:
  static constexpr std::int32_t kRequestUserInfo = 101;
  static constexpr std::int32_t kRequestSchool = 102;
  // The login service's port on the IM entry host.
  static constexpr std::uint32_t kLoginPort = 5070;

  // The failure table of the IM login.
  static constexpr std::int32_t kResultUnknownUser = 4101;
  static constexpr std::int32_t kResultWrongPassword = 10004;
  static constexpr const char* kUnknownUserMessage = "用户名不存在,请重新输入";
  static constexpr const char* kUnknownUserCode = "1314";
  static constexpr const char* kWrongPasswordMessage = "密码错误,请重新输入";
  static constexpr const char* kWrongPasswordCode = "88888";
  static constexpr const char* kServerErrorMessage = "服务器错误,请稍后再试";
  static constexpr const char* kServerErrorCode = "44444";
  // The login connection closed cleanly before the IM login answered.
  static constexpr const char* kDisconnectMessage = "当前网络不可用,请检查你的网络设置。是否重新登录？";
  static constexpr long kDisconnectCode = 88889;
  // The profile reply named no user id (not a whole number from 1 to
  // 2^32 - 1 in decimal: empty, "..", "[]", 0, -1, 2^64 + 1, ...): nothing is
  // set up.
  static constexpr const char* kUnsafeUserIdMessage = "服务器返回的用户ID无效,无法登录";
  static constexpr const char* kUnsafeUserIdCode = "44445";
  // The profile request answered without a profile (an empty body, or a
  // reply that is no profile): nothing is set up.
  static constexpr const char* kEmptyProfileMessage = "服务器未返回用户资料,请稍后再试";
  static constexpr const char* kEmptyProfileCode = "44449";
  // The profile reply named another user than the one the IM session signed
  // in as (known when the login went by user id, or from the open id's
  // binding): nothing is set up.
  static constexpr const char* kOtherUserIdMessage = "服务器返回的用户与登录的账号不符,无法登录";
  static constexpr const char* kOtherUserIdCode = "44446";
  // The profile request's bounds: a profile is a few hundred bytes. A reply
  // that has not come whole within the deadline, or passes the size, fails
  // the login with its own error; nothing is set up.
  static constexpr double kProfileDeadlineSeconds = 20;
  static constexpr std::int64_t kMaxProfileBytes = 256 * 1024;
  static constexpr const char* kProfileTimedOutMessage = "服务器响应超时,请稍后再试";
  static constexpr const char* kProfileTimedOutCode = "44447";
  static constexpr const char* kProfileTooLargeMessage = "服务器返回的用户资料过大,无法登录";
  static constexpr const char* kProfileTooLargeCode = "44448";

  static constexpr const char* kRequestSchoolNotification = "REQUEST_SCHOOL";
  static constexpr const char* kUserRelationEvent = "USER_RELATION";
  static constexpr const char* kTokenUidKey = "token_uid";
  static constexpr const char* kUserIdKey = "userId";

  // What the controller asks of the app shell (SVAppDelegate's
  // hasFetchRelation, SVNotifacationCerter's addNotificationWithName).
  struct ShellHooks {
    std::function<bool()> hasFetchRelation;
    std::function<void(const std::string& name)> addNotificationWithName;
  };
  // Installed by the app shell at start-up; dropped by a singleton reset.
  static void setShellHooks(ShellHooks hooks);

  // Where the IM login goes. The host defaults to the entry host that serves
  // the server list (SVKPManager), the port to 5070; set for tests and the
  // run command. Process-wide, dropped by a singleton reset; thread-safe.
  static void setLoginHost(std::string hostName, std::uint32_t port);
  static std::string loginHostName();
  static std::uint32_t loginHostPort();

  static std::shared_ptr<SVLoginDataController> create() { return make<SVLoginDataController>(); }
  std::string className() const override { return "SVLoginDataController"; }

  // What a login's account is: what a person typed (an account name, a
  // mobile number or a user id, whatever its digits: the IM login says whose
  // it is), or the user id kept from the last sign-in (the automatic login).
  enum class Account { kTyped, kUserId };
  // Starts a login attempt: a new login module for the login host, this
  // controller its delegate on the main queue, the login request sent.
  void doRequestLogin(const std::string& userId, const std::string& password, Account account = Account::kTyped);
  // Request 101 (GET, SVModelUserInfo): user info = the model's dictionary
  // (empty for none) with "userId" = the account. YES when queued.
  bool doRequestUserInfo(const std::string& userId, const std::shared_ptr<SVModel>& params);
  // Request 102 (GET, SVModelSchools): the dictionary as parameters and as user info.
  bool doRequestSchool(const rt::Json& dict);
  // Whether a school request is on its way: the user's school is not known
  // yet (its answer stores it), so no screen may say there is none.
  static bool schoolsLoading();

  // LoginModuleDelegate, on the main queue.
  void loginResponse(std::int32_t result, const std::string& accessToken, long tokenLifeCycle,
                     const std::string& refreshToken, const std::string& openID) override;
  void moduleDidDisconnect(const std::shared_ptr<SVCoreModule>& module, const rt::Status& error) override;

  // Replies of requests 101 and 102; others are ignored.
  void finishRequestDatas(const std::shared_ptr<SVRequestConnection>& request, const rt::Json& userInfo,
                          const RequestResult& result) override;
  void failedRequestDatas(const std::shared_ptr<SVRequestConnection>& request, const rt::Json& userInfo,
                          const std::optional<rt::Status>& error) override;

  const std::string& userId() const { return userId_; }
 protected:
  void prepareConnection(SVRequestConnection& connection) override;

 public:
  const std::string& password() const { return password_; }
  // Set when the IM login refused the account.
  bool failure() const { return failure_; }
  const std::shared_ptr<SVLoginModule>& loginModule() const { return loginModule_; }

 private:
  // The conversations of class ids hidden at every login.
  static constexpr int kClassSessionType = 4;

  void reportFailure(const rt::Status& error);
  void reportEmptyProfile(const std::shared_ptr<SVRequestConnection>& request, const rt::Json& userInfo);
  void mergeLowerVersionChatData();
  void didReceiveUserInfo(const std::shared_ptr<SVRequestConnection>& request, const rt::Json& userInfo,
                          const RequestResult& result);
  // Record, folders, databases, stores, profile row and request parameters
  // (to which "token_uid" is added).
  void setUpSignedInUser(const SVModelUserInfo& reply, rt::Json& requestParams);
  // The profile is the signed-in user's: set up, bind the open id when asked, report.
  void finishSignIn(const std::shared_ptr<SVRequestConnection>& request, const rt::Json& userInfo,
                    const RequestResult& result, const SVModelUserInfo& reply, bool bindOpenId);
  // A login by user id with the typed password, on a module without a
  // session; its open id must be this sign-in's.
  void confirmProfileUser(std::uint32_t userId, const std::shared_ptr<SVRequestConnection>& request,
                          const rt::Json& userInfo, const RequestResult& result);
  void dropProfileUserCheck();
  void raiseUserRelation();

  std::string userId_;
  bool byUserId_ = false;  // the account is a kept user id
  bool schoolPending_ = false;  // request 102 sent, not yet answered
  std::string password_;
  bool failure_ = false;
  // The current attempt has its IM outcome (an answer or a reported loss):
  // later ends of the module's connection are no outcome of it.
  bool answered_ = false;
  // The open id the IM login of the current attempt answered, and whether it
  // answered with success.
  std::string openId_;
  bool imSignedIn_ = false;
  std::shared_ptr<SVLoginModule> loginModule_;
  class ProfileUserCheck;
  std::shared_ptr<ProfileUserCheck> profileUserCheck_;
  std::shared_ptr<SVLoginModule> profileUserModule_;
  std::mutex mergeMutex_;  // held around the chat-store migration
};
