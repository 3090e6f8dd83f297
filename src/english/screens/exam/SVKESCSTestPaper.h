#pragma once

// SVKESCSTestPaper: the pupil's timed listening-and-speaking mock exam. After
// the start question it restores or fetches the paper, downloads its audio
// and runs five parts on one-second ticks: fixed spoken prompts announce the
// start, each part and the end; group and question audio play by themselves;
// reading and answer times count down in `tips`; choices are tapped in the
// options table and scored on the device (ExamAnswerSheet); spoken answers
// are recorded to MP3 in the answer folder and, in an exam, uploaded (their
// file keys go as the answers' "fileUrl"). After the closing prompt the
// answers are saved and submitted, once every upload has answered; leaving
// is refused while the exam runs.
//
// Every wait has an exit: a paper that cannot be had, audio that never
// arrives, is missing or cannot be decoded each end in an alert after which
// the back button leaves. Requests, files and the store go through its
// MockExamManager; the screen renders and forwards. Opened by its typed name
// (MockExamInputs) from the mock-exam list. Timers run on the run loop's
// clock. Main thread only.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "english/exam/ExamAnswerSheet.h"
#include "english/exam/ListeningQuestionGroup.h"
#include "english/navigation/EnglishScreenInputs.h"
#include "english/screens/exam/SVCSSelfTipsView.h"
#include "platform/runtime/dispatch/Timer.h"
#include "platform/ui/controllers/ViewController.h"
#include "platform/ui/modal/AlertView.h"
#include "platform/ui/scroll/TableView.h"
#include "platform/ui/scroll/TableViewDataSource.h"
#include "platform/ui/scroll/TableViewDelegate.h"
#include "platform/ui/views/Button.h"
#include "platform/ui/views/ImageView.h"
#include "platform/ui/views/Label.h"

class EnglishTitleBar;
class MyIndicatorView;
class QVAudioRecord;
class SVKECSmyCircle;
class optionsCell;
namespace english {
class ExamAudioPlayer;
class MockExamManager;
}

class SVKESCSTestPaper : public ui::ViewController,
                         public MockExamInputs,
                         public SVCSSelfTipsViewDelegate,
                         public ui::TableViewDataSource,
                         public ui::TableViewDelegate,
                         public ui::AlertViewDelegate {
 public:
  static constexpr long kStartTag = 10000;
  static constexpr long kSubmitFailedTag = 1112;
  static constexpr long kBackTag = 123;
  static constexpr long kIndicatorTag = 100;
  static constexpr const char* kCannotLeave = "考试过程,中途不能退出！";
  static constexpr const char* kDecodeFailed = "音频解码失败";
  static constexpr const char* kAudioMissing = "试卷音频下载失败，请退出后重试";
  static constexpr const char* kReceived = "老师已收到你的作业";
  static constexpr const char* kRetrying = "让作业再飞一会儿";
  // What the one-second tick is doing.
  enum class Tick { None, Reading, Answer, SectionChange };

  SVKESCSTestPaper();
  ~SVKESCSTestPaper() override;
  std::string className() const override { return "SVKESCSTestPaper"; }

  void viewDidLoad() override;

  // The flow.
  void loadTipsView();
  void getConstantAudio();
  void loadData();
  void refreshUI();
  void startPlayAudio();
  void playHeader();
  void showPicture();
  void playQuestionAudio();
  void playStartAnswer();
  void waitTwoSecond();
  void waitFiveSecond();
  void changeSection();
  void updateProgressCircle();
  void updateRecorderProgress();
  // The back button, and the end of the exam.
  void click();

  // The answers.
  bool readData();
  void saveData();
  void upLoad();
  void upLoadBefore();
  void upLoadAudioAtPath(const std::string& path);
  // Uploads an answer's recording; its file key becomes the answer's "fileUrl".
  void sendVidioFilePath(const std::string& path);
  // Recordings handed to the upload that have not answered yet.
  int uploadsPending() const { return uploadsPending_; }

  void tipsViewClickedButtonAtIndex(SVCSSelfTipsView& tipsView, long index) override;
  // The end of what the player played.
  void audioPlayerDidFinishPlaying(bool successfully);

  int numberOfRowsInSection(ui::TableView& tableView, int section) override;
  std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView& tableView,
                                                           const ui::IndexPath& indexPath) override;
  std::optional<double> heightForRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
  void willDisplayCell(ui::TableView& tableView, const std::shared_ptr<ui::TableViewCell>& cell,
                       const ui::IndexPath& indexPath) override;
  void didSelectRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;

  // What tests and the crawler look at.
  const std::vector<ListeningQuestionGroup>& questionDatas() const { return questionDatas_; }
  const ExamAnswerSheet& answers() const { return answers_; }
  const std::shared_ptr<english::MockExamManager>& manager() const { return manager_; }
  int questionAudioIndex() const { return questionAudioIndex_; }
  int questionIndex() const { return m_; }
  int playIndex() const { return playIndex_; }
  int choiceIndex() const { return c_; }
  Tick tick() const { return tick_; }
  bool isEnd() const { return isEnd_; }
  bool isRecording() const;
  bool started() const { return started_; }
  const std::string& lastUploadPath() const { return lastUploadPath_; }
  int lastUploadNumber() const { return lastUploadNumber_; }
  const std::shared_ptr<ui::Button>& backButton() const { return backButton_; }
  const std::shared_ptr<ui::Button>& playButton() const { return playButton_; }
  const std::shared_ptr<ui::View>& mainView() const { return main_; }
  const std::shared_ptr<ui::Label>& titleLabel() const { return titleLabel_; }
  const std::shared_ptr<ui::Label>& questionDescription() const { return questionDescription_; }
  const std::shared_ptr<ui::Label>& scene() const { return scene_; }
  const std::shared_ptr<ui::Label>& subTitleLabel() const { return subTitleLabel_; }
  const std::shared_ptr<ui::Label>& tips() const { return tips_; }
  const std::shared_ptr<ui::TableView>& optionsTable() const { return optionsTable_; }
  const std::shared_ptr<ui::ImageView>& pictureView() const { return pictureView_; }
  const std::shared_ptr<ui::View>& tipsView() const { return tipsView_; }
  const std::shared_ptr<ui::Label>& tipsLabel() const { return tipsLabel_; }
  const std::shared_ptr<SVCSSelfTipsView>& alert() const { return alert_; }
  const std::shared_ptr<ui::AlertView>& systemAlert() const { return systemAlert_; }
  const std::shared_ptr<MyIndicatorView>& indicator() const { return indicator_; }
  const std::shared_ptr<SVKECSmyCircle>& ring() const { return cirle_; }
  const std::shared_ptr<english::ExamAudioPlayer>& player() const { return playerL_; }

 private:
  void creatUIFace();
  void showGradientAlert(long tag, const std::string& title, const std::string& message, const std::string& cancel,
                         std::vector<std::string> others);
  void showSystemAlert(const std::string& message);
  // Audio that never came, is missing or cannot be played: say so and let the pupil leave.
  void stopOnAudioFailure(const std::string& message);
  void paperArrived(std::vector<ListeningQuestionGroup> groups);
  void startDownloads();
  void partArrived(const std::string& key);
  void downloadsEnded();
  void startExam();

  bool play(const std::string& bytes);
  void stopPlayer();
  const ListeningQuestionGroup* group(int g) const;
  const rt::Json& question(int g, int j) const;
  int questionCount(int g) const;

  void startTick(Tick tick);
  void stopTick();
  void startRingTick(void (SVKESCSTestPaper::*work)(), bool fireNow);
  void stopRingTick();
  void putRingOnButton();
  void removeRing();
  void after(const char* selector, double seconds, void (SVKESCSTestPaper::*step)());
  void slideTipsIn();
  void slideTipsOut();
  void startRecordingAt(const std::string& name);
  void stopRecording();
  // The end of a spoken answer: tips away, recording closed and sent, ring gone.
  void endSpokenAnswer();
  void showOptions();
  void removeOptions();
  void showOverlay(const std::string& text, double width);
  void removeOverlay();

  std::shared_ptr<english::MockExamManager> manager_;
  std::vector<ListeningQuestionGroup> questionDatas_;
  ExamAnswerSheet answers_;
  int uid_ = 0;
  int questionAudioIndex_ = 0;
  int m_ = 0;
  int playIndex_ = 0;
  int playN_ = 0;
  int waitcount_ = 0;
  int c_ = 0;
  bool isPlayHeader_ = false;
  bool isPlayQuestion_ = false;
  bool isPlayStartAnswer_ = false;
  bool sectionIsEnd_ = false;
  bool isEnd_ = false;
  bool needSave_ = false;
  bool started_ = false;
  bool backEnabled_ = false;
  bool left_ = false;
  std::string tempData_;
  Tick tick_ = Tick::None;
  std::shared_ptr<rt::Timer> timer_;
  std::shared_ptr<rt::Timer> newTimes_;
  std::shared_ptr<english::ExamAudioPlayer> playerL_;
  std::shared_ptr<QVAudioRecord> recorder_;
  std::string recordingPath_;
  std::string lastUploadPath_;
  int lastUploadNumber_ = -1;
  int uploadsPending_ = 0;
  bool submitWhenUploaded_ = false;
  // The question the options table shows: group and position.
  int tableGroup_ = -1;
  int tableQuestion_ = -1;
  std::weak_ptr<optionsCell> restoreCell_;

  std::shared_ptr<EnglishTitleBar> titleBar_;
  std::shared_ptr<ui::Button> backButton_;
  std::shared_ptr<ui::View> main_;
  std::shared_ptr<ui::Label> titleLabel_;
  std::shared_ptr<ui::Label> questionDescription_;
  std::shared_ptr<ui::Label> scene_;
  std::shared_ptr<ui::Label> subTitleLabel_;
  std::shared_ptr<ui::Button> playButton_;
  std::shared_ptr<ui::Label> tips_;
  std::shared_ptr<ui::TableView> optionsTable_;
  std::shared_ptr<ui::ImageView> pictureView_;
  std::shared_ptr<SVKECSmyCircle> cirle_;
  std::shared_ptr<MyIndicatorView> indicator_;
  std::shared_ptr<ui::View> tipsView_;
  std::shared_ptr<ui::Label> tipsLabel_;
  std::shared_ptr<SVCSSelfTipsView> alert_;
  std::shared_ptr<ui::AlertView> systemAlert_;
};
