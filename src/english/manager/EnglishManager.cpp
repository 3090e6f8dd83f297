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
