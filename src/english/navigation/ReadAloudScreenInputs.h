#pragma once

// What the pupil's read-aloud list hands to the paragraph practice screen
// ("SVHHGParagraghVC"), made by its typed name so that the list need not
// include the screen. The screen reports back to the list through
// ReadAloudListPreview (held weakly): its selected row is deselected when the
// screen is left, and it reloads after an accepted submission. The class
// registered under the name derives from ui::ViewController and from the
// inputs. Main thread only.

#include <memory>
#include <string>

#include "platform/ui/controllers/ScreenName.h"

class ReadAloudListPreview {
 public:
  virtual ~ReadAloudListPreview() = default;
  // Reloads every page loaded so far (after an accepted submission).
  virtual void requestAgain() = 0;
  virtual void deselectSelectedRow() = 0;
};

class ParagraphReadAloudInputs {
 public:
  static inline const ui::ScreenName<ParagraphReadAloudInputs> kScreen{"SVHHGParagraghVC"};
  virtual ~ParagraphReadAloudInputs() = default;

  int type = 1;  // 1 follow-reading, 2 read-through, 3 recitation
  int homeworkId = 0;
  int workId = 0;
  std::string homeworkName;
  int count = 0;  // readings required; the pass score in recitation
  double maxScore = 0;  // 0 or -1: no score yet
  std::string endTimeStr;  // "yyyy-MM-dd HH:mm:ss"
  bool isDoAgain = false;  // practice only: nothing is submitted
  bool isUncompleteParag = false;  // making up a missed work
  std::weak_ptr<ReadAloudListPreview> previewController;
};

// What the read-aloud list hands to the word practice screen ("SVHHGWordVC").
class WordReadAloudInputs {
 public:
  static inline const ui::ScreenName<WordReadAloudInputs> kScreen{"SVHHGWordVC"};
  // The screen reads each word at most this often (one tick each), whatever the row asks.
  static constexpr int kMostReadings = 20;
  virtual ~WordReadAloudInputs() = default;

  int homeworkId = 0;
  int workId = 0;
  std::string titleStr;
  std::string endTimeStr;  // "yyyy-MM-dd HH:mm:ss"
  int readCount = 0;  // readings of each word
  bool isDoAgain = false;  // practice only: nothing is submitted
  bool isUncompleteWord = false;  // making up a missed work
  std::weak_ptr<ReadAloudListPreview> previewController;
};
