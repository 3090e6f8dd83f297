#include "request/login/SVLoginDataController.h"

#include <cstdint>
#include <string_view>

#include "foundation/files/SVFileMange.h"
#include "foundation/files/SafePathName.h"
#include "foundation/model/account/SVModelUser.h"
#include "foundation/model/profile/SVModelUserInfo.h"
#include "foundation/schema/SVSQLiteCreate.h"
#include "foundation/session/UserSession.h"
#include "foundation/store/SVSqliteMgr.h"
#include "foundation/store/SVUserDB.h"
#include "im/core/ImSessionAccess.h"
#include "im/module/login/SVLoginModule.h"
#include "im/session/SessionManagerAccess.h"
#include "im/root/SVTcpRootOperation.h"
#include "im/session/SVKPManager.h"
#include "platform/net/http/HttpError.h"
#include "platform/runtime/core/Singletons.h"
#include "platform/runtime/dispatch/RunLoop.h"
#include "platform/runtime/events/NotificationCenter.h"
#include "platform/runtime/log/Log.h"
#include "platform/runtime/values/JsonValue.h"
#include "platform/runtime/core/UntilExit.h"
#include "request/core/SVNetWorkError.h"
#include "request/core/SVRequestConnection.h"
#include "request/login/OpenIdBindings.h"
#include "request/login/SVModelSchools.h"
#include "request/session/SVUserController.h"

namespace {

// Process-wide settings of the login: the shell's hooks and the login host.
struct LoginSettings {
  std::mutex mutex;  // guards the fields below
  SVLoginDataController::ShellHooks hooks;
  std::string hostName;  // empty: the entry host of SVKPManager
  std::uint32_t port = SVLoginDataController::kLoginPort;
  bool resetArmed = false;
};

// Leaked on purpose: the settings outlive every controller and reset.
LoginSettings& settings() {
  return rt::untilExit<LoginSettings>();
}

// Call with the mutex held: a singleton reset puts the defaults back.
void armReset(LoginSettings& s) {
  if (s.resetArmed) return;
  s.resetArmed = true;
  rt::Singletons::registerReset([] {
    auto& r = settings();
    std::lock_guard lock(r.mutex);
    r.hooks = {};
    r.hostName.clear();
    r.port = SVLoginDataController::kLoginPort;
    r.resetArmed = false;
  });
}

SVLoginDataController::ShellHooks shellHooks() {
  auto& s = settings();
  std::lock_guard lock(s.mutex);
  return s.hooks;
}

rt::Status loginFailure(std::int32_t result) {
  switch (result) {
    case SVLoginDataController::kResultUnknownUser:
      return SVNetWorkError::networkErrorWithMessage(SVLoginDataController::kUnknownUserMessage,
                                                     SVLoginDataController::kUnknownUserCode);
    case SVLoginDataController::kResultWrongPassword:
      return SVNetWorkError::networkErrorWithMessage(SVLoginDataController::kWrongPasswordMessage,
                                                     SVLoginDataController::kWrongPasswordCode);
    default:
      return SVNetWorkError::networkErrorWithMessage(SVLoginDataController::kServerErrorMessage,
                                                     SVLoginDataController::kServerErrorCode);
  }
}

// A reply's user id as text: a number in decimal, a text as it is.
std::string idText(const SVField& value) { return value ? rt::stringValue(*value) : std::string(); }

// A user id as the IM wire carries it (dwuserid, acceptors): a whole number
// from 1 to 2^32 - 1 written in decimal, without sign, spaces or leading zero.
std::optional<std::uint32_t> userIdFromText(std::string_view text) {
  if (text.empty() || text.size() > 10 || text.front() == '0') return std::nullopt;
  std::uint64_t value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + static_cast<std::uint64_t>(c - '0');
  }
  if (value > UINT32_MAX) return std::nullopt;
  return static_cast<std::uint32_t>(value);
}

// The profile's user id: that number, as a JSON whole number or its text.
std::optional<std::uint32_t> userIdFromField(const SVField& value) {
  if (!value) return std::nullopt;
  if (value->is_string()) return userIdFromText(value->get<std::string>());
  if (value->is_number_unsigned()) {
    const auto number = value->get<std::uint64_t>();
    if (number == 0 || number > UINT32_MAX) return std::nullopt;
    return static_cast<std::uint32_t>(number);
  }
  if (value->is_number_integer()) {
    const auto number = value->get<std::int64_t>();
    if (number <= 0 || number > static_cast<std::int64_t>(UINT32_MAX)) return std::nullopt;
    return static_cast<std::uint32_t>(number);
  }
  return std::nullopt;  // fractions, out-of-range numbers, lists, objects, null
}

}  // namespace

// Hears the confirming login by the profile's user id and hands its outcome
// to the controller once.
class SVLoginDataController::ProfileUserCheck : public LoginModuleDelegate {
 public:
  // The tokens the login answered with (none when it refused the user), or
  // the error of a connection that ended before any answer.
  using Answer = rt::Result<std::optional<ImLoginTokens>>;
  using Done = std::function<void(const Answer& answer)>;
  explicit ProfileUserCheck(Done done) : done_(std::move(done)) {}
  void loginResponse(std::int32_t result, const std::string& accessToken, long tokenLifeCycle,
                     const std::string& refreshToken, const std::string& openID) override {
    if (result != 0) return finish(std::optional<ImLoginTokens>());
    ImLoginTokens tokens;
    tokens.accessToken = accessToken;
    tokens.tokenLifeCycle = static_cast<std::int32_t>(tokenLifeCycle);
    tokens.refreshToken = refreshToken;
    tokens.openID = openID;
    tokens.tokenType = SVKPManager::sharedInstance()->tokenType();
    finish(std::optional<ImLoginTokens>(std::move(tokens)));
  }
  void moduleDidDisconnect(const std::shared_ptr<SVCoreModule>& /*module*/, const rt::Status& error) override {
    finish(error.ok() ? rt::Status::Error(kDisconnectMessage, kDisconnectCode, "") : error);
  }

 private:
  void finish(const Answer& answer) {
    if (!done_) return;
    auto done = std::move(done_);
    done_ = nullptr;
    done(answer);
  }
  Done done_;
};

void SVLoginDataController::setShellHooks(ShellHooks hooks) {
  auto& s = settings();
  std::lock_guard lock(s.mutex);
  armReset(s);
  s.hooks = std::move(hooks);
}

void SVLoginDataController::setLoginHost(std::string hostName, std::uint32_t port) {
  auto& s = settings();
  std::lock_guard lock(s.mutex);
  armReset(s);
  s.hostName = std::move(hostName);
  s.port = port;
}

std::string SVLoginDataController::loginHostName() {
  {
    auto& s = settings();
    std::lock_guard lock(s.mutex);
    if (!s.hostName.empty()) return s.hostName;
  }
  return SVKPManager::sharedInstance()->serverListHostName();
}

std::uint32_t SVLoginDataController::loginHostPort() {
  auto& s = settings();
  std::lock_guard lock(s.mutex);
  return s.port;
}

void SVLoginDataController::doRequestLogin(const std::string& userId, const std::string& password,
                                           Account account) {
  rt::mainQueue()->assertCurrent("SVLoginDataController::doRequestLogin");
  failure_ = false;
  answered_ = false;
  imSignedIn_ = false;
  openId_.clear();
  dropProfileUserCheck();
  userId_ = userId;
  byUserId_ = account == Account::kUserId;
  password_ = password;
  // The module of an earlier attempt no longer speaks for this controller.
  if (loginModule_) loginModule_->removeDelegate(this);
  loginModule_ = SVLoginModule::create(loginHostName(), loginHostPort());
  loginModule_->setSessionAccess(SessionManagerAccess::shared());
  auto self = std::static_pointer_cast<SVLoginDataController>(shared_from_this());
  loginModule_->addDelegate(std::weak_ptr<SVCoreModuleDelegate>(self), rt::mainQueue());
  loginModule_->loginRequest(userId, password);
}

bool SVLoginDataController::doRequestUserInfo(const std::string& userId, const std::shared_ptr<SVModel>& params) {
  rt::Json userInfo = params ? params->toDictionary() : rt::Json::object();
  if (!userInfo.is_object()) userInfo = rt::Json::object();
  userInfo[kUserIdKey] = userId;
  return doGetRequest(nullptr, AnswerClass::of<SVModelUserInfo>(), kRequestUserInfo, userInfo);
}

namespace {

// The controller whose school request is on its way; main queue only.
std::weak_ptr<SVLoginDataController>& schoolAsker() {
  static std::weak_ptr<SVLoginDataController> asker;
  return asker;
}

}  // namespace

bool SVLoginDataController::doRequestSchool(const rt::Json& dict) {
  if (!doGetRequest(dict, AnswerClass::of<SVModelSchools>(), kRequestSchool, dict)) return false;
  schoolPending_ = true;
  schoolAsker() = std::static_pointer_cast<SVLoginDataController>(shared_from_this());
  return true;
}

bool SVLoginDataController::schoolsLoading() {
  const auto asker = schoolAsker().lock();
  return asker && asker->schoolPending_;
}

void SVLoginDataController::loginResponse(std::int32_t result, const std::string& /*accessToken*/,
                                          long /*tokenLifeCycle*/, const std::string& /*refreshToken*/,
                                          const std::string& openID) {
  answered_ = true;
  if (result != 0) {
    failure_ = true;
    reportFailure(loginFailure(result));
    return;
  }
  openId_ = openID;
  imSignedIn_ = true;
  mergeLowerVersionChatData();
  SVTcpRootOperation::sharedRootOperation()->start();
  doRequestUserInfo(userId_, nullptr);
}

void SVLoginDataController::moduleDidDisconnect(const std::shared_ptr<SVCoreModule>& module,
                                                const rt::Status& error) {
  // Once the IM login has answered, the module's connection serves the
  // server list: its end says nothing about this attempt.
  if (failure_ || answered_) return;
  if (!module || module != std::static_pointer_cast<SVCoreModule>(loginModule_)) return;
  answered_ = true;
  reportFailure(error.ok() ? rt::Status::Error(kDisconnectMessage, kDisconnectCode, "") : error);
}

void SVLoginDataController::reportFailure(const rt::Status& error) {
  SVHTTPRequestCon::failedRequestDatas(nullptr, nullptr, error);
}

void SVLoginDataController::reportEmptyProfile(const std::shared_ptr<SVRequestConnection>& request,
                                               const rt::Json& userInfo) {
  // The IM login took the password: a missing profile is the server's fault,
  // never reported as a failure without an error (which reads as a wrong password).
  failure_ = true;
  rt::Log::warn("SVLoginDataController: the profile request answered without a profile");
  SVHTTPRequestCon::failedRequestDatas(request, userInfo,
                                      SVNetWorkError::networkErrorWithMessage(kEmptyProfileMessage, kEmptyProfileCode));
}

void SVLoginDataController::mergeLowerVersionChatData() {
  std::lock_guard lock(mergeMutex_);
  auto chat = SVSqliteMgr::sharedInstance()->chatStore();
  if (chat->shouldBeginDataMerge()) {
    std::weak_ptr<ChatStoreInterface> weakChat = chat;
    chat->startLowerVersionDataMergeCompleteBlock([weakChat](bool succeeded) {
      if (!succeeded) return;
      if (auto store = weakChat.lock()) store->dropLowerVersionDatabase();
    });
  }
  chat->deleteClassSessionByType(kClassSessionType);
}

void SVLoginDataController::finishRequestDatas(const std::shared_ptr<SVRequestConnection>& request,
                                               const rt::Json& userInfo, const RequestResult& result) {
  if (request && request->type() == kRequestSchool) schoolPending_ = false;
  if (result.isError()) {
    SVHTTPRequestCon::finishRequestDatas(request, userInfo, result);
    return;
  }
  if (result.isNothing()) {
    failedRequestDatas(request, userInfo, std::nullopt);
    return;
  }
  const std::int32_t type = request ? request->type() : 0;
  if (type == kRequestUserInfo) {
    didReceiveUserInfo(request, userInfo, result);
  } else if (type == kRequestSchool) {
    SVFileMange::createFileDir();
    SVHTTPRequestCon::finishRequestDatas(request, userInfo, result);
  }
}

void SVLoginDataController::prepareConnection(SVRequestConnection& connection) {
  if (connection.type() != kRequestUserInfo) return;
  connection.setDeadlineSeconds(kProfileDeadlineSeconds);
  connection.setMaxResponseDataBytes(kMaxProfileBytes);
}

void SVLoginDataController::failedRequestDatas(const std::shared_ptr<SVRequestConnection>& request,
                                               const rt::Json& userInfo, const std::optional<rt::Status>& error) {
  if (request && request->type() == kRequestSchool) schoolPending_ = false;
  const bool profile = request && request->type() == kRequestUserInfo;
  // A request that ended without an error had an empty reply.
  if (!error && profile) return reportEmptyProfile(request, userInfo);
  if (error && profile) {
    const auto kind = net::httpErrorKind(*error);
    if (kind == net::HttpErrorKind::TimedOut || kind == net::HttpErrorKind::TooLarge) {
      rt::Log::warn("login: the profile request failed: {}", error->toString());
      failure_ = true;
      const bool late = kind == net::HttpErrorKind::TimedOut;
      return SVHTTPRequestCon::failedRequestDatas(
          request, userInfo,
          SVNetWorkError::networkErrorWithMessage(late ? kProfileTimedOutMessage : kProfileTooLargeMessage,
                                                  late ? kProfileTimedOutCode : kProfileTooLargeCode));
    }
  }
  SVHTTPRequestCon::failedRequestDatas(request, userInfo, error);
}

void SVLoginDataController::didReceiveUserInfo(const std::shared_ptr<SVRequestConnection>& request,
                                               const rt::Json& userInfo, const RequestResult& result) {
  auto reply = result.objectAs<SVModelUserInfo>();
  if (!reply) return reportEmptyProfile(request, userInfo);  // decoded into something else
  // The id names the user's folders, files and stores: one that is no user
  // id, or that is not the user the IM session signed in as, fails the login
  // before anything is written.
  const auto number = userIdFromField(reply->userId);
  if (!number || !SafePathName::isSafeSegment(idText(reply->userId))) {
    rt::Log::error("login: the profile's user id is no user id");
    failure_ = true;
    reportFailure(SVNetWorkError::networkErrorWithMessage(kUnsafeUserIdMessage, kUnsafeUserIdCode));
    return;
  }
  // Only a kept user id is one: typed digits may be a mobile number or an
  // account name, and the IM login alone says whose they are.
  const auto signedIn = byUserId_ ? userIdFromText(userId_) : std::nullopt;
  if (signedIn && *signedIn != *number) {
    rt::Log::error("login: the profile is user {}, the IM session signed in as user {}", *number, *signedIn);
    failure_ = true;
    reportFailure(SVNetWorkError::networkErrorWithMessage(kOtherUserIdMessage, kOtherUserIdCode));
    return;
  }
  const std::string profileId = std::to_string(*number);
  // Held to the IM login of this attempt (a profile asked for without one
  // has nothing to be held to but the form of its id).
  const bool byName = imSignedIn_ && !signedIn;
  if (byName && !OpenIdBindings::admits(openId_, profileId)) {
    rt::Log::error("login: the profile is user {}, not the user this open id signed in as", *number);
    failure_ = true;
    reportFailure(SVNetWorkError::networkErrorWithMessage(kOtherUserIdMessage, kOtherUserIdCode));
    return;
  }
  if (byName && !OpenIdBindings::isBound(openId_)) {
    // Signed in by account name (or mobile number) with an open id this
    // device has not seen: the IM login, asked for the profile's user id,
    // tells whether that user is the one who signed in.
    confirmProfileUser(*number, request, userInfo, result);
    return;
  }
  finishSignIn(request, userInfo, result, *reply, signedIn.has_value());
}

void SVLoginDataController::finishSignIn(const std::shared_ptr<SVRequestConnection>& request,
                                         const rt::Json& userInfo, const RequestResult& result,
                                         const SVModelUserInfo& reply, bool bindOpenId) {
  rt::Json requestParams = userInfo.is_object() ? userInfo : rt::Json::object();
  setUpSignedInUser(reply, requestParams);
  // The IM login itself answered for this user id: its open id is that user's.
  if (bindOpenId && !openId_.empty()) OpenIdBindings::bind(openId_, idText(reply.userId));

  // The delegate may let go of this controller while it hears the finish.
  auto keepAlive = shared_from_this();
  SVHTTPRequestCon::finishRequestDatas(request, requestParams, result);
  rt::NotificationCenter::defaultCenter().postNotificationName(kRequestSchoolNotification);
  SVTcpRootOperation::sharedRootOperation()->setUnReadCount();
  raiseUserRelation();
}

void SVLoginDataController::confirmProfileUser(std::uint32_t userId,
                                               const std::shared_ptr<SVRequestConnection>& request,
                                               const rt::Json& userInfo, const RequestResult& result) {
  dropProfileUserCheck();
  std::weak_ptr<SVLoginDataController> weak = std::static_pointer_cast<SVLoginDataController>(shared_from_this());
  profileUserCheck_ = std::make_shared<ProfileUserCheck>(
      [weak, userId, request, userInfo, result](const ProfileUserCheck::Answer& answer) {
        auto self = weak.lock();
        if (!self) return;
        self->dropProfileUserCheck();
        if (!answer.ok()) {
          // Neither yes nor no: the attempt fails as a lost login connection does.
          rt::Log::error("login: the profile's user {} could not be confirmed: {}", userId,
                         answer.status().toString());
          self->failure_ = true;
          self->reportFailure(answer.status());
          return;
        }
        if (!*answer || (*answer)->openID != self->openId_) {
          rt::Log::error("login: the profile is user {}, whom the IM login does not know by this open id", userId);
          self->failure_ = true;
          self->reportFailure(SVNetWorkError::networkErrorWithMessage(kOtherUserIdMessage, kOtherUserIdCode));
          return;
        }
        // The same user: the session goes on with the newest tokens, which a
        // server that issues one set per user holds valid.
        SessionManagerAccess::shared()->keepLoginTokens(**answer);
        auto reply = result.objectAs<SVModelUserInfo>();
        if (!reply) return self->reportEmptyProfile(request, userInfo);
        self->finishSignIn(request, userInfo, result, *reply, true);
      });
  // A module of its own, with no session: whatever this login answers, the
  // session's tokens stay those of the sign-in.
  profileUserModule_ = SVLoginModule::create(loginHostName(), loginHostPort());
  profileUserModule_->addDelegate(std::weak_ptr<SVCoreModuleDelegate>(profileUserCheck_), rt::mainQueue());
  const auto credentials = SessionManagerAccess::shared()->credentials();
  profileUserModule_->loginRequest(std::to_string(userId), password_, credentials.clientID, credentials.clientKey);
}

void SVLoginDataController::dropProfileUserCheck() {
  if (profileUserModule_) profileUserModule_->removeDelegate(profileUserCheck_.get());
  profileUserModule_.reset();
  profileUserCheck_.reset();
}

void SVLoginDataController::setUpSignedInUser(const SVModelUserInfo& reply, rt::Json& requestParams) {
  auto session = SVUserController::SObject();

  const std::string currentUserId = idText(reply.userId);
  auto record = SVModelUser::create();
  record->userId = currentUserId;
  record->password = password_;
  session->addUserInfo(record);
  session->saveUserName(userId_);
  // The user is signed in from here on: a session of another user ends and
  // lets go of that user's stores before this user's are made.
  UserSession::begin(currentUserId, rt::stringValue(reply.realName ? *reply.realName : rt::Json()));

  session->createUserFiles();
  session->userImagesDic();
  session->userCacheDic();
  session->userThumbnsDic();
  SVSQLiteCreate::createDatasbase();
  SVSqliteMgr::sharedInstance()->createUser(currentUserId);

  auto userDB = SVUserDB::sharedInstance();
  auto row = SVModelUserInfo::createWithDictionary(reply.toDictionary());
  if (auto stored = userDB->getUserInfo()) {
    row->next_time = stored->next_time;
    row->shakeAlarm = stored->shakeAlarm;
    row->soundAlarm = stored->soundAlarm;
    row->groupMsg = stored->groupMsg;
  } else {
    row->next_time = 0;
    row->shakeAlarm = true;
    row->soundAlarm = true;
    row->groupMsg = true;
  }
  userDB->insertUserInfo(row);

  requestParams[kTokenUidKey] = currentUserId;
  session->addRequestParams(requestParams);

  auto signedIn = session->returnSelectUser();
  signedIn->userName = row->realName;
  signedIn->userId = idText(row->userId);
  session->addUserInfo(signedIn);
}

void SVLoginDataController::raiseUserRelation() {
  const ShellHooks hooks = shellHooks();
  if (hooks.hasFetchRelation && hooks.hasFetchRelation()) return;
  if (hooks.addNotificationWithName) {
    hooks.addNotificationWithName(kUserRelationEvent);
  } else {
    rt::NotificationCenter::defaultCenter().postNotificationName(kUserRelationEvent);
  }
}
