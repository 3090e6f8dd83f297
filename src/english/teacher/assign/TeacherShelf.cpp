#include "english/teacher/assign/TeacherShelf.h"

#include <algorithm>

#include "english/request/SVKESDataController.h"
#include "english/session/SVKECSXYY.h"
#include "english/teacher/models/SVKETListenBooksDataModel.h"
#include "english/teacher/models/SVKETReadBooksDataModel.h"
#include "request/core/RequestResult.h"

namespace {

std::string text(const rt::Json& value) {
  if (value.is_string()) return value.get<std::string>();
  if (value.is_null()) return "";
  return value.dump();
}

std::string tagOf(TeacherShelf::Kind kind) {
  return kind == TeacherShelf::Reading ? TeacherShelf::kReadingTag : TeacherShelf::kMockExamTag;
}

}  // namespace

std::shared_ptr<TeacherShelf> TeacherShelf::create(Report report) {
  auto shelf = std::make_shared<TeacherShelf>();
  shelf->report_ = std::move(report);
  return shelf;
}

bool TeacherShelf::requestPage(Kind kind, int page) {
  if (!enableRequest_) return false;
  enableRequest_ = false;
  auto controller = SVKESDataController::create();
  controller->setDelegate(std::static_pointer_cast<SVRequestControllerDelegate>(shared_from_this()));
  const rt::Json params = {
      {"userId", SVKECSXYY::shareSingleton()->userId}, {"pageIndex", page}, {"pageSize", kPageSize}};
  const rt::Json info = {{"tag", tagOf(kind)}, {"page", page}};
  finished_[kind] = false;
  controllers_[kind] = controller;
  controller->httpRequestForType(kind == Reading ? 24 : 25, params, info);
  return true;
}

bool TeacherShelf::choose(Kind kind) {
  books_[Reading].clear();
  books_[MockExam].clear();
  enableRequest_ = true;
  pageIndex_ = 1;
  if (!finished_[kind]) return false;
  return requestPage(kind, 1);
}

void TeacherShelf::finishRequestDatas(const std::shared_ptr<SVRequestConnection>&, const rt::Json& userInfo,
                                      const RequestResult& result) {
  enableRequest_ = true;
  const Kind kind = userInfo.value("tag", std::string()) == kReadingTag ? Reading : MockExam;
  finished_[kind] = true;
  rt::Json rows = rt::Json::array();
  if (auto reading = result.objectAs<SVKETReadBooksDataModels>()) rows = reading->toArray();
  if (auto exams = result.objectAs<SVKETListenBooksDataModels>()) rows = exams->toArray();
  if (!result.isObject()) {
    if (report_) report_(kind, Outcome::Failed);
    return;
  }
  if (rows.empty()) {
    if (report_) report_(kind, Outcome::Empty);
    return;
  }
  auto& shelf = books_[kind];
  if (userInfo.value("page", 1) == 1) shelf.clear();
  for (const auto& row : rows) {
    Book book{text(row.value("bookId", rt::Json())), text(row.value("bookName", rt::Json())),
              text(row.value("cover", rt::Json()))};
    if (std::find(shelf.begin(), shelf.end(), book) == shelf.end()) shelf.push_back(std::move(book));
  }
  pageIndex_ = userInfo.value("page", 1) + 1;
  if (report_) report_(kind, Outcome::Books);
}

void TeacherShelf::failedRequestDatas(const std::shared_ptr<SVRequestConnection>&, const rt::Json& userInfo,
                                      const std::optional<rt::Status>&) {
  enableRequest_ = true;
  const Kind kind = userInfo.value("tag", std::string()) == kReadingTag ? Reading : MockExam;
  // The kind may be asked for again by choosing it.
  finished_[kind] = true;
  if (report_) report_(kind, Outcome::Failed);
}
