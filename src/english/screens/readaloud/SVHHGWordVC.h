#pragma once

// SVHHGWordVC: the pupil's practice of one word homework. It loads the words
// of the work, shows each on a page of its own (picture, word, phonetic
// symbol, meaning, example sentence), and runs the exercise word by word:
// the word's reference audio plays with an animated speaker, then the pupil
// reads the word `readCount` times. Each reading is recorded to MP3 and
// scored by the speech evaluator (a word outside its dictionary is recorded
// plainly and gets no score); the score colours the word, a feedback sound
// and the pupil's own recording follow, and the word's best reading is kept.
// After the last word a result page shows the mean, and unless opened for
// practice the best recordings go up (a word's recording never twice at
// once) and the work is submitted. Start and
// pause share one button; the pages may be swiped only while paused.
//
// Requests, folders and reference audio go through its ReadAloudManager;
// the screen renders and forwards. Every wait has an exit: words that
// cannot be had, a word without audio (the last one too), a failed
// evaluation, upload or submission each end in an alert the pupil can
// answer or leave; a pause or leaving withdraws every scheduled step, and a
// reading's MP3 is closed before it is played. Opened by its typed name
// (WordReadAloudInputs) from the read-aloud list. Main thread only.

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "english/navigation/ReadAloudScreenInputs.h"
#include "english/readaloud/RecognizerDelegate.h"
#include "english/readaloud/SVKESHHGWord.h"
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
class QVAudioRecord;
class SVHHGImageView;
class SVKECSmyCircle;
class SVKESHHGRecognizer;
class WordResultTableSource;
namespace ui {
class TableView;
}
namespace english {
class ReadAloudManager;
class ReadAloudPlayer;
}

class SVHHGWordVC : public ui::ViewController,
                    public WordReadAloudInputs,
                    public RecognizerDelegate,
                    public SVCSSelfTipsViewDelegate,
                    public ui::ScrollViewDelegate {
 public:
  // What justPlayer plays, which decides what follows its end.
  enum PlayerType { kReference = 0, kVerdict = 1, kOwnReading = 2, kReplay = 3, kResultRow = 4, kBest = 5 };
  enum AlertTag {
    kEvaluationFailedTag = 20,
    kLeaveTag = 10000,
    kNoAudioTag = 10001,
    kAcceptedTag = 30000,
    kUploadFailedTag = 40000,
    kSubmitFailedTag = 50000,
    kLoadFailedTag = 60000,
  };
  static constexpr int kScoreLabelTag = 70001;
  static constexpr const char* kNotInDictionary = "字词不在字典中";
  static constexpr const char* kWaiting = "让作业再飞一会儿";
  static constexpr int kLabelTag = 10000;
  static constexpr int kFirstTickTag = 100;
  static constexpr const char* kStartTitle = "开始朗读";
  static constexpr const char* kPauseTitle = "暂停播放";
  static constexpr const char* kNoAudio = "没有该单词音频";

  SVHHGWordVC();
  ~SVHHGWordVC() override;
  std::string className() const override { return "SVHHGWordVC"; }

  void viewDidLoad() override;
  void viewDidDisappear(bool animated) override;

  // Controls.
  void playVideo();
  void backTo();
  // The application went to the background.
  void DidEnterBackground();

  // A tap on the label of word `word`.
  void readWord(int word);
  // The result page's controls.
  void readAgain();
  void bt_removeTheResultView();
  void didSelectResultRow(int row);

  // RecognizerDelegate.
  void beginOral() override;
  void onResult(const std::string& result, bool isLast) override;
  void endOral(const rt::Status& error) override;
  void updateVolume(int volume) override;
  void timeout() override;
  void recordingBuffer(const uint8_t* bytes, std::size_t length) override;

  void audioPlayerDidFinishPlaying();
  void tipsViewClickedButtonAtIndex(SVCSSelfTipsView& tipsView, long index) override;
  void scrollViewDidEndDecelerating(ui::ScrollView& scrollView) override;

  // What tests and the crawler look at.
  const std::vector<SVKESHHGWord>& wordArray() const { return wordArray_; }
  const std::vector<std::shared_ptr<ui::View>>& scrollViewArray() const { return scrollViewArray_; }
  const std::vector<std::shared_ptr<ui::Label>>& wordLabelArray() const { return wordLabelArray_; }
  std::shared_ptr<SVHHGImageView> pictureAt(std::size_t word) const;
  const std::shared_ptr<ui::Button>& playBtn() const { return playBtn_; }
  const std::shared_ptr<ui::Button>& backBtn() const { return backBtn_; }
  const std::shared_ptr<ui::Label>& titleLabel() const { return titleLabel_; }
  const std::shared_ptr<ui::Label>& tipsLabel() const { return tipsLabel_; }
  const std::shared_ptr<ui::View>& tipsView() const { return tipsView_; }
  const std::shared_ptr<ui::ScrollView>& scrollView() const { return scrollView_; }
  const std::shared_ptr<ui::ImageView>& soundImageView() const { return soundImageView_; }
  const std::shared_ptr<ui::ImageView>& videoImageView() const { return videoImageView_; }
  const std::shared_ptr<SVCSSelfTipsView>& alert() const { return alert_; }
  const std::filesystem::path& oralFilePath() const;
  int currentIndex() const { return currentIndex_; }
  int count() const { return count_; }
  bool isStop() const { return isStop_; }
  bool isPlaying() const { return isPlaying_; }
  int playerType() const { return playerType_; }
  bool isSounding() const;
  const std::filesystem::path& playingPath() const { return playingPath_; }
  double maxScore() const { return maxScore_; }
  const std::vector<std::optional<double>>& scoreArray() const { return scoreArray_; }
  const std::vector<int64_t>& timeArray() const { return timeArray_; }
  const std::vector<std::string>& pathArray() const { return pathArray_; }
  const std::shared_ptr<ui::View>& resultView() const { return resultView_; }
  const std::shared_ptr<ui::TableView>& resultTable() const { return tableView_; }
  const std::shared_ptr<ui::Button>& readAgainBtn() const { return readAgainBtn_; }
  const std::shared_ptr<ui::View>& warningView() const { return warningView_; }
  const std::shared_ptr<ui::View>& waitingView() const { return tipsBackground_; }
  const std::shared_ptr<SVKESHHGRecognizer>& recognizer() const { return recognizer_; }
  // The recording of reading `reading` (from 1) of word `word` (from 0).
  std::filesystem::path recordingPath(int word, int reading) const;

 private:
  void getWord();
  void showWords(std::vector<SVKESHHGWord> words);
  void buildPages();
  void initializeData();
  void initailizerTheView();
  void continuePlay();
  void nextWord();
  void nextPlay();
  void pause();
  void stopPlayer();
  void clearJustPlayer();
  void startIconTimer();
  void stopIconTimer();
  void updateTheVideoView();
  void showCounter(int number);
  void leave();
  void resumeRunning();
  void scheduleStep(const char* selector, std::chrono::milliseconds delay, void (SVHHGWordVC::*step)());
  bool playBytes(const std::string& bytes, int type);
  bool playFile(const std::filesystem::path& file, int type);
  bool playSound(const std::string& name, int type);
  bool ensureAudio(SVKESHHGWord& word);

  // Readings.
  void startReading();
  void stopRecord();
  void startPlainRecording();
  void stopQVRecord();
  void updateQVVolume();
  void getScore(std::optional<double> score);
  void afterVerdict();
  void resetWord();
  void closeWriter();
  void stopRecorders();
  void removeProgress();
  void showWarning();
  void removeTextView();

  // Result page, uploads and submission.
  void showTipsView();
  void closeResultView();
  void CheckUploadVideoFile();
  void sendVidioFilePath(const std::string& path, int tag, bool beforeSubmission);
  void submit(bool withSender);
  void addSubingView();
  void removeSubingView();
  void placeResultControls(bool withAlert);

  void showAlert(int tag, const std::string& title, const std::string& message, const std::string& cancel,
                 std::vector<std::string> others = {});

  std::shared_ptr<english::ReadAloudManager> manager_;
  std::shared_ptr<english::ReadAloudPlayer> justPlayer_;
  std::vector<SVKESHHGWord> wordArray_;
  std::vector<std::string> wordVideoArray_;
  std::vector<std::string> wordPicArray_;
  std::vector<std::shared_ptr<ui::Label>> wordLabelArray_;
  std::vector<std::shared_ptr<ui::View>> scrollViewArray_;
  std::vector<std::shared_ptr<SVHHGImageView>> pictures_;
  std::shared_ptr<rt::Timer> timer_;
  int userId_ = 0;
  int currentIndex_ = 0;
  int count_ = 1;
  bool isStop_ = true;
  bool isPlaying_ = false;
  bool hasPlayOral_ = true;
  bool isExit_ = false;
  int playerType_ = kReference;
  std::filesystem::path playingPath_;
  int flag_ = 0;
  int alertTag_ = 0;
  int currentTag_ = 0;
  rt::Clock::TimePoint startDate_{};
  double referenceSeconds_ = 0;

  // The current word's readings.
  std::shared_ptr<SVKESHHGRecognizer> recognizer_;
  std::shared_ptr<PCMToMP3> pcmObj_;
  std::shared_ptr<QVAudioRecord> noWordRecord_;
  std::string resultString_;
  double maxScore_ = 0;
  std::string maxScoreOralPath_;
  bool wordScored_ = false;
  bool wordRecordedPlainly_ = false;

  // Finished words, in word order.
  std::vector<std::optional<double>> scoreArray_;
  std::vector<int64_t> timeArray_;
  std::vector<std::string> pathArray_;

  // Uploads: a round counts restarts, so an answer of an earlier round is dropped.
  int round_ = 0;
  // Words whose upload has been sent and not answered yet.
  std::vector<int> uploadsUnderWay_;
  std::vector<int> pendingUploads_;
  std::size_t unSusIndex_ = 0;
  int currentUpIrad_ = 0;
  std::string upPath_;

  std::shared_ptr<EnglishTitleBar> titleView_;
  std::shared_ptr<ui::Label> titleLabel_;
  std::shared_ptr<ui::Button> backBtn_;
  std::shared_ptr<ui::View> tipsView_;
  std::shared_ptr<ui::Label> tipsLabel_;
  std::shared_ptr<ui::ScrollView> scrollView_;
  std::shared_ptr<ui::ImageView> soundImageView_;
  std::shared_ptr<ui::ImageView> videoImageView_;
  std::shared_ptr<ui::Button> playBtn_;
  std::shared_ptr<MyIndicatorView> indicatorView_;
  std::shared_ptr<SVCSSelfTipsView> alert_;
  std::shared_ptr<SVKECSmyCircle> progress_;
  std::shared_ptr<ui::View> warningView_;
  std::shared_ptr<ui::View> resultView_;
  std::shared_ptr<ui::TableView> tableView_;
  std::shared_ptr<WordResultTableSource> tableSource_;
  std::shared_ptr<ui::Button> readAgainBtn_;
  double tableHeight_ = 0;
  std::shared_ptr<ui::View> tipsBackground_;
};
