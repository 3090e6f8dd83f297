#pragma once

// SVKETDisposeHomeWorkResultVC: the last step of assigning. The teacher's
// classes (HomeworkPublisher) are listed one section per class under a
// collapsible header with a select-all button (one class open at a time);
// the chosen groups are kept in choosing order and counted on the badge.
// The deadline row opens a date picker (23:00 of the next day at first; any
// date is taken). The remark is a voice at first: holding the remark area
// records it (TeacherVoiceRecorder, into Documents/liuyan/<teacher>/
// <seconds>.mp3; under a second of sound is refused with an alert), the kept
// recording is uploaded at once (TeacherVoiceNote)
// and can be played or discarded; the mode button switches to typed text of
// at most 100 characters and back. The publish button builds the body
// (HomeworkPublishing: a voice goes as its file key) and sends it once,
// never while the voice is still uploading;
// success shows "作业发布成功" for a second and returns to the teacher
// container, whose menu reloads its counts; a failure or a refusal alerts
// and leaves the button disabled. Main thread only.

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "english/screens/teacher/SVKETHeadView.h"
#include "english/screens/teacher/TeacherAssignInputs.h"
#include "english/teacher/assign/HomeworkPublisher.h"
#include "platform/ui/controllers/ViewController.h"
#include "platform/ui/gestures/GestureRecognizer.h"
#include "platform/ui/input/TextView.h"
#include "platform/ui/scroll/TableView.h"
#include "platform/ui/scroll/TableViewDataSource.h"
#include "platform/ui/scroll/TableViewDelegate.h"
#include "platform/ui/views/Button.h"
#include "platform/ui/views/DatePicker.h"
#include "platform/ui/views/Label.h"

class MyIndicatorView;
class SVKESCountView;
class TeacherVoiceNote;
class TeacherVoiceRecorder;

class SVKETDisposeHomeWorkResultVC : public ui::ViewController,
                                     public HomeworkResultInputs,
                                     public TapTheHeadViewDelegate,
                                     public ui::TableViewDataSource,
                                     public ui::TableViewDelegate,
                                     public ui::TextViewDelegate {
 public:
  static constexpr size_t kRemarkLimit = 100;
  static constexpr const char* kRemarkTooLong = "反馈内容长度都不能超过100";
  static constexpr double kGroupRowHeight = 43;
  static constexpr const char* kVoiceHint = "按住此处录制语音留言";
  static constexpr const char* kUploading = "留言上传中";
  static constexpr const char* kUploadingAlert = "留言上传中，请稍等";
  static constexpr const char* kUploadFailed = "语音留言上传失败，请重新录制";
  static constexpr const char* kDiscardTitle = "删除";
  static constexpr const char* kPlayFailed = "播放失败";

  std::string className() const override { return "SVKETDisposeHomeWorkResultVC"; }
  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void viewWillDisappear(bool animated) override;
  void touchesBegan(const ui::TouchSet& touches, const std::shared_ptr<ui::Event>& event) override;

  void selectTime();
  void selectDate();
  void disposeHomeWork();
  void goBack();
  // The remark mode button: voice ("1") and typed text ("2") in turn.
  void remark();
  // The recorded remark's play button (plays it, stops it, or alerts
  // kPlayFailed when its file does not play) and discard button.
  void playRemark();
  void discardRemark();
  void handleLongPress(ui::GestureRecognizer& press);
  // 23:00 of the day after `now`, local time.
  static rt::Date defaultDeadline(rt::Date now);

  bool ableClick() const { return ableClick_; }
  const std::vector<HomeworkPublisher::TeacherClass>& classes() const { return classes_; }
  const std::vector<ui::IndexPath>& selectedCellArray() const { return selectedCellArray_; }
  const std::vector<std::shared_ptr<SVKETHeadView>>& headViewArray() const { return headViewArray_; }
  const std::shared_ptr<ui::Label>& titleLabel() const { return titleLabel_; }
  const std::shared_ptr<ui::View>& dateView() const { return dateView_; }
  const std::shared_ptr<ui::Label>& timeLabel() const { return timeLabel_; }
  const std::shared_ptr<ui::DatePicker>& datePicker() const { return datePicker_; }
  const std::shared_ptr<ui::TableView>& tableView() const { return tableView_; }
  const std::shared_ptr<ui::Label>& tipLabel() const { return tipLabel_; }
  const std::shared_ptr<ui::TextView>& reMarkTextView() const { return reMarkTextView_; }
  const std::string& remarkType() const { return remarkType_; }
  const std::shared_ptr<ui::View>& remarkView() const { return remarkView_; }
  const std::shared_ptr<ui::Label>& remarkLabel() const { return remarkLabel_; }
  const std::shared_ptr<ui::Button>& remarkBtn() const { return remarkBtn_; }
  const std::shared_ptr<ui::Button>& soundBtn() const { return soundBtn_; }
  const std::shared_ptr<ui::Button>& cancelBtn() const { return cancelBtn_; }
  const std::shared_ptr<ui::Label>& duration() const { return duration_; }
  const std::shared_ptr<TeacherVoiceRecorder>& voiceRecorder() const { return voiceRecorder_; }
  // The recorded remark (uploading, uploaded or failed); null when none.
  const std::shared_ptr<TeacherVoiceNote>& voiceNote() const { return voiceNote_; }
  const std::shared_ptr<ui::View>& disposeView() const { return disposeView_; }
  const std::shared_ptr<ui::Button>& commitBtn() const { return commitBtn_; }
  const std::shared_ptr<SVKESCountView>& countView() const { return countView_; }
  const std::shared_ptr<MyIndicatorView>& myIndicatorView() const { return myIndicatorView_; }
  // The success overlay while it shows, else null.
  const std::shared_ptr<ui::View>& successView() const { return successView_; }

  void tapTheHeadView(SVKETHeadView& header) override;
  void pressBtnForSelect(SVKETHeadView& header) override;

  int numberOfSectionsInTableView(ui::TableView& tableView) override;
  int numberOfRowsInSection(ui::TableView& tableView, int section) override;
  std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView& tableView,
                                                           const ui::IndexPath& indexPath) override;
  std::optional<double> heightForRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
  std::optional<double> heightForHeaderInSection(ui::TableView& tableView, int section) override;
  std::shared_ptr<ui::View> viewForHeaderInSection(ui::TableView& tableView, int section) override;
  void didSelectRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;

  void textViewDidBeginEditing(ui::TextView& textView) override;
  bool textView(ui::TextView& textView, rt::Range range, const std::string& text) override;

 private:
  void replied(const HomeworkPublisher::Report& report);
  // The remark panel rides on the keyboard: its bottom on the keyboard's top.
  void changeKeybold(const rt::Json& userInfo);
  void showClasses(std::vector<HomeworkPublisher::TeacherClass> classes);
  void updateCount();
  void updateHeader(int section);
  void hidePickerAtOnce();
  void showTimeText();
  bool isSelected(const ui::IndexPath& indexPath) const;
  rt::Json body() const;
  void published();
  void disposeHomeWorkSuccess();
  void stopIndicator();
  void showVoiceControls();
  void voiceUploaded(const TeacherVoiceNote& note);

  std::shared_ptr<HomeworkPublisher> publisher_;
  std::vector<HomeworkPublisher::TeacherClass> classes_;
  std::vector<std::shared_ptr<SVKETHeadView>> headViewArray_;
  std::vector<ui::IndexPath> selectedCellArray_;
  bool ableClick_ = false;

  std::shared_ptr<ui::Label> titleLabel_;
  std::shared_ptr<ui::View> dateView_;
  std::shared_ptr<ui::Label> timeLabel_;
  std::shared_ptr<ui::DatePicker> datePicker_;
  std::shared_ptr<ui::TableView> tableView_;
  std::shared_ptr<ui::Label> tipLabel_;
  std::shared_ptr<ui::View> disposeView_;
  double disposeHome_ = 0;  // the panel's top when no keyboard shows
  std::shared_ptr<ui::TextView> reMarkTextView_;
  std::shared_ptr<ui::Button> commitBtn_;
  std::shared_ptr<SVKESCountView> countView_;
  std::shared_ptr<MyIndicatorView> myIndicatorView_;
  std::shared_ptr<ui::View> successView_;
  std::string remarkType_ = "1";
  std::shared_ptr<ui::View> remarkView_;
  std::shared_ptr<ui::Label> remarkLabel_;
  std::shared_ptr<ui::Button> remarkBtn_;
  std::shared_ptr<ui::Button> soundBtn_;
  std::shared_ptr<ui::Button> cancelBtn_;
  std::shared_ptr<ui::Label> duration_;
  std::shared_ptr<ui::GestureRecognizer> longPress_;
  std::shared_ptr<TeacherVoiceRecorder> voiceRecorder_;
  std::shared_ptr<TeacherVoiceNote> voiceNote_;
  std::filesystem::path voiceFile_;  // the recording of the press under way
};
