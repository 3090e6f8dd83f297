#pragma once

// SVKESCSReadingVC: the pupil's read-aloud homework list, the first content
// screen of the student container ("同步跟读作业"): work rows with their
// title and score ("未完成" while not done), grouped by deadline and
// assignment time under the teacher's message. A row done expands to its
// "查看点评" (the teacher's comment, grey while there is none) and "再次学习"
// buttons, an overdue row not done to "补做". A paragraph work (its "ntype"
// 1 to 3) opens the paragraph practice screen: an in-time row not done by a
// tap, an overdue one by "补做", a done one by "再次学习" (practice only on
// the overdue tab). "查看点评" opens the comment panel over the list: the
// teacher's text, or a play button for a voice comment.
// Made with ui::ViewController::make<SVKESCSReadingVC>(); main thread only.

#include "english/navigation/ReadAloudScreenInputs.h"
#include "english/screens/lists/EnglishListScreen.h"

class SVKESCSReadingVC : public EnglishListScreen, public ReadAloudListPreview {
 public:
  static constexpr const char* kCheckTitle = "查看点评";
  static constexpr const char* kNotDone = "未完成";

  SVKESCSReadingVC() : EnglishListScreen(HomeworkPagedList::Kind::Reading) {}
  std::string className() const override { return "SVKESCSReadingVC"; }

  // "%d分" with the score rounded up, "未完成" for a negative one.
  static std::string scoreText(const rt::Json& score);

  void requestAgain() override { EnglishListScreen::requestAgain(); }
  void deselectSelectedRow() override;

  // The comment panel's play button (plays the voice comment, or stops it)
  // and its close button (or a touch beside the panel).
  void playRemark();
  void removeTheRemark();
  // The comment panel while it shows; null otherwise.
  const std::shared_ptr<ui::View>& remarkView() const { return remarkView_; }
  const std::shared_ptr<ui::Button>& remarkBtn() const { return remarkBtn_; }

 protected:
  std::string listTitle() const override { return "同步跟读作业"; }
  void drawWorkRow(SVKESCell& cell, const rt::Json& row) override;
  int messageType(const rt::Json& first) const override;
  std::string messageText(const rt::Json& first) const override;
  double plainHeaderHeight() const override { return 80; }
  bool openFromRow(const rt::Json& row) override;
  void doRow(const rt::Json& row) override;
  void checkRow(SVKESCell& cell, const rt::Json& row) override;
  void reDoRow(const rt::Json& row) override;

 private:
  // Whether the row's work is practised on the paragraph screen.
  static bool isParagraph(const rt::Json& row);
  static bool isWord(const rt::Json& row);
  void openWord(const rt::Json& row, bool isDoAgain, bool isUncompleteWord);
  void openParagraph(const rt::Json& row, bool isDoAgain, bool isUncompleteParag, bool wholeScore);

  std::string currentRemark_;
  std::shared_ptr<ui::View> control_;
  std::shared_ptr<ui::View> remarkView_;
  std::shared_ptr<ui::Button> remarkBtn_;
};
