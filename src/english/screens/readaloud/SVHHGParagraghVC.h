#pragma once

// SVHHGParagraghVC: the pupil's practice of one paragraph homework, in one of
// three modes (`type`: 1 follow-reading, 2 read-through, 3 recitation). It
// shows every sentence in a score-coloured label, plays the reference audio
// of a sentence or of the whole text, and runs attempts: sentence after
// sentence the pupil's voice is recorded to MP3 and scored by the speech
// evaluator (SVKESHHGRecognizer), each sentence judged, the attempts of a
// round kept best first (ReadAloudAttempts). A complete round shows the
// result view and, unless opened for practice only, uploads the best
// attempt's recordings and submits it.
//
// Requests, folders and reference audio go through its ReadAloudManager;
// the screen renders and forwards. Every wait has an exit: a paragraph that
// cannot be had, missing audio, a failed evaluation, upload or submission
// each end in an alert the pupil can answer or leave. Opened by its typed
// name (ParagraphReadAloudInputs) from the read-aloud list. Main thread only.

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "english/navigation/ReadAloudScreenInputs.h"
#include "english/readaloud/ReadAloudAttempts.h"
#include "english/readaloud/ReadAloudParagraphContent.h"
#include "english/readaloud/RecognizerDelegate.h"
#include "english/screens/exam/SVCSSelfTipsView.h"
#include "platform/runtime/dispatch/Clock.h"
#include "platform/runtime/dispatch/Timer.h"
#include "platform/ui/controllers/ViewController.h"
#include "platform/ui/scroll/ScrollView.h"
#include "platform/ui/views/Button.h"
#include "platform/ui/views/ImageView.h"
#include "platform/ui/views/Label.h"

class EnglishTitleBar;
class MyIndicatorView;
class PCMToMP3;
class SVKECSmyCircle;
class SVKESHHGAttibuteStringLabel;
class SVKESHHGRecognizer;
namespace english {
class ReadAloudManager;
class ReadAloudPlayer;
}

class SVHHGParagraghVC : public ui::ViewController,
                         public ParagraphReadAloudInputs,
                         public RecognizerDelegate,
                         public SVCSSelfTipsViewDelegate {
 public:
  // What justPlayer plays, which decides what follows its end.
  enum PlayerType { kReference = 0, kVerdict = 1, kOwnAfterVerdict = 2, kOwnAfterTap = 3, kReadAll = 4 };
  // Alerts, told apart by what answers them.
  enum AlertTag {
    kLeaveTag = 10000,
    kNoAudioTag = 10001,
    kReadAllTag = 20000,
    kAcceptedTag = 30000,
    kUploadFailedTag = 40000,
    kSubmitFailedTag = 50000,
    kEvaluationFailedTag = 90000,
  };
  static constexpr int kFirstRowTag = 1000;
  static constexpr int kLabelTag = 10000;
  static constexpr const char* kSeparator = "------------------------------------";
  static constexpr const char* kNotInDictionary = "字词不在字典中";
  static constexpr const char* kWaiting = "让作业飞一会儿";

  SVHHGParagraghVC();
  ~SVHHGParagraghVC() override;
  std::string className() const override { return "SVHHGParagraghVC"; }

  void viewDidLoad() override;
  void viewDidDisappear(bool animated) override;

  // Controls.
  void backTo();
  void clickBtn();
  void play();
  void readAll();
  void continueToPlay();
  void backToRead();
  // A tap on the scored row of sentence `sentence`.
  void playTheParagraghVideo(int sentence);
  // The application went to the background.
  void DidEnterBackground();
  // Result view controls.
  void compareVideo();
  void readAgain();

  // RecognizerDelegate.
  void beginOral() override;
  void onResult(const std::string& result, bool isLast) override;
  void endOral(const rt::Status& error) override;
  void updateVolume(int volume) override;
  void timeout() override;
  void recordingBuffer(const uint8_t* bytes, std::size_t length) override;

  // The end of what justPlayer played, by playerType.
  void audioPlayerDidFinishPlaying();
  void tipsViewClickedButtonAtIndex(SVCSSelfTipsView& tipsView, long index) override;

  // What tests and the crawler look at.
  const ReadAloudParagraphContent& content() const { return content_; }
  const ReadAloudAttempts* attempts() const { return attempts_.get(); }
  SVKESHHGAttibuteStringLabel* labelAt(std::size_t sentence) const;
  std::shared_ptr<ui::View> rowAt(std::size_t sentence) const;
  const std::shared_ptr<ui::Button>& playBtn() const { return playBtn_; }
  const std::shared_ptr<ui::Button>& backBtn() const { return backBtn_; }
  const std::shared_ptr<ui::Button>& readAllBtn() const { return readAllBtn_; }
  const std::shared_ptr<ui::Button>& continueToPlayBtn() const { return continueToPlayBtn_; }
  const std::shared_ptr<ui::Button>& backToReadBtn() const { return backToReadBtn_; }
  const std::shared_ptr<ui::Label>& titleLabel() const { return titleLabel_; }
  const std::shared_ptr<ui::Label>& scoreLabel() const { return scoreLabel_; }
  const std::shared_ptr<ui::View>& tipsView() const { return tipsView_; }
  const std::shared_ptr<ui::ImageView>& soundImageView() const { return soundImageView_; }
  const std::shared_ptr<ui::ScrollView>& scrollView() const { return scrollView_; }
  const std::shared_ptr<ui::View>& resultView() const { return resultView_; }
  const std::shared_ptr<ui::View>& tipView() const { return tipView_; }
  const std::shared_ptr<SVCSSelfTipsView>& alert() const { return alert_; }
  const std::shared_ptr<ui::View>& warningView() const { return warningView_; }
  const std::shared_ptr<SVKESHHGRecognizer>& recognizer() const { return recognizer_; }
  const std::vector<std::string>& serverFileArray() const { return serverFileArray_; }
  int playerType() const { return playerType_; }
  bool isPlaying() const { return isPlaying_; }
  bool isStop() const { return isStop_; }
  bool isReadingAll() const { return isReadingAll_; }
  bool isCompareing() const { return isCompareing_; }
  int index() const { return index_; }
  int readCount() const { return readCount_; }
  int readNum() const { return attempts_ ? attempts_->readNum() : 0; }
  const std::filesystem::path& playingPath() const { return playingPath_; }

 private:
  // Content and layout.
  void loadParagraph();
  void showParagraph(const ReadAloudParagraphContent& content);
  void updateTheView();
  std::string plainSentence(std::size_t sentence) const;
  std::string modeWord() const;
  void setMainTitle(const char* const titles[3]);
  void placeIcon(std::size_t sentence, bool scroll);
  void startIconTimer();
  void stopIconTimer();
  void updateTheVideoView();
  void showAlert(int tag, const std::string& title, const std::string& message, const std::string& cancel,
                 std::vector<std::string> others = {});

  // Playback.
  std::optional<std::string> referenceAudio(std::size_t sentence);
  bool playBytes(const std::string& bytes, int type);
  bool playFile(const std::filesystem::path& file, int type);
  bool playSound(const std::string& name, int type);
  std::function<void()> finishHandler();
  void stopJustPlayer();
  void stopPlayer();
  void playReadAllSentence();
  void readAllFailed();

  // Attempts.
  void stopAttempt();
  void resetAttemptLists();
  void resetRows();
  void continuePlay();
  void continueRecord();
  void startRecording(int seconds);
  void stopRecord();
  void scheduleStep(const char* selector, std::chrono::milliseconds delay, void (SVHHGParagraghVC::*step)());
  void GetTheScore(double score);
  void afterVerdict();
  void afterOwnRecording();
  void uploadVideo();
  void showTips(double resultMaxScore, bool roundComplete);
  void showNotice(const std::string& text);
  std::optional<double> storedReferenceSeconds(std::size_t sentence) const;
  void removeProgress();

  // Results and submission.
  void finished();
  void removeTheResultView();
  void addTheWarningView(const std::string& message);
  void removeTheWarningView();
  void uploadTheVideoFile();
  void submit();
  void setControlsEnabled(bool enabled);

  std::shared_ptr<english::ReadAloudManager> manager_;
  ReadAloudParagraphContent content_;
  std::unique_ptr<ReadAloudAttempts> attempts_;
  std::shared_ptr<SVKESHHGRecognizer> recognizer_;
  std::shared_ptr<english::ReadAloudPlayer> justPlayer_;
  std::filesystem::path playingPath_;
  std::shared_ptr<PCMToMP3> pcmObj_;
  std::shared_ptr<rt::Timer> timer_;
  int userId_ = 0;
  bool isExist_ = false;
  int playerType_ = kReference;
  bool isPlaying_ = false;
  bool isStop_ = true;
  bool isReadingAll_ = false;
  bool isCompareing_ = false;
  bool isExit_ = false;
  bool isReadAgain_ = false;
  bool isSubmit_ = false;
  bool hasPlayOral_ = false;
  bool readAllEnded_ = false;
  int index_ = 0;
  int readCount_ = 0;
  int currentTag_ = 0;
  std::size_t currentReadAllIndex_ = 0;
  int flag_ = 0;
  int situation_ = 0;
  double preScore_ = 0;
  rt::Clock::TimePoint startDate_{};
  std::string resultString_;
  rt::Json preResultArray_ = rt::Json::array();
  std::vector<double> centerArray_;
  std::vector<double> labelHeightArray_;
  double scrollViewHeight_ = 0;
  std::vector<std::string> serverFileArray_;
  std::size_t currentIndex_ = 0;
  int alertTag_ = 0;

  std::shared_ptr<EnglishTitleBar> titleView_;
  std::shared_ptr<ui::Label> titleLabel_;
  std::shared_ptr<ui::Button> backBtn_;
  std::shared_ptr<ui::Button> readAllBtn_;
  std::shared_ptr<ui::View> tipsView_;
  std::shared_ptr<ui::Label> scoreLabel_;
  std::shared_ptr<ui::ScrollView> scrollView_;
  std::shared_ptr<ui::ImageView> soundImageView_;
  std::shared_ptr<ui::View> playView_;
  std::shared_ptr<ui::ImageView> videoImageView_;
  std::shared_ptr<ui::Button> playBtn_;
  std::shared_ptr<ui::Button> continueToPlayBtn_;
  std::shared_ptr<ui::Button> backToReadBtn_;
  std::shared_ptr<MyIndicatorView> indicatorView_;
  std::shared_ptr<SVKECSmyCircle> progress_;
  std::vector<std::shared_ptr<ui::View>> rows_;
  std::shared_ptr<ui::View> tipView_;
  std::shared_ptr<ui::View> noticeView_;
  std::shared_ptr<ui::View> resultView_;
  std::shared_ptr<ui::View> warningView_;
  std::shared_ptr<SVCSSelfTipsView> alert_;
};
