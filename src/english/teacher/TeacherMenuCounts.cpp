/*
 * Fetches two counts with independent requests and passes them on through the shared session. Each
 * accepted reply first stores its own count there and then reports both, so the session is what
 * joins the two answers and their order does not matter.
 */
#include "english/teacher/TeacherMenuCounts.h"

#include <string>

#include "english/session/EnglishHosts.h"
#include "english/session/SVKECSXYY.h"
#include "platform/net/http/HttpRequest.h"
#include "platform/runtime/dispatch/RunLoop.h"
#include "platform/runtime/values/JsonValue.h"
#include "request/get/SVKECSGetRequest.h"

namespace teacher_counts_detail {
namespace {

// Takes "ret" as the text "0" or as a number that prints as "0"; a missing or null "ret" is
// refused.
bool accepted(const rt::Json& reply) {
  const rt::Json& ret = rt::valueForKey(reply, "ret");
  return (ret.is_string() && ret.get<std::string>() == "0") || (ret.is_number() && rt::stringValue(ret) == "0");
}

// The read callback runs only for a JSON object that passed accepted(), so readers can go straight
// to "data".
void send(const std::string& url, std::function<void(const rt::Json& reply)> read) {
  auto request = net::HttpRequest::requestWithURL(url);
  request->setCompletionBlock([read](net::HttpRequest& r) {
    auto reply = rt::parseJson(r.responseData());
    if (reply && reply->is_object() && accepted(*reply)) read(*reply);
  });
  request->setFailedBlock([](net::HttpRequest&) {});
  request->startAsynchronous();
}

}  // namespace
}  // namespace teacher_counts_detail

void TeacherMenuCounts::loadNotMarkedCount(Report report) {
  rt::mainQueue()->assertCurrent("TeacherMenuCounts::loadNotMarkedCount");
  auto session = SVKECSXYY::shareSingleton();
  const std::string base = EnglishHosts::current().apiBaseURL;
  const std::string signature = SVKECSXYY::teacherSignature(session->access_token, OAuthQuery::Escaping::kEachValue);
  const std::string user = std::to_string(session->userId);
  // Reads the session at report time, not at send time. With 3 and 5 stored, a reading reply of 4
  // reports (4, 5), and a mock exam reply of 6 then reports (4, 6).
  auto tell = [report] {
    auto now = SVKECSXYY::shareSingleton();
    if (report) report(now->speakingNotMarkCount, now->simulationgNotMarkCount);
  };
  teacher_counts_detail::send(
      base + kReadingPath + "?teacherId=" + user + "&" + signature,
      [tell](const rt::Json& reply) {
        SVKECSXYY::shareSingleton()->speakingNotMarkCount =
            rt::intValue(rt::valueForKey(rt::valueForKey(reply, "data"), "notMarkedCount"));
        tell();
      });
  teacher_counts_detail::send(
      base + kMockExamPath + "?" + signature + "&userid=" + user + "&state=0",
      [tell](const rt::Json& reply) {
        // Here "data" is the count itself, while the reading reply nests it one level deeper.
        SVKECSXYY::shareSingleton()->simulationgNotMarkCount = rt::intValue(rt::valueForKey(reply, "data"));
        tell();
      });
}
