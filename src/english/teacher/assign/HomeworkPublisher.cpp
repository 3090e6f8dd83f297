/*
 * Sends the class-list and publish requests and turns their answers into one Report type. Each
 * request uses a fresh controller with this object as delegate, and the tag sent along comes back
 * as userInfo and tells the two kinds of answer apart. The classesOut_ flag covers failures that
 * come back without a tag.
 */
#include "english/teacher/assign/HomeworkPublisher.h"

#include "english/request/SVKESDataController.h"
#include "english/session/SVKECSXYY.h"
#include "english/teacher/assign/HomeworkPublishing.h"
#include "foundation/model/SVModels.h"
#include "platform/runtime/values/JsonValue.h"
#include "request/core/RequestResult.h"

std::shared_ptr<HomeworkPublisher> HomeworkPublisher::create(std::function<void(const Report&)> report) {
  auto publisher = std::make_shared<HomeworkPublisher>();
  publisher->report_ = std::move(report);
  return publisher;
}

void HomeworkPublisher::report(Report report) {
  // Calling an empty std::function would throw, so a publisher created without a callback stays
  // silent.
  if (report_) report_(report);
}

void HomeworkPublisher::requestClasses() {
  auto session = SVKECSXYY::shareSingleton();
  auto controller = SVKESDataController::create();
  // shared_from_this needs an owning shared_ptr, so publishers have to come from create() rather
  // than the stack.
  controller->setDelegate(std::static_pointer_cast<SVRequestControllerDelegate>(shared_from_this()));
  classesOut_ = true;
  controller->httpRequestForType(29, {{"schoolId", session->schoolId}, {"userID", session->userId}},
                                 rt::Json(kClassesTag));
}

void HomeworkPublisher::publish(int state, const rt::Json& body) {
  auto controller = SVKESDataController::create();
  controller->setDelegate(std::static_pointer_cast<SVRequestControllerDelegate>(shared_from_this()));
  const bool readAlong = state == 1;
  // The replace handler turns bytes that are not UTF-8 into replacement characters, where a plain
  // dump would throw.
  controller->postRequestbody(body.dump(-1, ' ', false, rt::Json::error_handler_t::replace),
                              readAlong ? HomeworkPublishing::kReadAlongType : HomeworkPublishing::kMockExamType,
                              rt::Json(readAlong ? HomeworkPublishing::kReadAlongTag : HomeworkPublishing::kMockExamTag));
}

void HomeworkPublisher::finishRequestDatas(const std::shared_ptr<SVRequestConnection>&, const rt::Json& userInfo,
                                           const RequestResult& result) {
  // Any tag other than the class list's is taken as a publish reply, so a new kind of request
  // would need its own branch here.
  if (userInfo != kClassesTag) return report({Outcome::Published, {}, {}});
  classesOut_ = false;
  // A result of another type casts to null, is treated as an empty list and so ends as NoClasses.
  auto list = std::dynamic_pointer_cast<SVModels>(result.object());
  const rt::Json rows = list ? list->toArray() : rt::Json::array();
  if (rows.empty()) return report({Outcome::NoClasses, {}, {}});
  Report classes{Outcome::Classes, {}, {}};
  for (const auto& row : rows) {
    TeacherClass clazz{row.value("m_Item1", rt::Json()), row.value("m_Item2", rt::Json()), {}};
    const rt::Json groups = row.value("m_Item3", rt::Json::array());
    // A class whose "m_Item3" is not an array is still listed, only without groups; entries that
    // are not objects are skipped one by one.
    if (groups.is_array()) {
      for (const auto& group : groups) {
        if (!group.is_object()) continue;
        clazz.groups.push_back({group.value("m_Item1", rt::Json()), rt::stringValue(group.value("m_Item2", rt::Json()))});
      }
    }
    classes.classes.push_back(std::move(clazz));
  }
  report(std::move(classes));
}

void HomeworkPublisher::failedRequestDatas(const std::shared_ptr<SVRequestConnection>&, const rt::Json& userInfo,
                                           const std::optional<rt::Status>& error) {
  const std::string text = error ? error->domain() : std::string();
  // The no-network failure carries no user info; it answers the request out.
  const bool classes = userInfo == kClassesTag || (userInfo.is_null() && classesOut_);
  if (classes) classesOut_ = false;
  report({classes ? Outcome::ClassesFailed : Outcome::PublishFailed, {}, text});
}
