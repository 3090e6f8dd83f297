#pragma once

// SchoolSiteHomework: the school site's homework page in the stand-in, on the
// web host, as the study desk's "布置作业" opens it:
//   GET  "/Mobile/AddWork?userId=&schoolId=&client_id=10018": for a teacher
//        of a class of that school, a form (class, title, content, deadline)
//        over the works the teacher assigned there, newest first; for anyone
//        else of the school a page saying that only teachers assign homework;
//   POST "/Mobile/AddWork", the form (the same three keys as hidden fields):
//        a work that passes the checks is kept and the answer is 303 to the
//        GET with "done" (its id); one that fails comes back as the form with
//        what was typed and why.
// An unknown user, a school that is not the user's or another client id gets
// a page that says so. The roles come from the users' class lists in
// BackendData ("userRole" 2 is a teacher). Every value shown is HTML-escaped.
// Made by install(); thread-safe (handlers run on server threads).

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "tools/backend/http/HttpExchange.h"

namespace backend {

class BackendData;
class HttpBackend;

class SchoolSiteHomework {
 public:
  static constexpr const char* kPath = "/Mobile/AddWork";
  static constexpr const char* kClientId = "10018";
  static constexpr int kTeacherRole = 2;
  // Bounds of a work, in characters.
  static constexpr std::size_t kMostTitle = 40;
  static constexpr std::size_t kMostContent = 500;

  struct Work {
    std::int64_t id = 0;
    std::int64_t teacherId = 0;
    std::string schoolId;
    std::string classId;
    std::string className;
    std::string title;
    std::string content;
    std::string deadline;  // "yyyy-MM-dd"
  };

  static std::shared_ptr<SchoolSiteHomework> install(HttpBackend& backend);

  // The works a teacher assigned in a school, newest first.
  std::vector<Work> worksOf(std::int64_t teacherId, const std::string& schoolId) const;

 private:
  struct Class {
    std::string id;
    std::string name;
  };
  struct Visitor {
    std::int64_t userId = 0;
    std::string schoolId;
    std::string schoolName;
    std::string name;
    std::vector<Class> classes;  // the classes the user teaches there
  };
  // What the teacher typed (or the blank form's defaults).
  struct Form {
    std::string classId;
    std::string title;
    std::string content;
    std::string deadline;
  };

  HttpReply page(const HttpCall& call) const;
  HttpReply assign(const HttpCall& call);
  // Who is asking (a reply when the page cannot be shown to them).
  std::variant<Visitor, HttpReply> visitor(const HttpCall& call) const;
  std::string formPage(const Visitor& visitor, const Form& form, const std::string& notice, bool done) const;

  std::shared_ptr<BackendData> data_;
  mutable std::mutex mutex_;  // guards the fields below
  std::vector<Work> works_;
  std::int64_t nextId_ = 1;
};

}  // namespace backend
