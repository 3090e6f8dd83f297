#pragma once

// HomeworkPublisher: the requests of the last assigning step: the teacher's
// classes with their groups (request type 29, the session's school and
// user), and the publishing of a homework body (type 6 read-along with tag
// "publishread", type 7 mock exam with "publishlisten"; see
// HomeworkPublishing for the bodies). A publish reply counts only with "ret"
// "0"; any other "ret" is a failure with the reply's message, so a refused
// homework never leaves its screen waiting. Reports once per request on the
// main thread. Main thread only.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "request/core/SVRequestControllerDelegate.h"

class HomeworkPublisher : public SVRequestControllerDelegate,
                          public std::enable_shared_from_this<HomeworkPublisher> {
 public:
  static constexpr const char* kClassesTag = "classlist";
  static constexpr const char* kNoClasses = "没有找到相应的班级";

  struct Group {
    rt::Json groupId;  // "m_Item1" as the reply gave it
    std::string groupName;
  };
  struct TeacherClass {
    rt::Json classId;  // "m_Item1"
    rt::Json className;  // "m_Item2"
    std::vector<Group> groups;
  };
  enum class Outcome { Classes, NoClasses, ClassesFailed, Published, PublishFailed };
  struct Report {
    Outcome outcome = Outcome::ClassesFailed;
    std::vector<TeacherClass> classes;
    std::string error;  // the failures' text
  };

  static std::shared_ptr<HomeworkPublisher> create(std::function<void(const Report&)> report);

  void requestClasses();
  // state 1 read-along (type 6), 2 mock exam (type 7).
  void publish(int state, const rt::Json& body);

  void finishRequestDatas(const std::shared_ptr<SVRequestConnection>& request, const rt::Json& userInfo,
                          const RequestResult& result) override;
  void failedRequestDatas(const std::shared_ptr<SVRequestConnection>& request, const rt::Json& userInfo,
                          const std::optional<rt::Status>& error) override;

 private:
  void report(Report report);

  std::function<void(const Report&)> report_;
  bool classesOut_ = false;
};
