/*
 * Asks for a book's units, or for one unit's words and paragraphs, and reports the outcome through
 * one callback. Loading a unit is a chain: requestUnit() sends the words request,
 * finishRequestDatas() stores the words in pending_ and sends the paragraphs request, and the
 * paragraphs reply completes the content and reports it. The tag in the user info tells which step
 * a reply belongs to, and the load number whether it still counts.
 */
#include "english/teacher/assign/ReadAlongUnitLoader.h"

#include "english/request/SVKESDataController.h"
#include "english/session/SVKECSXYY.h"
#include "english/teacher/assign/ReadAlongSelection.h"
#include "foundation/model/SVModels.h"
#include "request/core/RequestResult.h"

namespace unit_loader_detail {
namespace {

std::string text(const rt::Json& value) {
  if (value.is_string()) return value.get<std::string>();
  if (value.is_number_integer()) return std::to_string(value.get<long long>());
  if (value.is_null()) return "";
  return value.dump();
}

// A result object that is not an SVModels list counts as no rows.
rt::Json rowsOf(const RequestResult& result) {
  if (auto list = std::dynamic_pointer_cast<SVModels>(result.object())) return list->toArray();
  return rt::Json::array();
}

}  // namespace
}  // namespace unit_loader_detail

std::shared_ptr<ReadAlongUnitLoader> ReadAlongUnitLoader::create(std::function<void(const Report&)> report) {
  auto loader = std::make_shared<ReadAlongUnitLoader>();
  loader->report_ = std::move(report);
  return loader;
}

// Stamps the request with the current load_ and does not raise it, so both requests of a unit
// share one number. shared_from_this() needs a loader owned by a shared_ptr, as create() makes it.
void ReadAlongUnitLoader::send(int type, rt::Json params, const char* tag) {
  auto controller = SVKESDataController::create();
  controller->setDelegate(std::static_pointer_cast<SVRequestControllerDelegate>(shared_from_this()));
  controller->httpRequestForType(type, params, rt::Json{{"tag", tag}, {"load", load_}});
}

void ReadAlongUnitLoader::requestUnits() {
  ++load_;
  send(26, {{"bookId", SVKECSXYY::shareSingleton()->bookId}}, kUnitsTag);
}

void ReadAlongUnitLoader::requestUnit(long long unitId) {
  ++load_;
  unitId_ = unitId;
  // Drops words left by an earlier unit whose load was replaced, refused or failed before its
  // paragraphs came.
  pending_ = Content{};
  send(39, {{"bookId", SVKECSXYY::shareSingleton()->bookId}, {"unitId", unitId}}, kWordsTag);
}

void ReadAlongUnitLoader::report(Report report) {
  if (report_) report_(report);
}

void ReadAlongUnitLoader::finishRequestDatas(const std::shared_ptr<SVRequestConnection>&, const rt::Json& userInfo,
                                             const RequestResult& result) {
  // load_ starts at 0 and only grows, so a reply without a number, read as -1, never matches.
  if (userInfo.value("load", -1) != load_) return;
  if (!result.isObject()) return report({Outcome::Refused, {}, {}, {}});
  const std::string tag = userInfo.value("tag", std::string());
  const rt::Json rows = unit_loader_detail::rowsOf(result);
  if (tag == kUnitsTag) {
    // Only an empty unit list has an outcome of its own; a unit without words goes on to its
    // paragraphs and is reported with an empty word list.
    if (rows.empty()) return report({Outcome::NoUnits, {}, {}, {}});
    Report units{Outcome::Units, {}, {}, {}};
    for (const auto& row : rows) {
      units.units.push_back({row.value("unitId", rt::Json()), unit_loader_detail::text(row.value("unitName", rt::Json()))});
    }
    return report(std::move(units));
  }
  if (tag == kWordsTag) {
    for (const auto& row : rows) {
      pending_.words.push_back({unit_loader_detail::text(row.value("wId", rt::Json())),
                                unit_loader_detail::text(row.value("words", rt::Json())), true});
    }
    // Uses the unit id kept by requestUnit(), as the reply's rows are not asked for it.
    send(27, {{"bookId", SVKECSXYY::shareSingleton()->bookId}, {"unitId", unitId_}}, kParagraphsTag);
    return;
  }
  if (tag == kParagraphsTag) {
    for (const auto& row : rows) {
      pending_.paragraphs.push_back({unit_loader_detail::text(row.value("title", rt::Json())),
                                     unit_loader_detail::text(row.value("cId", rt::Json())),
                                     ReadAlongSelection::segmentsOfParagraph(row)});
    }
    Report content{Outcome::Content, {}, std::move(pending_), {}};
    // A moved-from object holds no defined content, so pending_ is set afresh.
    pending_ = Content{};
    report(std::move(content));
  }
}

void ReadAlongUnitLoader::failedRequestDatas(const std::shared_ptr<SVRequestConnection>&, const rt::Json& userInfo,
                                             const std::optional<rt::Status>& error) {
  // The no-network failure comes without user info: it ends the latest load.
  if (!userInfo.is_null() && userInfo.value("load", -1) != load_) return;
  // The tag is not looked at: a failed words request ends the load as well, and the paragraphs are
  // then never asked for.
  report({Outcome::Failed, {}, {}, error ? error->domain() : std::string()});
}
