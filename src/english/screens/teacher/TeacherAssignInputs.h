#pragma once

// What the steps of the teacher's assigning hand to the next step, made by
// their typed names (registered by registerEnglishScreens). The chosen book
// travels in the module session's bookId; everything else is set here
// before the step loads its view. Main thread only.

#include <memory>
#include <string>
#include <vector>

#include "english/teacher/assign/ReadAlongSelection.h"
#include "english/teacher/models/SVKETParagragh.h"
#include "english/teacher/models/SVKETWord.h"
#include "platform/runtime/core/Json.h"
#include "platform/ui/controllers/ScreenName.h"
#include "platform/ui/scroll/IndexPath.h"

// The read-along step of one read-along book: its units, words and paragraphs.
class ReadAlongStepInputs {
 public:
  static inline const ui::ScreenName<ReadAlongStepInputs> kReadAlongStep{"SVKETDisposeHomeWorkDetailVC"};
  virtual ~ReadAlongStepInputs() = default;

  std::string bookName;  // the title
};

// The read-along step as the unit, word and passage picker reports to it.
class ChapterOrWordHost {
 public:
  virtual ~ChapterOrWordHost() = default;
  // A unit was chosen (also the current one): its content loads afresh.
  virtual void chooseUnit(const rt::Json& unitId, const std::string& unitName) = 0;
  // The picker's choice for the section whose head row opened it.
  virtual void updateWords(const ui::IndexPath& indexPath, const std::vector<SVKETWord>& words) = 0;
  virtual void updatePassages(const ui::IndexPath& indexPath, const std::vector<SVKETParagragh>& passages) = 0;
  // The picker went back: the unit bar and the table return to rest.
  virtual void pickerWentBack() = 0;
};

// The picker of the read-along step: state 1 the book's units, 2 the unit's
// words, 3 the passages of one paragraph. It works on its own copy of the
// records and hands the choice back to the step on save.
class ChapterOrWordInputs {
 public:
  static inline const ui::ScreenName<ChapterOrWordInputs> kChapterOrWord{"SVKETChapterOrWordVC"};
  virtual ~ChapterOrWordInputs() = default;

  int state = 1;
  std::vector<rt::Json> unitIds;        // state 1, parallel to unitNames
  std::vector<std::string> unitNames;
  std::string charpterTitle;            // state 1: the current unit, marked
  std::vector<SVKETWord> words;         // state 2
  std::vector<SVKETParagragh> passages; // state 3
  ui::IndexPath cellIndexPath;          // states 2 and 3: handed back
  std::string titleString;
  std::weak_ptr<ChapterOrWordHost> preViewController;
};

// The paper picker of one mock-exam book (the session's bookId).
class PaperPickerInputs {
 public:
  static inline const ui::ScreenName<PaperPickerInputs> kPaperPicker{"SVKETTestVC"};
  virtual ~PaperPickerInputs() = default;

  std::string bookName;  // the title, handed on
};

// The last step: classes, deadline and remark, then publishing. State 1
// publishes a read-along homework (the step's unit and encoded choice),
// state 2 a mock exam (the book and its papers).
class HomeworkResultInputs {
 public:
  static inline const ui::ScreenName<HomeworkResultInputs> kHomeworkResult{"SVKETDisposeHomeWorkResultVC"};
  virtual ~HomeworkResultInputs() = default;

  int state = 1;
  std::string titleString;
  std::string unitId;             // state 1
  std::string unitTitle;          // state 1
  ReadAlongEncoding selection;    // state 1: isWord, wordNum, strWord, strCourse
  std::string bookName;           // state 2
  rt::Json testArray = rt::Json::array();  // state 2: the papers' records
};
