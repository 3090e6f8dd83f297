#pragma once

// What the study desk hands to the English module's first screens, made by
// their typed names so that the desk need not include the module's screens:
// the entry check ("SVKELinkingController") and the two containers
// ("SVKESMainVC" for pupils, "SVKETMainVC" for teachers). The classes
// registered under these names derive from ui::ViewController and from the
// inputs. Main thread only.

#include <functional>
#include <memory>
#include <string>

#include "platform/runtime/core/Json.h"
#include "platform/ui/controllers/ScreenName.h"
#include "platform/ui/scroll/IndexPath.h"
#include "platform/ui/style/Color.h"

namespace ui {
class Image;
}

class EnglishEntryInputs {
 public:
  static inline const ui::ScreenName<EnglishEntryInputs> kEntry{"SVKELinkingController"};
  virtual ~EnglishEntryInputs() = default;

  ui::Color themeColor = ui::Color::rgb(0.1, 0.6, 0.8, 1.0);
  std::shared_ptr<ui::Image> image;  // drawn behind everything when set
  std::string roleName;              // "student" shows the pupils' logo
};

class EnglishContainerInputs {
 public:
  static inline const ui::ScreenName<EnglishContainerInputs> kStudent{"SVKESMainVC"};
  static inline const ui::ScreenName<EnglishContainerInputs> kTeacher{"SVKETMainVC"};
  virtual ~EnglishContainerInputs() = default;

  // The container asks the module's service again whether the user may enter.
  bool needGetUserSchool = false;
};

// What the teacher's review list hands to the review detail of one work
// ("SVKETCSChayueDetail"): the list's row of the work, its kind and place,
// and whom to tell when the work has been marked there.
class TeacherReviewDetailInputs {
 public:
  static inline const ui::ScreenName<TeacherReviewDetailInputs> kDetail{"SVKETCSChayueDetail"};
  virtual ~TeacherReviewDetailInputs() = default;

  rt::Json detail = rt::Json::object();
  bool currentPage = false;  // false read-along, true mock exam
  ui::IndexPath indexPath;
  int nType = 0;  // read-along: the row's "ntype"
  // The work was marked on the detail (its kind and the list's row).
  std::function<void(bool mockExam, const ui::IndexPath& indexPath)> onMarked;
};

// What the pupil's mock-exam list hands to the timed exam
// ("SVKESCSTestPaper"): the paper's name and ids and the homework's id. The
// exam reloads the list (held weakly) when a finished exam is left.
class MockExamListPreview {
 public:
  virtual ~MockExamListPreview() = default;
  virtual void requestAgain() = 0;
};

class MockExamInputs {
 public:
  static inline const ui::ScreenName<MockExamInputs> kScreen{"SVKESCSTestPaper"};
  virtual ~MockExamInputs() = default;

  std::string paperName;
  bool isexam = false;  // submit the answers and keep them in "answer.plist"
  int bookId = 0;
  int chapterId = 0;
  int doWorkId = 0;
  std::weak_ptr<MockExamListPreview> previewController;
};

// What the pupil's mock-exam list hands to the review of an answered paper
// ("SVKESCSPaperHistory"): the homework and the paper, from the list's row.
class PaperHistoryInputs {
 public:
  static inline const ui::ScreenName<PaperHistoryInputs> kScreen{"SVKESCSPaperHistory"};
  virtual ~PaperHistoryInputs() = default;

  int doWorkId = 0;  // the row's "id"
  std::string paperName;  // the row's "chapterName"
  int bookId = 0;
  int chapterId = 0;
};
