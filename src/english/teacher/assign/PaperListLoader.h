#pragma once

// PaperListLoader: the paper lists of a mock-exam book (type 2 the tests,
// 1 the texts), read from "/v2/simulation/get_BookPaperList" with the module
// session's values. Asked only while the network is reachable (Unreachable
// otherwise, nothing sent). A reply whose "ret" is not "0", an empty body or
// a body that is not JSON gives an empty list; a connection failure is
// Failed with the error's text. Only the latest request is reported, so a
// late reply of the list switched away from never fills the other one.
// Main thread only.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/runtime/core/Json.h"

class PaperListLoader : public std::enable_shared_from_this<PaperListLoader> {
 public:
  static constexpr const char* kPath = "/v2/simulation/get_BookPaperList";

  struct Paper {
    rt::Json id;  // as the reply gave it
    std::string name;
  };
  enum class Outcome { Papers, Unreachable, Failed };
  struct Report {
    Outcome outcome = Outcome::Failed;
    std::vector<Paper> papers;
    std::string error;
  };

  static std::shared_ptr<PaperListLoader> create(std::function<void(const Report&)> report);

  // The address of a list of a book.
  static std::string addressOf(long long bookId, int type);
  // False when the network is unreachable (reported as Unreachable).
  bool request(long long bookId, int type);
  // The papers of a reply body.
  static std::vector<Paper> papersOf(const std::string& body);

 private:
  std::function<void(const Report&)> report_;
  int load_ = 0;
};
