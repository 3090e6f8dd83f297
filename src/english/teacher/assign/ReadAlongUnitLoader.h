#pragma once

// ReadAlongUnitLoader: what the read-along step shows of the session's book:
// its units (request type 26), then one unit's words (39) and paragraphs
// (27), each paragraph cut into its segments. A unit's content is reported
// once, whole, after both of its requests came back, so the step never mixes
// the flags or lists of two units. A refused reply ends the load quietly
// (Refused); a failed request ends it with the error's text (Failed). Only
// the replies of the latest load are reported: loading another unit drops
// what an earlier one still has out. Main thread only.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "english/teacher/models/SVKETParagragh.h"
#include "english/teacher/models/SVKETWord.h"
#include "request/core/SVRequestControllerDelegate.h"

class SVKESDataController;

class ReadAlongUnitLoader : public SVRequestControllerDelegate,
                            public std::enable_shared_from_this<ReadAlongUnitLoader> {
 public:
  static constexpr const char* kUnitsTag = "bookdetail";
  static constexpr const char* kWordsTag = "detailwords";
  static constexpr const char* kParagraphsTag = "detailparagraph";

  struct Unit {
    rt::Json unitId;  // as the reply gave it
    std::string unitName;
  };
  struct Paragraph {
    std::string title;
    std::string cId;
    std::vector<SVKETParagragh> segments;
  };
  struct Content {
    std::vector<SVKETWord> words;
    std::vector<Paragraph> paragraphs;
  };
  enum class Outcome { Units, NoUnits, Content, Refused, Failed };
  struct Report {
    Outcome outcome = Outcome::Failed;
    std::vector<Unit> units;  // Units
    Content content;          // Content
    std::string error;        // Failed
  };

  static std::shared_ptr<ReadAlongUnitLoader> create(std::function<void(const Report&)> report);

  // The units of the session's current book.
  void requestUnits();
  // The words and then the paragraphs of one unit of the session's book.
  void requestUnit(long long unitId);

  void finishRequestDatas(const std::shared_ptr<SVRequestConnection>& request, const rt::Json& userInfo,
                          const RequestResult& result) override;
  void failedRequestDatas(const std::shared_ptr<SVRequestConnection>& request, const rt::Json& userInfo,
                          const std::optional<rt::Status>& error) override;

 private:
  void send(int type, rt::Json params, const char* tag);
  void report(Report report);

  std::function<void(const Report&)> report_;
  int load_ = 0;  // the latest load; replies of earlier ones are dropped
  long long unitId_ = 0;
  Content pending_;
};
