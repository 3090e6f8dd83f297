#pragma once

// ReadAlongSelection: the read-along step's choice and what it turns into.
// It cuts a unit paragraph into its selectable segments, judges an edit of a
// mode row's value on the text it would leave, checks the choice before the
// next step, and encodes it into the four values publishing sends: isWord,
// wordNum, strWord and strCourse. The server reads those values as they are,
// so their separators and order are fixed here:
//   strCourse = [{"<paragraph id>": modes☆title☆count☆audio☆texts}, ...]
//   in ascending numeric order of the paragraph ids; modes "row,value"
//   joined by "※" in selection order; audio names joined by "|"; segment
//   texts joined by "※". Pure functions; no state, no thread.

#include <optional>
#include <string>
#include <vector>

#include "english/teacher/models/SVKETParagragh.h"
#include "english/teacher/models/SVKETWord.h"
#include "platform/runtime/core/Json.h"

// A selected mode row: its section, its row (1 to 3; the word section has
// row 1 only) and its kept value text.
struct ReadAlongModeChoice {
  int section = 0;
  int row = 0;
  std::string value;
};

struct ReadAlongChoice {
  // Section 0 is the unit's word list (the current unit has words); the
  // paragraph sections follow it. Without it section s is paragraph s.
  bool wordSection = false;
  std::vector<SVKETWord> words;
  // Per paragraph of the unit, in reply order, its segments.
  std::vector<std::vector<SVKETParagragh>> paragraphs;
  // The selected mode rows, in the order they were selected.
  std::vector<ReadAlongModeChoice> selectedRows;
};

struct ReadAlongEncoding {
  std::string isWord = "0";
  std::string wordNum = "0";
  std::string strWord;
  rt::Json strCourse = rt::Json::array();
};

// The outcome of a value edit: taken, refused without a word, or refused with
// the alert text.
struct ReadAlongEditVerdict {
  bool accepted = false;
  std::string alert;
};

class ReadAlongSelection {
 public:
  static constexpr const char* kNothingChosen = "未选中背诵单词或者段落选读方式";
  static constexpr const char* kBadValue = "请正确输入";
  static constexpr const char* kNoWords = "该课文没有单词";
  static constexpr const char* kScoreRange = "分数设定范围应为1-100";
  static constexpr const char* kCountRange = "次数设定范围应为1-5";

  // The segments of one paragraph dictionary ("cId", "title", "content",
  // "video"): one per "※" piece, each taking as many audio names as it has
  // "|" sentences from those still left; a paragraph without "※" is one
  // segment holding every audio name. Every segment starts selected.
  static std::vector<SVKETParagragh> segmentsOfParagraph(const rt::Json& paragraph);

  // An edit of a value field: `text` is the field's text, `location` and
  // `length` the replaced range (in characters, all digits), `inserted` the
  // typed text; `score` for the pass-score row (1-100), else a repeat count
  // (1-5). The text the edit would leave is what is judged; emptying the
  // field is allowed (the next button refuses an empty value).
  static ReadAlongEditVerdict checkEdit(const std::string& text, size_t location, size_t length,
                                        const std::string& inserted, bool score);

  // The alert that stops the next button, or nothing when the choice can go.
  static std::optional<std::string> checkChoice(const ReadAlongChoice& choice);

  // The four values of a checked choice.
  static ReadAlongEncoding encode(const ReadAlongChoice& choice);
  // The paragraph entries alone, as encode() builds strCourse.
  static rt::Json getStrCourse(const ReadAlongChoice& choice);

  // Whether the row is the word row (section 0 while it holds the words).
  static bool isWordRow(const ReadAlongChoice& choice, const ReadAlongModeChoice& row);
  // The paragraph index of a section, or -1 for the word section.
  static int paragraphOfSection(const ReadAlongChoice& choice, int section);
};
