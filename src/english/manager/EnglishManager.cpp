/*
 * Runs the English module's server calls and entry decisions around the shared SVKECSXYY session.
 * The study desk fills that session from the signed-in user; the requests then take school, user
 * id, password and name from it, so it must be filled before they are built. The entry check
 * stores the user record that the next opening of the study desk reads back, which lets a known
 * role go straight to its container. Reply blocks watch a liveness flag, so a report whose manager
 * has ended is dropped. The captcha and feedback calls share one cookie string.
 */
#include "english/manager/EnglishManager.h"

#include <regex>

#include "english/login/EnglishAvatarLoader.h"
#include "english/login/EnglishLogin.h"
#include "english/session/EnglishHosts.h"
#include "english/session/SVKECSXYY.h"
#include "foundation/session/UserSession.h"
#include "platform/net/http/HttpRequest.h"
#include "platform/runtime/dispatch/RunLoop.h"
#include "platform/runtime/storage/UserDefaults.h"
#include "platform/runtime/values/JsonValue.h"
#include "request/get/SVKECSGetRequest.h"
#include "foundation/model/account/SVModelInfo.h"
#include "foundation/model/account/SVModelUser.h"
#include "request/graph/SVRequestHelper.h"
#include "request/core/RequestHosts.h"
#include "request/session/RequestSession.h"
#include "request/session/SVController.h"
#include "request/session/SVUserController.h"

namespace english {

// The session is not kept: the methods work on the shared module session instead.
EnglishManager::EnglishManager(UserSession& /*session*/) {}

// Holders of a shared copy of the flag read false from here on; weak holders find it expired once
// the last shared copy is gone.
EnglishManager::~EnglishManager() { *alive_ = false; }

// The returned pointer shares ownership of the session but points at its component, so holding the
// manager keeps the whole session alive. Null when there is no current session.
std::shared_ptr<EnglishManager> EnglishManager::current() {
  auto session = UserSession::current();
  if (!session) return nullptr;
  EnglishManager& manager = session->component<EnglishManager>();
  return std::shared_ptr<EnglishManager>(session, &manager);
}

// The module session is overwritten before anything is checked, so it has changed even when the
// answer is None.
DeskEntry EnglishManager::prepareFromStudyDesk() {
  auto session = SVKECSXYY::shareSingleton();
  auto text = [](const SVField& field) { return field ? rt::stringValue(*field) : std::string(); };
  auto store = SVUserController::SObject();
  const auto user = store->returnSelectUser();
  const auto login = store->getLoginInfo();
  session->schoolId = SVRequestHelper::getSchoolID();
  // A missing id becomes 0, and atoi also gives 0 for text without leading digits; both end in
  // None below.
  session->userId = std::atoi(UserSession::currentUserId().value_or("0").c_str());
  session->passWord = user ? text(user->password) : std::string();
  session->userName = UserSession::currentUserName();
  if (login) {
    session->expires_in = text(login->expires_in);
    session->refresh_token = text(login->refresh_token);
    session->access_token = text(login->access_token);
    session->openid = text(login->openid);
  }
  // The login information keeps no tokens once the IM login holds them: the
  // signed-in session's own values then.
  if (session->access_token.empty() || session->openid.empty()) {
    // Access token and open id are replaced as a pair even when just one was empty, so both come
    // from the same source. A refresh token already found is kept.
    if (auto credentials = RequestSession::credentialsFor(RequestHosts::current().apiBaseURL())) {
      session->access_token = credentials->accessToken;
      session->openid = credentials->openID;
      if (session->refresh_token.empty()) session->refresh_token = credentials->refreshToken;
    }
  }
  // The entry check sends exactly these three values; with one of them missing there is nothing to
  // ask the server.
  if (session->schoolId == 0 || session->userId == 0 || session->passWord.empty()) return DeskEntry::None;
  const rt::Json record = storedRecord(session->userId);
  if (record.is_null()) return DeskEntry::Entry;
  // Set here because a container opened straight away skips checkEntry, which otherwise puts the
  // role into the session.
  session->role = static_cast<int>(rt::intValue(rt::valueForKey(record, "role")));
  // A stored role of neither side is checked again rather than leaving the tile dead.
  switch (routeForRole(session->role)) {
    case EntryRoute::Student: return DeskEntry::Student;
    case EntryRoute::Teacher: return DeskEntry::Teacher;
    default: return DeskEntry::Entry;
  }
}

// Stored records and fresh replies are both routed here, so a change to the role groups affects
// both. Role 4, a negative role or one above 7 gives Stay.
EntryRoute EnglishManager::routeForRole(int role) {
  switch (role) {
    case 2: case 3: case 6: case 7: return EntryRoute::Teacher;
    case 0: case 1: case 5: return EntryRoute::Student;
    default: return EntryRoute::Stay;
  }
}

// An empty object counts as no record, so callers need to test for null alone.
rt::Json EnglishManager::storedRecord(int userId) {
  rt::Json record = rt::UserDefaults::standard().dictionaryForKey(std::to_string(userId));
  return record.is_object() && !record.empty() ? record : rt::Json();
}

// Reads the module session at the moment of the call; a later change of user does not reach a URL
// already built. School and user id are plain numbers and need no escaping.
std::string EnglishManager::entryCheckURL() {
  auto session = SVKECSXYY::shareSingleton();
  // Each value escaped once and the URL sent as built: a password holding
  // "&", "#" or "%" arrives as typed.
  return EnglishHosts::current().speechBaseURL + kMLoginPath + "?schoolId=" + std::to_string(session->schoolId) +
         "&userId=" + std::to_string(session->userId) +
         "&passprot=" + SVKECSGetRequest::encodeArgument(session->passWord);
}

// Whole seconds are split by remainders, dropping the rest of the milliseconds: 90061000 is 90061
// s and gives "1天1时1分1秒", 59999 gives "0时0分59秒". Negative input counts as 0.
std::string EnglishManager::practiceTimeText(long long milliseconds) {
  long long seconds = milliseconds < 0 ? 0 : milliseconds / 1000;
  const long long days = seconds / 86400, hours = seconds % 86400 / 3600, minutes = seconds % 3600 / 60;
  seconds %= 60;
  auto n = [](long long v) { return std::to_string(v); };
  const std::string rest = n(hours) + "时" + n(minutes) + "分" + n(seconds) + "秒";
  return days > 0 ? n(days) + "天" + rest : rest;
}

void EnglishManager::fetchMenuCounts(std::function<void(const MenuCounts&)> completion) {
  rt::mainQueue()->assertCurrent("EnglishManager::fetchMenuCounts");
  auto session = SVKECSXYY::shareSingleton();
  const std::string base = EnglishHosts::current().apiBaseURL + "/v2";
  const std::string common = "?" + session->listQuery();
  const std::string uid = std::to_string(session->userId);
  struct Pending {
    MenuCounts counts;
    int left = 3;
  };
  // Owned jointly by the blocks of all three requests, so the half-filled counts outlive this call
  // and, if need be, the manager.
  auto pending = std::make_shared<Pending>();
  std::weak_ptr<bool> alive = alive_;
  // Must run once per request, whatever its outcome: left goes 3, 2, 1, 0 and the last one
  // reports. A path that skipped it would leave the caller waiting for good. The counter has no
  // lock and relies on the blocks running on one queue.
  auto finishOne = [pending, alive, completion] {
    if (--pending->left > 0) return;
    if (alive.lock() && completion) completion(pending->counts);
  };
  // Each reply is read by its own rule; an unreadable one leaves its value unset.
  auto send = [&](const std::string& url, std::function<void(const rt::Json&)> read, bool isCount) {
    auto request = net::HttpRequest::requestWithURL(url);
    request->setCompletionBlock([read, finishOne](net::HttpRequest& r) {
      auto reply = rt::parseJson(r.responseData());
      if (reply && reply->is_object()) read(*reply);
      finishOne();
    });
    // The two homework counts share one flag, so a single lost count request sets countsFailed
    // even if the other count arrived.
    request->setFailedBlock([pending, isCount, finishOne](net::HttpRequest&) {
      (isCount ? pending->counts.countsFailed : pending->counts.timeFailed) = true;
      finishOne();
    });
    request->startAsynchronous();
  };
  send(base + "/simulation/get_count_work" + common + "&userId=" + uid,
       [pending](const rt::Json& reply) {
         pending->counts.listening = static_cast<int>(rt::intValue(rt::valueForKey(reply, "data")));
       },
       true);
  send(base + "/speeking/get_count_studentwork_by_uid" + common + "&uId=" + uid,
       [pending](const rt::Json& reply) {
         // The status may come as the string "0" or the number 0; both become the text "0" before
         // the comparison. Any other status leaves reading unset without raising countsFailed,
         // since a reply did come.
         const rt::Json& ret = rt::valueForKey(reply, "ret");
         const std::string text = ret.is_string() ? ret.get<std::string>() : ret.is_number() ? ret.dump() : "";
         if (text == "0") pending->counts.reading = static_cast<int>(rt::intValue(rt::valueForKey(reply, "data")));
       },
       true);
  send(base + "/common/get_usertimerank" + common + "&uid=" + uid,
       [pending](const rt::Json& reply) {
         // A refusal returns early with the time unset; finishOne still runs afterwards, in the
         // completion block.
         const rt::Json& msg = rt::valueForKey(reply, "msg");
         if (!msg.is_string() || msg.get<std::string>() != "success") return;
         pending->counts.workTimeMs = rt::intValue(rt::valueForKey(rt::valueForKey(reply, "data"), "workTime"));
       },
       false);
}

// Checks run in a fixed order and stop at the first problem, so an empty contact gets its own text
// before the number pattern is tried.
std::optional<std::string> EnglishManager::checkFeedback(const FeedbackForm& form) {
  if (form.type.empty()) return "意见反馈类型不能为空";
  if (form.content.empty()) return "反馈内容不能为空";
  if (form.contact.empty()) return "联系方式不能为空";
  if (form.captcha.empty()) return "验证码不能为空";
  // Eleven digits starting with 13, 15, 140 to 148, 180, or 185 to 189. Compiled once, on first
  // use.
  static const std::regex mobile("^1(([35][0-9])|(4[0-8])|8[05-9])[0-9]{8}$");
  if (!std::regex_match(form.contact, mobile)) return "请输入正确的联系方式";
  return std::nullopt;
}

bool EnglishManager::feedbackReachable() { return SVController::SObject()->connectedToNetWork(); }

void EnglishManager::fetchFeedbackCaptcha(
    std::function<void(const std::optional<std::string>& picture, bool replied)> completion) {
  rt::mainQueue()->assertCurrent("EnglishManager::fetchFeedbackCaptcha");
  auto request = net::HttpRequest::requestWithURL(EnglishHosts::current().siteBaseURL + kCaptchaPath +
                                                  "?aid=CAPTCHA_APP_ID");
  request->setUseCookiePersistence(true);
  std::weak_ptr<bool> alive = alive_;
  // The block takes the shared string itself, not a copy of its text, so the value written on
  // reply is the one sendFeedback reads.
  auto cookie = captchaCookie_;
  request->setCompletionBlock([alive, cookie, completion](net::HttpRequest& r) {
    if (!alive.lock()) return;
    const auto setCookie = r.responseHeaders().get("Set-Cookie");
    // Without the header the earlier cookie stays in place, and the caller hears of a reply
    // without a picture.
    if (!setCookie) {
      if (completion) completion(std::nullopt, true);
      return;
    }
    // The first cookie's value: between "=" and ";".
    const auto equals = setCookie->find('=');
    // "sid=ab12; path=/" gives "ab12". With no ";" the rest of the header is taken; with no "="
    // the kept value becomes empty.
    const std::string value = equals == std::string::npos ? "" : setCookie->substr(equals + 1);
    *cookie = value.substr(0, value.find(';'));
    if (completion) completion(r.responseData(), true);
  });
  request->setFailedBlock([alive, completion](net::HttpRequest&) {
    if (alive.lock() && completion) completion(std::nullopt, false);
  });
  request->startAsynchronous();
}

void EnglishManager::sendFeedback(const FeedbackForm& form,
                                  std::function<void(bool accepted, const std::string& text)> completion) {
  rt::mainQueue()->assertCurrent("EnglishManager::sendFeedback");
  auto session = SVKECSXYY::shareSingleton();
  // User text is escaped so that an "&" or "=" in it cannot split the form body into other fields.
  auto value = [](const std::string& text) { return SVKECSGetRequest::encodeArgument(text); };
  // The kind the user chose travels with the form ("feedbackType").
  const std::string body = "uin=" + std::to_string(session->userId) + "&uname=" + value(session->userName) +
                           "&typeId=28&typeName=kelpa&feedbackType=" + value(form.type) +
                           "&content=" + value(form.content) + "&contact=" + value(form.contact) +
                           "&ValidNumber=" + value(form.captcha);
  auto request = net::HttpRequest::requestWithURL(EnglishHosts::current().siteBaseURL + kFeedbackPath);
  request->setRequestMethod("POST");
  request->addRequestHeader("Content-Type", "application/x-www-form-urlencoded; charset=utf-8");
  // The cookie is read at sending time, so the captcha the user typed must belong to the latest
  // picture fetched.
  request->addRequestHeader("cookie", *captchaCookie_);
  request->setUseCookiePersistence(true);
  request->setPostBody(body);
  std::weak_ptr<bool> alive = alive_;
  request->setCompletionBlock([alive, completion](net::HttpRequest& r) {
    if (!alive.lock() || !completion) return;
    const std::string& reply = r.responseData();
    // Takes the text between the first ":" and the next "}", then trims blanks and quotes:
    // {"code":"-1"} gives -1. A reply without that shape, or with more fields after the first,
    // matches no code and ends in the empty text.
    const auto colon = reply.find(':');
    const auto close = colon == std::string::npos ? std::string::npos : reply.find('}', colon);
    std::string code = close == std::string::npos ? "" : reply.substr(colon + 1, close - colon - 1);
    // For text of nothing but blanks and quotes the search gives npos and this erase clears it
    // all; the next line then turns npos + 1 into 0, which is harmless on an empty string.
    code.erase(0, code.find_first_not_of(" \""));
    code.erase(code.find_last_not_of(" \"") + 1);
    if (code == "1") return completion(true, "反馈成功");
    if (code == "-1") return completion(false, "验证码错误");
    if (code == "-2") return completion(false, "服务器异常");
    if (code == "-3") return completion(false, "字数超过500个");
    completion(false, "");
  });
  request->setFailedBlock([alive, completion](net::HttpRequest&) {
    if (alive.lock() && completion) completion(false, "反馈信息失败");
  });
  request->startAsynchronous();
}

void EnglishManager::checkEntry(std::function<void(const EntryResult&)> completion) {
  rt::mainQueue()->assertCurrent("EnglishManager::checkEntry");
  // Captured before sending, so the record is stored under the user the check was made for.
  const int userId = SVKECSXYY::shareSingleton()->userId;
  auto request = net::HttpRequest::requestWithURL(entryCheckURL());
  std::weak_ptr<bool> alive = alive_;
  auto report = [alive, completion](const EntryResult& result) {
    if (alive.lock() && *alive.lock() && completion) completion(result);
  };
  request->setCompletionBlock([report, userId](net::HttpRequest& r) {
    EntryResult result;
    auto reply = rt::parseJson(r.responseData());
    if (!reply || !reply->is_object()) {
      result.route = EntryRoute::Stay;
      report(result);
      return;
    }
    const long long errcode = rt::intValue(rt::valueForKey(*reply, "errcode"));
    // Tested before "data", because these answers lead to a guide page whether or not a record
    // came along. Nothing is stored and the role stays -1.
    if (errcode == 201 || errcode == 202) {
      result.route = errcode == 201 ? EntryRoute::GuideNotOpened : EntryRoute::GuideApplying;
      report(result);
      return;
    }
    const rt::Json& data = rt::valueForKey(*reply, "data");
    if (!data.is_object()) {
      result.route = EntryRoute::Stay;
      report(result);
      return;
    }
    // Stored before the report, and even when the manager has ended, so storedRecord finds it next
    // time. A record with role 4 is stored too, but its route is Stay and the study desk asks for
    // the check again.
    rt::UserDefaults::standard().setObject(std::to_string(userId), data);
    (void)rt::UserDefaults::standard().synchronize();
    result.record = data;
    result.role = static_cast<int>(rt::intValue(rt::valueForKey(data, "role")));
    result.route = routeForRole(result.role);
    SVKECSXYY::shareSingleton()->role = result.role;
    report(result);
  });
  // Failed is kept for a request that got no reply and is the one outcome with an error text; an
  // unusable reply gives Stay.
  request->setFailedBlock([report](net::HttpRequest&) {
    EntryResult result;
    result.route = EntryRoute::Failed;
    result.error = kConnectionError;
    report(result);
  });
  request->startAsynchronous();
}

void EnglishManager::fetchMenuAvatar(std::function<void(const std::optional<std::string>& picture)> completion) {
  // The liveness flag goes along with the completion here, as in the three login calls below,
  // since the work is done outside this class.
  EnglishAvatarLoader::load(alive_, std::move(completion));
}

void EnglishManager::lookUpModuleAccount(const std::string& schoolId, const std::string& name,
                                         const std::string& password,
                                         std::function<void(const LookupResult&)> completion) {
  EnglishLogin::lookup(alive_, schoolId, name, password, std::move(completion));
}

void EnglishManager::signInModuleAccount(const LoginForm& form, std::function<void(const SignInResult&)> completion) {
  EnglishLogin::signIn(alive_, form, std::move(completion));
}

void EnglishManager::fetchSchools(const std::string& cityId, std::function<void(const SchoolsResult&)> completion) {
  EnglishLogin::schools(alive_, cityId, std::move(completion));
}

}  // namespace english
