#pragma once

// SVKETCSChayueDetail: the review of one published work, opened from the
// review list. A header panel gives the class, the deadline, the completion
// and the averages (the server's for read-along; over the submitted pupils
// for a mock exam); then one collapsible section per pupil: a read-along
// pupil's reading count and score with the teacher's comment when expanded,
// a mock exam pupil's objective and subjective scores with the spoken
// answers grouped by question when expanded. The mark bar at the bottom
// marks the work ("点击批阅"); once marked it reads "已批阅" and the review
// list greys its row. The requests are TeacherWorkReview's. A pupil's
// comment row records a voice comment while its label is held
// (TeacherVoiceRecorder, into Documents/dianping/<teacher>/<seconds>.mp3);
// the kept recording is uploaded (TeacherVoiceNote) and its file key sent
// as a comment of kind 1; a voice comment plays from its row.
//
// Made by name (TeacherReviewDetailInputs::kDetail) by the review list, its
// inputs set before it is pushed. Main thread only.

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "english/navigation/EnglishScreenInputs.h"
#include "english/teacher/review/ReviewRecordingPlayer.h"
#include "english/teacher/review/TeacherWorkReview.h"
#include "platform/ui/controllers/ViewController.h"
#include "platform/ui/gestures/GestureRecognizer.h"
#include "platform/ui/scroll/IndexPath.h"
#include "platform/ui/scroll/TableView.h"
#include "platform/ui/scroll/TableViewDataSource.h"
#include "platform/ui/scroll/TableViewDelegate.h"
#include "platform/ui/views/Button.h"
#include "platform/ui/views/Label.h"

class MyIndicatorView;
class SVKETCSTaskCell;
class TeacherVoiceNote;
class TeacherVoiceRecorder;

// A pupil's section: the pupil's record, the answers grouped by question
// (mock exam) and whether it is open.
struct SVKETCSGroupModel {
  rt::Json dic;
  std::vector<rt::Json> array;
  bool isclicked = false;
};

class SVKETCSChayueDetail : public ui::ViewController,
                            public TeacherReviewDetailInputs,
                            public ui::TableViewDataSource,
                            public ui::TableViewDelegate {
 public:
  static constexpr const char* kMarkText = "点击批阅";
  static constexpr const char* kMarkedText = "已批阅";
  static constexpr const char* kMarkedAlert = "批阅成功";
  static constexpr int kHeaderTagBase = 500;
  static constexpr int kPlayButtonTag = 5;
  static constexpr const char* kIdleSound = "KEsound_status_press";
  static constexpr const char* kPlayingSound = "KEicon-play-ac";

  std::string className() const override { return "SVKETCSChayueDetail"; }
  void viewDidLoad() override;

  // The mark bar.
  void piyue();
  // A pupil's header tapped: opens it and closes the others.
  void showOrHeaden(int section);
  void backTo();
  // A read-along header's play button: plays the pupil's recording, or stops it.
  void playSpeakingHeadView(int section);
  // A mock exam answer's play button: plays the answer's recording.
  void playAnswer(const std::string& fileUrl);
  // A comment row's voice comment: plays it, or stops it.
  void playTaskCellDianping(SVKETCSTaskCell& cell);
  // The long press on a comment row's label: records a voice comment.
  void longPressBegin(ui::GestureRecognizer& press, int section);
  void longPressChanged(ui::GestureRecognizer& press);
  void longPressEnd(long long swId, bool success);
  bool cancelRecord() const;
  const std::shared_ptr<TeacherVoiceRecorder>& voiceRecorder() const { return voiceRecorder_; }
  // The voice comment being uploaded; null otherwise.
  const std::shared_ptr<TeacherVoiceNote>& voiceNote() const { return voiceNote_; }
  // The section whose recording plays; -1 when none.
  int playingSection() const { return playingSection_; }
  const std::shared_ptr<ReviewRecordingPlayer>& recordingPlayer() const { return recordingPlayer_; }

  const std::shared_ptr<TeacherWorkReview>& review() const { return review_; }
  const std::vector<SVKETCSGroupModel>& groups() const { return groups_; }
  const std::shared_ptr<ui::Label>& titleLabel() const { return titleLabel_; }
  const std::shared_ptr<ui::Label>& classLabel() const { return classLabel_; }
  const std::shared_ptr<ui::Label>& deadlineLabel() const { return deadlineLabel_; }
  const std::shared_ptr<ui::Label>& completionLabel() const { return completionLabel_; }
  // The summary labels of view tags 1 and 2.
  const std::shared_ptr<ui::Label>& summary1() const { return summary1_; }
  const std::shared_ptr<ui::Label>& summary2() const { return summary2_; }
  const std::shared_ptr<ui::Button>& markButton() const { return markButton_; }
  const std::shared_ptr<ui::TableView>& table() const { return table_; }
  const std::shared_ptr<ui::Button>& backButton() const { return backButton_; }
  // A read-along pupil's comment row.
  std::shared_ptr<SVKETCSTaskCell> taskCell(int section) const;
  // The tip shown while a written comment is being sent; null otherwise.
  const std::shared_ptr<ui::View>& tipsView() const { return tipsView_; }
  // The header of a pupil's section.
  std::shared_ptr<ui::Button> headView(int section) const;

  int numberOfSectionsInTableView(ui::TableView& tableView) override;
  int numberOfRowsInSection(ui::TableView& tableView, int section) override;
  std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView& tableView,
                                                           const ui::IndexPath& indexPath) override;
  bool canEditRowAtIndexPath(ui::TableView&, const ui::IndexPath&) override { return false; }
  std::shared_ptr<ui::View> viewForHeaderInSection(ui::TableView& tableView, int section) override;
  std::optional<double> heightForHeaderInSection(ui::TableView& tableView, int section) override;

 private:
  void creatUIFace();
  void reviewReplied(TeacherWorkReview::Event event, const std::string& error);
  void buildReadingSections();
  void buildMockExamSections();
  std::shared_ptr<ui::Button> makeHeader(int section);
  void alert(const std::string& message);
  void sendComment(long long swId, const std::string& text, int kind = 0);
  void showSendingTip();
  void voiceUploaded(long long swId, const TeacherVoiceNote& note);
  void stopPlaying();
  void recordingEnded(ReviewRecordingPlayer::Outcome outcome);
  void showPlaying(int section, bool playing);

  std::shared_ptr<TeacherWorkReview> review_;
  std::vector<SVKETCSGroupModel> groups_;
  // The section whose answers were asked for last.
  size_t indexSectionClicked_ = 0;
  std::vector<std::shared_ptr<ui::Button>> headViewArray_;
  std::vector<std::shared_ptr<SVKETCSTaskCell>> cellArray_;
  std::shared_ptr<ui::View> tipsView_;
  std::shared_ptr<ui::Label> titleLabel_;
  std::shared_ptr<ui::Label> classLabel_;
  std::shared_ptr<ui::Label> deadlineLabel_;
  std::shared_ptr<ui::Label> completionLabel_;
  std::shared_ptr<ui::Label> summary1_;
  std::shared_ptr<ui::Label> summary2_;
  std::shared_ptr<ui::Button> markButton_;
  std::shared_ptr<ui::Button> backButton_;
  std::shared_ptr<ui::TableView> table_;
  std::shared_ptr<MyIndicatorView> indicator_;
  std::shared_ptr<ReviewRecordingPlayer> recordingPlayer_;
  int playingSection_ = -1;
  // The row whose voice comment plays; null when none.
  std::weak_ptr<SVKETCSTaskCell> playingCell_;
  std::shared_ptr<TeacherVoiceRecorder> voiceRecorder_;
  std::shared_ptr<TeacherVoiceNote> voiceNote_;
  std::filesystem::path voiceFile_;  // the recording of the press under way
};
