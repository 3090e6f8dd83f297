#pragma once

// SVKESCSListeningVC: the pupil's listening and speaking mock-exam homework
// list, a content screen of the student container ("听说模考作业"): rows
// titled with book and paper, their score ("未完成" while not done),
// grouped by deadline and start time under the teacher's note, which plays
// in place when it is a voice. A row not done opens the timed exam (a tap
// on the in-time tab, "补做" on the overdue one); a done row expands and
// collapses on a tap.
// Made with ui::ViewController::make<SVKESCSListeningVC>(); main thread only.

#include "english/navigation/EnglishScreenInputs.h"
#include "english/screens/lists/EnglishListScreen.h"

class SVKESCSListeningVC : public EnglishListScreen, public MockExamListPreview {
 public:
  SVKESCSListeningVC() : EnglishListScreen(HomeworkPagedList::Kind::MockExam) {}
  std::string className() const override { return "SVKESCSListeningVC"; }

  void requestAgain() override { EnglishListScreen::requestAgain(); }

 protected:
  std::string listTitle() const override { return "听说模考作业"; }
  void drawWorkRow(SVKESCell& cell, const rt::Json& row) override;
  int messageType(const rt::Json& first) const override;
  std::string messageText(const rt::Json& first) const override;
  double plainHeaderHeight() const override { return 86; }
  bool openFromRow(const rt::Json& row) override;
  void doRow(const rt::Json& row) override;
  // Opens the review of a done paper.
  void checkRow(SVKESCell& cell, const rt::Json& row) override;
  void reDoRow(const rt::Json&) override {}

 private:
  void openExam(const rt::Json& row);
};
