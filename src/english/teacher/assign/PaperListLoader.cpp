/*
 * Builds the address of a paper list, sends it as a GET and turns the reply body into Paper
 * records for the report callback. request() numbers every load through load_, and both reply
 * closures carry their number and hold the loader weakly, so a reply is reported only while the
 * loader lives and no newer request() has begun.
 */
#include "english/teacher/assign/PaperListLoader.h"

#include "english/session/EnglishHosts.h"
#include "english/session/SVKECSXYY.h"
#include "platform/runtime/values/JsonValue.h"
#include "request/get/SVKECSGetRequest.h"
#include "request/session/SVController.h"

std::shared_ptr<PaperListLoader> PaperListLoader::create(std::function<void(const Report&)> report) {
  auto loader = std::make_shared<PaperListLoader>();
  loader->report_ = std::move(report);
  return loader;
}

std::string PaperListLoader::addressOf(long long bookId, int type) {
  auto session = SVKECSXYY::shareSingleton();
  return EnglishHosts::current().apiBaseURL + kPath + "?" + session->listQuery() +
         "&bookId=" + std::to_string(bookId) + "&type=" + std::to_string(type);
}

std::vector<PaperListLoader::Paper> PaperListLoader::papersOf(const std::string& body) {
  std::vector<Paper> papers;
  if (body.empty()) return papers;
  auto reply = rt::parseJson(body);
  if (!reply || !reply->is_object()) return papers;
  const rt::Json& ret = rt::valueForKey(*reply, "ret");
  // "ret" may be text or a number, as the comparison is made on its text; any other type, such as
  // null or a boolean, ends here with no papers.
  if (!(ret.is_string() || ret.is_number()) || rt::stringValue(ret) != "0") return papers;
  const rt::Json& data = rt::valueForKey(*reply, "data");
  if (!data.is_array()) return papers;
  for (const auto& paper : data) {
    // Entries that are not objects are skipped, so the result can be shorter than "data".
    if (!paper.is_object()) continue;
    papers.push_back({paper.value("id", rt::Json()), rt::stringValue(paper.value("name", rt::Json()))});
  }
  return papers;
}

bool PaperListLoader::request(long long bookId, int type) {
  // Raised before the network check, so even a call that ends as Unreachable makes the reply of an
  // earlier load stale.
  const int load = ++load_;
  if (!SVController::SObject()->connectedToNetWork()) {
    if (report_) report_({Outcome::Unreachable, {}, {}});
    return false;
  }
  std::weak_ptr<PaperListLoader> weak = shared_from_this();
  SVKECSGetRequest::create()->requestByASYNCWithURLString(
      addressOf(bookId, type),
      [weak, load](const std::string& body) {
        auto loader = weak.lock();
        if (!loader || load != loader->load_) return;
        if (loader->report_) loader->report_({Outcome::Papers, papersOf(body), {}});
      },
      [weak, load](const rt::Status& error) {
        auto loader = weak.lock();
        if (!loader || load != loader->load_) return;
        if (loader->report_) loader->report_({Outcome::Failed, {}, error.domain()});
      });
  return true;
}
