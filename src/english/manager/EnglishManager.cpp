#include "english/manager/EnglishManager.h"

#include "english/session/EnglishHosts.h"
#include "english/session/SVKECSXYY.h"
#include "foundation/session/UserSession.h"
#include "platform/net/http/HttpRequest.h"
#include "platform/runtime/dispatch/RunLoop.h"
#include "platform/runtime/storage/UserDefaults.h"
#include "platform/runtime/values/JsonValue.h"
#include "request/get/SVKECSGetRequest.h"

namespace english {

EnglishManager::EnglishManager(UserSession& /*session*/) {}

EnglishManager::~EnglishManager() { *alive_ = false; }

std::shared_ptr<EnglishManager> EnglishManager::current() {
  auto session = UserSession::current();
  if (!session) return nullptr;
  EnglishManager& manager = session->component<EnglishManager>();
  return std::shared_ptr<EnglishManager>(session, &manager);
}

EntryRoute EnglishManager::routeForRole(int role) {
  switch (role) {
    case 2: case 3: case 6: case 7: return EntryRoute::Teacher;
    case 0: case 1: case 5: return EntryRoute::Student;
    default: return EntryRoute::Stay;
  }
}

rt::Json EnglishManager::storedRecord(int userId) {
  rt::Json record = rt::UserDefaults::standard().dictionaryForKey(std::to_string(userId));
  return record.is_object() && !record.empty() ? record : rt::Json();
}

std::string EnglishManager::entryCheckURL() {
  auto session = SVKECSXYY::shareSingleton();
  // Each value escaped once and the URL sent as built: a password holding
  // "&", "#" or "%" arrives as typed.
  return EnglishHosts::current().speechBaseURL + kMLoginPath + "?schoolId=" + std::to_string(session->schoolId) +
         "&userId=" + std::to_string(session->userId) +
         "&passprot=" + SVKECSGetRequest::encodeArgument(session->passWord);
}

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
  auto value = [](const std::string& text) { return SVKECSGetRequest::encodeArgument(text); };
  const std::string common = "?client_id=" + value(session->client_id()) + "&clientip=" + value(session->clientip()) +
                             "&openid=" + value(session->openid) + "&access_token=" + value(session->access_token);
  const std::string uid = std::to_string(session->userId);
  struct Pending {
    MenuCounts counts;
    int left = 3;
  };
  auto pending = std::make_shared<Pending>();
  std::weak_ptr<bool> alive = alive_;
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
         const rt::Json& ret = rt::valueForKey(reply, "ret");
         const std::string text = ret.is_string() ? ret.get<std::string>() : ret.is_number() ? ret.dump() : "";
         if (text == "0") pending->counts.reading = static_cast<int>(rt::intValue(rt::valueForKey(reply, "data")));
       },
       true);
  send(base + "/common/get_usertimerank" + common + "&uid=" + uid,
       [pending](const rt::Json& reply) {
         const rt::Json& msg = rt::valueForKey(reply, "msg");
         if (!msg.is_string() || msg.get<std::string>() != "success") return;
         pending->counts.workTimeMs = rt::intValue(rt::valueForKey(rt::valueForKey(reply, "data"), "workTime"));
       },
       false);
}

void EnglishManager::checkEntry(std::function<void(const EntryResult&)> completion) {
  rt::mainQueue()->assertCurrent("EnglishManager::checkEntry");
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
    rt::UserDefaults::standard().setObject(std::to_string(userId), data);
    (void)rt::UserDefaults::standard().synchronize();
    result.record = data;
    result.role = static_cast<int>(rt::intValue(rt::valueForKey(data, "role")));
    result.route = routeForRole(result.role);
    SVKECSXYY::shareSingleton()->role = result.role;
    report(result);
  });
  request->setFailedBlock([report](net::HttpRequest&) {
    EntryResult result;
    result.route = EntryRoute::Failed;
    result.error = kConnectionError;
    report(result);
  });
  request->startAsynchronous();
}

}  // namespace english
