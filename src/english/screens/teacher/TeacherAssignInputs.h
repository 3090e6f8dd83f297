#pragma once

// What the steps of the teacher's assigning hand to the next step, made by
// their typed names (registered by registerEnglishScreens). The chosen book
// travels in the module session's bookId; everything else is set here
// before the step loads its view. Main thread only.

#include <string>
#include <vector>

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
